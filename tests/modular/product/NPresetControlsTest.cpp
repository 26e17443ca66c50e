/*
 * Checks how a skin control's target name and preset id become actions on a plug-in: stepping
 * through preset files, randomising, the A/B slots, and the display that opens the presets window.
 * Controls are XML elements; the code under test reads a preset system from them and then acts on
 * the plug-in, whose folder, name and values show the outcome. Default system 0 covers
 * multiparameters 1 to 3 and declared system 1, "Drive", covers multiparameter 4. Value() counts
 * from 0, so Value(3) is Drive's. The checks repeatedly pair the system that must change with the
 * one that must not.
 */
#include "modular/product/NPresetControls.h"

#include <gtest/gtest.h>

#include <string>

#include "PresetFilesFixture.h"
#include "ShownPresetsWindows.h"
#include "modular/product/NPluginPresetsWindow.h"
#include "modular/product/NPresetDisplay.h"

namespace {

using namespace presetfiles;
using Target = NPresetControlTarget;

// The member order matters: plugin takes its documents path from folder, so folder comes first,
// and plugin is destroyed before folder, dialogs and views.
class PresetControlsTest : public ::testing::Test {
protected:
  // A null id leaves the attribute out altogether, which selects the default system. The elements
  // belong to controls, so the returned reference lasts as long as the test.
  NXmlElement& Control(const char* presetId) {
    NXmlElement& control = controls.AddSubItem(NString("control"));
    if (presetId != nullptr) control.SetAttribute("presetid", NVariant(Text(presetId)));
    return control;
  }
  // Gives "folder|name" for the default system in the current slot; "|a" is preset a with an empty
  // folder.
  std::string Current() { return Printable(plugin.Folder()) + "|" + Printable(plugin.Name()); }

