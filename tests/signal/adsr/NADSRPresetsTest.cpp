// The envelope's own preset store: a random preset drawn through its
// manager is loaded into the envelope and then post-processed by it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/FakeHomeEnvironment.h"
#include "core/containers/NRandomState.h"
#include "signal/adsr/NADSR.h"

namespace {

[[maybe_unused]] testing::Environment* const gAdsrPresetsHome =
    testing::AddGlobalTestEnvironment(new FakeHomeEnvironment);

using S = NADSRSettings;

} // namespace

// Both stored presets have the same attack, so every crossing of them loads
// it; the tremolo they share is switched off by the envelope's own random
// post-processing two times in three.
TEST(ADSRPresets, ARandomPresetDrawnThroughTheManagerReachesTheEnvelope) {
  std::filesystem::create_directories(FakeHomeEnvironment::gUser);
  std::ofstream(FakeHomeEnvironment::gUser + "/NADSR.presets", std::ios::binary)
      << "<r><preset id=\"a\" Attack=\"0.25\" Tremolo=\"0.4\" Decay=\"0.1\"/>"
         "<preset id=\"b\" Attack=\"0.25\" Tremolo=\"0.4\" Decay=\"0.3\"/></r>";
  int32_t off = 0;
  constexpr int kSeeds = 24;
  for (uint64_t seed = 1; seed <= kSeeds; ++seed) {
    NADSR adsr;
    adsr.SampleRate = 48000;
    ASSERT_EQ(adsr.PresetManager.GetTarget(), &adsr);
    ASSERT_EQ(adsr.PresetManager.GetStoreName(), NString("NADSR"));
    NRandomState::Seed(seed);
    EXPECT_EQ(adsr.PresetManager.MakeRandomSetting(), 2) << seed;
    EXPECT_EQ(adsr.Settings.Active(S::kAttack), 0.25) << seed;
    const double decay = adsr.Settings.Active(S::kDecay);
    EXPECT_TRUE(decay == 0.1 || decay == 0.3) << seed;
    const double tremolo = adsr.Settings.Edited(S::kTremolo);
    EXPECT_TRUE(tremolo == 0 || tremolo == 0.4) << seed;
    EXPECT_EQ(adsr.Template.TremoloOn, tremolo != 0) << seed;
    off += tremolo == 0 ? 1 : 0;
  }
  EXPECT_GT(off, 0);
  EXPECT_LT(off, kSeeds);
}
