// The presets windows built as controls from their records: every record
// gets its control, clicks and selections reach the windows, the windows'
// changes reach the controls, and the folder tree paints its rows through
// the tree control.

#include "controls/presetviews/NPresetWindowControls.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestText.h"
#include "controls/editing/NEdit.h"
#include "controls/presetviews/NPresetListView.h"
#include "controls/presetviews/NPresetTreeControl.h"
#include "controls/standard/NButton.h"
#include "core/events/NEventQueue.h"
#include "drawer/RecordingDrawer.h"
#include "gui/captions/NCaptionButton.h"
#include "modular/product/PresetFilesFixture.h"
#include "presets/manager/NPresetManager.h"
#include "presets/manager/NPresetsWindow.h"
#include "tests/controls/PaintedWindowFixture.h"

namespace {

using Id = NPresetsWindowControlId;

// Loads record the preset's "v".
class Target : public NPresetable {
public:
  bool LoadPresetInfo(NXmlElement& element) override {
    // A preset without "v" is recorded as an empty string, so each load leaves an entry and the
    // length of the vector counts the loads.
    loaded.push_back(Printable(element.GetAttributeText(NXmlKey("v"), NString())));
    return true;
  }
  std::vector<std::string> loaded;
};

// Searches depth first, the control itself before its children, and returns the first match or
// null. Where a name occurs more than once, the caller has to start from a narrower control.
NControl* FindNamed(NControl& control, const std::string& name) {
  if (Printable(control.Name) == name) return &control;
  for (NControl* child : control.Children)
    if (NControl* found = FindNamed(*child, name)) return found;
  return nullptr;
}

// Caption buttons are layers of a control and not children, so FindNamed cannot find them. A
// control's own layers are searched before those of its children.
NCaptionButton* FindCaptionButton(NControl& control, const std::string& name) {
  for (NControlLayer* layer : control.Layers)
    if (auto* button = dynamic_cast<NCaptionButton*>(layer))
      if (Printable(button->Name) == name) return button;
  for (NControl* child : control.Children)
    if (NCaptionButton* found = FindCaptionButton(*child, name)) return found;
  return nullptr;
}

class NPresetWindowControlsTest : public PaintedWindowTest {
protected:
  void SetUp() override {
    PaintedWindowTest::SetUp();
    // The factory must be installed before Open creates the window, since the window's views come
    // from it. The replaced one is kept for TearDown.
    mPrevious = NPresetsWindowViewFactory::Install(&factory);
  }
  void TearDown() override {
    // Pending events run first, while the window they may concern is alive. The window is then
    // destroyed before its factory is replaced and before the base fixture goes.
    NEventQueue::ProcessQueue().ExecutePending();
    presets.reset();
    NPresetsWindowViewFactory::Install(mPrevious);
    PaintedWindowTest::TearDown();
  }

  // Single quotes in xml stand for double ones.
  void Open(std::string xml) {
    for (char& c : xml)
      if (c == '\'') c = '"';
    // The running test's name is part of the file name, so tests do not read or overwrite each
    // other's stores.
    const std::string file = FakeHomeEnvironment::gUser + "/controls_" +
                             testing::UnitTest::GetInstance()->current_test_info()->name() +
                             ".presets";
    std::filesystem::create_directories(FakeHomeEnvironment::gUser);
    std::ofstream(file, std::ios::binary) << xml;
    manager.SetTarget(&target, NString(), nullptr, NString::FromAnsi(file.c_str()));
    NControl& parent = MakeWindow();
    presets = std::make_unique<NPresetsWindow>(manager, &parent);
  }
  NPresetTreeControl& Tree() {
    // A reference cast throws when the view is of another type, so callers need no null check.
    return dynamic_cast<NPresetTreeControl&>(presets->GetView().GetTreeView());
  }
  NControl& Window() { return *Tree().Window; }
  // Lays the window out at a size that shows its rows.
  void Show() {
    // The tests that use rows or positions call this first. The size is set and layout switched on
    // before Layout runs, because the positions are worked out from that size.
    presets->GetView().Show(false);
    Window().Size = {480, 420};
    Window().LayoutActive = true;
    Layout(Window());
  }
  static void Run() { NEventQueue::ProcessQueue().ExecutePending(); }
  // Fires the button's handler directly, without a mouse event or a layout. The assertion leaves
  // only this function when the button is missing; the calling test runs on.
  void Click(const char* name) {
    NCaptionButton* button = FindCaptionButton(Window(), name);
    ASSERT_NE(button, nullptr) << name;
    NControlEventData data;
    data.control = &Window();
    button->OnClick.ExecuteImmediately(data);
  }

