// The module-type registry of the modular hosts.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../TestText.h"
#include "RecordingModule.h"
#include "modular/NModularSubPlugin.h"

namespace {

// The name differs from the one the "ModularEx" factory gives its plug-in, which is how a later
// test can tell that the factory does not keep this one.
NPluginDescription Description() {
  NPluginDescription description;
  description.name = NString("Host");
  return description;
}

// The counts are compared with the registry as signed values. A negative count such as the -2
// outputs of "Cross" is part of the type and must not be turned into its absolute value here.
struct Row {
  const char* shortName;
  const char* name;
  const char* displayName;
  const char* category;
  int32_t inputs;
  int32_t outputs;
};

// Row i is compared with GetModuleType(i), so the order of the rows is part of the test. A type
// added to the registry needs its row at the same index, and the count of 22 in the test has to
// change with it.
constexpr Row kRows[] = {
    {"Dynamics", "Dynamics", "Dynamics", "Dynamics", 2, 1},
    {"DynEx", "DynamicsEx", "DynamicsEx", "Dynamics", 2, 1},
    {"DynMB", "DynamicsMB", "DynamicsMB", "Dynamics", 2, 1},
    {"Limiter", "Limiter", "Limiter", "Dynamics", 1, 1},
    {"LimiterEx", "LimiterEx", "LimiterEx", "Dynamics", 1, 1},
    {"LimiterMB", "LimiterMB", "LimiterMB", "Dynamics", 2, 1},
    {"Saturator", "Saturator", "Saturator", "Distortion", 1, 1},
    {"SatMB", "SaturatorMB", "SaturatorMB", "Distortion", 2, 1},
    {"WShaper", "WaveShaper", "WaveShaper", "Distortion", 1, 1},
    {"WShapMB", "WaveShaperMB", "WaveShaperMB", "Distortion", 2, 1},
    {"Vibrato", "Vibrato", "Vibrato", "Spectral", 1, 1},
    {"VibratoMB", "VibratoMB", "VibratoMB", "Spectral", 2, 1},
    {"Cross", "Crossover", "Crossover", "Building blocks", 1, -2},
    {"Mixer", "Mixer", "Mixer", "Building blocks", -1, 1},
    {"Ratio", "Ratio", "Ratio", "Building blocks", 2, 1},
    {"RatioMB", "RatioMB", "RatioMB", "Building blocks", 2, 1},
    {"Modular", "Modular", "Modular", "Modular", 2, 1},
    {"Modular16", "Modular16", "Modular16", "Modular", 2, 1},
    {"Modular32", "Modular32", "Modular32", "Modular", 2, 1},
    {"ModularEx", "ModularEx", "ModularEx", "Modular", 2, 1},
    {"AGC", "AGC", "AGC", "Utility", 2, 1},
    {"VolPan", "VolPan", "Volume & Panorama", "Utility", 1, 1},
};

// A category is noted whenever it differs from the one before. A category that came back after
// another had begun would therefore be listed twice and fail the final comparison, which proves
// that the types of each category stand together.
TEST(NModularRegistry, ListsTheTwentyTwoTypesInOrderWithCategoriesByFirstAppearance) {
  NModularSubPlugin host(Description(), 6);
  ASSERT_EQ(host.GetModuleTypeCount(), 22);
  std::vector<NString> categories;
  for (int32_t i = 0; i < 22; ++i) {
    const NModularModuleType& type = host.GetModuleType(i);
    SCOPED_TRACE(kRows[i].shortName);
    EXPECT_EQ(Printable(type.ShortName), kRows[i].shortName);
    EXPECT_EQ(Printable(type.Name), kRows[i].name);
    EXPECT_EQ(Printable(type.DisplayName), kRows[i].displayName);
    EXPECT_EQ(Printable(type.Category), kRows[i].category);
    EXPECT_EQ(type.InputCount, kRows[i].inputs);
    EXPECT_EQ(type.OutputCount, kRows[i].outputs);
    EXPECT_FALSE(type.MIDIInputDefault);
    if (categories.empty() || !(categories.back() == type.Category))
      categories.push_back(type.Category);
  }
  const std::vector<NString> expected = {"Dynamics",        "Distortion", "Spectral",
                                         "Building blocks", "Modular",    "Utility"};
  EXPECT_EQ(categories, expected);
}

// Three lookups are involved: the registry by short name, the table of old names and the table of
// effect names. The registry falls back on the old names, and still yields null when the
// replacement is not registered either.
TEST(NModularRegistry, LooksUpByShortNameIgnoringCaseThenThroughTheOldNames) {
  NModularSubPlugin host(Description(), 6);
  ASSERT_NE(host.FindModuleType("volpan"), nullptr);
  EXPECT_EQ(host.FindModuleType("volpan")->DisplayName, NString("Volume & Panorama"));
  // "AutoEq" becomes "Equalizer", which no row registers.
  ASSERT_NE(host.FindOldTypeName("autoeq"), nullptr);
  EXPECT_EQ(*host.FindOldTypeName("autoeq"), NString("Equalizer"));
  EXPECT_EQ(host.FindModuleType("AutoEq"), nullptr);
  // The effect table is separate from the registry. Here "Limiter" leads to the "Saturator" type,
  // although the registry also has a type with the short name "Limiter". An effect name the table
  // lacks gives null and is not looked up among the short names.
  ASSERT_NE(host.FindEffectTypeName("Limiter"), nullptr);
  EXPECT_EQ(host.FindModuleType(*host.FindEffectTypeName("Limiter"))->ShortName,
            NString("Saturator"));
  EXPECT_EQ(host.FindEffectTypeName("Saturator"), nullptr);
}

// One short name, "Modular16", must build a different class depending on which host's registry is
// asked. Both results have 16 slots, so only the dynamic casts tell them apart.
TEST(NModularRegistry, NestedHostsFollowTheRegistryVariant) {
  const NPluginDescription description = Description();
  NModularSubPlugin plain(description, 6);
  NModularCreativePlugin creative(description, 6);
  // Takes the host by its base class, so both variants go through the same lookup and the same
  // factory call. The unique_ptr that comes back owns the new plug-in.
  const auto make = [&](const NAudioPluginModuleHost& host) {
    return host.FindModuleType("Modular16")->Factory(description);
  };
  const std::unique_ptr<NAudioPlugin> fromPlain = make(plain);
  const std::unique_ptr<NAudioPlugin> fromCreative = make(creative);
  auto* sub = dynamic_cast<NModularSubPlugin*>(fromPlain.get());
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->GetModuleSlotCount(), 16);
  auto* sideChain = dynamic_cast<NModularCreativeSCPlugin*>(fromCreative.get());
  ASSERT_NE(sideChain, nullptr);
  EXPECT_EQ(sideChain->GetModuleSlotCount(), 16);
  // The variant from the creative host has a second input bus, and the list of input names must
  // have as many entries as there are buses.
  EXPECT_EQ(sideChain->GetInputBusCount(), 2);
  EXPECT_EQ(sideChain->GetInputNames().Count(), 2);
  EXPECT_TRUE((fromCreative->Config().optionA & NModulePlugin::kHostedModule) != 0);
  // "ModularEx" is no hosted module.
  const std::unique_ptr<NAudioPlugin> ex = plain.FindModuleType("ModularEx")->Factory(description);
  EXPECT_TRUE((ex->Config().optionA & NModulePlugin::kHostedModule) == 0);
  EXPECT_EQ(ex->GetName(), NString("NXXX"));
}

TEST(NModularRegistry, ANestedSubPluginTakesItsCountsFromTheFeatureOptions) {
  TestModularHost host;
  // The options are set before Place because the nested plug-in's counts are checked straight
  // after it, with no rebuild between. The values 1 and 0 differ so that swapped options would be
  // noticed.
  host.GetSharedRecord().featureOptions.modularExMods = 1;
  host.GetSharedRecord().featureOptions.modularExMPs = 0;
  NAudioPluginModular::Module& nested = host.Place(*host.FindModuleType("Modular"), 0, 0);
  // A static_cast checks nothing at run time. It relies on this host's "Modular" type building an
  // NModularSubPlugin.
  auto& sub = static_cast<NModularSubPlugin&>(*nested.plugin);
  EXPECT_EQ(sub.Config().modulatorCount, 1);
  EXPECT_EQ(sub.Config().multiParameterCount, 0);
  EXPECT_EQ(sub.GetInputNames().Count(), 2);
  EXPECT_EQ(sub.GetModuleSlotCount(), 6);
}

} // namespace
