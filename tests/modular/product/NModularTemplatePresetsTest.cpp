/*
 * Runs a small plug-in against real preset files: where its folders lie, which paths it refuses,
 * how steps move through the files, and what saving and loading carry. The fixture gives a test
 * its own folder, plug-in and dialog script; a test typically writes files, selects one with
 * SetFolder and SetName, loads, saves or steps, then compares values with the current folder and
 * name. System 0 is the default, addressed by an empty ID, and system 1 is "Drive". Value indexes
 * count from 0 but a preset's attributes from 1, so Set(3) shows up as attribute "4". A direct
 * call raises NException, while the step button reports through dialogs.errors.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PresetFilesFixture.h"
#include "core/containers/NException.h"
#include "plugin/FakeHostInterface.h"

namespace {

using namespace presetfiles;
namespace fs = std::filesystem;

// The message of the NException f raises ("" when it raises none).
template <class F>
std::string RaisedMessage(F&& f) {
  // Only NException is turned into text; another exception type passes through and fails the test.
  // An NException with an empty message would look like no exception at all.
  try {
    f();
  } catch (NException& error) {
    return Printable(error.GetMessage());
  }
  return "";
}

class PresetFilesTest : public ::testing::Test {
protected:
  std::string Documents() const { return folder / "docs"; }
  // Joins folder and name with a bar, so a preset at the top of the system's folder reads "|a" and
  // A/a.preset reads "A|a".
  std::string Current(int32_t system = 0) {
    return Printable(plugin.Folder(system)) + "|" + Printable(plugin.Name(system));
  }
  // Steps and reports where it arrived.
  std::string Step(int32_t direction, const char* id = "") {
    plugin.StepPreset(direction, Text(id));
    // The ID is looked up again so that the position reported belongs to the system that was
    // stepped. If the step raises, nothing is reported and the exception reaches the test.
    return Current(plugin.Definition().FindPresetSystem(Text(id)));
  }

  // Must stay declared before plugin, whose initializer builds its path from it; members are
  // destroyed in reverse, so the plug-in also goes first.
  TestFolder folder;
  PresetPlugin plugin{folder / "docs"};
  PresetDialogScript dialogs;
};

TEST_F(PresetFilesTest, FoldersArePerProductAndSystemAndMadeWhenMissing) {
  EXPECT_EQ(Printable(plugin.GetPresetFolder(NString(), false)), plugin.SystemFolder());
  EXPECT_EQ(Printable(plugin.GetPresetFolder(Text("drive"), false)), plugin.DriveFolder());
  // Nothing in this test creates the directory by hand: asking for the folder's path is what makes
  // it.
  EXPECT_TRUE(fs::is_directory(plugin.DriveFolder()));
  EXPECT_EQ(Printable(plugin.GetPresetFilePath(Text("A/B"), Text("x"), NString())),
            plugin.SystemFolder() + "/A/B/x.preset");
  // An unknown ID raises instead of falling back to the default system.
  EXPECT_EQ(RaisedMessage([&] { plugin.GetPresetFolder(Text("none"), false); }),
            "Unknown preset ID.");
  // One documents folder for both: nothing to copy, nothing to report.
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(PresetFilesTest, FirstUseCopiesTheSharedFolderOnce) {
  // Separate user and shared folders, unlike the fixture's plug-in, so that there is something to
  // copy.
  PresetPlugin user(folder / "user", folder / "shared");
  WritePreset(folder / "shared/TestCo/Product", "a.preset", PresetAt(0.25));
  WritePreset(folder / "shared/TestCo/Product", "Sub/b.preset", PresetAt(0.5));
  const std::string mine = folder / "user/TestCo/Product";
  EXPECT_EQ(Printable(user.GetPresetFolder(NString(), false)), mine);
  EXPECT_TRUE(fs::is_regular_file(mine + "/a.preset"));
  EXPECT_TRUE(fs::is_regular_file(mine + "/Sub/b.preset"));
  // A second copy would bring the deleted file back, so its absence after the next call proves
  // that the copy ran once.
  fs::remove(mine + "/a.preset");
  user.GetPresetFolder(NString(), false);
  EXPECT_FALSE(fs::exists(mine + "/a.preset"));
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(PresetFilesTest, PathsThatLeaveTheSystemFolderAreRefusedBeforeAnyFileIsTouched) {
  WritePreset(plugin.SystemFolder(), "keep.preset", PresetAt(0.5));
  WritePreset(folder / "outside", "evil.preset", PresetAt(0.9));
  // The path link/evil holds no ".." and is not absolute, so its text alone looks harmless; only
  // resolving the link shows that it leaves the folder.
  fs::create_directory_symlink(folder / "outside", plugin.SystemFolder() + "/link");
  // Pairs of subfolder and name. A name may hold no separator, "..", or drive prefix; a subfolder
  // may not be absolute or climb out. "a/../.." goes one down and two up, ending above the system
  // folder. Backslashes count as separators too.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "a/b"},      {"", "a\\b"},       {"", ".."},       {"", "C:x"},
      {"/abs", "x"},    {"\\abs", "x"},     {"../x", "keep"}, {"a/../..", "keep"},
      {"C:/x", "keep"}, {"a\\..\\..", "x"}, {"link", "evil"}};
  for (const auto& pathCase : cases) {
    const std::string& sub = pathCase.first;
    const std::string& name = pathCase.second;
    EXPECT_EQ(RaisedMessage([&] { plugin.GetPresetFilePath(Text(sub), Text(name), NString()); }),
              "Invalid preset path.")
        << sub << " " << name;
    plugin.SetFolder(Text(sub));
    plugin.SetName(Text(name));
    // A value unlike the 0.9 in evil.preset, so a load that got through would show.
    plugin.Set(0, 0.1);
    EXPECT_EQ(RaisedMessage([&] { plugin.LoadPresetFile(NString()); }), "Invalid preset path.");
    EXPECT_DOUBLE_EQ(plugin.Value(0), 0.1);
    EXPECT_EQ(RaisedMessage([&] { plugin.SavePresetFile(Text(sub), Text(name), NString()); }),
              "Invalid preset path.");
  }
  // The refused saves must not have written either: evil.preset keeps its bytes, and no x.preset
  // appears above the system folder.
  EXPECT_EQ(ReadFileBytes(folder / "outside/evil.preset"), "<preset 1=\"0.900000\"/>");
  EXPECT_FALSE(fs::exists(folder / "x.preset"));
  EXPECT_FALSE(fs::exists(folder / "docs/TestCo/x.preset"));
}

TEST_F(PresetFilesTest, StepsRunThroughTheFolderFirstThenTheSubfoldersAndWrap) {
  // Written in the opposite order to the one expected, so the steps cannot pass by following the
  // order of creation.
  WritePreset(plugin.SystemFolder(), "b.preset", PresetAt(0.2));
  WritePreset(plugin.SystemFolder(), "a.preset", PresetAt(0.1));
  WritePreset(plugin.SystemFolder(), "A/a.preset", PresetAt(0.3));
  // Declared systems' folders and any "@" path stay out of the default's steps.
  WritePreset(plugin.DriveFolder(), "d.preset", "<preset/>");
  WritePreset(plugin.SystemFolder(), "x@y.preset", "<preset/>");
  WritePreset(plugin.SystemFolder(), "notes.txt", "");
  EXPECT_EQ(Step(+1), "|a");
  EXPECT_NEAR(plugin.Value(0), 0.1, 1e-9);
  EXPECT_EQ(Step(+1), "|b");
  EXPECT_EQ(Step(+1), "A|a");
  EXPECT_NEAR(plugin.Value(0), 0.3, 1e-9);
  EXPECT_EQ(Step(+1), "|a");
  // Stepping back from the first file wraps to the last, which lies in the subfolder.
  EXPECT_EQ(Step(-1), "A|a");
  EXPECT_EQ(Step(-1), "|b");
  // The current preset's name matches without case.
  plugin.SetName(Text("B"));
  // Had "B" not matched b.preset, the step would have landed on the first file, "|a".
  EXPECT_EQ(Step(+1), "A|a");
  // A current preset not among the files: the first, either way.
  plugin.SetName(Text("gone"));
  EXPECT_EQ(Step(-1), "|a");
  plugin.SetName(Text("gone"));
  EXPECT_EQ(Step(+1), "|a");
  // The declared system steps in its own folder.
  EXPECT_EQ(Step(+1, "Drive"), "|d");
}

TEST_F(PresetFilesTest, NaturalOrderAndEmptyFoldersChangeNothing) {
  // Digits compare as numbers, so 2 comes before 10, and case is ignored; comparing plain
  // characters would reverse this result.
  EXPECT_LT(ComparePresetPaths(Text("take 2"), Text("Take 10")), 0);
  // A file directly in the folder precedes one in a subfolder, whatever the letters.
  EXPECT_GT(ComparePresetPaths(Text("A/a"), Text("z")), 0);
  EXPECT_LT(ComparePresetPaths(Text("z"), Text("A/a")), 0);
  plugin.SetFolder(Text("Here"));
  plugin.SetName(Text("Mine"));
  EXPECT_EQ(Step(+1), "Here|Mine");
  // The folder now holds a file, but its "@" keeps it out of the steps, so there is still nowhere
  // to go.
  WritePreset(plugin.SystemFolder(), "@only.preset", "<preset/>");
  EXPECT_EQ(Step(-1), "Here|Mine");
}

TEST_F(PresetFilesTest, AStepToAnUnreadableFileKeepsTheCurrentPresetAndReports) {
  WritePreset(plugin.SystemFolder(), "a.preset", PresetAt(0.4));
  // The tag is never closed, so parsing fails after the step has already chosen this file.
  WritePreset(plugin.SystemFolder(), "b.preset", "<preset 1='0.9'");
  plugin.SetName(Text("a"));
  plugin.Set(0, 0.7);
  EXPECT_NE(RaisedMessage([&] { plugin.StepPreset(+1, NString()); }), "");
  EXPECT_EQ(Current(), "|a");
  NPresetStepEvent event;
  // The same failing step through the button: the exception becomes one dialog, and the name and
  // the value 0.7 stay.
  plugin.OnStepPresetButton(+1, event);
  EXPECT_EQ(Current(), "|a");
  EXPECT_DOUBLE_EQ(plugin.Value(0), 0.7);
  ASSERT_EQ(dialogs.errors.size(), 1u);
  // A button of a system that does not exist.
  event.property0 = 7;
  plugin.OnStepPresetButton(-1, event);
  ASSERT_EQ(dialogs.errors.size(), 2u);
  EXPECT_EQ(dialogs.errors[1], "Unknown preset ID.");
  event.property0 = 1;
  plugin.OnStepPresetButton(-1, event); // Drive's folder is empty
  EXPECT_EQ(dialogs.errors.size(), 2u);
}

TEST_F(PresetFilesTest, ADefaultPresetHoldsThePublicValuesThePresetModulesAndTheSystems) {
  // Five steps lie at 0, 0.25, 0.5, 0.75 and 1, so the 0.6 set below is saved as 0.5: 0.6 * 4 =
  // 2.4 rounds to 2, and 2 / 4 = 0.5.
  plugin.Multi(1).StepCount().GetValue().SetValue(5);
  plugin.Multi(1).RefreshStepCount();
  plugin.Set(0, 0.25);
  plugin.Set(1, 0.6);
  plugin.Set(3, 0.9);
  plugin.amp.value = 3;
  plugin.meter.value = 4;
  // No such file exists; the default preset stores Drive's folder and name only as a reference.
  plugin.SetFolder(Text("Heavy"), 1);
  plugin.SetName(Text("Crunch"), 1);
  plugin.SavePresetFile(NString(), Text("Saved"), NString());
  EXPECT_EQ(Current(), "|Saved");
  const std::string path = plugin.SystemFolder() + "/Saved.preset";
  EXPECT_EQ(ReadFileBytes(path).rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u);
  NXmlElement root;
  root.LoadFromFile(Text(path));
  EXPECT_EQ(Attribute(root, "1"), "0.25");
  EXPECT_EQ(Attribute(root, "2"), "0.5"); // rounded to its five steps
  // Index 3 belongs to Drive, so the default preset writes a marker in place of its value.
  EXPECT_EQ(Attribute(root, "4"), "<none>");
  EXPECT_NE(root.FindSubItem(NString("Amp")), nullptr);
  EXPECT_EQ(root.FindSubItem(NString("Meter")), nullptr);
  EXPECT_EQ(root.FindSubItem(NString("Drv")), nullptr);
  NXmlElement* drive = root.GetRequiredSubItem(NString("Presets")).FindSubItem(NString("Drive"));
  ASSERT_NE(drive, nullptr);
  EXPECT_EQ(Printable(drive->GetValue().ToString()), "Heavy");
  EXPECT_EQ(Attribute(*drive, "name"), "Crunch");

  // The state keeps what presets leave out.
  plugin.Set(0, 0.8);
  plugin.amp.value = 9;
  plugin.meter.value = 5;
  plugin.SetFolder(NString(), 1);
  plugin.SetName(Text("Other"), 1);
  plugin.LoadPresetFile(NString());
  EXPECT_NEAR(plugin.Value(0), 0.25, 1e-9);
  EXPECT_NEAR(plugin.Value(1), 0.5, 1e-9);
  // The marker leaves the value alone, whereas an attribute that is missing altogether resets its
  // value to the default.
  EXPECT_NEAR(plugin.Value(3), 0.9, 1e-9);
  EXPECT_EQ(plugin.amp.value, 3);
  EXPECT_EQ(plugin.meter.value, 5);
  EXPECT_EQ(Current(1), "Heavy|Crunch");
  // Loading writes the values into the current A/B slot.
  EXPECT_NEAR(plugin.Definition().GetSnapshot(0)[0], 0.25, 1e-9);
}

TEST_F(PresetFilesTest, MissingEntriesGiveDefaultsAndInit) {
  const double defaultValue = plugin.Multi(0).Value().GetValue().GetDefault();
  plugin.Set(0, 0.8);
  plugin.Set(2, 0.8);
  plugin.SetFolder(Text("Heavy"), 1);
  plugin.SetName(Text("Crunch"), 1);
  // Only index 2 has an entry, and there is no Presets element: index 0 falls back to its default
  // and Drive to an empty folder and INIT.
  WritePreset(plugin.SystemFolder(), "p.preset", "<preset 3='0.125'/>");
  plugin.SetName(Text("p"));
  plugin.LoadPresetFile(NString());
  EXPECT_DOUBLE_EQ(plugin.Value(0), defaultValue);
  EXPECT_NEAR(plugin.Value(2), 0.125, 1e-9);
  EXPECT_EQ(Current(1), "|INIT");
  // A system's own entry without a name is INIT too.
  WritePreset(plugin.SystemFolder(), "q.preset",
              "<preset><Presets><Drive>Deep</Drive></Presets></preset>");
  plugin.SetName(Text("q"));
  plugin.LoadPresetFile(NString());
  EXPECT_EQ(Current(1), "Deep|INIT");
}

TEST_F(PresetFilesTest, ADeclaredSystemsPresetHoldsOnlyItsOwnPart) {
  plugin.Set(0, 0.3);
  plugin.Set(3, 0.7);
  plugin.drive.value = 6;
  plugin.amp.value = 2;
  plugin.SavePresetFile(NString(), Text("D1"), Text("Drive"));
  // Saving under Drive moves Drive's current name only; the default system stays on INIT.
  EXPECT_EQ(Current(1), "|D1");
  EXPECT_EQ(Current(0), "|INIT");
  NXmlElement root;
  root.LoadFromFile(Text(plugin.DriveFolder() + "/D1.preset"));
  EXPECT_EQ(DescribeAttributes(root), "4:6=0.7;");
  EXPECT_NE(root.FindSubItem(NString("Drv")), nullptr);
  EXPECT_EQ(root.FindSubItem(NString("Amp")), nullptr);
  EXPECT_EQ(root.FindSubItem(NString("Presets")), nullptr);

  // Both parts are moved away from what was saved, so the load must restore Drive's values and
  // leave the default system's as they are now.
  plugin.Set(0, 0.9);
  plugin.Set(3, 0.1);
  plugin.drive.value = 0;
  plugin.amp.value = 8;
  plugin.LoadPresetFile(Text("Drive"));
  EXPECT_NEAR(plugin.Value(3), 0.7, 1e-9);
  EXPECT_EQ(plugin.drive.value, 6);
  EXPECT_NEAR(plugin.Value(0), 0.9, 1e-9);
  EXPECT_EQ(plugin.amp.value, 8);
}

TEST_F(PresetFilesTest, AnAppliedPresetTellsTheHostUnlessTheProductIsNested) {
  using Kind = FakeHostInterface::Kind;
  FakeHostInterface host;
  plugin.SetInterface(&host);
  WritePreset(plugin.SystemFolder(), "a.preset", PresetAt(0.4));
  plugin.SetName(Text("a"));
  plugin.LoadPresetFile(NString());
  EXPECT_EQ(host.Count(Kind::NotifyPresetChanged), 1);
  // With "resetonpreset" the load runs under the plug-in's locks.
  plugin.Config().resetOnPreset = true;
  // Moved off the preset's 0.4 so that the second load is seen to apply.
  plugin.Set(0, 0.9);
  plugin.LoadPresetFile(NString());
  EXPECT_NEAR(plugin.Value(0), 0.4, 1e-9);
  EXPECT_EQ(host.Count(Kind::NotifyPresetChanged), 2);
  SettingModule container("Container");
  // With a parent set, the load still runs but the count stays at 2.
  plugin.SetParent(&container);
  plugin.LoadPresetFile(NString());
  plugin.SetParent(nullptr);
  EXPECT_EQ(host.Count(Kind::NotifyPresetChanged), 2);
  // The plug-in belongs to the fixture and outlives host and container, which are locals here, so
  // both pointers are cleared before the test returns.
  plugin.SetInterface(nullptr);
}

TEST_F(PresetFilesTest, HostileDocumentsLoadWithoutHarm) {
  // In turn: numbers that are not finite or out of range, a bad module value with an empty preset
  // name, and a foreign root with Presets twice.
  const std::vector<std::string> documents = {
      "<preset 1='nan' 2='1e300' 3='-5'/>",
      "<preset><Amp v='x'/><Presets><Drive name=''>../../etc</Drive></Presets></preset>",
      "<other 1='0.5'><Presets/><Presets/></other>",
  };
  for (const std::string& document : documents) {
    WritePreset(plugin.SystemFolder(), "h.preset", document);
    plugin.SetName(Text("h"));
    plugin.LoadPresetFile(NString());
    for (int32_t i = 0; i < 3; ++i) {
      // NaN fails both comparisons, so these bounds also catch a value that is not a number.
      EXPECT_GE(plugin.Value(i), 0.0) << document;
      EXPECT_LE(plugin.Value(i), 1.0) << document;
    }
  }
  // A folder a preset named for a system is checked when it is used.
  EXPECT_EQ(Current(1), "|INIT");
  WritePreset(plugin.SystemFolder(), "h.preset",
              "<preset><Presets><Drive name='x'>../../etc</Drive></Presets></preset>");
  // Loading accepts the bad folder without raising; the refusal comes when Drive's own load builds
  // a path from it.
  plugin.LoadPresetFile(NString());
  EXPECT_EQ(RaisedMessage([&] { plugin.LoadPresetFile(Text("Drive")); }), "Invalid preset path.");
}

} // namespace