  NPresetsWindowControls factory;
  Target target;
  NPresetManager manager;
  std::unique_ptr<NPresetsWindow> presets;

private:
  NPresetsWindowViewFactory* mPrevious = nullptr;
};

// The root holds A and B, and each folder holds one preset. The differing counts let a test tell
// from the list's length whether the root (2) or a folder (1) is shown.
constexpr const char* kStore =
    "<presets><Directory Name='Bass'><preset name='B1' v='b1'/></Directory>"
    "<Directory Name='Keys'><preset name='K1' v='k1'/></Directory>"
    "<preset name='A' v='1' info='first'/><preset name='B' v='2'/></presets>";

TEST_F(NPresetWindowControlsTest, EveryRecordGetsItsControl) {
  Open(kStore);
  ASSERT_TRUE(presets->HasNamedPresets());
  for (const NPresetsWindowControl& record : presets->GetControls()) {
    const std::string name = Printable(record.name);
    // Records without a name cannot be looked up and are skipped. The others are searched among
    // layers or child controls, depending on their kind.
    if (name.empty()) continue;
    const bool caption = record.kind == NPresetsWindowControlKind::kCaptionButton;
    EXPECT_TRUE(caption ? FindCaptionButton(Window(), name) != nullptr
                        : FindNamed(Window(), name) != nullptr)
        << name;
  }
  EXPECT_EQ(Printable(Window().Name), "Presets_");
  EXPECT_EQ(Tree().GetFolderTree(), &presets->GetTree());
  EXPECT_NE(dynamic_cast<NPresetListView*>(FindNamed(Window(), "listbox")), nullptr);
  EXPECT_NE(FindCaptionButton(Tree(), "AutoOpen"), nullptr) << "the tree's caption row";
  auto* info = dynamic_cast<NEdit*>(FindNamed(Window(), "info"));
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->IsMultiLine());
  EXPECT_TRUE(info->IsReadOnly());
}

TEST_F(NPresetWindowControlsTest, ClicksReachTheWindowsPress) {
  Open(kStore);
  Show();
  // With the root current the list holds A and B. The first "Next" then loads A, whose "v" is "1",
  // and the second goes on to B with "2".
  presets->GetTree().SelectItem(presets->GetRootItem());
  presets->Refresh();
  Click("Next");
  ASSERT_EQ(target.loaded, std::vector<std::string>{"1"});
  Click("Next");
  EXPECT_EQ(target.loaded.back(), "2");

  // A switch shows the flag it sets.
  NCaptionButton* show = FindCaptionButton(Window(), "ShowFavourite");
  Click("ShowFavourite");
  EXPECT_TRUE(presets->IsShowingFavourites());
  EXPECT_TRUE(show->State.IsOn());

  // A push button clicked with the mouse.
  auto* load = dynamic_cast<NButton*>(FindNamed(Window(), "load"));
  ASSERT_NE(load, nullptr);
  // The second click on the switch turns the favourites filter off again, so that entry 0 is A
  // from the full list.
  Click("ShowFavourite");
  presets->GetList().SelectItem(0, false);
  target.loaded.clear();
  // The centre of the button, so that the press lands inside whatever its exact size. A button at
  // X 100 that is 60 wide is hit at 130.
  const NPoint at{load->TotalPos.X + load->Size.Width / 2,
                  load->TotalPos.Y + load->Size.Height / 2};
  for (int32_t type : {NInputEvent::kLeftDown, NInputEvent::kLeftUp}) {
    NInputEvent event;
    event.type = type;
    event.x = at.X, event.y = at.Y;
    // The left button counts as held during the press only; at the release it is already up.
    event.modifiers = type == NInputEvent::kLeftDown ? kModifierLeftButton : 0;
    EXPECT_EQ(Window().RouteEvent(event), 1);
  }
  Run();
  EXPECT_EQ(target.loaded, std::vector<std::string>{"1"});
}

