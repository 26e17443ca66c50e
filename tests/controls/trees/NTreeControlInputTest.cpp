// The tree control's keys, clicks, wheel and cursor.

#include <gtest/gtest.h>

#include "tests/controls/TreeControlFixture.h"

namespace {

using NTreeControlInputTest = TreeControlTest;
using Ids = std::vector<std::string>;
using Types = NInputEvent;

// Eight rows when open: root, a, a1, a2, b, c, d, e; four rows a page.
constexpr char kEightRows[] = R"(<treecontrol checkboxes="1"><item text="root">
  <item text="a" hascheckbox="0"><item text="a1" check="2"/><item text="a2"/></item>
  <item text="b"/><item text="c"/><item text="d"/><item text="e"/>
</item></treecontrol>)";

TEST_F(NTreeControlInputTest, KeysMoveTheSelectionWithinTheRows) {
  struct Case {
    const char* start;
    int32_t key;
    const char* selected;
    bool posts;
  };
  // Paging moves by four rows and stops at the ends: a1 is row 2 and goes to row 6, which is d,
  // while d would go to row 10 and stops at row 7, which is e. An event is expected just where the
  // selection changes.
  const Case cases[] = {
      {"root", kKeyDown, "a", true},   {"root", kKeyUp, "root", false},
      {"e", kKeyDown, "e", false},     {"e", kKeyUp, "d", true},
      {"a1", kKeyPageDown, "d", true}, {"d", kKeyPageDown, "e", true},
      {"c", kKeyPageUp, "a", true},   {"a1", kKeyPageUp, "root", true},
      {"b", kKeyHome, "root", true},   {"b", kKeyEnd, "e", true},
      {"e", kKeyEnd, "e", false},
  };
  NTreeControl& tree = MakeTree(kEightRows);
  // The paging cases rest on this height, so the test stops here if it differs.
  ASSERT_EQ(tree.ScrollBar->PageSize, 4 * kRow);
  for (const Case& c : cases) {
    // With false the change posts no event, which leaves the key's own events alone in the list.
    tree.SelectRow(tree.FindRow(&Item(tree, c.start)), false);
    // A key that cannot move any further is consumed all the same.
    EXPECT_EQ(KeyDown(tree, c.key), 1) << c.start << " " << c.key;
    EXPECT_EQ(IdOf(tree.Selected), c.selected) << c.start << " " << c.key;
    EXPECT_EQ(events.Take(), c.posts ? Ids{"selection"} : Ids{}) << c.start << " " << c.key;
    EXPECT_EQ(Send(tree, Key(Types::kKeyUp, c.key)), 1) << "its key-up is consumed";
  }
}

TEST_F(NTreeControlInputTest, DownFromASelectionThatIsNoRowSelectsTheFirstRow) {
  NTreeControl& tree = MakeTree(kEightRows);
  // Hides the selected item by hand: a is closed and rows 2 and 3, a1 and a2, are erased. The tree
  // is not refreshed, so the selection stays on an item that has no row.
  tree.Selected = &Item(tree, "a1");
  Item(tree, "a").Flags &= ~NTreeItemFlags::kOpen;
  tree.Rows.erase(tree.Rows.begin() + 2, tree.Rows.begin() + 4);
  EXPECT_EQ(KeyDown(tree, kKeyUp), 1);
  EXPECT_EQ(IdOf(tree.Selected), "a1");
  // Down acts as if the selection stood just above row 0, while Up had nowhere to go.
  KeyDown(tree, kKeyDown);
  EXPECT_EQ(IdOf(tree.Selected), "root");
}

