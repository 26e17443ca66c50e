// Modules of the modular host: creation and replacement, look-up by id,
// lane masks and banks.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "RecordingModule.h"
#include "core/containers/NException.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "modules/crossover/CrossoverModule.h"

namespace {

using Module = NAudioPluginModular::Module;

// Place takes the type, then the lane, then the row, and GetCell reads back in the same lane, row
// order. The number at the end of an id counts modules with the same display name, so two VolPan
// modules in one row become 1 and 2.
TEST(NModularModule, CreateModuleNamesItFromTheDisplayNameAndFindsItByCase) {
  TestModularHost host;
  const NModularModuleType& volPan = *host.FindModuleType("VolPan");
  Module& first = host.Place(volPan, 0, 0);
  Module& second = host.Place(volPan, 1, 0);
  EXPECT_EQ(Printable(first.id), "Volume & Panorama 1");
  EXPECT_EQ(Printable(second.id), "Volume & Panorama 2");
  // The id comes from the display name, while name keeps the type's own short name, the one
  // FindModuleType takes.
  EXPECT_EQ(Printable(first.name), "VolPan");
  EXPECT_EQ(host.GetCell(1, 0), &second);
  EXPECT_EQ(&host.FindModule(NString("VOLUME & panorama 2")), &second);
  // The look-up ignores case but needs the whole id. The id without its number must throw, and the
  // message must quote the id as it was asked for.
  try {
    host.FindModule(NString("Volume & Panorama"));
    FAIL() << "a prefix found a module";
  } catch (const NException& e) {
    EXPECT_EQ(Printable(e.GetMessage()), "Module with id Volume & Panorama has not been found.");
  }
}

// The failing creation aims at an occupied cell, so the test shows that the old module is given up
// only once a new one can be made.
TEST(NModularModule, ATypeWithoutAFactoryFailsAndLeavesTheCell) {
  TestModularHost host;
  RecordingTypes types;
  Module& kept = host.Place(types.one, 2, 3);
  try {
    const NModularModuleType missing{NString("Gone"), NString(), NString(), NString("Tools"),
                                     nullptr,         1,         1,         false};
    host.Place(missing, 2, 3);
    FAIL() << "a module without a factory was made";
  } catch (const NException& e) {
    EXPECT_EQ(Printable(e.GetMessage()), "Module type Gone is not available.");
  }
  EXPECT_EQ(host.GetCell(2, 3), &kept);
  EXPECT_EQ(host.GetCreatedModuleCount(), 1);
  // The default host has six lanes, 0 to 5, so lane 6 is the first one outside the grid.
  EXPECT_THROW(host.Place(types.one, 6, 0), NException);
}

TEST(NModularModule, TheCrossoverVibratoAndMultibandTypesMakeTheirModules) {
  TestModularHost host;
  const char* names[] = {"Cross",     "Vibrato", "VibratoMB", "DynMB",
                         "LimiterMB", "SatMB",   "WShapMB",   "RatioMB"};
  int32_t lane = 0;
  for (const char* name : names) {
    // Eight types do not fit in one row of six lanes, so the grid wraps: index 5 goes to lane 5 of
    // row 0, index 6 to lane 0 of row 1 and index 7 to lane 1 of row 1.
    Module& made = host.Place(*host.FindModuleType(NString::FromAnsi(name)), lane % 6, lane / 6);
    EXPECT_EQ(host.GetCell(lane % 6, lane / 6), &made) << name;
    ++lane;
  }
  EXPECT_EQ(host.GetCreatedModuleCount(), 8);
}

TEST(NModularModule, AReplacedModuleLivesUntilNoRoutingSetNamesIt) {
  TestModularHost host;
  RecordingTypes types;
  host.SetUp();
  host.Place(types.one, 0, 0);
  host.UpdateRouting();
  std::vector<float> in(64, 0.5f), outL(64), outR(64);
  float* inputs[] = {in.data(), in.data()};
  float* outputs[] = {outL.data(), outR.data()};
  // The block makes the set built by the update above the running one. That set names the module
  // about to be replaced.
  host.ProcessBlock(inputs, outputs, 64, nullptr);
  // Held weakly, so that the test itself does not keep the old module alive and expired() tells
  // when the host has let it go.
  std::weak_ptr<NAudioPluginWithFX::HostedPlugin> old = host.GetHostedPlugins()[0];

  host.CreateModule({0, 0}, types.one, true);
  EXPECT_EQ(host.GetCreatedModuleCount(), 1);
  EXPECT_FALSE(old.expired()); // the running set still names it
  // This block moves the host off the set that names the old module. Until then an update has to
  // leave that set, and the module with it, alone.
  host.ProcessBlock(inputs, outputs, 64, nullptr);
  host.UpdateRouting(); // the set let go is freed here, off the audio thread
  EXPECT_TRUE(old.expired());
}

TEST(NModularModule, OnlyANotifiedCreationStoresAnUndoStep) {
  TestModularHost host;
  RecordingTypes types;
  host.SetUp();
  // Steps are counted from here, so whatever the set-up stored does not matter.
  const int32_t before = host.GetUndoHistory().Count();
  host.CreateModule({0, 0}, types.one, false);
  EXPECT_EQ(host.GetUndoHistory().Count(), before);
  host.CreateModule({1, 0}, types.one, true);
  EXPECT_EQ(host.GetUndoHistory().Count(), before + 1);
}

// The registry held the replaced module's switches, and the next undo step read
// them after the module was freed.
TEST(NModularModule, NotifiedPlacementsOverAnOccupiedCellKeepTheRegistryOnLiveModules) {
  TestModularHost host;
  RecordingTypes types;
  host.SetUp();
  host.Place(types.one, 0, 0);
  host.RebuildParameterTable(false); // the module's switches are in the registry
  const int32_t before = host.GetUndoHistory().Count();
  const Module& replacing = host.CreateModule({0, 0}, types.two, true);
  const Module& next = host.CreateModule({1, 0}, types.one, true); // stores the settings again
  EXPECT_EQ(host.GetUndoHistory().Count(), before + 2);
  EXPECT_EQ(host.GetCreatedModuleCount(), 2);
  // FindParameter gives a negative index for an unknown name. Both names must resolve: the module
  // that took over the occupied cell and the one placed after it.
  for (const Module* placed : {&replacing, &next}) {
    NString name = placed->id;
    name.Append(NString(" - Enabled"));
    EXPECT_GE(host.FindParameter(name), 0) << Printable(name);
  }
}

TEST(NModularModule, FixedInputsReadTheirIndexedLanesOrTheFirstLane) {
  struct Case {
    int32_t index0, index1;
    uint64_t maskIn;
  };
  // The module sits in lane 3. As first index, -1 and the out-of-range 9 both read lane 3. As
  // second index, -1 and the out-of-range 64 add no lane to the mask, while -2 adds the module's
  // own lane. So {5, -2} gives bits 5 and 3, and {2, 64} gives bit 2 alone.
  const Case cases[] = {{-1, -1, 1u << 3}, {-1, -2, 1u << 3},
                        {5, -1, 1u << 5},  {5, -2, (1u << 5) | (1u << 3)},
                        {9, -1, 1u << 3},  {2, 64, 1u << 2}};
  for (const Case& c : cases) {
    TestModularHost host;
    RecordingTypes types;
    Module& module = host.Place(types.two, 3, 0);
    module.inputIndex[0] = c.index0;
    module.inputIndex[1] = c.index1;
    module.inputSteal[1] = 1;
    module.UpdateLaneMasks(3);
    EXPECT_EQ(module.maskIn, c.maskIn) << c.index0 << " " << c.index1;
    // The steal mask has to name the lane that input 1 resolves to after the fallbacks, not its
    // raw index, which may be negative or too large for a shift.
    EXPECT_EQ(module.maskInSteal, uint64_t{1} << module.InputLane(1, 3));
    EXPECT_EQ(module.maskOut, uint64_t{1} << 3);
  }
}

TEST(NModularModule, OutputsTakeConsecutiveLanesWrappingAround) {
  TestModularHost host;
  RecordingTypes types;
  Module& module = host.Place(types.three, 5, 0);
  EXPECT_EQ(module.outputCount, 3);
  module.UpdateLaneMasks(5);
  EXPECT_EQ(module.maskOut, (1u << 0) | (1u << 1) | (1u << 5));
  // The mask cannot tell which output is on which lane, but the index list can: from lane 5 of
  // six, outputs 0, 1 and 2 go to lanes 5, 0 and 1.
  EXPECT_EQ(std::vector<int32_t>(module.outputIndex.begin(), module.outputIndex.begin() + 3),
            (std::vector<int32_t>{5, 0, 1}));
  // UpdateLaneMasks only works out the counts. They differ from the plug-in's own until
  // HandRoutedBuses passes them on, which is what BusesChanged reports.
  EXPECT_TRUE(module.BusesChanged());
  module.HandRoutedBuses();
  EXPECT_EQ(module.plugin->GetOutputBusCount(), 3);
  EXPECT_FALSE(module.BusesChanged());
}

// A set-up hands each module its output count as output lanes (held to
// the host's lanes), so a crossover splits into that many bands.
TEST(NModularModule, ASetUpGivesTheModuleItsOutputCountAsOutputLanes) {
  // The count is held between 1 and the six lanes: 99 becomes 6 and -4 becomes 1.
  const struct { int32_t outputs, lanes; } kCases[] = {{2, 2}, {3, 3}, {5, 5}, {99, 6}, {-4, 1}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.outputs);
    TestModularHost host;
    Module& module = host.Place(*host.FindModuleType("Cross"), 0, 0);
    module.outputCount = c.outputs;
    host.SetUp();
    EXPECT_EQ(module.plugin->GetOutputLaneCount(), c.lanes);
    EXPECT_EQ(static_cast<CrossoverModule&>(*module.plugin).GetBandCount(), c.lanes);
  }
}