TEST_F(NPresetWindowControlsTest, TheWindowsChangesReachTheControls) {
  Open(kStore);
  Show();
  // The search starts at the tree's parent because the button lies beside the tree, not inside it.
  NControl* rename = FindNamed(*Tree().Parent, "rename");
  ASSERT_NE(rename, nullptr);
  presets->GetTree().SelectItem(presets->GetRootItem());
  presets->Refresh();
  EXPECT_FALSE(rename->enabled) << "the root cannot be renamed";
  // Bass is an ordinary folder, so the same button that was disabled for the root must become
  // enabled after the refresh.
  presets->GetTree().SelectItem(presets->GetRootItem()->children[0].get());
  presets->Refresh();
  EXPECT_TRUE(rename->enabled);

  presets->GetTree().SelectItem(presets->GetRootItem());
  presets->Refresh();
  // Entry 0 of the root is A, the only preset in the store with an "info" text, so the field has
  // to show "first".
  presets->GetList().SelectItem(0, true);
  auto* info = dynamic_cast<NEdit*>(FindNamed(Window(), "info"));
  EXPECT_EQ(Printable(info->GetText()), "first");
  auto* search = dynamic_cast<NEdit*>(FindNamed(Window(), "Search"));
  search->SetText(NString("zzz"));
  // The change event is fired by hand after the text is set, to stand for typing. The temporary
  // event data lives until the end of this statement, which is long enough for an immediate
  // execution.
  search->OnChange.ExecuteImmediately(*std::make_unique<NControlEventData>());
  EXPECT_EQ(Printable(presets->GetSearchText()), "zzz");
  EXPECT_EQ(presets->GetList().GetCount(), 0) << "the typed search filters the list";
}

TEST_F(NPresetWindowControlsTest, TreeRowsArePaintedThroughTheTreeControl) {
  Open("<presets><Directory Name='Bass'><Directory Name='Deep'/><preset name='B1'/></Directory>"
       "<Directory Name='Keys'/><preset name='A'/></presets>");
  Show();
  NPresetTreeControl& tree = Tree();
  const int32_t row = tree.GetRowHeight();
  ASSERT_GT(row, 0);
  ASSERT_EQ(presets->GetTree().GetRows().size(), 4u) << "the root, Bass, Deep and Keys";
  // Child 1 is Keys. It is the second folder of the root but sits in row 3, because the open Bass
  // also shows Deep.
  presets->GetTree().SelectItem(presets->GetRootItem()->children[1].get());
  RecordingDrawer drawer;
  drawer.SetClipRect(tree.ClientRect);
  tree.Paint(drawer);
  const NRect& client = tree.ClientRect;
  // Counts the recorded calls that start with the prefix. Searching backwards from position 0 can
  // match only at the start, so a prefix further inside a call does not count.
  const auto drawn = [&](const std::string& prefix) {
    int32_t count = 0;
    for (const std::string& call : drawer.calls)
      count += call.rfind(prefix, 0) == 0;
    return count;
  };
  const auto line = [](NPoint a, NPoint b) {
    std::ostringstream text;
    text << "Line " << a << ' ' << b;
    return text.str();
  };
  // The current row (Keys, the fourth) is tinted across the client area.
  std::ostringstream current;
  // The bottom edge is inclusive, hence the minus one. With rows 20 high and a client top of 0,
  // row 3 covers 60 to 79.
  current << "FillRectangle "
          << NRect{client.Left, client.Top + 3 * row, client.Right, client.Top + 4 * row - 1};
  EXPECT_EQ(drawn(current.str()), 1) << ::testing::PrintToString(drawer.calls);
  // Bass, open, with a sibling below: its line runs from its row's top to
  // its bottom, one indent in from the root's, and leaves its box out, so
  // the box shows the open branch's minus alone.
  const int32_t x = client.Left + NPresetFolderTree::kLeftMargin + NPresetFolderTree::kIndent +
                    NPresetFolderTree::kLineOffset;
  // Bass is row 1. With rows 20 high, a client top of 0 and, say, a box of 9, top is 20, middle 30
  // and the box runs from 26 to 34. The line is then expected in two parts, 20 to 25 and 35 to 39.
  const int32_t top = client.Top + row, middle = top + row / 2;
  const int32_t boxTop = middle - NPresetFolderTree::kBoxSize / 2;
  const int32_t boxBottom = boxTop + NPresetFolderTree::kBoxSize - 1;
  EXPECT_EQ(drawn(line({x, top}, {x, boxTop - 1})), 1) << ::testing::PrintToString(drawer.calls);
  EXPECT_EQ(drawn(line({x, boxBottom + 1}, {x, top + row - 1})), 1);
  EXPECT_EQ(drawn(line({x, top}, {x, top + row - 1})), 0) << "no line through the box";
  // Each row's caption is clipped to the rest of its row, from its level on:
  // the root at level 1, Bass and Keys at level 2, Deep at 3.
  const auto captionsAt = [&](int32_t level) {
    // The text ends in a comma so that the whole left edge is compared: a left edge of 12 would
    // otherwise also match 120.
    std::ostringstream clip;
    clip << "SetClipRect ("
         << client.Left + NPresetFolderTree::kLeftMargin + level * NPresetFolderTree::kIndent
         << ",";
    return drawn(clip.str());
  };
  EXPECT_EQ(captionsAt(1), 1);
  EXPECT_EQ(captionsAt(2), 2);
  EXPECT_EQ(captionsAt(3), 1);
}