  ShownViews views;
  PresetDialogScript dialogs;
  TestFolder folder;
  PresetPlugin plugin{folder / "docs"};
  NXmlElement controls{NString("controls")};
};

// The whole name has to match: "preset" is only the start of "presets" and "ab" only the end of
// "copyab", so both give kNone.
TEST(NPresetControlTargets, EveryPresetTargetByItsNameWithoutCase) {
  const std::pair<const char*, Target> names[] = {
      {"presets", Target::kPresets},
      {"presetprev", Target::kPresetPrevious},
      {"PresetNext", Target::kPresetNext},
      {"random", Target::kRandom},
      {"a", Target::kA},
      {"B", Target::kB},
      {"copyab", Target::kCopyAB},
      {"preset", Target::kNone},
      {"", Target::kNone},
      {"ab", Target::kNone},
  };
  for (const auto& [name, target] : names)
    EXPECT_EQ(FindPresetControlTarget(Text(name)), target) << name;
}

TEST_F(PresetControlsTest, StepButtonsStepTheSystemTheirPresetIdNames) {
  // No id means index 0, a declared name is found without regard to case, and an undeclared one
  // throws instead of falling back to the default.
  EXPECT_EQ(ReadPresetSystemIndex(Control(nullptr), plugin.Definition()), 0);
  EXPECT_EQ(ReadPresetSystemIndex(Control("drive"), plugin.Definition()), 1);
  EXPECT_THROW(ReadPresetSystemIndex(Control("Other"), plugin.Definition()), NException);

  // b is written before a, yet the steps below reach a first, so the order does not come from the
  // order of writing.
  WritePreset(plugin.SystemFolder(), "b.preset", PresetAt(0.2));
  WritePreset(plugin.SystemFolder(), "a.preset", PresetAt(0.1));
  WritePreset(plugin.DriveFolder(), "d.preset", "<preset 4='0.7'/>");
  const int32_t defaultSystem = ReadPresetSystemIndex(Control(nullptr), plugin.Definition());
  // No preset is current yet, so the first step forward lands on the first file.
  RunPresetButton(plugin, Target::kPresetNext, defaultSystem, 0);
  EXPECT_EQ(Current(), "|a");
  RunPresetButton(plugin, Target::kPresetNext, defaultSystem, 0);
  EXPECT_EQ(Current(), "|b");
  RunPresetButton(plugin, Target::kPresetPrevious, defaultSystem, 0);
  EXPECT_EQ(Current(), "|a");
  EXPECT_NEAR(plugin.Value(0), 0.1, 1e-9);

  // Stepping back with no current preset also finds one, and the default system stays at a.
  RunPresetButton(plugin, Target::kPresetPrevious, 1, 0);
  EXPECT_EQ(Printable(plugin.Name(1)), "d");
  EXPECT_EQ(Current(), "|a");
}

TEST_F(PresetControlsTest, RandomABAndCopyButtons) {
  NPluginDefinition& definition = plugin.Definition();
  const double fourth = plugin.Value(3);
  bool moved = false;
  // A single random run may leave the value where it was, so up to eight are made before the test
  // fails.
  for (int run = 0; run < 8 && !moved; ++run) {
    const double first = plugin.Value(0);
    RunPresetButton(plugin, Target::kRandom, 1, 0); // the default system whatever the index
    moved = plugin.Value(0) != first;
  }
  EXPECT_TRUE(moved);
  // Multiparameter 4 belongs to Drive and stays put, although index 1 was passed.
  EXPECT_DOUBLE_EQ(plugin.Value(3), fourth);

  // Addresses are compared because the button must share the definition's own value, not a copy of
  // it. The copy button has no state to show, hence null.
  EXPECT_EQ(GetPresetButtonValue(definition, Target::kA), &definition.GetButtonValue(0));
  EXPECT_EQ(GetPresetButtonValue(definition, Target::kB), &definition.GetButtonValue(1));
  EXPECT_EQ(GetPresetButtonValue(definition, Target::kCopyAB), nullptr);
  RunPresetButton(plugin, Target::kB, 0, 0);
  EXPECT_EQ(definition.GetCurrentSlot(), 1);
  EXPECT_TRUE(definition.GetButtonValue(1).GetValue());
  RunPresetButton(plugin, Target::kA, 0, 0);
  EXPECT_EQ(definition.GetCurrentSlot(), 0);

  // The name goes to slot 0, which is current again. With Ctrl or Alt held, slot 1 reads "INIT"
  // after the click; only the plain click brings "Warm" there.
  plugin.SetName(Text("Warm"));
  for (const int32_t modifiers : {kPresetModifierCtrl, kPresetModifierAlt}) {
    RunPresetButton(plugin, Target::kCopyAB, 0, modifiers);
    EXPECT_EQ(Printable(definition.CopyPresetText(false, 1, 0)), "INIT") << modifiers;
  }
  RunPresetButton(plugin, Target::kCopyAB, 0, 0);
  EXPECT_EQ(Printable(definition.CopyPresetText(false, 1, 0)), "Warm");
}

TEST_F(PresetControlsTest, TheDisplayShowsTheFolderOnlyForTheDefaultSystemWhenAsked) {
  NPresetDisplay display(plugin);
  NPresetDisplay drive(plugin);
  drive.ReadSkinAttributes(Control("Drive"));
  display.ReadSkinAttributes(Control(nullptr));
  EXPECT_TRUE(display.GetSystemId().IsEmpty());
  plugin.SetName(Text("Edge"), 1);
  // With folders shown, "Bass/Sub" and "Low" join to "Bass/Sub / Low", and upper case then applies
  // to the whole text. An empty folder drops the separator too.
  const struct {
    bool show;
    const char* folder;
    bool upperCase;
    const char* text;
    const char* driveText;
  } cases[] = {
      {false, "Bass", false, "Low", "Edge"}, {true, "Bass", false, "Bass / Low", "Edge"},
      {true, "", false, "Low", "Edge"},      {true, "Bass/Sub", true, "BASS/SUB / LOW", "EDGE"},
      {false, "", true, "LOW", "EDGE"},
  };
  for (const auto& c : cases) {
    // The attribute changes after both displays have read their skin attributes, so GetText has to
    // look it up on each call.
    plugin.Definition().GetRoot().SetAttribute("presetfoldersshow", NVariant(c.show ? 1 : 0));
    plugin.SetFolder(Text(c.folder));
    // Drive gets a folder as well, so its absence from driveText is a real result and not an empty
    // folder.
    plugin.SetFolder(Text("DriveFolder"), 1);
    plugin.SetName(Text("Low"));
    EXPECT_EQ(Printable(display.GetText(c.upperCase)), c.text) << c.folder;
    EXPECT_EQ(Printable(drive.GetText(c.upperCase)), c.driveText) << c.folder;
  }
  EXPECT_EQ(Printable(plugin.Name()), "Low"); // the stored name keeps its case
  plugin.SetName(NString());
  plugin.SetFolder(NString());
  EXPECT_TRUE(display.GetText(false).IsEmpty());
}

TEST_F(PresetControlsTest, AClickOpensTheWindowAndASecondClickClosesIt) {
  NPresetDisplay display(plugin);
  display.ReadSkinAttributes(Control(nullptr));
  int parent = 0;
  display.OnClick(&parent, 1);
  ASSERT_NE(plugin.GetPresetsWindow(), nullptr);
  display.OnClick(&parent, 1);
  EXPECT_EQ(plugin.GetPresetsWindow(), nullptr);
  // Alt-click on the default system's display opens the window too.
  const double first = plugin.Value(0);
  display.OnClick(&parent, kPresetModifierAlt | 1);
  EXPECT_NE(plugin.GetPresetsWindow(), nullptr);
  EXPECT_DOUBLE_EQ(plugin.Value(0), first);
  // The first click and the Alt-click each create a view; the closing click creates none.
  EXPECT_EQ(views.created, 2);
}

TEST_F(PresetControlsTest, AltClickRandomisesADeclaredSystemInsteadOfOpeningIt) {
  NPresetDisplay display(plugin);
  display.ReadSkinAttributes(Control("Drive"));
  const double publicValue = plugin.Value(0);
  bool moved = false;
  for (int run = 0; run < 8 && !moved; ++run) {
    const double before = plugin.Value(3);
    // Ctrl held together with Alt still randomises.
    display.OnClick(nullptr, kPresetModifierAlt | kPresetModifierCtrl);
    moved = plugin.Value(3) != before;
  }
  EXPECT_TRUE(moved);
  EXPECT_DOUBLE_EQ(plugin.Value(0), publicValue);
  EXPECT_EQ(plugin.GetPresetsWindow(), nullptr);
  display.OnClick(nullptr, 0);
  EXPECT_NE(plugin.GetPresetsWindow(), nullptr);

  // A system the definition does not declare: the randomiser's error is
  // dropped, the window reports its own.
  NPresetDisplay unknown(plugin);
  unknown.ReadSkinAttributes(Control("Other"));
  unknown.OnClick(nullptr, kPresetModifierAlt);
  EXPECT_TRUE(dialogs.errors.empty());
  // Reading the unknown id did not throw; the lookup fails only once the id is used, and GetText
  // passes that error on where the Alt-click dropped it.
  EXPECT_THROW(unknown.GetText(false), NException);
}

} // namespace
