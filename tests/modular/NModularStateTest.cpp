// The modular host's grid in the state document: lane switches, modules by
// cell, older layouts, single effects' states, unique ids and failed loads.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordingModule.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "platform/os/NMessageBoxStandIn.h"

namespace {

using Module = NAudioPluginModular::Module;

// The list is a function-local static because the message box handler is a plain function and has
// no object to write to. It lives on between tests, so whoever reads it must clear it first, as
// the fixture's SetUp does.
std::vector<std::string>& Boxes() {
  static std::vector<std::string> boxes;
  return boxes;
}
// Keeps only the text; the first string and the number are dropped. Every box is answered with 1
// at once, so a load that opens one doesn't wait for a user.
int32_t RecordBox(const NString&, const NString& text, uint32_t) {
  Boxes().push_back(Printable(text));
  return 1;
}

// A host whose registry also knows the recording types and an old name.
class StateHost : public TestModularHost {
public:
  // Both types create the same RecordingModule and differ in their descriptions: Rec passes 1
  // where Var passes -1, and Var has no display name.
  StateHost() {
    AddModuleType(std::make_unique<NModularModuleType>(NString("Rec"), NString(),
                                                       NString("Recorder"), NString("Tools"),
                                                       RecordingModule::Create, 1, 1, false));
    AddModuleType(std::make_unique<NModularModuleType>(NString("Var"), NString(), NString(),
                                                       NString("Tools"), RecordingModule::Create,
                                                       -1, 1, false));
    // The two aliases form a chain, OldRecorder to Older to Rec, so a look-up that followed one
    // step only would end at a name without a type.
    AddOldTypeName(NString("OldRecorder"), NString("Older"));
    AddOldTypeName(NString("Older"), NString("Rec"));
    SetUp();
  }
  // Save and Load go through the same StoreLock call; the kWrite flag, together with the second
  // argument, decides the direction.
  void Save(NXmlElement& element) {
    StoreLock(NStoreContext(NStoreContext::kWrite, &element), false, false);
  }
  void Load(NXmlElement& element) { StoreLock(NStoreContext(0, &element), true, false); }
  // An empty cell is reported with its coordinates, so a bare call such as Cell(3, 15) is itself a
  // check that the cell is filled.
  Module& Cell(int32_t lane, int32_t row) {
    Module* module = GetCell(lane, row);
    EXPECT_NE(module, nullptr) << lane << "," << row;
    return *module;
  }
};

class NModularState : public ::testing::Test {
protected:
  void SetUp() override {
    Boxes().clear();
    // The former handler is kept and put back in TearDown, so that tests outside this fixture
    // don't write to Boxes().
    previous = SetMessageBoxHandler(RecordBox);
  }
  void TearDown() override { SetMessageBoxHandler(previous); }
  NMessageBoxHandler previous = nullptr;
};

// Writes just the position and type name. The returned element lets a caller add more attributes,
// such as FullName.
NXmlElement& AddPlugin(NXmlElement& plugins, const char* name, int32_t x, int32_t y) {
  NXmlElement& item = plugins.AddSubItem("Plugin");
  item.SetAttribute("X", NVariant(x));
  item.SetAttribute("Y", NVariant(y));
  item.SetAttribute("Name", NVariant(NString::FromAnsi(name)));
  return item;
}

TEST_F(NModularState, OnlyALaneSwitchedOffIsWritten) {
  StateHost host;
  NXmlElement all("Modularsettings");
  host.Save(all);
  EXPECT_FALSE(all.HasSubItem("Output0"));
  EXPECT_EQ(all.CountSubItems("Output2"), 0);

  // GetOutputLanes() gives access to the host's own lane switches, so this assignment changes the
  // host directly.
  host.GetOutputLanes()[2] = 0;
  NXmlElement one("Modularsettings");
  host.Save(one);
  for (int32_t n = 0; n < 6; ++n)
    EXPECT_EQ(one.CountSubItems(NString::FromAnsi(("Output" + std::to_string(n)).c_str())),
              n == 2 ? 1 : 0);
  EXPECT_EQ(one.GetRequiredSubItem("Output2").GetRequiredAttribute("Enabled").ToInt(), 0);

  // A new host starts with its lanes on. The document names lane 2 alone, so the other five must
  // keep their 1 through the load.
  StateHost other;
  other.Load(one);
  EXPECT_EQ(other.GetOutputLanes(), (std::vector<uint8_t>{1, 1, 0, 1, 1, 1}));
}

TEST_F(NModularState, AMixedGridLoadsIntoASecondHostWithTheSameCellsAndSettings) {
  StateHost host;
  Module& rec = host.Place(*host.FindModuleType("Rec"), 0, 0);
  rec.feedbackChannel = 3;
  rec.triggerNoteOff = 1;
  Module& var = host.Place(*host.FindModuleType("Var"), 1, 0);
  // Bits 0 and 2 are set and bit 1 is clear, so a mask reduced to a plain on/off value or a count
  // wouldn't pass the check below.
  var.maskIn = 0b101;
  host.Place(*host.FindModuleType("VolPan"), 2, 3).plugin->SetBypass(true);
  host.UpdateRouting();
  NXmlElement saved("Modularsettings");
  host.Save(saved);

  StateHost other;
  other.Load(saved);
  EXPECT_EQ(other.GetCreatedModuleCount(), 3);
  EXPECT_EQ(other.Cell(0, 0).feedbackChannel, 3);
  EXPECT_EQ(other.Cell(0, 0).triggerNoteOff, 1);
  EXPECT_EQ(other.Cell(1, 0).maskIn, 0b101u);
  EXPECT_TRUE(other.Cell(2, 3).plugin->IsBypassed());
  EXPECT_EQ(other.Cell(2, 3).id, host.Cell(2, 3).id);
  // The test doesn't call UpdateRouting() on this host, so the three processors show that the load
  // itself rebuilt the routing.
  EXPECT_EQ(other.GetRouting()->processors.size(), 3u);
  // Saving the loaded host again and comparing the whole Plugins element also covers the settings
  // that have no check of their own above.
  NXmlElement again("Modularsettings");
  other.Save(again);
  EXPECT_EQ(saved.GetRequiredSubItem("Plugins").Compare(again.GetRequiredSubItem("Plugins")), 0);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(NModularState, OlderLayoutsAndNamesLoad) {
  {
    SCOPED_TRACE("two elements for one cell: the second replaces the first");
    StateHost host;
    NXmlElement doc("Modularsettings");
    NXmlElement& plugins = doc.AddSubItem("Plugins");
    AddPlugin(plugins, "Rec", 1, 2);
    AddPlugin(plugins, "VolPan", 1, 2);
    host.Load(doc);
    EXPECT_EQ(host.GetCreatedModuleCount(), 1);
    EXPECT_EQ(Printable(host.Cell(1, 2).name), "VolPan");
  }
  {
    SCOPED_TRACE("the modular content under band0, an alias chain");
    StateHost host;
    NXmlElement doc("Modularsettings");
    // Here Plugins sits one level deeper, inside band0 rather than directly under the root.
    AddPlugin(doc.AddSubItem("band0").AddSubItem("Plugins"), "OldRecorder", 0, 4);
    host.Load(doc);
    EXPECT_EQ(Printable(host.Cell(0, 4).type->ShortName), "Rec");
  }
  {
    SCOPED_TRACE("duplicate ids: the later one is renamed");
    StateHost host;
    NXmlElement doc("Modularsettings");
    NXmlElement& plugins = doc.AddSubItem("Plugins");
    AddPlugin(plugins, "Rec", 0, 0).SetAttribute("FullName", NVariant(NString("Kick")));
    // The names differ in case only, which already counts as a duplicate. The first module keeps
    // "Kick"; the second gets an id made from its type's display name and a number, "Recorder 1".
    AddPlugin(plugins, "Rec", 1, 0).SetAttribute("FullName", NVariant(NString("KICK")));
    host.Load(doc);
    EXPECT_EQ(Printable(host.Cell(0, 0).id), "Kick");
    EXPECT_EQ(Printable(host.Cell(1, 0).id), "Recorder 1");
  }
  // Boxes() isn't cleared between the three blocks, so this one check covers them all.
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(NModularState, UnknownTypesAndCellsOutsideTheGridAreSkipped) {
  StateHost host;
  NXmlElement doc("Modularsettings");
  NXmlElement& plugins = doc.AddSubItem("Plugins");
  // The bad entries come before the good one, so the count of 1 below also shows that skipping an
  // entry doesn't end the load.
  AddPlugin(plugins, "Nothing", 0, 0);
  AddPlugin(plugins, "Rec", 9, 0);
  AddPlugin(plugins, "Rec", -1, 0);
  AddPlugin(plugins, "Rec", 0, 16);
  // The grid has lanes 0 to 5 and rows 0 to 15, so this is in the last valid row, while row 16
  // above is the first one outside.
  AddPlugin(plugins, "Rec", 3, 15);
  host.Load(doc);
  EXPECT_EQ(host.GetCreatedModuleCount(), 1);
  host.Cell(3, 15);
  // Only the unknown type opens a box. Cells outside the grid are reported in the load message
  // alone, which is why the checks below read that instead.
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Module not found: Nothing"});
  const std::string report = Printable(host.GetLoadMessage());
  EXPECT_NE(report.find("Module Rec at lane 9, row 0 lies outside the grid."), std::string::npos)
      << report;
  EXPECT_NE(report.find("lane 0, row 16"), std::string::npos) << report;
}

TEST_F(NModularState, SingleEffectStatesBecomeOneModuleGrids) {
  struct Case {
    const char* root;
    const char* hostName;
    const char* type; // "" for an empty host
  };
  const Case cases[] = {
      {"NLimitersettings", "Modular", "Saturator"},
      {"NDynamicsMultiBandsettings", "Modular", "Dynamics"},
      {"NSaturatorMB", "Modular", "Saturator"},
      {"NXXX", "NXXX", ""},
      {"NModularsettings", "Modular", ""}, // no nested host converting it again
      {"NModular16settings", "Modular", ""},
      {"NUnknownsettings", "Modular", ""},
      {"", "Modular", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.root);
    // SetUp runs once for the whole test, so each case must clear the boxes of the one before.
    Boxes().clear();
    StateHost host;
    host.SetNameAndCategory(NString::FromAnsi(c.hostName), NString());
    // A lane switched off and a module at (5, 5) give the load something to reset; both must be
    // gone even when no effect is recognised.
    host.GetOutputLanes()[4] = 0;
    host.Place(*host.FindModuleType("Rec"), 5, 5);
    NXmlElement doc(NString::FromAnsi(c.root));
    host.Load(doc);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Modular with incorrect settings."});
    EXPECT_EQ(host.GetOutputLanes(), std::vector<uint8_t>(6, 1));
    EXPECT_EQ(host.GetCell(5, 5), nullptr);
    if (!*c.type) {
      EXPECT_EQ(host.GetCreatedModuleCount(), 0);
      continue;
    }
    // ASSERT rather than EXPECT, because the lines below use the module in cell (0, 1) and mustn't
    // run without one.
    ASSERT_EQ(host.GetCreatedModuleCount(), 1);
    Module& module = host.Cell(0, 1);
    EXPECT_EQ(Printable(module.name), c.type);
    // A converted effect with two inputs has its second input index set to 5; with any other input
    // count it stays at -1.
    EXPECT_EQ(module.inputIndex[1], module.type->InputCount == 2 ? 5 : -1);
  }
}

TEST_F(NModularState, AConvertedEffectTakesTheSettingsOfItsState) {
  StateHost source;
  Module& saturator = source.Place(*source.FindModuleType("Saturator"), 0, 0);
  saturator.plugin->SetBypass(true);
  NXmlElement state("NSaturatorsettings");
  // The plug-in stores itself here, not the host, so the document holds a single effect's state
  // without a grid. The effect sat at (0, 0), yet it is expected at (0, 1) below: the conversion
  // picks the cell.
  saturator.plugin->StoreLock(NStoreContext(NStoreContext::kWrite, &state), false, false);

  StateHost host;
  host.Load(state);
  EXPECT_TRUE(host.Cell(0, 1).plugin->IsBypassed());
}

TEST_F(NModularState, AFailedLoadLeavesAnEmptyHostAndReportsWhy) {
  StateHost host;
  // With a module already placed and routed, the empty host at the end must come from the failed
  // load and not from the starting state.
  host.Place(*host.FindModuleType("Rec"), 0, 0);
  host.UpdateRouting();
  const int32_t generation = host.GetRoutingGeneration();
  NXmlElement doc("Modularsettings");
  NXmlElement& plugins = doc.AddSubItem("Plugins");
  AddPlugin(plugins, "Rec", 1, 0);
  // This entry has no Y, which fails the whole load, unlike an unknown type or an outside cell,
  // which is skipped. The valid Rec at (1, 0) read before it must go too.
  plugins.AddSubItem("Plugin").SetAttribute("X", NVariant(2));
  host.Load(doc);
  EXPECT_EQ(host.GetCreatedModuleCount(), 0);
  // The generation must rise because the emptied grid needs a new routing set; otherwise blocks
  // would go on with the one that holds the removed module.
  EXPECT_GT(host.GetRoutingGeneration(), generation);
  EXPECT_TRUE(host.GetRouting()->processors.empty());
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Could not find required attribute (Y)."});
  EXPECT_EQ(Printable(host.GetLoadMessage()),
            "Could not find required attribute (Y).");
}

// The texts add up, but the caption of the first message stays: "Second" is dropped.
TEST(NModularLoadReport, MessagesJoinWithTwoLineFeedsUnderTheFirstCaption) {
  TestModularHost host;
  host.AddLoadMessage(NString("one"), NString("First"));
  host.AddLoadMessage(NString("two"), NString("Second"));
  EXPECT_EQ(host.GetLoadMessage(), NString("one\n\ntwo"));
  EXPECT_EQ(Printable(host.GetLoadMessageTitle()), "First");
}

TEST(NModularLookUp, ExactNamesComeBeforeShortAndDisplayNames) {
  TestModularHost host;
  // The look-up ignores case, and it finds the type by a name other than its short name, Cross.
  EXPECT_EQ(host.FindModuleTypeExact(NString("crossover"))->ShortName, NString("Cross"));
  EXPECT_EQ(host.FindModuleTypeExact(NString("Volume & Panorama"))->ShortName, NString("VolPan"));
  // The beginning of a name isn't enough for a match.
  EXPECT_EQ(host.FindModuleTypeExact(NString("WShap")), nullptr);
  EXPECT_EQ(host.FindModuleType(NString("AutoEq")), nullptr); // its alias names no type
}

} // namespace