TEST_F(NTreeControlInputTest, SpaceChecksOnlyWithACheckBoxAndOtherwiseOpens) {
  struct Case {
    bool itemChecks;
    const char* selected;
    Ids events;
    // The check state is read from a1 and the open state from a, whichever of the two is selected.
    // That shows as well that Space leaves the other one alone.
    int32_t check;
    bool open;
  };
  // The "open" event is posted for closing too: a starts open and ends closed in the second and
  // fourth case.
  const Case cases[] = {
      {true, "a1", {"check a1"}, 0, true},        // state 2 toggles to 0
      {true, "a", {"open a", "selection"}, 2, false},  // no check box on a
      {false, "a1", {}, 2, true},                      // a leaf without check boxes
      {false, "a", {"open a", "selection"}, 2, false},
  };
  for (const Case& c : cases) {
    // A new tree for each case, since the key changes check marks and open folders.
    NTreeControl& tree = MakeTree(kEightRows);
    // Overrides the checkboxes attribute of the description, which every tree here starts with.
    tree.ItemCheckBoxes = c.itemChecks;
    tree.SelectRow(tree.FindRow(&Item(tree, c.selected)), false);
    EXPECT_EQ(KeyDown(tree, kKeySpace), 1);
    EXPECT_EQ(events.Take(), c.events) << c.selected << " " << c.itemChecks;
    EXPECT_EQ(Check(Item(tree, "a1")), c.check) << c.selected << " " << c.itemChecks;
    EXPECT_EQ(IsOpen(Item(tree, "a")), c.open) << c.selected << " " << c.itemChecks;
  }
}

TEST_F(NTreeControlInputTest, EnterTogglesTheSelectedItemAndOtherKeysGoToTheBase) {
  NTreeControl& tree = MakeTree(kEightRows);
  // Row 1 is a. Closing it takes a1 and a2 out of the rows.
  tree.SelectRow(1, false);
  KeyDown(tree, kKeyEnter);
  EXPECT_EQ(RowIds(tree), (Ids{"root", "a", "b", "c", "d", "e"}));
  EXPECT_EQ(events.Take(), (Ids{"open a", "selection"}));
  // Left and Right neither move nor open.
  for (int32_t key : {kKeyLeft, kKeyRight, 65}) {
    KeyDown(tree, key);
    Send(tree, Key(Types::kKeyUp, key));
    EXPECT_EQ(IdOf(tree.Selected), "a") << key;
    EXPECT_FALSE(IsOpen(Item(tree, "a"))) << key;
  }
  tree.Selected = nullptr;
  KeyDown(tree, kKeyDown);
  EXPECT_EQ(tree.Selected, nullptr) << "without a selection keys are the base's";
  EXPECT_TRUE(events.Take().empty());
}

TEST_F(NTreeControlInputTest, ClicksHitCheckBoxesExpandersAndRows) {
  struct Case {
    const char* row;
    const char* part;
    int32_t type;
    Ids events;
    const char* selected;
    bool aOpen;
  };
  // Clicks on an expander or a check box leave the selection on the root, even where toggling
  // posts a selection event. Where the item lacks that part, the same spot counts as the row and
  // selects it.
  const Case cases[] = {
      {"a", "expander", Types::kLeftDown, {"open a", "selection"}, "root", false},
      // The button-down and the double-click each toggle.
      {"a", "expander", Types::kLeftDoubleClick, {"open a", "selection"}, "root", false},
      {"a", "caption", Types::kLeftDown, {"selection"}, "a", true},
      {"a", "caption", Types::kLeftDoubleClick, {"selection", "open a", "selection"}, "a", false},
      {"a", "checkbox", Types::kLeftDown, {"selection"}, "a", true},  // a has none
      {"b", "checkbox", Types::kLeftDown, {"check b"}, "root", true},
      {"b", "expander", Types::kLeftDown, {"selection"}, "b", true},  // a leaf has none
  };
  for (const Case& c : cases) {
    // Taller than the default, which shows four rows: b is row 4 and would lie below the visible
    // part.
    NTreeControl& tree = MakeTree(kEightRows, {160, 160});
    const int32_t row = tree.FindRow(&Item(tree, c.row));
    // A std::string, so that the comparisons below compare text and not pointers.
    const std::string part = c.part;
    // The position depends on the row, because each level shifts its cells to the right.
    const int32_t x = part == "expander"   ? ExpanderX(tree, row)
                      : part == "checkbox" ? CheckBoxX(tree, row)
                                           : CaptionX(tree, row);
    EXPECT_EQ(Press(tree, row, x, c.type), 1);
    EXPECT_EQ(events.Take(), c.events) << c.row << " " << c.part << " " << c.type;
    EXPECT_EQ(IdOf(tree.Selected), c.selected) << c.row << " " << c.part << " " << c.type;
    EXPECT_EQ(IsOpen(Item(tree, "a")), c.aOpen) << c.row << " " << c.part << " " << c.type;
  }
}