TEST_F(NPresetWindowControlsTest, TreeInputReachesTheFolderTree) {
  Open(kStore);
  Show();
  NPresetTreeControl& tree = Tree();
  const int32_t row = tree.GetRowHeight();
  NPresetFolderItem* keys = presets->GetRootItem()->children[1].get();
  NInputEvent press;
  press.type = NInputEvent::kLeftDown;
  press.x = tree.TotalPos.X + tree.ClientRect.Left + 60;
  // Aims at the middle of row 2. Presets get no rows in the tree, so the rows are root, Bass,
  // Keys. With rows 20 high this is 50 pixels below the client's top.
  press.y = tree.TotalPos.Y + tree.ClientRect.Top + 2 * row + row / 2;
  EXPECT_EQ(tree.OnMouse(press), 1);
  EXPECT_EQ(presets->GetTree().GetCurrent(), keys);
  // The tree's current folder changes with the press itself, but the list is checked only after
  // the queue has run.
  Run();
  EXPECT_EQ(presets->GetList().GetCount(), 1) << "the list shows the clicked folder";
  NInputEvent up;
  up.type = NInputEvent::kKeyDown;
  up.key = kKeyUp;
  // OnMouse receives key events too, told apart by the event's type. Up moves from Keys to the row
  // above, which is Bass.
  EXPECT_EQ(tree.OnMouse(up), 1);
  EXPECT_EQ(presets->GetTree().GetCurrent(), presets->GetRootItem()->children[0].get());
}

TEST_F(NPresetWindowControlsTest, APresetDroppedOnAFolderRowMovesThere) {
  Open(kStore);
  Show();
  NPresetTreeControl& tree = Tree();
  const int32_t row = tree.GetRowHeight();
  presets->GetTree().SelectItem(presets->GetRootItem());
  presets->Refresh();
  presets->GetList().SelectItem(0, false); // "A"
  // The point is relative to the tree, without the TotalPos that mouse events carry. Row 1 is
  // Bass; with rows 20 high and a client top of 0 its middle is at 30.
  const NPoint bass{20, tree.ClientRect.Top + row + row / 2};
  // The kind is given as "Preset" here and as "preset" in the drop below. Both are accepted, so
  // upper and lower case must not matter, while "file" is refused with 0.
  EXPECT_EQ(tree.DragOver(nullptr, NString("Preset"), bass), 1);
  EXPECT_EQ(Printable(presets->GetTree().GetCurrent()->name), "Bass")
      << "the row under the pointer";
  EXPECT_EQ(tree.DragOver(nullptr, NString("file"), bass), 0);
  // Dragging over Bass made it the current folder. The root is selected again so that entry 0 is A
  // once more and not Bass's own B1.
  presets->GetTree().SelectItem(presets->GetRootItem());
  presets->Refresh();
  presets->GetList().SelectItem(0, false);
  // The store has three rows, so a point ten rows down is under none of them and the drop has to
  // return 0.
  EXPECT_EQ(tree.DragDrop(nullptr, NString("preset"), {20, tree.ClientRect.Top + 10 * row}), 0)
      << "below the last row nothing moves";
  EXPECT_EQ(tree.DragDrop(nullptr, NString("preset"), bass), 1);
  NXmlElement stored;
  // The file is read again to prove that the move was stored. Bass is the first Directory in it,
  // so the lookup by element name finds the right folder.
  stored.LoadFromFile(manager.GetStorePath(false));
  const NXmlElement* folder = stored.FindSubItem(NString("Directory"));
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(folder->CountSubItems(NString("preset")), 2) << "B1 and A";
}

