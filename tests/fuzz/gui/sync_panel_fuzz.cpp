// libFuzzer target of the tempo-sync group's and the panel switch's stored
// settings: the bytes are loaded as a document and its root is read as a
// tempo-sync group with every option (and with none), then as a collapsible
// panel with preset handling, in both key forms. No input may crash; the
// group's items must stay in their lists, Count (with its option) in 1..64,
// Phase and Modify in their ranges, and the factor and the rate at 120 bpm
// finite and positive.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "tests/fuzz/FuzzDocument.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "modulation/groups/NTempoSync.h"
#include "params/kinds/NPanelParameter.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void ReadTempoSync(NXmlElement& root, uint8_t options) {
  NTempoSync sync;
  sync.SetOptions(options);
  sync.Setup(nullptr);
  sync.Store(NStoreContext{0, &root});
  const int32_t length = sync.GetLength().GetValue().GetIndex();
  const int32_t type = sync.GetType().GetValue().GetIndex();
  const int32_t count = sync.GetCount().GetValue().GetValue();
  const double phase = sync.GetPhaseOffset();
  const double modify = sync.GetModify().GetProcessingValue();
  Check(length >= 0 && length < NTempoSync::kLengthCount);
  Check(type >= 0 && type < NTempoSync::kTypeCount);
  Check(!sync.HasCount() || (count >= 1 && count <= 64));
  Check(phase >= 0 && phase <= 1);
  Check(!(options & NTempoSync::kModify) || (modify >= 0.5 && modify <= 1.5));
  Check(std::isfinite(sync.GetFactor()) && sync.GetFactor() > 0);
  NTransportInfo transport;
  transport.tempo = 120;
  transport.position = 3;
  transport.flags = NTransportInfo::kPlaying;
  double rate = 0;
  double cycles = 0;
  sync.GetSyncParameter().SetState(true);
  sync.Apply(transport, cycles, rate, 48000);
  Check(std::isfinite(rate) && rate > 0 && std::isfinite(cycles));
}

class Presets : public NPanelPresets {
public:
  void Reload() override {}
  void UpdatePresetButton() override {}
  void StoreCurrentPresetInfo(const NStoreContext& context) override {
    NString id;
    context.StoreText(NXmlKey(NString("CurrentPresetID")), id, NString());
  }
};

void ReadPanel(NXmlElement& root, uint32_t flags) {
  NPanelParameter panel;
  RegisterPanelParameter(panel, nullptr, "Panel", "panel", "", false, false);
  panel.SetPanelFlags(NPanelParameter::kCollapsible);
  panel.SetPresets(std::make_unique<Presets>());
  panel.Store(NStoreContext{flags, &root}, false);
  Check(panel.GetNormalized() == 0 || panel.GetNormalized() == 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NXmlElement root;
  if (!LoadFuzzDocument(data, size, root)) return 0;
  ReadTempoSync(root, NTempoSync::kPhase | NTempoSync::kCount | NTempoSync::kModify);
  ReadTempoSync(root, 0);
  ReadPanel(root, NStoreContext::kHashKeys);
  ReadPanel(root, 0);
  return 0;
}