TEST(NModularModule, VariableInputsFollowTheirMaskWithinTheLanes) {
  TestModularHost host;
  RecordingTypes types;
  Module& module = host.Place(types.variable, 0, 0);
  // With variable inputs the mask is the source and the indices follow from it, the reverse of
  // fixed inputs. Bit 40 lies beyond the six lanes and is dropped. Bits 1 and 4 become inputs 0
  // and 1 in rising lane order, so the steal bit of lane 4 lands on input 1.
  module.maskIn = (1u << 1) | (1u << 4) | (uint64_t{1} << 40);
  module.maskInSteal = 1u << 4;
  module.UpdateLaneMasks(0);
  EXPECT_EQ(module.inputCount, 2);
  EXPECT_EQ(module.inputIndex[0], 1);
  EXPECT_EQ(module.inputIndex[1], 4);
  EXPECT_EQ(module.inputSteal[0], 0);
  EXPECT_EQ(module.inputSteal[1], 1);
  EXPECT_EQ(module.maskIn, (1u << 1) | (1u << 4));
  // The plug-in gets the counts only when handed them (its blocks may run).
  EXPECT_EQ(module.routedInputBuses, 2);
  EXPECT_NE(module.plugin->GetInputBusCount(), 2);
  module.HandRoutedBuses();
  EXPECT_EQ(module.plugin->GetInputBusCount(), 2);
  EXPECT_EQ(module.plugin->GetActiveInputBusCount(), 2);
}

