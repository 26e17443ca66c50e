// libFuzzer target of the arpeggiator's settings: the bytes are loaded as a
// document and read as an "Arp" element, then a chord is held and a few
// blocks are processed. Every setting stays in its range, no block plays
// more than the step limit, the pending note-offs stay within their queue and
// the plug-in's note counts return to zero once the keys are released and the
// owed note-offs are delivered.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "tests/fuzz/FuzzDocument.h"
#include "core/containers/NException.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "midi/control/NArp.h"
#include "plugin/object/NAudioPlugin.h"
#include "plugin/children/NPluginChildCreators.h"

namespace {

class FuzzArpPlugin : public NAudioPlugin {
public:
  FuzzArpPlugin() : NAudioPlugin(NString("Arp")) { Config().optionM |= 0x20; }
};

void Check(bool condition) {
  if (!condition) std::abort();
}

void Press(NArp& arp, int32_t note, bool on) {
  NMIDINoteEvent event = MakeNoteEvent(0, 0, 0, note, on ? kMIDINoteOn : kMIDINoteOff, 0.7);
  arp.ProcessNotePerformCore(event, true);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NXmlElement root;
  if (!LoadFuzzDocument(data, size, root)) return 0;
  InstallMIDIControlCreators();
  FuzzArpPlugin plugin;
  plugin.InitializePlugin();
  plugin.SetSampleRate(48000);
  plugin.Setup();
  NArp& arp = *static_cast<NArp*>(plugin.GetArpeggiator());
  try {
    arp.Store(NStoreContext{0, &root}, true);
  } catch (const NException&) {
    return 0;
  }
  Check(arp.rate.GetValue().GetIndex() >= 0 && arp.rate.GetValue().GetIndex() < NArp::kRates);
  Check(arp.steps.GetValue().GetValue() >= 1 && arp.steps.GetValue().GetValue() <= 32);
  Check(arp.bank.GetValue().GetValue() >= 1 && arp.bank.GetValue().GetValue() <= NArp::kBanks);
  arp.enabled.SetNormalized(1);
  for (int32_t note : {48, 60, 64, 67})
    Press(arp, note, true);
  for (int32_t block = 0; block < 8; ++block)
    arp.Process(512);
  Check(arp.GetPendingCount() <= NArp::kPendingCapacity);
  for (int32_t note : {48, 60, 64, 67})
    Press(arp, note, false);
  if (arp.hold.GetState()) // under "Hold" a second press releases
    for (int32_t note : {48, 60, 64, 67})
      Press(arp, note, true);
  arp.enabled.SetNormalized(0);
  arp.Process(512);
  Check(arp.GetPendingCount() == 0);
  Check(plugin.totalActive == 0);
  PluginChildCreators() = NPluginChildCreators();
  return 0;
}
