// The list box's selection by clicks and keys, check boxes, reordering
// drags, drags out and window state.

#include <gtest/gtest.h>

#include "tests/controls/ListBoxFixture.h"
#include "drawer/RecordingDrawer.h"
#include "io/xml/NXmlElement.h"
#include "windows/NWindows.h"

namespace {

using NListBoxInputTest = ListBoxTest;
using Types = NInputEvent;

constexpr int32_t kEnter = 13, kSpace = 32, kPageDown = 34, kEnd = 35, kHome = 36, kLeft = 37,
                  kUp = 38, kRight = 39, kDown = 40, kA = 65;

TEST_F(NListBoxInputTest, SingleSelectClicksPostOnlyWhenTheCurrentItemChanges) {
  NListBox& list = MakeList(5);
  Click(list, 0);
  // Item 0 is already current in a fresh list, so clicking it changes nothing and posts nothing.
  EXPECT_TRUE(events.Take().empty());
  Click(list, 3);
  EXPECT_EQ(list.CurrentIndex, 3);
  EXPECT_EQ(list.AnchorIndex, 3);
  EXPECT_EQ(events.Take(), std::vector<std::string>{"selection"});
  EXPECT_EQ(Selected(list), std::vector<int32_t>{}) << "single select leaves the items' flags";
}

// A text item that paints nothing and notes whether its row was drawn
// selected.
struct SelectionNotingItem : NListTextItem {
  SelectionNotingItem(const NString& text, std::vector<int32_t>& drawn)
      : NListTextItem(NCaptionHandle(text, NCaptionHandle::kCentred)), drawnSelected(drawn) {}
  // The state byte carries several bits, hence the mask. Indices are noted in the order the rows
  // are painted.
  bool CustomPaint(NListBox&, NDrawer&, const NRect&, uint8_t state, int32_t index) override {
    if (state & kStateSelected) drawnSelected.push_back(index);
    return true;
  }
  // Refers to a vector of the test, which must live as long as the items can still be painted.
  std::vector<int32_t>& drawnSelected;
};

// A list told that no item is current (as an owner whose selection is not
// listed tells it) keeps none through its refresh: no row shows selected,
// and a click on the first row, the one a refresh used to pick, selects it.
TEST_F(NListBoxInputTest, WithoutACurrentItemNoRowShowsSelectedAndAClickOnAnySelectsIt) {
  NListBox& list = MakeList(0);
  std::vector<int32_t> drawn;
  auto* model = new NItemArrayModel(true);
  for (int32_t i = 0; i < 3; ++i)
    model->Add(new SelectionNotingItem(ItemText(i), drawn));
  list.SetModel(model, true);
  // Set after the model and before Actualise, so that the refresh is the step that has to leave -1
  // alone.
  list.CurrentIndex = -1;
  list.Actualise();
  // Paints the list once and returns the rows drawn selected. Clearing first keeps rows of an
  // earlier paint out of the answer.
  const auto drawnSelected = [&] {
    drawn.clear();
    RecordingDrawer drawer;
    drawer.SetClipRect(list.ClientRect);
    list.Paint(drawer);
    return drawn;
  };
  EXPECT_EQ(list.CurrentIndex, -1);
  EXPECT_EQ(drawnSelected(), std::vector<int32_t>{}) << "a row shows selected with none current";
  Click(list, 0);
  EXPECT_EQ(list.CurrentIndex, 0);
  EXPECT_EQ(events.Take(), std::vector<std::string>{"selection"}) << "the owner hears of it";
  EXPECT_EQ(drawnSelected(), std::vector<int32_t>{0});
  Click(list, 2);
  EXPECT_EQ(drawnSelected(), std::vector<int32_t>{2}) << "only the current row shows selected";
}

TEST_F(NListBoxInputTest, ShiftClicksSelectFromTheAnchorWhichStays) {
  NListBox& list = MakeList(8, NListBox::kMultiSelect, {120, 160});
  Click(list, 2);
  EXPECT_EQ(Selected(list), std::vector<int32_t>{2});
  Click(list, 5, kModifierShift);
  EXPECT_EQ(Selected(list), (std::vector<int32_t>{2, 3, 4, 5}));
  EXPECT_EQ(list.CurrentIndex, 5);
  EXPECT_EQ(list.AnchorIndex, 2);
  // The new range replaces the old one instead of extending it: from anchor 2 to row 0 gives 0..2,
  // and rows 3 to 5 are dropped. This works only because the previous Shift click left the anchor
  // at 2 while the current item went to 5.
  Click(list, 0, kModifierShift);
  EXPECT_EQ(Selected(list), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(list.AnchorIndex, 2);
  EXPECT_EQ(events.Take().size(), 3u) << "every multi-select click posts";
}

TEST_F(NListBoxInputTest, CtrlClicksInvertOneItemAndMakeItCurrent) {
  NListBox& list = MakeList(6, NListBox::kMultiSelect, {120, 160});
  Click(list, 1);
  Click(list, 4, kModifierControl);
  EXPECT_EQ(Selected(list), (std::vector<int32_t>{1, 4}));
  events.Take();
  // Item 1 is selected, so the Ctrl click takes it out of the selection, yet it still becomes
  // current and the anchor. In a multi-select list the current item therefore need not be a
  // selected one.
  Click(list, 1, kModifierControl);
  EXPECT_EQ(Selected(list), std::vector<int32_t>{4});
  EXPECT_EQ(list.CurrentIndex, 1);
  EXPECT_EQ(list.AnchorIndex, 1);
  EXPECT_EQ(events.Take(), std::vector<std::string>{"selection"});
  // A plain click on another item selects it alone.
  Click(list, 2);
  EXPECT_EQ(Selected(list), std::vector<int32_t>{2});
}

TEST_F(NListBoxInputTest, APlainClickOnTheCurrentItemWhenAllAreSelectedClearsTheSelection) {
  NListBox& list = MakeList(4, NListBox::kMultiSelect);
  EXPECT_EQ(Send(list, KeyDown(kA, kModifierControl)), 1);
  EXPECT_TRUE(list.AreAllSelected());
  EXPECT_EQ(events.Take(), std::vector<std::string>{"selection"});
  // With all items selected, a plain click on the current item empties the selection, where a
  // click on another item would select that one alone.
  Click(list, list.CurrentIndex);
  EXPECT_TRUE(Selected(list).empty());
  // A refresh that finds nothing selected in a multi-select list selects the current item again.
  // The Enter below relies on this: it inverts a selected item and so leaves none.
  list.Actualise();
  EXPECT_EQ(Selected(list), std::vector<int32_t>{list.CurrentIndex});
  // Esc clears, Enter inverts the current item.
  EXPECT_EQ(Send(list, KeyDown(kEnter)), 1);
  EXPECT_TRUE(Selected(list).empty());
  Send(list, KeyDown(kA, kModifierControl));
  EXPECT_EQ(Send(list, KeyDown(27)), 1);
  EXPECT_TRUE(Selected(list).empty());
}

// Down and Up step by a whole row, which is the column count: with three columns 5 goes to 8 and 7
// goes to 4. Left and Right step by one item, but do nothing in a single column. Page Down adds
// the four rows of the page and stops at the last item, so 5 goes to 9 while 10 goes to 11 instead
// of 14.
TEST_F(NListBoxInputTest, NavigationKeysMoveTheCurrentItemAndAreConsumed) {
  struct Case {
    int32_t columns, start, key, expected;
  };
  // 12 items, a page of four rows.
  const Case cases[] = {
      {1, 5, kDown, 6},  {1, 5, kUp, 4},       {1, 0, kUp, 0},     {1, 5, kLeft, 5},
      {1, 5, kRight, 5}, {1, 5, kHome, 0},     {1, 5, kEnd, 11},   {1, 5, kPageDown, 9},
      {1, 10, kPageDown, 11}, {3, 5, kDown, 8}, {3, 5, kLeft, 4},  {3, 5, kRight, 6},
      {3, 7, kUp, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + " columns, " + std::to_string(c.start) + " key " +
                 std::to_string(c.key));
    NListBox& list = MakeList(12);
    list.ColumnCount = c.columns;
    list.Actualise();
    list.SelectItem(c.start, false);
    // The key counts as consumed even where the item cannot move, as with Up on item 0.
    EXPECT_EQ(Send(list, KeyDown(c.key)), 1);
    EXPECT_EQ(list.CurrentIndex, c.expected);
    NInputEvent up = KeyDown(c.key);
    up.type = Types::kKeyUp;
    // The release is consumed as well, so the control base sees neither half of the key stroke.
    EXPECT_EQ(Send(list, up), 1);
  }
}

TEST_F(NListBoxInputTest, EnterActivatesOnlyWithACallbackAndSpaceIsNotTheListsKey) {
  NListBox& list = MakeList(3);
  EXPECT_EQ(Send(list, KeyDown(kEnter)), 0) << "reaches the control base";
  EXPECT_EQ(Send(list, KeyDown(kSpace)), 0);
  // The connection decides whether Enter is the list's key: the same event that returned 0 above
  // returns 1 from here on.
  list.OnItemActivated.Connect(events, &ListEventLog::Activated);
  EXPECT_EQ(Send(list, KeyDown(kEnter)), 1);
  EXPECT_TRUE(events.entries.empty()) << "posted, runs later";
  EXPECT_EQ(events.Take(), std::vector<std::string>{"activated"});
  // With check boxes Enter toggles the current item's check instead.
  list.ItemCheckBoxes = true;
  EXPECT_EQ(Send(list, KeyDown(kEnter)), 1);
  EXPECT_EQ(list.GetItem(0)->GetCheck(), 1);
  EXPECT_EQ(events.Take(), std::vector<std::string>{"checked Item 0"});
}

TEST_F(NListBoxInputTest, APressOnACheckBoxTogglesItAndAPressBesideItSelects) {
  NListBox& list = MakeList(4);
  list.ItemCheckBoxes = true;
  list.Actualise();
  const NPoint box{list.TotalPos.X + 4 + 6, Row(list, 2).Y};
  Send(list, Mouse(Types::kLeftDown, box));
  EXPECT_EQ(list.GetItem(2)->GetCheck(), 1);
  EXPECT_EQ(list.CurrentIndex, 0) << "the check box does not select";
  EXPECT_EQ(events.Take(), std::vector<std::string>{"checked Item 2"});
  NCursor* custom = nullptr;
  // Mouse events carry window coordinates, while GetCursorShape expects a point relative to the
  // list, so the list's position is subtracted.
  const NPoint local{box.X - list.TotalPos.X, box.Y - list.TotalPos.Y};
  EXPECT_EQ(list.GetCursorShape(local, custom), NListBox::kCursorHand);
  list.GetItem(2)->SetEnabled(false);
  EXPECT_EQ(list.GetCursorShape(local, custom), NListBox::kCursorForbidden);
  Send(list, Mouse(Types::kLeftDown, box));
  EXPECT_EQ(list.GetItem(2)->GetCheck(), 1) << "a disabled item keeps its check";
  // Item 2 is still disabled here: that guards its check and changes the cursor over the box, but
  // a click beside the box selects the item all the same.
  Click(list, 2);
  EXPECT_EQ(list.CurrentIndex, 2);
}

TEST_F(NListBoxInputTest, ToggleOnASelectedItemChecksEverySelectedEnabledItem) {
  NListBox& list = MakeList(5, NListBox::kMultiSelect);
  for (int32_t i : {1, 2, 4}) list.GetItem(i)->SetSelected(true);
  // A fresh multi-select list starts with item 0 selected, which would otherwise be checked along
  // with the others.
  list.GetItem(0)->SetSelected(false);
  list.GetItem(4)->SetEnabled(false);
  // The toggled item 2 is part of the selection {1, 2, 4}, so the toggle spreads to it. Item 4 is
  // disabled and skipped, leaving items 1 and 2 to go from 0 to 1, with one event for each.
  list.ToggleCheck(2, true);
  std::vector<int32_t> checks;
  for (int32_t i = 0; i < 5; ++i) checks.push_back(list.GetItem(i)->GetCheck());
  EXPECT_EQ(checks, (std::vector<int32_t>{0, 1, 1, 0, 0}));
  EXPECT_EQ(events.Take(), (std::vector<std::string>{"checked Item 1", "checked Item 2"}));
}

// A single move event may cross several rows. Item 1 goes straight to row 4 and items 2 to 4 each
// shift up by one. The moving event runs during the drag, which is why the entries are read
// without Take, while the moved event waits for the release and names the row where the drag began
// and the one where it ended.
TEST_F(NListBoxInputTest, DraggingAnItemInOneMoveReordersAndReportsTheMove) {
  NListBox& list = MakeList(6, NListBox::kItemMovable, {120, 120});
  Send(list, Mouse(Types::kLeftDown, Row(list, 1)));
  events.Take();
  Send(list, Mouse(Types::kMove, Row(list, 4)));
  EXPECT_EQ(events.entries, std::vector<std::string>{"moving 1 4"}) << "runs at once";
  EXPECT_EQ(Order(list),
            (std::vector<std::string>{"Item 0", "Item 2", "Item 3", "Item 4", "Item 1", "Item 5"}));
  EXPECT_EQ(list.CurrentIndex, 4);
  events.entries.clear();
  Send(list, Mouse(Types::kLeftUp, Row(list, 4)));
  EXPECT_EQ(events.Take(), (std::vector<std::string>{"moved 1 4", "selection"}));
  // -1 stands for no reorder in progress; during one, DragOrigin holds the row where it began.
  EXPECT_EQ(list.DragOrigin, -1);
}

TEST_F(NListBoxInputTest, DraggingSelectedItemsKeepsTheirOrder) {
  NListBox& list = MakeList(6, NListBox::kItemMovable | NListBox::kMultiSelect, {120, 120});
  Click(list, 1);
  Click(list, 3, kModifierControl);
  ASSERT_EQ(Selected(list), (std::vector<int32_t>{1, 3}));
  // A press without modifiers on an item that is already selected keeps the whole selection,
  // otherwise item 1 would not travel along.
  Send(list, Mouse(Types::kLeftDown, Row(list, 3)));
  // The pointer moves from row 3 to row 5, so both selected items shift by two: row 1 to 3 and row
  // 3 to 5. The unselected items fill the other rows in their old order.
  Send(list, Mouse(Types::kMove, Row(list, 5)));
  EXPECT_EQ(Order(list),
            (std::vector<std::string>{"Item 0", "Item 2", "Item 4", "Item 1", "Item 5", "Item 3"}));
  EXPECT_EQ(list.CurrentIndex, 5);
  EXPECT_EQ(Selected(list), (std::vector<int32_t>{3, 5}));
  // And back up by four: the first rises to the top, the second packs under it.
  Send(list, Mouse(Types::kMove, Row(list, 1)));
  EXPECT_EQ(Order(list),
            (std::vector<std::string>{"Item 1", "Item 3", "Item 0", "Item 2", "Item 4", "Item 5"}));
}

TEST_F(NListBoxInputTest, ADoubleClickFollowedByADragDoesNotReorder) {
  NListBox& list = MakeList(5, NListBox::kItemMovable, {120, 120});
  Send(list, Mouse(Types::kLeftDoubleClick, Row(list, 1)));
  Send(list, Mouse(Types::kMove, Row(list, 3)));
  EXPECT_EQ(Order(list)[1], "Item 1");
  EXPECT_EQ(list.DragOrigin, -1);
  // A drag ended by the window's deactivation still reports its move.
  Send(list, Mouse(Types::kLeftUp, Row(list, 3)));
  Send(list, Mouse(Types::kLeftDown, Row(list, 1)));
  Send(list, Mouse(Types::kMove, Row(list, 2)));
  events.Take();
  // Losing the focus finishes the drag just as a release would: it posts the same two events and
  // clears the pressed state.
  Send(list, Mouse(Types::kFocus, {}));
  EXPECT_EQ(events.Take(), (std::vector<std::string>{"moved 1 2", "selection"}));
  EXPECT_FALSE(list.MousePressed);
}

TEST_F(NListBoxInputTest, ADragSourceStartsADragOverAnItemAndARefusedDropEndsTheReorder) {
  NListBox& list = MakeList(5, NListBox::kItemMovable, {120, 120});
  list.SetDragSource(NString("preset"));
  NWindows& windows = module->GetWindows();
  Send(list, Mouse(Types::kMove, Row(list, 1)));
  EXPECT_EQ(windows.DragSource, nullptr) << "only with the button held";
  Send(list, Mouse(Types::kLeftDown, Row(list, 1)));
  Send(list, Mouse(Types::kMove, Row(list, 2)));
  EXPECT_EQ(windows.DragSource, &list);
  EXPECT_EQ(Text(windows.DragText), "preset");
  EXPECT_EQ(list.DragOrigin, 1) << "the reorder runs beside the drag";
  events.Take();
  // The last argument tells whether the drop was accepted. With false the list takes the drag as a
  // reorder within itself and reports the move as on a release.
  list.DragDropFinished(nullptr, NString("preset"), {}, false);
  EXPECT_EQ(events.Take(), (std::vector<std::string>{"moved 1 2", "selection"}));
  // An accepted drop ends it silently.
  windows.DragSource = nullptr;
  Send(list, Mouse(Types::kLeftDown, Row(list, 2)));
  Send(list, Mouse(Types::kMove, Row(list, 3)));
  // Drops what the press and the move reported, so that the check below sees only what the
  // accepted drop adds.
  events.Take();
  list.DragDropFinished(nullptr, NString("preset"), {}, true);
  EXPECT_EQ(list.DragOrigin, -1);
  EXPECT_FALSE(list.MousePressed);
  EXPECT_TRUE(events.Take().empty());
  windows.DragSource = nullptr;
}

TEST_F(NListBoxInputTest, SetCurrentItemMakesTheItemTheOnlySelectedOne) {
  NListBox& list = MakeList(6, NListBox::kMultiSelect, {120, 120});
  list.SetAllSelected(true, false);
  list.SetCurrentItem(4, true);
  EXPECT_EQ(Selected(list), std::vector<int32_t>{4});
  EXPECT_EQ(list.AnchorIndex, 4);
  // A single entry is expected although two calls changed the selection: SetAllSelected was given
  // false and posts nothing.
  EXPECT_EQ(events.Take(), std::vector<std::string>{"selection"});
  // Right presses reach the click rule too; a press outside the rows is consumed.
  Send(list, Mouse(Types::kRightDown, Row(list, 2)));
  EXPECT_EQ(Selected(list), std::vector<int32_t>{2});
  // This point lies in the last pixel line of the 120 pixel high list, below the rows. The press
  // returns 1 but leaves the current item at 2.
  EXPECT_EQ(Send(list, Mouse(Types::kLeftDown, {list.TotalPos.X + 30, list.TotalPos.Y + 119})), 1);
  EXPECT_EQ(list.CurrentIndex, 2);
}

TEST_F(NListBoxInputTest, TheWheelScrollsUnlessAModifierIsHeldOrSelectionFollowsTheMouse) {
  NListBox& list = MakeList(40);
  NInputEvent wheel = Mouse(Types::kWheel, Row(list, 1), kModifierControl);
  wheel.value = -120;
  // With a modifier held the list declines the wheel, so the event is free for other uses further
  // up.
  EXPECT_EQ(Send(list, wheel), 0) << "to the control base";
  wheel.modifiers = 0;
  EXPECT_EQ(Send(list, wheel), 1);
  EXPECT_GT(list.ScrollBar->Position, 0) << "the scroll bar takes it";
  // Back to the top, so that the check after the next wheel event can tell whether the list
  // scrolled.
  list.ScrollBar->Position = 0;
  list.Flags |= NListBox::kSelectOnMove;
  wheel.modifiers = 0;
  // With kSelectOnMove the wheel is swallowed: it is consumed, yet the position stays at 0.
  EXPECT_EQ(Send(list, wheel), 1);
  EXPECT_EQ(list.ScrollBar->Position, 0);
  // Selecting on move: the item under the pointer becomes current.
  Send(list, Mouse(Types::kMove, Row(list, 2)));
  EXPECT_EQ(list.CurrentIndex, 2);
}

TEST_F(NListBoxInputTest, TheWindowStateFindsItemsByIdWithoutCase) {
  NListBox& saved = MakeList(5, NListBox::kMultiSelect);
  saved.ItemCheckBoxes = true;
  // Makes item 3 current without setting its selected flag. It is therefore stored in the selected
  // attribute alone and gets no item entry, while item 0 keeps the flag it started with.
  saved.SelectItem(3, false);
  saved.SetItemCheck(1, 1, false);
  saved.SetItemCheck(4, 2, false);
  saved.SetItemSelected(2, true, false);
  NXmlElement state(NString("List"));
  EXPECT_TRUE(saved.SaveWindowState(state));
  EXPECT_EQ(Text(state.GetRequiredAttribute("selected").ToString()), "Item 3");
  EXPECT_EQ(state.CountSubItems(NString("item")), 4) << "items 0 (kept selected), 1, 2 and 4";

  NListBox& loaded = MakeList(0, NListBox::kMultiSelect);
  loaded.ItemCheckBoxes = true;
  auto* model = new NItemArrayModel(true);
  // The ids differ from the saved ones in case, and the last matches none of them, so the check of
  // 2 stored for item 4 finds no item here.
  for (const char* id : {"ITEM 0", "item 1", "Item 2", "iTEM 3", "Other"})
    model->Add(new NListTextItem(NCaptionHandle(NString::FromAnsi(id), NCaptionHandle::kCentred)));
  loaded.SetModel(model, true);
  loaded.Actualise();
  // Loading has to clear this check: an item the state does not mention ends up unchecked instead
  // of keeping its earlier check.
  loaded.GetItem(4)->SetCheck(1);
  events.Take();
  loaded.LoadWindowState(state);
  EXPECT_EQ(loaded.CurrentIndex, 3);
  std::vector<int32_t> checks;
  for (int32_t i = 0; i < 5; ++i) checks.push_back(loaded.GetItem(i)->GetCheck());
  EXPECT_EQ(checks, (std::vector<int32_t>{0, 1, 0, 0, 0})) << "unknown ids are skipped";
  EXPECT_EQ(Selected(loaded), (std::vector<int32_t>{0, 2}));
  const std::vector<std::string> posted = events.Take();
  EXPECT_EQ(posted.front(), "selection");
  // The event names the item as the loaded list spells it, not as it was saved. It is searched for
  // because other checks may be reported around it.
  EXPECT_NE(std::find(posted.begin(), posted.end(), "checked item 1"), posted.end());
}

TEST_F(NListBoxInputTest, AStoredCheckOutsideTheThreeStatesIsClamped) {
  NListBox& list = MakeList(3);
  list.ItemCheckBoxes = true;
  NXmlElement state(NString("List"));
  // One value below the range and one above: -4 goes to item 0 and becomes 0, 300 goes to item 2
  // and becomes 2.
  for (int32_t check : {-4, 300}) {
    NXmlElement& item = state.AddSubItem(NString("item"));
    item.SetAttribute("id", NVariant(ItemText(check < 0 ? 0 : 2)));
    item.SetAttribute("check", NVariant(check));
  }
  list.LoadWindowState(state);
  EXPECT_EQ(list.GetItem(0)->GetCheck(), 0);
  EXPECT_EQ(list.GetItem(2)->GetCheck(), 2);
  uint8_t bits = 0;
  list.GetItemState(bits, 2);
  // The check shares the state byte with other bits, so a stored value has to be clamped before it
  // is packed; 300 would not even fit into a uint8_t.
  EXPECT_EQ(bits & NListItem::kStateCheckMask, 2);
}

TEST_F(NListBoxInputTest, ItemsWithoutIdsKeepNoState) {
  struct Nameless : NListTextItem {
    bool HasId() const override { return false; }
  };
  NListBox& list = MakeList(0);
  auto* model = new NItemArrayModel(true);
  model->Add(new Nameless);
  list.SetModel(model, true);
  NXmlElement state(NString("List"));
  list.SaveWindowState(state);
  // The item is there, but without an id it could not be found again on loading, so no selected
  // attribute is written.
  EXPECT_FALSE(state.HasAttribute("selected"));
  EXPECT_EQ(list.FindItemById(NString("")), -1);
}

} // namespace