TEST(NModularModule, BanksFollowTheBankCount) {
  TestModularHost host;
  RecordingTypes types;
  Module& module = host.Place(types.one, 0, 0);
  const auto range = [&] { return module.bank.GetValue().GetMax(); };
  // The highest bank is the count less one, but at least 1: five banks give 4, two give 1, and a
  // single bank still gives 1.
  for (const auto& [count, max] : {std::pair{1, 1}, std::pair{2, 1}, std::pair{5, 4}}) {
    module.bankCount = count;
    module.UpdateBanks(false);
    EXPECT_EQ(range(), max) << count;
  }
  module.bankCount = 4;
  module.currentBank = 3;
  module.UpdateBanks(true);
  EXPECT_EQ(module.bankElements.size(), 4u);
  // Shrinking without the flag moves the current bank from 3 to 1, the last of two, at once but
  // leaves the four elements standing. The call with true brings the elements down to two.
  module.bankCount = 2;
  module.UpdateBanks(false);
  EXPECT_EQ(module.bankElements.size(), 4u);
  EXPECT_EQ(module.currentBank, 1);
  module.UpdateBanks(true);
  EXPECT_EQ(module.bankElements.size(), 2u);
  EXPECT_EQ(Printable(module.bankElements[1]->GetName()), "Bank");
}

} // namespace

