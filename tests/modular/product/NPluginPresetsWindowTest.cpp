/*
 * Opens the presets window of a test plug-in and works it as a user would, against preset files on
 * disk. A fake factory supplies the view, so nothing appears on screen, and a dialog script
 * answers prompts and questions and records what was asked or reported. The tests then compare
 * three things: the window's lists, the plug-in's current folder and name, and the files
 * themselves. Windows open and close through the plug-in's toggle call, so its state decides what
 * a call does.
 */
#include "modular/product/NPluginPresetsWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PresetFilesFixture.h"

namespace {

using namespace presetfiles;
using Id = NPluginPresetsWindowControlId;
namespace fs = std::filesystem;

// A view that is on the screen from Show to Hide, and counts list refreshes.
class FakeView : public NPluginPresetsWindowView {
public:
  // A list id other than the folder list counts as a preset refresh.
  void ListChanged(Id list) override {
    ++(list == Id::kFolders ? folderRefreshes : presetRefreshes);
  }
  void Show() override { shown = true; }
  void Hide() override { shown = false; }
  // Both flags are needed: a window can have been shown and still not be on the screen. The toggle
  // tests rely on this difference.
  bool IsShown() override { return shown && visible; }
  bool shown = false;
  bool visible = true; // false: shown, but an owner is hidden
  int folderRefreshes = 0;
  int presetRefreshes = 0;
};

// Installs itself for its lifetime and puts the previous factory back at the end, so one test's
// fakes don't leak into the next.
class FakeFactory : public NPluginPresetsWindowViewFactory {
public:
  FakeFactory() { mPrevious = Install(this); }
  ~FakeFactory() override { Install(mPrevious); }
  std::unique_ptr<NPluginPresetsWindowView> Create(NPluginPresetsWindow&, void*) override {
    auto view = std::make_unique<FakeView>();
    // The caller takes ownership of the view, so this plain pointer may be used only as long as
    // that view lives.
    last = view.get();
    ++created;
    return view;
  }
  FakeView* last = nullptr;
  int created = 0;

private:
  NPluginPresetsWindowViewFactory* mPrevious = nullptr;
};

// Writes a list as one string with a star before the selected entry: entries a and b with index 1
// selected give "a;*b;". An empty list gives "".
std::string Items(const NPluginPresetsList& list) {
  std::string text;
  for (int32_t i = 0; i < list.items.Count(); ++i)
    text += (i == list.selected ? "*" : "") + Printable(list.items[i]) + ";";
  return text;
}

// The member order matters. The plug-in is built from the test folder and so comes after it, and
// being last it is destroyed first, while the fake factory and the dialog script still exist.
class PluginPresetsWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Preset b is written before a, yet the tests expect "a;b;", so the order in the window
    // doesn't come from the order of writing.
    WritePreset(plugin.SystemFolder(), "b.preset", PresetAt(0.2));
    WritePreset(plugin.SystemFolder(), "a.preset", PresetAt(0.1));
    WritePreset(plugin.SystemFolder(), "Bass/low.preset", PresetAt(0.3));
    WritePreset(plugin.SystemFolder(), "Keys/k.preset", PresetAt(0.4));
    fs::create_directories(plugin.DriveFolder());
  }
  // Goes through the toggle, so it must be called with no visible window: otherwise the toggle
  // closes that one and there is nothing to return.
  NPluginPresetsWindow& Open(const char* id = "") {
    plugin.TogglePresetsWindow(nullptr, Text(id));
    return *plugin.GetPresetsWindow();
  }
  // Folder and name joined by a bar. Presets in the root have an empty folder, as in "|b".
  std::string Current() { return Printable(plugin.Folder()) + "|" + Printable(plugin.Name()); }

  FakeFactory factory;
  PresetDialogScript dialogs;
  TestFolder folder;
  PresetPlugin plugin{folder / "docs"};
};

// The plug-in's "bass" selects the folder listed as "Bass", and the preset list then opens on that
// folder with "low" selected.
TEST_F(PluginPresetsWindowTest, FoldersWithoutDeclaredSystemsAndTheCurrentOneSelectedWithoutCase) {
  plugin.SetFolder(Text("bass"));
  plugin.SetName(Text("low"));
  NPluginPresetsWindow& window = Open();
  EXPECT_EQ(Printable(window.GetCaption()), "Presets");
  EXPECT_TRUE(window.AreFoldersShown());
  EXPECT_EQ(Printable(window.GetFolderList().caption), "Folders");
  EXPECT_EQ(Printable(window.GetPresetList().caption), "Presets");
  EXPECT_EQ(Items(window.GetFolderList()), "Root;*Bass;Keys;");
  EXPECT_EQ(Items(window.GetPresetList()), "*low;");
  EXPECT_TRUE(factory.last->shown);
  // Entry 0 is Root, which stands for the presets directly in the system folder.
  window.SelectFolder(0);
  EXPECT_EQ(Items(window.GetPresetList()), "a;b;");
  // A current folder that is not listed selects Root.
  plugin.SetFolder(Text("Gone"));
  // Changing the plug-in's folder is not enough; the list is filled again to pick it up.
  window.FillFolderList();
  EXPECT_EQ(Items(window.GetFolderList()), "*Root;Bass;Keys;");
  const std::vector<Id> order = {Id::kWindow,  Id::kFolders, Id::kNewFolder,
                                 Id::kPresets, Id::kLoad,    Id::kNewPreset,
                                 Id::kReplace, Id::kDelete,  Id::kClose};
  ASSERT_EQ(window.GetControls().size(), order.size());
  for (size_t i = 0; i < order.size(); ++i)
    EXPECT_EQ(window.GetControls()[i].id, order[i]) << i;
  EXPECT_EQ(window.GetControls()[0].width, 300);
}