TEST_F(NPresetWindowControlsTest, TheWindowsStateKeepsTheFolderTree) {
  Open(kStore);
  Show();
  NPresetFolderItem* keys = presets->GetRootItem()->children[1].get();
  presets->GetTree().SelectItem(keys);
  // Two separate things are changed, the current folder and the closed state of Bass, so that the
  // restored window can be checked for both.
  presets->GetRootItem()->children[0]->SetOpen(false);
  NXmlElement state;
  ASSERT_TRUE(Window().SaveWindowState(state));
  ASSERT_NE(state.FindSubItem(NString("tree")), nullptr);

  NControl& parent = MakeWindow();
  // The new window is constructed before the assignment destroys the old one, so both exist for a
  // moment. The folder pointer taken above belongs to the old tree, which is why the checks below
  // compare names.
  presets = std::make_unique<NPresetsWindow>(manager, &parent);
  Window().LoadWindowState(state);
  ASSERT_NE(presets->GetTree().GetCurrent(), nullptr);
  EXPECT_EQ(Printable(presets->GetTree().GetCurrent()->name), "Keys");
  EXPECT_FALSE(presets->GetRootItem()->children[0]->IsOpen());
}

// -- The product plug-in's presets window ------------------------------------------------

class NPluginPresetWindowControlsTest : public PaintedWindowTest {
protected:
  void SetUp() override {
    PaintedWindowTest::SetUp();
    mPrevious = NPluginPresetsWindowViewFactory::Install(&factory);
    using presetfiles::PresetAt;
    // The presets are written with b before a, so the expected "a;b;" does not simply repeat the
    // order of creation.
    presetfiles::WritePreset(plugin->SystemFolder(), "b.preset", PresetAt(0.2));
    presetfiles::WritePreset(plugin->SystemFolder(), "a.preset", PresetAt(0.1));
    presetfiles::WritePreset(plugin->SystemFolder(), "Bass/low.preset", PresetAt(0.3));
    std::filesystem::create_directories(plugin->DriveFolder());
  }
  void TearDown() override {
    NEventQueue::ProcessQueue().ExecutePending();
    // The plug-in is destroyed while the factory is still installed, and after the queue has run,
    // so that no pending event meets a window that is gone.
    plugin.reset();
    NPluginPresetsWindowViewFactory::Install(mPrevious);
    PaintedWindowTest::TearDown();
  }
  // Writes the ids of all rows, each ended by a semicolon and the current one led by a star.
  // "*Root;Bass;" means two rows with the first current; no star at all means that no row is
  // current.
  static std::string Rows(NListBox& list) {
    std::string text;
    NString id;
    for (int32_t i = 0; i < list.GetCount(); ++i) {
      list.GetItem(i)->GetId(id);
      text += (i == list.CurrentIndex ? "*" : "") + Printable(id) + ";";
    }
    return text;
  }

  NPluginPresetsWindowControls factory;
  TestFolder folder;
  // Uses the folder member, so it has to stay declared after it: members are initialised in order
  // of declaration.
  std::unique_ptr<presetfiles::PresetPlugin> plugin =
      std::make_unique<presetfiles::PresetPlugin>(folder / "docs");

private:
  NPluginPresetsWindowViewFactory* mPrevious = nullptr;
};