namespace {

TEST(NModularModule, ItsSwitchesMetersAndPluginRegisterUnderItsId) {
  TestModularHost host;
  // The meter names looked up below need the module meters switched on.
  host.SetModuleMeters(true);
  host.Place(*host.FindModuleType("VolPan"), 0, 0);
  host.RebuildParameterTable(false);
  for (const char* name :
       {"Volume & Panorama 1 - Enabled", "Volume & Panorama 1 - Bank",
        "Volume & Panorama 1 - Meters - In", "Volume & Panorama 1 - Meters - Out dB"})
    EXPECT_GE(
        host.FindParameter(NString::FromLiteral(name, static_cast<int32_t>(std::strlen(name)))), 0)
        << name;
  // The meters registered depend on the module: this one has no gain reduction meter, so the
  // look-up must come back negative.
  EXPECT_LT(host.FindParameter(NString("Volume & Panorama 1 - Meters - Gain reduction")), 0);
}

// A host that counts the editor refreshes a renamed module asks for.
class RenameCountingHost : public TestModularHost {
public:
  // Both overrides count calls in place of the host's editor work, so the test needs no editor.
  void UpdateEditor() override { ++editorUpdates; }
  void SetupGUI() override { ++guiSetups; }
  int editorUpdates = 0;
  int guiSetups = 0;
};

TEST(NModularModule, ARenamedPluginMarksItsModuleAndRefreshesTheHostsEditor) {
  RenameCountingHost host;
  Module& module = host.Place(*host.FindModuleType("VolPan"), 0, 0);
  ASSERT_FALSE(module.nameChanged);
  NEventData data;
  // The handlers run before this call returns, so the mark and both counters can be read straight
  // away.
  module.plugin->GetNameChangedEvent().ExecuteImmediately(data);
  EXPECT_TRUE(module.nameChanged);
  EXPECT_EQ(host.editorUpdates, 1);
  EXPECT_EQ(host.guiSetups, 1);
  // The mark is what the module's settings keep.
  NXmlElement element("Plugin");
  module.Store(NStoreContext(NStoreContext::kWrite, &element));
  EXPECT_EQ(Printable(element.GetAttributeText("Renamed", NString())), "1");
}

} // namespace

// The rebuild after a creation lays the lanes out once, before the new
// modules' set-ups, and sets each new module up once. A module whose output
// count changes inside its own set-up shows it: a layout after the set-ups
// would hand it the new count and set it up a second time in the same
// rebuild; the next rebuild does that.
TEST(NModularModule, TheRebuildAfterACreationSetsEachNewModuleUpOnceAfterOneLayout) {
  TestModularHost host;
  RecordingTypes types;
  // The set-up runs on an empty grid, so both modules are still new to the first UpdateRouting.
  host.SetUp();
  Module& first = host.Place(types.one, 0, 0);
  Module& second = host.Place(types.two, 1, 1);
  int setups[2] = {0, 0};
  Recorder(first).onSetup = [&] {
    ++setups[0];
    // The layout of this rebuild has already been made with one output, so the new count has to
    // wait for the next one.
    first.outputCount = 2;
  };
  Recorder(second).onSetup = [&] { ++setups[1]; };
  host.UpdateRouting();
  EXPECT_EQ(setups[0], 1);
  EXPECT_EQ(setups[1], 1);
  // This layout finds two outputs where the plug-in was handed one, so the first module is set up
  // again. The second module's counts are unchanged and it is left alone.
  host.UpdateRouting();
  EXPECT_EQ(setups[0], 2) << "the new count's set-up";
  EXPECT_EQ(setups[1], 1);
  EXPECT_EQ(first.plugin->GetOutputBusCount(), 2);
}