TEST_F(NTreeControlInputTest, ADoubleClickOnAnExpanderLeavesTheItemAsItWas) {
  NTreeControl& tree = MakeTree(kEightRows);
  Press(tree, 1, ExpanderX(tree, 1), Types::kLeftDown);
  // The first press closed a and this one opens it again, so a1 and a2 are back among the eight
  // rows.
  Press(tree, 1, ExpanderX(tree, 1), Types::kLeftDoubleClick);
  EXPECT_TRUE(IsOpen(Item(tree, "a")));
  EXPECT_EQ(RowIds(tree).size(), 8u);
}

TEST_F(NTreeControlInputTest, TheExpanderCellFollowsTheRootsVisibilityAndWorksWithoutLines) {
  NTreeControl& tree = MakeTree(kEightRows);
  tree.ShowRoot = false;
  tree.ShowLines = 0;
  // Rebuilds the rows without the root, which makes a row 0.
  tree.Refresh();
  ASSERT_EQ(IdOf(tree.GetRow(0)), "a");
  // Without the root, a starts at the margin: with a margin of 2 and 14 a level its expander is
  // hit at x 9.
  EXPECT_EQ(ExpanderX(tree, 0), tree.LeftMargin + tree.Indent / 2);
  Press(tree, 0, ExpanderX(tree, 0));
  EXPECT_EQ(RowIds(tree), (Ids{"a", "b", "c", "d", "e"}));
  // Check boxes would begin right after the expander cell and take the next click, which lands one
  // pixel past that cell.
  tree.ItemCheckBoxes = false;
  Press(tree, 1, tree.LeftMargin + tree.Indent + 1);
  EXPECT_EQ(IdOf(tree.Selected), "b") << "past the cell the row is selected";
  EXPECT_FALSE(IsOpen(Item(tree, "a")));
}

TEST_F(NTreeControlInputTest, ClicksOutsideTheRowsOrTheClientAreSwallowedOrPassedOn) {
  NTreeControl& tree = MakeTree(kEightRows, {160, 160});
  // Drops the events of building the tree, so that the check at the end sees the clicks alone.
  events.Take();
  // Rows 0 to 7 are filled, so row 9 is empty space inside the client area. The click is consumed
  // but selects nothing.
  EXPECT_EQ(Press(tree, 9, CaptionX(tree, 0)), 1) << "below the last row";
  EXPECT_EQ(Send(tree, Mouse(Types::kLeftDown, {tree.TotalPos.X + tree.ClientRect.Right + 3,
                                                tree.TotalPos.Y + 4})),
            0)
      << "on the scroll bar's side the base answers";
  EXPECT_EQ(IdOf(tree.Selected), "root");
  EXPECT_TRUE(events.Take().empty());
}

