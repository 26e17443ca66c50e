/*
 * These tests press the preset buttons and raise the list's and tree's events, then check what the
 * target loaded, what the store file holds and what the view was told. A list position counts only
 * presets, while the store mixes presets and folders, so the drag tests place folders to keep the
 * two apart. Changes are saved at once, which is why most tests read the file back after a press.
 * Confirmations come from scripted answers and count as No when none is left.
 */
#include <gtest/gtest.h>

#include "PresetsWindowFixture.h"
#include "core/containers/NRandomState.h"

namespace {

// Makes a flat store with presets p0, p1 and so on. Each v equals the preset's index, so the value
// a target loads tells which preset it was. A count of 0 gives a root without children.
std::string Presets(int count) {
  std::string xml = "<presets>";
  for (int i = 0; i < count; ++i)
    xml += "<preset name='p" + std::to_string(i) + "' v='" + std::to_string(i) + "'/>";
  return xml + "</presets>";
}

TEST_F(PresetsWindowTest, PreviousNextAndRandomStepThroughTheList) {
  struct Case {
    int count;
    int selected; // -1: nothing
    Id button;
    const char* loaded;
  };
  // Stepping wraps round, with -1 as the position when nothing is selected. Next gives -1 + 1 = 0.
  // Previous gives -1 - 1 = -2, which wraps in a list of five to 3, the last but one. From 4, Next
  // reaches 5 and wraps to 0. An empty list loads nothing.
  const Case cases[] = {
      {5, -1, Id::kPrevious, "3"},     {5, -1, Id::kNext, "0"},     {5, 4, Id::kNext, "0"},
      {5, 0, Id::kPrevious, "4"},      {1, -1, Id::kPrevious, "0"}, {1, 0, Id::kNext, "0"},
      {1, -1, Id::kRandomPreset, "0"}, {0, -1, Id::kNext, ""},      {0, -1, Id::kPrevious, ""},
      {0, -1, Id::kRandomPreset, ""},
  };
  for (const Case& c : cases) {
    // A window opens on the current preset, so one left from the case before would replace the
    // state "nothing selected".
    manager.SetCurrentPreset(NString(), NString());
    Open(Presets(c.count));
    // Emptied after opening, so that only what the button loads is compared.
    target.loaded.clear();
    if (c.selected >= 0) Select(c.selected);
    window->Press(c.button);
    EXPECT_EQ(target.loaded.empty() ? "" : target.loaded.back(), std::string(c.loaded))
        << c.count << " entries, selected " << c.selected << ", button "
        << static_cast<int>(c.button);
  }
  // The stepped preset is the manager's current one.
  manager.SetCurrentPreset(NString(), NString());
  Open(Presets(3));
  window->Press(Id::kNext);
  // A preset at the root has no folder in front of its name in the path.
  EXPECT_EQ(Printable(manager.GetCurrentPresetPath()), "p0");
}

TEST_F(PresetsWindowTest, ACancelledAddLeavesTheStoreAndItsFileAsTheyWere) {
  Open(Presets(2));
  const std::string before = ReadStore();
  dialogs.answers = {{false, "", ""}};
  window->Press(Id::kPresetAdd);
  EXPECT_EQ(ReadStore(), before);
  // The elements in memory are checked as well as the file: a cancelled add must leave no
  // half-made preset behind.
  EXPECT_EQ(manager.GetRoot().CountSubItems(NString("preset")), 2);
  // The view is told of a change only when one was made; the confirmed add below reports exactly
  // one.
  EXPECT_TRUE(view->ended.empty());

  Select(1);
  dialogs.answers = {{true, "Fresh", "info"}};
  window->Press(Id::kPresetAdd);
  EXPECT_EQ(dialogs.shownNames.back(), "p1"); // the selected preset's name is proposed
  EXPECT_EQ(view->ended, std::vector<int32_t>{2});
  // The added preset becomes the current one.
  EXPECT_EQ(Printable(manager.GetCurrentPresetName()), "Fresh");
  NXmlElement stored;
  ReadBack(stored);
  EXPECT_EQ(stored.CountSubItems(NString("preset")), 3);
}

TEST_F(PresetsWindowTest, RenameKeepsInformationWhenEmptiedAndEditInformationStoresItEmpty) {
  Open("<presets><preset name='a' info='kept'/></presets>");
  Select(0);
  // The name changes but the information field is left empty, which a rename takes as "no change".
  dialogs.answers = {{true, "b", ""}};
  window->Press(Id::kPresetRename);
  NXmlElement& preset = *window->GetList().GetEntry(0).element;
  EXPECT_EQ(Attribute(preset, "name"), "b");
  EXPECT_EQ(Attribute(preset, "info"), "kept");
  Select(0);
  // The multi-line edit takes the answer's name field as its text, so this confirms an empty
  // information text. Here, unlike in a rename, empty is stored.
  dialogs.answers = {{true, "", ""}};
  window->Press(Id::kEditInfo);
  NXmlElement stored;
  ReadBack(stored);
  EXPECT_EQ(Attribute(*stored.GetSubItems().First(), "info"), "");
  EXPECT_EQ(Attribute(*window->GetList().GetEntry(0).element, "info"), "");
  // The dialog was offered "kept", which also shows that the rename had left it alone.
  EXPECT_EQ(dialogs.prompts.back(), "Edit preset information|kept");
}

TEST_F(PresetsWindowTest, ReplaceKeepsNameInformationAndFavourite) {
  Open("<presets><preset name='<b>x' info='i' Favourite='1' v='old'/></presets>");
  Select(0);
  dialogs.yes = {false};
  window->Press(Id::kReplace);
  EXPECT_EQ(dialogs.questions.back(),
            "Are you sure you want to replace the selected preset <cred>&lt;b&gt;x</cred> ?");
  // After a No the view hears of no change.
  EXPECT_TRUE(view->ended.empty());
  dialogs.yes = {true};
  window->Press(Id::kReplace);
  NXmlElement content;
  // The preset is read through its content, since v may be packed inside the element.
  NPresetManager::GetPresetContent(*manager.GetRoot().GetSubItems().First(), content);
  // Only the settings come from the target. Name, information and mark are carried over from the
  // old preset, or replacing would lose them.
  EXPECT_EQ(Attribute(content, "v"), "new");
  EXPECT_EQ(Attribute(content, "name"), "<b>x");
  EXPECT_EQ(Attribute(content, "info"), "i");
  EXPECT_EQ(Attribute(content, "Favourite"), "1");
  EXPECT_EQ(view->ended, std::vector<int32_t>{2});
}

TEST_F(PresetsWindowTest, ReplaceAndDeleteWithoutASelectionDoNothing) {
  Open(Presets(2));
  window->Press(Id::kReplace);
  window->Press(Id::kPresetDelete);
  // With nothing selected the handlers stop before asking, so no question is recorded.
  EXPECT_TRUE(dialogs.questions.empty());
  Select(0);
  dialogs.yes = {true};
  window->Press(Id::kPresetDelete);
  EXPECT_EQ(ListNames(), "p1;");
  NXmlElement stored;
  ReadBack(stored);
  EXPECT_EQ(stored.CountSubItems(NString("preset")), 1);
}

TEST_F(PresetsWindowTest, FavouriteTogglesTheMark) {
  Open(Presets(1));
  Select(0);
  window->Press(Id::kFavourite);
  EXPECT_EQ(window->GetList().GetEntry(0).caption->icon, 109);
  // Selected again so that the second press has a preset to act on, whatever the first did to the
  // list.
  Select(0);
  window->Press(Id::kFavourite);
  EXPECT_EQ(window->GetList().GetEntry(0).caption->icon, 0);
}

TEST_F(PresetsWindowTest, DraggingAnEntryMovesItsOwnElementBeforeTheTargetsElement) {
  Open("<presets><Directory Name='A'/><preset name='P1'/><preset name='P2'/></presets>");
  EXPECT_TRUE(window->GetList().itemMovable);
  // Positions are those of the list: 1 is P2 and 0 is P1. In the store, folder A comes first, so
  // the same presets are elements 2 and 1.
  NPresetListMove move;
  move.from = 1;
  move.to = 0;
  window->GetList().Moved.ExecuteImmediately(move);
  EXPECT_EQ(ListNames(), "P2;P1;");
  NXmlElement stored;
  ReadBack(stored);
  NXmlElement* first = stored.GetSubItems().First();
  // The folder keeps its place, and P2 goes directly before P1 and not to the very front.
  EXPECT_EQ(Attribute(*first, "Name"), "A");
  EXPECT_EQ(Attribute(*first->Next(), "name"), "P2");

  // A folder between the presets: the dragged preset moves, not the folder.
  Open("<presets><preset name='P1'/><Directory Name='F'/><preset name='P2'/></presets>");
  move.from = 1;
  move.to = 0;
  window->GetList().Moved.ExecuteImmediately(move);
  ReadBack(stored);
  first = stored.GetSubItems().First();
  EXPECT_EQ(Attribute(*first, "name"), "P2");
  EXPECT_EQ(Attribute(*first->Next(), "name"), "P1");
  EXPECT_EQ(Attribute(*first->Next()->Next(), "Name"), "F");

  // Sorted, the list's order is not the store's: entries do not move.
  window->Press(Id::kSort);
  EXPECT_FALSE(window->GetList().itemMovable);
  // The handler is called directly, past the list that no longer lets entries be dragged, so it
  // must refuse the move itself.
  window->OnPresetMoved(0, 1);
  ReadBack(stored);
  EXPECT_EQ(Attribute(*stored.GetSubItems().First(), "name"), "P2");
}

TEST_F(PresetsWindowTest, APresetDroppedOnAFolderMovesThereAndBelowTheRowsNothingMoves) {
  Open("<presets><Directory Name='F'/><preset name='a'/><preset name='b'/></presets>");
  Select(1);
  NPresetFolderTree& tree = window->GetTree();
  // Rows are 16 high: Root covers 0 to 15 and F 16 to 31. 33 is below both, so the drop is refused
  // and the store keeps its three elements.
  EXPECT_FALSE(tree.DropPreset(16 * 2 + 1)); // rows: Root, F
  EXPECT_EQ(manager.GetRoot().GetSubItems().Count(), 3);
  // 17 lies inside F's row.
  EXPECT_TRUE(tree.AcceptPresetDrag(NString("preset"), 16 + 1));
  EXPECT_TRUE(tree.DropPreset(16 + 1));
  window->GetList().OnCaptureEnd(); // the list's folder is current again
  EXPECT_EQ(tree.GetCurrent(), window->GetRootItem());
  EXPECT_EQ(ListNames(), "a;");
  NXmlElement stored;
  ReadBack(stored);
  // The first element is F, and it now holds b.
  EXPECT_EQ(stored.GetSubItems().First()->CountSubItems(NString("preset")), 1);
}

TEST_F(PresetsWindowTest, SubmitRebuildsTheTreeOnlyWithASelection) {
  Open("<presets><Directory Name='F'/><preset name='a'/></presets>");
  SelectFolder(Folder("F"));
  window->Press(Id::kSubmit); // disabled: F is empty
  EXPECT_EQ(window->GetTree().GetCurrent(), Folder("F"));
  SelectFolder(window->GetRootItem());
  Select(0);
  // Closing the item makes a rebuild visible, since only a fresh item would be open again.
  Folder("F")->SetOpen(false);
  window->Press(Id::kSubmit); // a new item for F, open as new items are
  EXPECT_TRUE(Folder("F")->IsOpen());
  EXPECT_EQ(window->GetTree().GetCurrent(), window->GetRootItem());
}

TEST_F(PresetsWindowTest, AStoreChangedByAnotherInstanceIsShownAndReadAgain) {
  Open(Presets(2));
  // Overwrites the file behind the window's back, as another running instance would.
  WriteStore(Presets(3));
  Select(0);
  // Marking a favourite has to save, and that is when the changed file is noticed.
  window->Press(Id::kFavourite);
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(dialogs.errors[0], "The preset store was changed by another instance.");
  // The list shows the three presets from disk, not the two the window had.
  EXPECT_EQ(window->GetList().GetCount(), 3);
}

TEST_F(PresetsWindowTest, TheInformationFieldFollowsTheSelection) {
  Open("<presets><preset name='a' info='first'/><preset name='b'/></presets>");
  window->GetList().SelectItem(0, true);
  EXPECT_EQ(Printable(window->GetInformationText()), "first");
  // A preset without information must clear the field, or the text of the one before would remain.
  window->GetList().SelectItem(1, true);
  EXPECT_EQ(Printable(window->GetInformationText()), "");
  NEventData activation;
  // The event carries no position of its own here; the selected entry, b, is the one loaded.
  window->GetList().DoubleClicked.ExecuteImmediately(activation);
  EXPECT_EQ(Printable(manager.GetCurrentPresetName()), "b");
}

} // namespace