TEST_F(NPluginPresetWindowControlsTest, ListsFollowTheWindowAndButtonsPressIt) {
  NControl& parent = MakeWindow();
  plugin->TogglePresetsWindow(&parent, NString());
  NPluginPresetsWindow& window = *plugin->GetPresetsWindow();
  ASSERT_EQ(parent.OwnedWindows.size(), 1u) << "a window owned by the parent's";
  NControl& shown = *parent.OwnedWindows[0];
  auto* folders = dynamic_cast<NListBox*>(FindNamed(shown, "Folders"));
  ASSERT_NE(folders, nullptr);
  EXPECT_EQ(Printable(shown.Caption), "Presets");
  NListBox* presets = nullptr;
  // A child whose first match by that name is no list box gives null in the cast, and the search
  // goes on with the next child.
  for (NControl* child : shown.Children)
    if (!presets) presets = dynamic_cast<NListBox*>(FindNamed(*child, "Presets"));
  ASSERT_NE(presets, nullptr);
  EXPECT_EQ(Rows(*folders), "*Root;Bass;");
  // The current preset is not listed: no row is current.
  EXPECT_EQ(Rows(*presets), "a;b;");

  // A folder chosen in the list refills the presets.
  folders->SelectItem(1, true);
  NEventQueue::ProcessQueue().ExecutePending();
  // Choosing row 1 must change the window's folder and not just the list's own row. Bass holds the
  // single file low.preset.
  EXPECT_EQ(Printable(window.GetSelectedFolder()), "Bass");
  EXPECT_EQ(Rows(*presets), "low;");

  // A double click loads; the Load button loads the selected preset.
  folders->SelectItem(0, true);
  NEventQueue::ProcessQueue().ExecutePending();
  // Row 1 of the root's presets is b, stored with 0.2, so the name and the value together show
  // that its contents were loaded.
  presets->OnItemDoubleClick(1);
  EXPECT_EQ(Printable(plugin->Name()), "b");
  EXPECT_NEAR(plugin->Value(0), 0.2, 1e-9);
  presets->SelectItem(0, true);
  NEventQueue::ProcessQueue().ExecutePending();
  auto* load = dynamic_cast<NButton*>(FindNamed(shown, "Load"));
  ASSERT_NE(load, nullptr);
  NControlEventData click;
  load->OnClicked.ExecuteImmediately(click);
  EXPECT_EQ(Printable(plugin->Name()), "a");
  EXPECT_NEAR(plugin->Value(0), 0.1, 1e-9);

  // Shown, a second toggle closes the window.
  shown.Size = {300, 300};
  plugin->GetPresetsWindow()->GetView().Show();
  ASSERT_TRUE(plugin->GetPresetsWindow()->GetView().IsShown());
  // This toggle ends the window's life, so the references and pointers into it taken above must
  // not be used afterwards.
  plugin->TogglePresetsWindow(&parent, NString());
  EXPECT_EQ(plugin->GetPresetsWindow(), nullptr);
}

// The dialogs of the window's buttons stand over the window's control,
// where the editor's dialogs find it: "New" asks for a name there, and the
// entered name is created and listed.
TEST_F(NPluginPresetWindowControlsTest, TheButtonsAskOverTheWindowAndListWhatTheyMade) {
  // The script answers the dialogs in place of a user and records their prompts and parents. It
  // has to exist before the first button is pressed.
  PresetDialogScript dialogs;
  NControl& parent = MakeWindow();
  plugin->TogglePresetsWindow(&parent, NString());
  ASSERT_EQ(parent.OwnedWindows.size(), 1u);
  NControl& shown = *parent.OwnedWindows[0];
  auto* folders = dynamic_cast<NListBox*>(FindNamed(shown, "Folders"));
  ASSERT_NE(folders, nullptr);
  NListBox* presets = nullptr;
  for (NControl* child : shown.Children)
    if (!presets) presets = dynamic_cast<NListBox*>(FindNamed(*child, "Presets"));
  ASSERT_NE(presets, nullptr);
  // Searches one cell only, because both lists have a "New" button and a search of the whole
  // window would find the same one each time. The queue is run so that the lists are up to date on
  // return.
  const auto click = [&](NControl& cell, const char* name) {
    auto* button = dynamic_cast<NButton*>(FindNamed(cell, name));
    ASSERT_NE(button, nullptr) << name;
    NControlEventData data;
    button->OnClicked.ExecuteImmediately(data);
    NEventQueue::ProcessQueue().ExecutePending();
  };

  // The answers are used in order: the folder button is pressed first and gets "Pads", the preset
  // button gets "Warm".
  dialogs.answers = {{true, "Pads", ""}, {true, "Warm", ""}};
  click(*folders->Parent, "New");
  click(*presets->Parent, "New");
  EXPECT_EQ(dialogs.prompts,
            (std::vector<std::string>{"Create new preset folder|", "Create new preset|"}));
  // The new folder is listed but Root stays current, so Warm is created directly in the system
  // folder and not in Pads.
  EXPECT_EQ(Rows(*folders), "*Root;Bass;Pads;");
  EXPECT_TRUE(std::filesystem::is_regular_file(plugin->SystemFolder() + "/Warm.preset"));
  EXPECT_EQ(Rows(*presets), "a;b;*Warm;");
  EXPECT_EQ(Printable(plugin->Name()), "Warm");

  dialogs.yes = {false};
  click(*presets->Parent, "Delete");
  // Three dialogs were opened: two asking for names and the question about deleting, which is
  // answered with no. Each must have the shown window as its parent.
  ASSERT_EQ(dialogs.parents.size(), 3u);
  for (void* asked : dialogs.parents)
    EXPECT_EQ(asked, static_cast<void*>(&shown));
}

