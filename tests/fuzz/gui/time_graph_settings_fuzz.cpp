// libFuzzer target of a time graph's stored settings: the bytes are loaded as
// a document whose root is read into an attached host (a meter "In" and a
// graph "Out" that store one number each, and a source of every kind),
// written back and read again; a host that is not attached must write the
// document back unchanged. Then the host applies the settings, is set up and
// processes a few fed blocks. No input may crash, the samples per point stay
// in their bounds and every level and ring point is a number.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tests/fuzz/FuzzDocument.h"
#include "analysis/NGraphSources.h"
#include "analysis/NMeterSource.h"
#include "analysis/NTimeGraph.h"
#include "core/containers/NException.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "io/xml/NXmlKey.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

class View : public NTimeGraphView {
public:
  explicit View(const char* name) : mName(NString::FromAnsi(name)) {}
  NString GetViewName() const override { return mName; }
  void SetChannelCount(int32_t, double) override {}
  void Reset() override {}
  void UpdateLayout() override {}
  void Store(const NStoreContext& context) override { context.StoreInt("Look", look, 0); }
  void RestoreDefaultLook() override { look = 0; }
  bool IsViewEnabled() const noexcept override { return true; }
  void UpdateDisplay() noexcept override {}
  void ShowDisplay() override {}
  int32_t look = 0;

private:
  NString mName;
};

struct Host {
  Host() : graph(NString("Meters")) {
    sources = {new NMeterSourceMulti, new NGainReductionSource, new NLevelGraphSource,
               new NSignalGraphSourceMinMax};
    for (NMeterSource* s : sources)
      graph.AddSource(s);
    graph.AddMeter(new View("In"));
    graph.AddGraph(new View("Out"));
    graph.graphView = true;
    graph.keyFlags = 0xFF;
    graph.optionFlags = NTimeGraph::kDetectsPeriod | NTimeGraph::kTempoSync;
  }
  NTimeGraph graph;
  std::vector<NMeterSource*> sources;
};

// Reads element, writes it back and reads that again.
bool RoundTrip(NTimeGraph& graph, NXmlElement& element) {
  try {
    graph.Store(NStoreContext{0, &element});
    NXmlElement written(NString("Meters2"));
    graph.Store(NStoreContext{NStoreContext::kWrite, &written});
    graph.Store(NStoreContext{0, &written});
  } catch (const NException&) {
    return false; // an older guide without its value
  }
  return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NXmlElement root;
  if (!LoadFuzzDocument(data, size, root)) return 0;

  Host kept;
  kept.graph.Store(NStoreContext{0, &root});
  NXmlElement back(root.GetName());
  kept.graph.Store(NStoreContext{NStoreContext::kWrite, &back});
  Check(back.SaveToText() == root.SaveToText());

  Host h;
  h.graph.attached = true;
  RoundTrip(h.graph, root);
  h.graph.processHiddenGraphs = true;
  h.graph.Setup(2, 48000);
  h.graph.ApplySettings();
  h.graph.UpdateViews();
  Check(h.graph.GetSamplesPerPoint() >= 1 &&
        h.graph.GetSamplesPerPoint() <= NTimeGraph::kMaxSamplesPerPoint);
  for (NMeterSource* s : h.sources)
    s->SetHistoryLength(32);
  std::vector<float> left(700), right(700);
  const float* channels[2] = {left.data(), right.data()};
  for (int block = 0; block < 6; ++block) {
    for (size_t i = 0; i < left.size(); ++i)
      left[i] = right[i] = 0.7f * std::sin(0.02f * float(block * 700 + int(i)));
    for (NMeterSource* s : h.sources)
      s->ProcessBlock(channels, 700, 2);
    h.graph.Process();
  }
  h.graph.RefreshViews();
  NAlignedFloatArray floats;
  int32_t position = 0;
  for (NMeterSource* s : h.sources) {
    Check(std::isfinite(s->GetLevel()) && std::isfinite(s->GetPeak()));
    s->CopyHistory(floats, position);
    for (int32_t i = 0; i < floats.Count(); ++i)
      Check(std::isfinite(floats[i]));
  }
  return 0;
}
