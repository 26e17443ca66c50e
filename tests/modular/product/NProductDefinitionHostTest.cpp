/*
 * Exercises the A/B comparison, preset systems, oversampling choice and module storage that
 * NProductDefinitionHost adds to a plug-in. Switching slots saves the current multiparameter
 * values in one snapshot and applies the other, and the values travel on through links to the
 * targets. Preset names and folders are held per slot and per system in the definition. Most tests
 * start from the four values of SetUp, of which the first three are public and take part in the
 * comparison. The last two tests call the static StoreModuleStates directly and need no plug-in of
 * this kind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/containers/NException.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "modular/product/NProductDefinitionHost.h"
#include "multiparams/MultiParameterTestSupport.h"

namespace productdefinitionhosttest {

NString Text(const char* text) {
  return NString::FromAnsi(text);
}

// The length is passed along, so the text does not depend on a terminating zero.
std::string Utf8(const NString& text) {
  const NBuffer bytes = text.ToUtf8(false);
  return std::string(reinterpret_cast<const char*>(bytes.GetData()),
                     static_cast<size_t>(bytes.GetSize()));
}

// Four multiparameters, each driving one target (T1 to T4); the first three
// are public. The host part works on the plug-in it belongs to, as the
// product's plug-in class has it.
class ProductPlugin : public multitest::MultiPlugin, public NProductDefinitionHost {
public:
  // Bases are built in the order they are declared, so the multiparameters exist before the host
  // part receives the plug-in.
  ProductPlugin() : MultiPlugin(4), NProductDefinitionHost(static_cast<NAudioPlugin&>(*this)) {
    const char* const targets[] = {"T1", "T2", "T3", "T4"};
    for (int32_t i = 0; i < 4; ++i)
      multitest::LoadLinks(Multi(i), {targets[i]});
    NPluginDefinition& definition = CreateDefinition();
    // The attribute has to be set before ReadProductOptions, which takes the public count from it.
    // UpdateABButtons comes last so that the buttons start out showing slot A.
    definition.GetRoot().SetAttribute("publicmulti", NVariant(Text("3")));
    definition.ReadProductOptions(*this);
    UpdateABButtons();
  }
  void Set(int32_t i, double value) { multitest::HostSets(Multi(i), value); }
  // Reads the linked target and not the multiparameter, which shows that a value has really
  // arrived where it is used.
  double Sound(int32_t i) { return Target(i).GetNormalized(); }
  bool Shows(int32_t slot) { return Definition().GetButtonValue(slot).GetValue() != 0; }
};

class NProductDefinitionHostTest : public ::testing::Test {
protected:
  // Later tests repeat these numbers as literals, so a change here has to be carried over to them.
  void SetUp() override {
    plugin.Set(0, 0.2);
    plugin.Set(1, 0.6);
    plugin.Set(2, 0.9);
    plugin.Set(3, 0.4);
  }
  ProductPlugin plugin;
};

TEST_F(NProductDefinitionHostTest, AFreshSwitchFromAToBSoundsTheSame) {
  EXPECT_TRUE(plugin.Shows(0));
  EXPECT_FALSE(plugin.Shows(1));
  // The levels are taken at the targets before the switch, since the switch must not be heard.
  const double before[3] = {plugin.Sound(0), plugin.Sound(1), plugin.Sound(2)};
  plugin.ToggleAB();
  EXPECT_EQ(plugin.Definition().GetCurrentSlot(), 1);
  EXPECT_FALSE(plugin.Shows(0));
  EXPECT_TRUE(plugin.Shows(1));
  // The first switch fills both snapshots from the current values, so B starts as a copy of A.
  EXPECT_TRUE(plugin.Definition().AreSnapshotsInitialised());
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(plugin.Sound(i), before[i]) << i;
    EXPECT_DOUBLE_EQ(plugin.Definition().GetSnapshot(0)[i], plugin.Definition().GetSnapshot(1)[i]);
  }
  EXPECT_DOUBLE_EQ(plugin.Multi(0).GetProcessingValue(), 0.2);
}

TEST_F(NProductDefinitionHostTest, EditsSurviveSwitchingBothWays) {
  plugin.Set(0, 0.3); // in A
  plugin.ToggleAB();
  plugin.Set(0, 0.8); // in B
  plugin.Set(3, 0.1); // not public: no slot holds it
  plugin.ToggleAB();
  EXPECT_DOUBLE_EQ(plugin.Multi(0).GetProcessingValue(), 0.3);
  EXPECT_DOUBLE_EQ(plugin.Sound(0), 0.3);
  // The 0.1 was set while B was current and is still there in A, as switching leaves a
  // multiparameter that is not public alone.
  EXPECT_DOUBLE_EQ(plugin.Multi(3).GetProcessingValue(), 0.1);
  plugin.ToggleAB();
  EXPECT_DOUBLE_EQ(plugin.Multi(0).GetProcessingValue(), 0.8);
  EXPECT_DOUBLE_EQ(plugin.Sound(0), 0.8);
  // Never edited in either slot: B took over 0.6 at the first switch.
  EXPECT_DOUBLE_EQ(plugin.Multi(1).GetProcessingValue(), 0.6);
}

TEST_F(NProductDefinitionHostTest, MultiparametersOutsideTheComparisonKeepTheirValues) {
  // Without this flag a public multiparameter is left out of the slots as well.
  plugin.Multi(1).StorableFlag() = false;
  plugin.ToggleAB();
  // Both edits are made in B. Back in A, index 1 keeps its 0.1, while index 2 returns to the 0.9
  // that A had saved.
  plugin.Set(1, 0.1);
  plugin.Set(2, 0.5);
  plugin.ToggleAB();
  EXPECT_DOUBLE_EQ(plugin.Multi(1).GetProcessingValue(), 0.1);
  EXPECT_DOUBLE_EQ(plugin.Multi(2).GetProcessingValue(), 0.9);
}

TEST_F(NProductDefinitionHostTest, AStoredSlotValueIsLimitedToTheRange) {
  // Capturing first gives slot A a filled snapshot, whose entries can then be overwritten
  // directly.
  plugin.CaptureABSlot();
  NPluginDefinition::Snapshot& a = plugin.Definition().GetSnapshot(0);
  a[0] = 3.0;
  a[1] = -1.0;
  // NaN compares false with both limits, so a plain range comparison would let it through. Only a
  // finite result is asked for, not a particular one.
  a[2] = std::nan("");
  plugin.ApplyABSlot(true);
  EXPECT_DOUBLE_EQ(plugin.Multi(0).GetProcessingValue(), 1.0);
  EXPECT_DOUBLE_EQ(plugin.Multi(1).GetProcessingValue(), 0.0);
  EXPECT_TRUE(std::isfinite(plugin.Multi(2).GetProcessingValue()));
}

TEST_F(NProductDefinitionHostTest, CopyCarriesValuesNamesAndFoldersIntoTheOtherSlot) {
  NPluginDefinition& definition = plugin.Definition();
  definition.GetRoot().AddSubItem(Text("presetid")).SetAttribute("name", NVariant(Text("Drive")));
  // The callback resolves module names to plug-ins; this system names no modules. The 4 is the
  // number of multiparameters.
  definition.ReadPresetSystems(4, [this](const NString&) -> NAudioPlugin& { return plugin; });
  // An empty id addresses the default system, and a place is given as folder, then name.
  plugin.SetCurrentPresetPlace(NString(), NPresetPlace{NString(), Text("Warm")});
  plugin.SetCurrentPresetPlace(Text("drive"), NPresetPlace{Text("Bass"), Text("Edge")});
  // Copying fills B but leaves A current, so the edit to 0.7 below stays in A and B still brings
  // back 0.2.
  plugin.CopyABSlot();
  EXPECT_EQ(definition.GetCurrentSlot(), 0);
  plugin.Set(0, 0.7);
  plugin.ToggleAB();
  EXPECT_DOUBLE_EQ(plugin.Multi(0).GetProcessingValue(), 0.2);
  EXPECT_EQ(Utf8(plugin.CopyCurrentPresetPlace(NString()).name), "Warm");
  EXPECT_EQ(Utf8(plugin.CopyCurrentPresetPlace(Text("DRIVE")).name), "Edge");
  // The arguments ask for the folder, in slot 1, of system 1, which is Drive.
  EXPECT_EQ(Utf8(definition.CopyPresetText(true, 1, 1)), "Bass");
  EXPECT_THROW(plugin.CopyCurrentPresetPlace(Text("Other")), NException);
  EXPECT_THROW(plugin.SetCurrentPresetPlace(Text("Other"), NPresetPlace{}), NException);
}

TEST_F(NProductDefinitionHostTest, TheButtonsFollowTheSlot) {
  plugin.Definition().SetCurrentSlot(-7); // a stored slot other than 0 is B
  EXPECT_EQ(plugin.Definition().GetCurrentSlot(), 1);
  plugin.UpdateABButtons();
  EXPECT_FALSE(plugin.Shows(0));
  EXPECT_TRUE(plugin.Shows(1));
  EXPECT_TRUE(plugin.Definition().GetButtonValue(1).IsAssigned());
  // ToggleAB refreshes the buttons itself, so no UpdateABButtons call follows here.
  plugin.ToggleAB();
  EXPECT_TRUE(plugin.Shows(0));
  EXPECT_FALSE(plugin.Shows(1));
}

TEST_F(NProductDefinitionHostTest, RandomizingASystemMovesOnlyItsMultiparameters) {
  // With true, each value moves by at most 0.1 from where it was: 0.6 may end between 0.5 and 0.7.
  // The tiny extra in the bound allows for rounding.
  plugin.RandomizePresetSystem(NString(), true);
  const double before[4] = {0.2, 0.6, 0.9, 0.4};
  for (int32_t i = 0; i < 3; ++i)
    EXPECT_LE(std::abs(plugin.Multi(i).GetProcessingValue() - before[i]), 0.1 + 1e-12) << i;
  // Not public, so the default system does not reach it even before another system claims it.
  EXPECT_DOUBLE_EQ(plugin.Multi(3).GetProcessingValue(), 0.4);

  NPluginDefinition& definition = plugin.Definition();
  NXmlElement& system = definition.GetRoot().AddSubItem(Text("presetid"));
  system.SetAttribute("name", NVariant(Text("Last")));
  // The element's value lists multiparameters counted from one, so "4" is index 3 in the checks
  // below.
  system.GetValue() = NVariant(Text("4"));
  definition.ReadPresetSystems(4, [this](const NString&) -> NAudioPlugin& { return plugin; });
  // The earlier run has moved these three, so their present values are the reference, not those of
  // SetUp.
  const double kept[3] = {plugin.Multi(0).GetProcessingValue(),
                          plugin.Multi(1).GetProcessingValue(),
                          plugin.Multi(2).GetProcessingValue()};
  bool moved = false;
  // A run may happen to leave the value unchanged; the loop stops at the first that moves it.
  for (int run = 0; run < 8 && !moved; ++run) {
    plugin.RandomizePresetSystem(Text("last"), false);
    moved = plugin.Multi(3).GetProcessingValue() != 0.4;
  }
  EXPECT_TRUE(moved);
  for (int32_t i = 0; i < 3; ++i)
    EXPECT_DOUBLE_EQ(plugin.Multi(i).GetProcessingValue(), kept[i]);
  EXPECT_THROW(plugin.RandomizePresetSystem(Text("none"), false), NException);
}

TEST_F(NProductDefinitionHostTest, TheOversamplingChoiceIsAPowerOfTwo) {
  NPluginDefinition& definition = plugin.Definition();
  definition.GetRoot().SetAttribute("maxoversampling", NVariant(Text("16")));
  definition.ReadProductOptions(plugin);
  // The choice is the exponent: 0 gives 1, 2 gives 4 and 4 gives 16, the maximum set above.
  for (const auto& [choice, factor] : {std::pair{0, 1}, std::pair{2, 4}, std::pair{4, 16}}) {
    definition.GetOversamplingChoice().SetValue(choice);
    plugin.ApplyProductOversampling(choice == 4);
    // The setting holds an index into the factor table, so it is turned back into a factor before
    // comparing.
    EXPECT_EQ(
        NAudioPlugin::kOversamplingFactors[plugin.GetOversamplingNormal().GetValue().GetIndex()],
        factor);
  }
}

TEST_F(NProductDefinitionHostTest, ANewDefinitionReplacesTheOldOne) {
  NPluginDefinition* first = &plugin.Definition();
  EXPECT_EQ(plugin.GetDefinition(), first);
  // Both accessors must follow to the new definition, and first is not used again after this.
  NPluginDefinition& second = plugin.CreateDefinition();
  EXPECT_EQ(plugin.GetDefinition(), &second);
  EXPECT_EQ(&plugin.Definition(), &second);
  // A new definition has the default system alone until ReadPresetSystems adds declared ones.
  EXPECT_EQ(second.GetPresetSystemCount(), 1);
}

// A module whose settings are one number, "v", 0 when absent.
class SettingsModule : public NAudioPlugin {
public:
  SettingsModule() : NAudioPlugin(NString("Module")) {}
  // One call serves both directions: the context decides whether value is written or read, and a
  // missing "v" reads as 0.
  void Store(const NStoreContext& context) override { context.StoreInt("v", value, 0); }
  int32_t value = 0;
};

TEST(StoreModuleStatesTest, AStateHoldsEveryEntryAPresetOnlyThoseItCarries) {
  SettingsModule kept, always;
  // The last member is 1 for an entry that presets carry too and 0 for one kept in the state only.
  const std::vector<NStoredModule> entries = {{Text("Kept"), &kept, 0},
                                              {Text("Always"), &always, 1}};
  for (const bool preset : {false, true}) {
    SCOPED_TRACE(preset);
    kept.value = 3;
    always.value = 4;
    NXmlElement root(Text("state"));
    // Flag 1 on the root marks the document as a preset; StoreModuleStates is told in no other
    // way.
    root.SetFlags(preset ? 1 : 0);
    NProductDefinitionHost::StoreModuleStates(NStoreContext(NStoreContext::kWrite, &root), entries);
    EXPECT_EQ(root.FindSubItem(Text("Kept")) != nullptr, !preset);
    ASSERT_NE(root.FindSubItem(Text("Always")), nullptr);
    EXPECT_EQ(root.FindSubItem(Text("Always"))->GetAttributeText("v", NString()).LeadingInteger(0),
              4);

    // Values that differ from the stored ones show what loading touches. Kept returns to 3 from a
    // state but stays 7 with a preset, which has no element for it.
    kept.value = 7;
    always.value = 8;
    NProductDefinitionHost::StoreModuleStates(NStoreContext(0, &root), entries);
    EXPECT_EQ(kept.value, preset ? 7 : 3);
    EXPECT_EQ(always.value, 4);
  }
}

TEST(StoreModuleStatesTest, AMissingElementIsAddedAndLoadsAsEmpty) {
  SettingsModule module;
  module.value = 5;
  NXmlElement root(Text("state"));
  // A context of 0 reads. The element is missing, so an empty one is added and the module loads
  // from it, which replaces its 5 with the default 0 instead of leaving the old value.
  NProductDefinitionHost::StoreModuleStates(NStoreContext(0, &root),
                                            {{Text("Module"), &module, 1}});
  EXPECT_EQ(module.value, 0);
  EXPECT_NE(root.FindSubItem(Text("Module")), nullptr);
}

} // namespace productdefinitionhosttest
