#include <atomic>
#include <cmath>
#include <string>
#include <thread>

#include "LFOTestSupport.h"

using namespace lfotest;

namespace {

// A modulator preset naming the given number of targets from T1 on.
void FillPreset(NXmlElement& preset, int32_t links) {
  for (int32_t i = 0; i < links; ++i)
    preset.AddSubItem(NString("Parameter"))
        .SetAttribute("ParameterName",
                      NVariant(NString::FromAnsi(("T" + std::to_string(i + 1)).c_str())));
}

} // namespace

// Host automation switches Enabled on the audio thread (restoring the
// targets each time it goes off) and drives the links, while the editor
// loads link presets: the list is replaced only between the audio thread's
// uses of it, and the modulation-active flag reads the published count.
TEST(LFOThreads, EnabledOnTheAudioThreadBesideLinkPresetsFromTheEditor) {
  LFOPlugin plugin(1);
  NLFO& modulator = plugin.Mod(0);
  modulator.RestoreWhenDisabled = true;
  LoadLinks(modulator, {"T1", "T2"});
  NXmlElement presets[2] = {NXmlElement(NString("Preset")), NXmlElement(NString("Preset"))};
  FillPreset(presets[0], 3);
  FillPreset(presets[1], 6);
  std::atomic<bool> done{false};
  std::thread audio([&] {
    for (int block = 0; !done.load() || block < 2000; ++block) {
      const double on = block % 2 == 0 ? 1.0 : 0.0;
      modulator.Enabled.SetNormalized(on);
      modulator.Enabled.ApplyNormalized(on);
      modulator.DriveLinksBipolar(std::sin(block * 0.01));
      (void)plugin.IsModulationActive();
      if (block > 100000) break;
    }
  });
  for (int load = 0; load < 300; ++load)
    EXPECT_TRUE(modulator.LoadPresetInfo(presets[load % 2]));
  done.store(true);
  audio.join();
  EXPECT_EQ(modulator.GetLinkCount(), 6);
  for (int i = 0; i < 6; ++i)
    EXPECT_GE(plugin.Target(i).GetNormalized(), 0.0);
}
