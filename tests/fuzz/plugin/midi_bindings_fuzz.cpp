// libFuzzer target of the MIDI bindings: the first byte counts the raw
// events (three bytes each) that follow it; the rest is a document whose
// "Controllers" and "NoteControllers" elements load into a plug-in with
// three bindings of each kind, with both kinds switched on afterwards.
// Then the events run through the plug-in's decoder, with a block after
// every eighth so that scheduled trigger resets come back. Every target
// stays inside 0..1 and the held-note count never goes below 0.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "tests/fuzz/FuzzDocument.h"
#include "core/containers/NException.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "midi/control/NArp.h"
#include "params/kinds/NParameterDouble.h"
#include "plugin/object/NAudioPlugin.h"
#include "plugin/children/NPluginChildCreators.h"

namespace {

class FuzzBindingPlugin : public NAudioPlugin {
public:
  FuzzBindingPlugin() : NAudioPlugin(NString("Bindings")) {
    Config().controllerCount = 3;
    Config().optionM |= 0x20; // an arpeggiator
  }
  void CreateParameters() override {
    NAudioPlugin::CreateParameters();
    cutoff.Declare(this, NString("Cutoff"), NString("Cutoff"), NString());
    drive.Declare(this, NString("Drive"), NString("Drive"), NString());
  }
  NPercentParameter cutoff{0.0, 1.0};
  NPercentParameter drive{0.0, 1.0};
};

void Check(bool condition) {
  if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t events = std::min<size_t>(data[0], (size - 1) / 3);
  const uint8_t* raw = data + 1;
  const size_t skipped = 1 + 3 * events;
  NXmlElement root;
  if (!LoadFuzzDocument(data + skipped, size - skipped, root)) return 0;
  InstallMIDIControlCreators();
  {
    FuzzBindingPlugin plugin;
    plugin.InitializePlugin();
    plugin.SetSampleRate(48000);
    plugin.Setup();
    const NStoreContext loading{0, &root};
    plugin.ResetForLoad(loading);
    plugin.StoreControllers(loading);
    plugin.SetControllersEnabled(true);
    plugin.SetNoteControllersEnabled(true);
    float left[1100] = {}, right[1100] = {};
    float* channels[2] = {left, right};
    for (size_t i = 0; i < events; ++i) {
      const uint8_t bytes[4] = {raw[3 * i], raw[3 * i + 1], raw[3 * i + 2], 1};
      plugin.GetMIDIProcessor().ProcessMIDIEvent(0, bytes);
      if (i % 8 == 7) plugin.ProcessBlock(channels, channels, 256, nullptr);
      Check(plugin.GetHeldNoteCount() >= 0);
    }
    plugin.ProcessBlock(channels, channels, 1100, nullptr);
    for (const NPercentParameter* target : {&plugin.cutoff, &plugin.drive})
      Check(target->GetNormalized() >= 0 && target->GetNormalized() <= 1);
  }
  PluginChildCreators() = NPluginChildCreators();
  return 0;
}