TEST_F(NTreeControlInputTest, OpenOnClickOpensThePathAndClosesTheOtherBranches) {
  NTreeControl& tree = MakeTree(R"(<treecontrol><item text="root">
    <item text="a"><item text="a1"/></item>
    <item text="b" open="0"><item text="b1"><item text="b11"/></item></item></item></treecontrol>)");
  tree.OpenOnClick = true;
  // Closed by hand so that b11 would appear as a row if the click opened more than the path to b.
  Item(tree, "b1").Flags &= ~NTreeItemFlags::kOpen;
  // Row 3 is b, after root, a and a1. The click selects it, opens it and closes a, which is not on
  // its path.
  Press(tree, 3, CaptionX(tree, 3));
  EXPECT_EQ(IdOf(tree.Selected), "b");
  EXPECT_EQ(RowIds(tree), (Ids{"root", "a", "b", "b1"}));
  EXPECT_FALSE(IsOpen(Item(tree, "a")) || IsOpen(Item(tree, "b1")));
  tree.CloseOthersOnClick = false;
  // Now a opens again while b keeps its rows.
  Press(tree, 1, CaptionX(tree, 1));
  EXPECT_EQ(RowIds(tree), (Ids{"root", "a", "a1", "b", "b1"}));
}

TEST_F(NTreeControlInputTest, TheWheelScrollsOnlyWithoutModifiers) {
  NTreeControl& tree = MakeTree(kEightRows);
  for (uint8_t modifiers : {kModifierShift, kModifierControl, kModifierAlt}) {
    NInputEvent wheel = Mouse(Types::kWheel, At(tree, 1, 30), modifiers);
    // A negative value scrolls down. From position 0 a scroll up could not move, so a modifier
    // that was ignored would go unnoticed.
    wheel.value = -120;
    Send(tree, wheel);
    // The conversion makes a failure print the modifier as a number and not as a character.
    EXPECT_EQ(tree.ScrollBar->Position, 0) << int{modifiers};
  }
  NInputEvent wheel = Mouse(Types::kWheel, At(tree, 1, 30));
  wheel.value = -120;
  EXPECT_EQ(Send(tree, wheel), 1);
  EXPECT_GT(tree.ScrollBar->Position, 0);
}

TEST_F(NTreeControlInputTest, TheHandShowsOverCheckBoxesAndExpanders) {
  NTreeControl& tree = MakeTree(kEightRows);
  NCursor* custom = nullptr;
  const auto shape = [&](int32_t row, int32_t x) {
    // The cursor is asked for in the control's own coordinates, so TotalPos is not added here as
    // it is for mouse events.
    return tree.GetCursorShape({x, tree.ClientRect.Top + row * kRow + kRow / 2}, custom);
  };
  EXPECT_EQ(shape(1, ExpanderX(tree, 1)), NTreeControl::kCursorHand);
  EXPECT_EQ(shape(4, CheckBoxX(tree, 4)), NTreeControl::kCursorHand);
  EXPECT_NE(shape(1, CheckBoxX(tree, 1)), NTreeControl::kCursorHand) << "a has no check box";
  EXPECT_NE(shape(4, ExpanderX(tree, 4)), NTreeControl::kCursorHand) << "b is a leaf";
  EXPECT_NE(shape(4, CaptionX(tree, 4)), NTreeControl::kCursorHand);
}

TEST_F(NTreeControlInputTest, WithoutARootEveryEventIsTheBases) {
  NControl& window = MakeWindow();
  NTreeControl tree(&window, NString("Tree"));
  tree.Size = {100, 60};
  // Set by hand because no layout runs for this tree.
  tree.ClientRect = {0, 0, 99, 59};
  for (int32_t type : {Types::kKeyDown, Types::kKeyUp, Types::kLeftDown, Types::kWheel}) {
    NInputEvent event = Key(type, kKeyDown);
    // Puts the event inside the client area, so that the missing root and not a miss is why the
    // tree leaves it alone.
    event.x = tree.TotalPos.X + 5, event.y = tree.TotalPos.Y + 5;
    Send(tree, event);
  }
  EXPECT_EQ(tree.Selected, nullptr);
  EXPECT_TRUE(tree.Rows.empty());
}

} // namespace