TEST_F(PluginPresetsWindowTest, WithoutPresetFoldersOnlyTheSystemFolderIsListed) {
  // Set before the window opens, as the folder controls are missing from the control list
  // altogether and are not just hidden.
  plugin.Definition().GetRoot().SetAttribute("presetfolders", NVariant(0));
  NPluginPresetsWindow& window = Open();
  EXPECT_FALSE(window.AreFoldersShown());
  EXPECT_EQ(window.FindControl(Id::kFolders), nullptr);
  EXPECT_EQ(window.FindControl(Id::kNewFolder), nullptr);
  EXPECT_TRUE(window.GetPresetList().caption.IsEmpty());
  EXPECT_EQ(Items(window.GetPresetList()), "a;b;");
  window.SelectPreset(1);
  window.OnNewPreset(); // cancelled
  dialogs.answers = {{true, "n", ""}};
  window.OnNewPreset();
  EXPECT_TRUE(fs::exists(plugin.SystemFolder() + "/n.preset"));
  // The new preset is listed and selected at once, without a refill by the caller.
  EXPECT_EQ(Items(window.GetPresetList()), "a;b;*n;");
}

TEST_F(PluginPresetsWindowTest, LoadNewReplaceAndDelete) {
  NPluginPresetsWindow& window = Open();
  // Activating loads: index 1 is b, whose stored 0.2 arrives in parameter 0.
  window.ActivatePreset(1);
  EXPECT_EQ(Current(), "|b");
  EXPECT_NEAR(plugin.Value(0), 0.2, 1e-9);
  EXPECT_EQ(Items(window.GetPresetList()), "a;*b;");

  // A new preset under an existing name overwrites it without a question.
  plugin.Set(0, 0.6);
  dialogs.answers = {{true, "a", ""}};
  EXPECT_TRUE(window.Press(Id::kNewPreset));
  EXPECT_TRUE(dialogs.questions.empty());
  EXPECT_EQ(Current(), "|a");
  // Files number parameters from 1, so attribute "1" holds parameter 0. It was 0.1 before and now
  // has the plug-in's 0.6.
  EXPECT_EQ(StoredAttribute(plugin.SystemFolder() + "/a.preset", "1"), "0.6");

  // Replace asks; No changes nothing.
  window.SelectPreset(1);
  plugin.Set(0, 0.9);
  dialogs.yes = {false};
  window.Press(Id::kReplace);
  ASSERT_EQ(dialogs.questions.size(), 1u);
  EXPECT_EQ(dialogs.questions[0], "Are you sure you want to replace preset 'b'?");
  // Compares the whole file, so a No must not even rewrite it with equal values.
  EXPECT_EQ(ReadFileBytes(plugin.SystemFolder() + "/b.preset"), "<preset 1=\"0.200000\"/>");
  dialogs.yes = {true};
  window.Press(Id::kReplace);
  EXPECT_EQ(Current(), "|b");
  // After Yes the content must differ, since the plug-in now holds 0.9 instead of 0.2.
  EXPECT_NE(ReadFileBytes(plugin.SystemFolder() + "/b.preset"), "<preset 1=\"0.200000\"/>");

  // Deleting the current preset keeps its name current.
  dialogs.yes = {true};
  window.Press(Id::kDelete);
  EXPECT_EQ(dialogs.questions.back(), "Are you sure you want to delete preset 'b'?");
  EXPECT_FALSE(fs::exists(plugin.SystemFolder() + "/b.preset"));
  EXPECT_EQ(Current(), "|b");
  EXPECT_EQ(Items(window.GetPresetList()), "a;");
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(PluginPresetsWindowTest, AnEmptyFolderOffersNothingToLoadReplaceOrDelete) {
  fs::create_directories(plugin.SystemFolder() + "/Empty");
  plugin.SetFolder(Text("Empty"));
  NPluginPresetsWindow& window = Open();
  EXPECT_EQ(Items(window.GetPresetList()), "");
  // Two Yes answers stand ready, so a question asked by mistake would be accepted. The check that
  // no question was recorded catches it.
  dialogs.yes = {true, true};
  for (Id id : {Id::kLoad, Id::kReplace, Id::kDelete})
    window.Press(id);
  EXPECT_TRUE(dialogs.questions.empty());
  EXPECT_EQ(Current(), "Empty|INIT");
  // A new preset goes into the selected folder.
  dialogs.answers = {{true, "first", ""}};
  window.Press(Id::kNewPreset);
  EXPECT_EQ(Current(), "Empty|first");
  EXPECT_EQ(Items(window.GetPresetList()), "*first;");
}

TEST_F(PluginPresetsWindowTest, NewFoldersStayInsideTheSystemFolder) {
  NPluginPresetsWindow& window = Open();
  // The answers are used up in order, one per press: a valid name, a path that climbs out, and a
  // cancelled prompt.
  dialogs.answers = {{true, "Pads", ""}, {true, "../Escape", ""}, {false, "", ""}};
  window.Press(Id::kNewFolder);
  EXPECT_TRUE(fs::is_directory(plugin.SystemFolder() + "/Pads"));
  // The new folder is listed, but the selection stays on Root.
  EXPECT_EQ(Items(window.GetFolderList()), "*Root;Bass;Keys;Pads;");
  window.Press(Id::kNewFolder);
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(dialogs.errors[0], "Invalid preset path.");
  // Looks at the disk as well, because the error message alone doesn't show that no folder was
  // made.
  EXPECT_FALSE(fs::exists(folder / "docs/TestCo/Escape"));
  window.Press(Id::kNewFolder); // cancelled
  EXPECT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(dialogs.prompts[0], "Create new preset folder|");
}

TEST_F(PluginPresetsWindowTest, AFailedLoadIsShownAndTheWindowStaysUsable) {
  // A file cut off inside its first tag, which cannot be parsed. It sorts third, so it is index 2.
  WritePreset(plugin.SystemFolder(), "c.preset", "<preset");
  NPluginPresetsWindow& window = Open();
  window.ActivatePreset(2);
  ASSERT_EQ(dialogs.errors.size(), 1u);
  // The selection moves to c although its load failed. The next activation works and adds no
  // further error.
  EXPECT_EQ(Items(window.GetPresetList()), "a;b;*c;");
  window.ActivatePreset(0);
  EXPECT_EQ(Current(), "|a");
  EXPECT_EQ(dialogs.errors.size(), 1u);
}

// The toggle has three outcomes: with no window it opens one, a visible window it closes, and one
// that is shown but not visible it replaces.
TEST_F(PluginPresetsWindowTest, ASecondClickClosesAVisibleWindow) {
  Open();
  plugin.TogglePresetsWindow(nullptr, NString());
  EXPECT_EQ(plugin.GetPresetsWindow(), nullptr);
  plugin.TogglePresetsWindow(nullptr, NString());
  ASSERT_NE(plugin.GetPresetsWindow(), nullptr);
  // Shown but not on the screen: the click makes a new one.
  factory.last->visible = false;
  // The count of created views proves the replacement; a non-null window alone could still be the
  // old one.
  const int created = factory.created;
  plugin.TogglePresetsWindow(nullptr, NString());
  ASSERT_NE(plugin.GetPresetsWindow(), nullptr);
  EXPECT_EQ(factory.created, created + 1);
  EXPECT_TRUE(factory.last->shown);
}

// The id "drive" finds the system without regard to case, while the caption uses the declared
// spelling. Attribute "4" sets parameter 3. Loading here changes the name of system 1 and leaves
// that of system 0 at its default.
TEST_F(PluginPresetsWindowTest, ADeclaredSystemsWindowAndAFailingOpening) {
  WritePreset(plugin.DriveFolder(), "d.preset", "<preset 4='0.75'/>");
  NPluginPresetsWindow& window = Open("drive");
  EXPECT_EQ(Printable(window.GetCaption()), "Presets for DRIVE");
  EXPECT_EQ(Items(window.GetFolderList()), "*Root;");
  window.ActivatePreset(0);
  EXPECT_NEAR(plugin.Value(3), 0.75, 1e-9);
  EXPECT_EQ(Printable(plugin.Name(1)), "d");
  EXPECT_EQ(Printable(plugin.Name(0)), "INIT");

  // The empty id names another system, but a visible window is closed whatever id is passed.
  plugin.TogglePresetsWindow(nullptr, NString()); // closes the visible one
  plugin.TogglePresetsWindow(nullptr, Text("nothing"));
  // A failed opening shows its error and leaves no window behind.
  EXPECT_EQ(plugin.GetPresetsWindow(), nullptr);
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(dialogs.errors[0], "Unknown preset ID.");
}

} // namespace