// Measures every text the window paints against the rectangle it gets.
class TextFit : public RecordingDrawer {
public:
  void DoAlignedTextOut(const NFont& font, const NRect& rect, const NString& text, uint8_t flags,
                        NColor colour, BlendMode mode) override {
    RecordingDrawer::DoAlignedTextOut(font, rect, text, flags, colour, mode);
    // The right edge is inclusive, so the room is one more than the difference: a rectangle from 0
    // to 39 takes 40 pixels, and a text 41 wide is noted as cut.
    if (font.GetTextWidth(text) > rect.Right - rect.Left + 1)
      cut.push_back(Printable(text) + " in " + std::to_string(rect.Right - rect.Left + 1));
  }
  std::vector<std::string> cut;
};

// At the window's first size the folders column shows "Root", its folders,
// its caption and its "New" button whole.
TEST_F(NPluginPresetWindowControlsTest, TheFoldersColumnFitsItsTexts) {
  NControl& parent = MakeWindow();
  plugin->TogglePresetsWindow(&parent, NString());
  ASSERT_EQ(parent.OwnedWindows.size(), 1u);
  NControl& shown = *parent.OwnedWindows[0];
  // No size is set before the layout, unlike in the other fixture's Show, because the window's own
  // first size is what is tested.
  Layout(shown);
  auto* folders = dynamic_cast<NListBox*>(FindNamed(shown, "Folders"));
  ASSERT_NE(folders, nullptr);
  EXPECT_GE(folders->Size.Width, style->normal.GetTextWidth(folders->Caption));
  TextFit drawer;
  Paint(shown, drawer);
  // The message is evaluated only when the expectation fails. The vector then has an entry, so
  // front() is valid.
  EXPECT_TRUE(drawer.cut.empty()) << drawer.cut.front();
}

TEST_F(NPluginPresetWindowControlsTest, WithoutFoldersOnlyTheUncaptionedPresetsListShows) {
  // The attribute has to be set before the toggle, because the window is built there with or
  // without its folders column.
  plugin->Definition().GetRoot().SetAttribute("presetfolders", NVariant(0));
  NControl& parent = MakeWindow();
  plugin->TogglePresetsWindow(&parent, NString());
  ASSERT_EQ(parent.OwnedWindows.size(), 1u);
  NControl& shown = *parent.OwnedWindows[0];
  EXPECT_EQ(FindNamed(shown, "Folders"), nullptr);
  NListBox* presets = nullptr;
  for (NControl* child : shown.Children)
    if (!presets) presets = dynamic_cast<NListBox*>(FindNamed(*child, "Presets"));
  ASSERT_NE(presets, nullptr);
  EXPECT_TRUE(presets->Caption.IsEmpty());
  EXPECT_EQ(Rows(*presets), "a;b;");
  // With no folders column the cell around the presets list becomes the window's client control.
  EXPECT_EQ(shown.ClientControl, presets->Parent) << "the presets fill the window";
}

} // namespace
