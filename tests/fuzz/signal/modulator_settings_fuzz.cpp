// libFuzzer target of the modulators' stored settings: the bytes are loaded
// as a document and each sub-element of the root (the elements of "LFOs") is
// read into a modulator of a plug-in with an audio input and four feed buses,
// written back and read again; then the plug-in is set up and every enabled
// modulator runs a few blocks of a sine, also fed to the buses. No input may crash; the mode must be one of the
// five, the phase finite and every target inside 0..1.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "tests/fuzz/FuzzDocument.h"
#include "core/containers/NException.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "modulation/NLFO.h"
#include "params/kinds/NParameterDouble.h"

namespace {

using NLFO = NAudioPlugin::NLFO;

class Plugin : public NAudioPlugin {
public:
  Plugin() : NAudioPlugin(NString("Modulated")) {
    target.Declare(this, NString("T1"), NString("T1"), NString());
    NLFO::InstallCreator();
    Config().modulatorCount = 2;
    Initialize();
    SetSampleRate(48000);
  }
  void Store(const NStoreContext&) override {}
  FeedbackChannels GetFeedbackChannels() noexcept override { return {feeds, 4}; }
  // Every bus holds the block's channels again.
  void Feed(const std::vector<float>& left, const std::vector<float>& right) {
    for (NPluginSharedRecord::FeedBus& bus : feeds) {
      bus.buffers = {left, right};
      bus.samples = static_cast<int32_t>(left.size());
      bus.channels = 2;
    }
  }
  NLFO& Mod(int i) { return static_cast<NLFO&>(*GetModulators()[static_cast<size_t>(i)]); }
  NPercentParameter target{0.0, 1.0};
  NPluginSharedRecord::FeedBus feeds[4];
};

void Check(bool condition) {
  if (!condition) std::abort();
}

// Reads element into m, writes it back and reads that again.
void RoundTrip(NLFO& m, NXmlElement& element) {
  m.StoreSettings(NStoreContext{0, &element});
  NXmlElement written(NString("LFO"));
  m.StoreSettings(NStoreContext{NStoreContext::kWrite, &written});
  m.StoreSettings(NStoreContext{0, &written});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NXmlElement root;
  if (!LoadFuzzDocument(data, size, root)) return 0;
  Plugin plugin;
  int index = 0;
  for (NXmlElement* element = root.GetSubItems().First(); element && index < 2;
       element = element->Next(), ++index) {
    NLFO& m = plugin.Mod(index);
    try {
      RoundTrip(m, *element);
    } catch (const NException&) {
      continue; // a value the XML layer refuses
    }
    Check(m.Mode >= kLFONormal && m.Mode <= kLFOPitch);
    m.Enabled.SetState(true);
    NXmlElement links(NString("LFO"));
    links.AddSubItem(NString("Parameter")).SetAttribute("ParameterName", NVariant(NString("T1")));
    m.StoreLinks(NStoreContext{0, &links});
  }
  plugin.Setup();
  std::vector<float> left(1024), right(1024);
  float* channels[2] = {left.data(), right.data()};
  for (int block = 0; block < 8; ++block) {
    for (int i = 0; i < 1024; ++i)
      left[size_t(i)] = right[size_t(i)] = 0.5f * std::sin(0.03f * float(block * 1024 + i));
    plugin.Feed(left, right);
    for (int i = 0; i < 2; ++i) {
      NLFO& m = plugin.Mod(i);
      if (!m.Enabled.GetState()) continue;
      m.Process(channels, 1024, 2);
      Check(std::isfinite(m.phase));
      const double value = plugin.target.GetNormalized();
      Check(value >= 0 && value <= 1);
    }
  }
  return 0;
}
