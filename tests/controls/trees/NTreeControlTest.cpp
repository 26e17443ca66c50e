// The tree control's construction, its items read from "treecontrol"
// elements, the rows it lists, opening, checks, scrolling and its help.

#include <gtest/gtest.h>

#include "tests/controls/TreeControlFixture.h"
#include "controls/standard/NStandardControlCreators.h"
#include "controls/trees/NTreeControlState.h"
#include "core/containers/NException.h"

namespace {

using NTreeControlTest = TreeControlTest;
using Ids = std::vector<std::string>;

// Two top-level items under the root, the second closed with two children.
constexpr char kTwoBranches[] = R"(<treecontrol><item text="root">
  <item text="a"/>
  <item text="b" open="0"><item text="b1"/><item text="b2"/></item>
  <item text="c"/>
</item></treecontrol>)";

TEST_F(NTreeControlTest, ANewTreeHasNoRootAndTheDefaultsOfTheStyle) {
  // The tree is built by hand rather than by MakeTree, so no description has been read yet and the
  // members still hold what the constructor gave them.
  NControl& window = MakeWindow();
  NTreeControl tree(&window, NString("Tree"));
  EXPECT_EQ(tree.Root, nullptr);
  EXPECT_EQ(tree.FixedItemHeight, kRow) << "style metric 10, unscaled";
  EXPECT_EQ(tree.StyleElement, NTreeControl::kElementControl);
  EXPECT_FALSE(tree.TextEffect);
  EXPECT_TRUE(tree.OwnsRoot && tree.ShowRoot && !tree.OpenOnClick && tree.CloseOthersOnClick);
  EXPECT_EQ(Text(tree.ScrollBar->Name), "VScrollBar");
  // Rows as high as the largest of the font, "itemheight" and the metric.
  for (const auto& [itemHeight, row] : {std::pair{0, kRow}, {10, kRow}, {30, 30}}) {
    tree.FixedItemHeight = itemHeight;
    // The -1 in both shows that GetExtraSize sets them itself. The same call brings RowHeight up
    // to date with FixedItemHeight: 10 stays below kRow and changes nothing, while 30 wins and
    // makes y 60.
    int32_t x = -1, y = -1;
    tree.GetExtraSize(x, y);
    EXPECT_EQ(tree.RowHeight, row) << itemHeight;
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 2 * row) << "two rows at least";
  }
  EXPECT_EQ(tree.CheckBoxSize, kCheckBox);
  NTreeItem& root = tree.NewRoot();
  EXPECT_EQ(root.Flags, NTreeItemFlags::kNew);
  EXPECT_EQ(root.Depth, 0);
  EXPECT_EQ(root.GetId(), NString());
}

TEST_F(NTreeControlTest, ReadsItemsWithTheirFlagsAndLinks) {
  NTreeControl& tree = MakeTree(R"(<treecontrol showroot="0" checkboxes="1"><item text="root">
    <item text="a" check="6" enabled="0"/>
    <item text="b" open="0" hascheckbox="0"><item text="b1"/><item text="b2" check="1"/></item>
  </item></treecontrol>)");
  EXPECT_FALSE(tree.ShowRoot);
  EXPECT_TRUE(tree.ItemCheckBoxes);
  ASSERT_EQ(tree.Root->Children.Count(), 2);
  NTreeItem& a = Item(tree, "a");
  NTreeItem& b = Item(tree, "b");
  NTreeItem& b2 = Item(tree, "b2");
  // 6 is binary 110, so its low two bits give 2. kEnabled is gone because of enabled="0", while
  // the open and check box flags stay as a new item has them.
  EXPECT_EQ(a.Flags, NTreeItemFlags::kOpen | NTreeItemFlags::kHasCheckBox | 2)
      << "check keeps its low two bits";
  EXPECT_EQ(b.Flags, NTreeItemFlags::kEnabled);
  // b2 states only its check, so everything else in its flags comes from kNew.
  EXPECT_EQ(b2.Flags, NTreeItemFlags::kNew | 1);
  EXPECT_EQ(a.Parent, tree.Root);
  EXPECT_TRUE(a.Previous == nullptr && a.Next == &b && b.Previous == &a && b.Next == nullptr);
  // Depth counts from 0 at the root, hidden or not: b is 1 and b2 is 2.
  EXPECT_TRUE(b2.Parent == &b && b2.Depth == 2 && b2.Previous == b.Children[0]);
  EXPECT_EQ(RowIds(tree), (Ids{"a", "b"})) << "a hidden root is no row";
  EXPECT_EQ(IdOf(tree.Selected), "a") << "nothing selected: the first row";
}

TEST_F(NTreeControlTest, AnElementWithoutItemsGetsAnEmptyRootAndAnEmptyItemElement) {
  NTreeControl& tree = MakeTree("<treecontrol/>");
  ASSERT_NE(tree.Root, nullptr);
  EXPECT_EQ(tree.Root->Children.Count(), 0);
  EXPECT_EQ(tree.Root->GetId(), NString());
  EXPECT_EQ(RowIds(tree), Ids{""});
  // Reading changes the description too: the element that came without items now has an "item"
  // child of its own, with no attributes.
  const NXmlElement* added = element.FindSubItem(NString("item"));
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->GetAttributes().Count(), 0);
}

TEST_F(NTreeControlTest, OnlyTheFirstTopLevelItemBecomesTheRoot) {
  NTreeControl& tree = MakeTree(R"(<treecontrol><item text="first"><item text="x"/></item>
    <item text="second"/></treecontrol>)");
  EXPECT_EQ(RowIds(tree), (Ids{"first", "x"}));
}

TEST_F(NTreeControlTest, TheLastSelectedItemInDocumentOrderBecomesCurrentAndVisible) {
  struct Case {
    const char* items;
    const char* current;
  };
  // In the second case a1 follows its parent in document order, and selected="2" counts as
  // selected. The third selects an item below a closed one. In the last, selected="0" does not
  // count, so the first row becomes current.
  const Case cases[] = {
      {R"(<item text="a" selected="1"/><item text="b" selected="1"/>)", "b"},
      {R"(<item text="a" selected="1"><item text="a1" selected="2"/></item><item text="b"/>)", "a1"},
      {R"(<item text="a" open="0"><item text="a1" selected="1"/></item>)", "a1"},
      {R"(<item text="a" selected="0"/><item text="b"/>)", "root"},
  };
  for (const Case& c : cases) {
    NTreeControl& tree =
        MakeTree(std::string(R"(<treecontrol><item text="root">)") + c.items + "</item></treecontrol>");
    EXPECT_EQ(IdOf(tree.Selected), c.current) << c.items;
    // An item has a row only while all its ancestors are open, so for a1 in the third case this
    // fails unless a was opened against its own open="0".
    EXPECT_GE(tree.FindRow(tree.Selected), 0) << "its ancestors opened: " << c.items;
  }
}

TEST_F(NTreeControlTest, OpenOnTheElementOpensEverythingOrClosesTheRootsChildren) {
  const char* const items = R"(<item text="root"><item text="a" open="0"><item text="a1" open="0">
    <item text="a11"/></item></item><item text="b"><item text="b1"/></item></item>)";
  // open="1" on the element overrides the open="0" of a and a1.
  NTreeControl& opened = MakeTree(std::string(R"(<treecontrol open="1">)") + items + "</treecontrol>");
  EXPECT_EQ(RowIds(opened), (Ids{"root", "a", "a1", "a11", "b", "b1"}));
  // open="0" reaches just the root's direct children: the root stays open, a and b close, and
  // deeper items keep the flag they were read with, closed for a1 and open for b1.
  NTreeControl& closed = MakeTree(std::string(R"(<treecontrol open="0">)") + items + "</treecontrol>");
  EXPECT_EQ(RowIds(closed), (Ids{"root", "a", "b"}));
  EXPECT_TRUE(IsOpen(*closed.Root));
  EXPECT_FALSE(IsOpen(Item(closed, "a1")));
  closed.ToggleOpen(&Item(closed, "b"));
  EXPECT_EQ(RowIds(closed), (Ids{"root", "a", "b", "b1"})) << "b1 kept its own flag";
}

// Items nested to depth elements below "treecontrol".
std::string Nested(int32_t depth) {
  std::string xml = "<treecontrol>";
  for (int32_t i = 0; i < depth; ++i) xml += "<item text=\"n\">";
  for (int32_t i = 0; i < depth; ++i) xml += "</item>";
  return xml + "</treecontrol>";
}

// The "treecontrol" element counts as a level itself, so 255 nested items make 256 levels and are
// accepted, while 256 items make 257 and throw.
TEST_F(NTreeControlTest, DescriptionsNestAtMost256Deep) {
  NTreeControl& deepest = MakeTree(Nested(255));
  EXPECT_EQ(deepest.GetRowCount(), 255);
  NControl& window = MakeWindow();
  NTreeControl tree(&window, NString("Tree"));
  NXmlElement deeper;
  // Parsing stays outside the try block, so the exception caught below can come only from the
  // tree's own reading.
  ParseDescription(deeper, Nested(256));
  try {
    tree.ReadItemTree(deeper);
    FAIL() << "no exception";
  } catch (const NException& e) {
    EXPECT_EQ(Text(e.GetMessage()), "GUI description nested too deeply.");
  }
  // The failed read still leaves a root, now without children, and not a half-built branch.
  EXPECT_EQ(tree.Root->Children.Count(), 0) << "the items read so far are gone";
}

TEST_F(NTreeControlTest, TheTreeControlElementMakesAnOwningTree) {
  // The creators go in before ReadAttributes, which makes the window's child control from the
  // "treecontrol" element.
  InstallStandardControlCreators();
  NControl& window = MakeWindow();
  ParseDescription(element, std::string("<window>") + kTwoBranches + "</window>");
  window.ReadAttributes(element);
  ASSERT_EQ(window.Children.size(), 1u);
  // Children holds plain controls, so the cast also checks the kind that was made: it gives null
  // for another one, and the assertion then stops the test before the pointer is used.
  auto* tree = dynamic_cast<NTreeControl*>(window.Children.back());
  ASSERT_NE(tree, nullptr);
  EXPECT_TRUE(tree->OwnsRoot);
  EXPECT_EQ(RowIds(*tree), (Ids{"root", "a", "b", "c"}));
}

// -- Rows ------------------------------------------------------------------------------

TEST_F(NTreeControlTest, AHiddenRootListsEveryChild) {
  NTreeControl& tree = MakeTree(kTwoBranches);
  tree.ShowRoot = false;
  // ShowRoot is set as a bare field, so Refresh is called to list the rows again.
  tree.Refresh();
  EXPECT_EQ(RowIds(tree), (Ids{"a", "b", "c"}));
  // The null item stands for the whole tree, so b opens as well and adds its two rows.
  tree.SetOpenAll(nullptr, true, true);
  EXPECT_EQ(RowIds(tree), (Ids{"a", "b", "b1", "b2", "c"}));
}

TEST_F(NTreeControlTest, ARebuildKeepsAVisibleSelectionWithoutScrollingAndReplacesALostOne) {
  NTreeControl& tree = MakeTree(R"(<treecontrol><item text="root">
    <item text="a"><item text="a1"/><item text="a2"/><item text="a3"/></item>
    <item text="b"/><item text="c"/><item text="d"/><item text="e"/></item></treecontrol>)");
  // The positions below are worked out with this page height, so the test stops here if the
  // fixture's layout gives another one.
  ASSERT_EQ(tree.ScrollBar->PageSize, 64);
  tree.SelectRow(7, false);
  EXPECT_EQ(IdOf(tree.Selected), "d");
  // d is row 7, so its lower edge lies at 8 * kRow. The view scrolls just far enough to put that
  // edge at the bottom of the page.
  EXPECT_EQ(tree.ScrollBar->Position, 8 * kRow - 64);
  tree.ScrollBar->SetPosition(0, false);
  tree.Refresh();
  EXPECT_EQ(IdOf(tree.Selected), "d");
  EXPECT_EQ(tree.ScrollBar->Position, 0) << "a kept selection does not pull the view";

  tree.SelectRow(2, false);
  tree.ScrollBar->SetPosition(5 * kRow, false);
  // The flag is cleared directly because ToggleOpen would move the selection to a. This way
  // Refresh meets a selected item, a1, that no longer has a row.
  Item(tree, "a").Flags &= ~NTreeItemFlags::kOpen;
  tree.Refresh();
  EXPECT_EQ(IdOf(tree.Selected), "root") << "the lost a1 gives way to the first row";
  EXPECT_EQ(tree.ScrollBar->Position, 0);
  // Neither SelectRow called with false nor the replacement made by Refresh posts an event.
  EXPECT_TRUE(events.Take().empty());
}

TEST_F(NTreeControlTest, ClosingAnItemAboveTheSelectionSelectsItAndEveryToggleTellsOfTheSelection) {
  NTreeControl& tree = MakeTree(kTwoBranches);
  NTreeItem& b = Item(tree, "b");
  tree.ToggleOpen(&b);
  EXPECT_EQ(RowIds(tree), (Ids{"root", "a", "b", "b1", "b2", "c"}));
  EXPECT_EQ(events.Take(), (Ids{"open b", "selection"}));
  // Row 4 is b2, a child of b, so closing b takes away the selected row and the selection moves up
  // to b.
  tree.SelectRow(4, false);
  tree.ToggleOpen(&b);
  EXPECT_EQ(IdOf(tree.Selected), "b");
  EXPECT_EQ(events.Take(), (Ids{"open b", "selection"}));
  tree.ToggleOpen(&Item(tree, "a"));
  EXPECT_TRUE(events.Take().empty()) << "an item without children does not toggle";
}

TEST_F(NTreeControlTest, ChecksToggleOnlyEnabledItemsAndNeverPropagate) {
  NTreeControl& tree = MakeTree(R"(<treecontrol checkboxes="1"><item text="root">
    <item text="two" check="2"><item text="child" check="1"/></item>
    <item text="three" check="3"/><item text="off" enabled="0"/></item></treecontrol>)");
  struct Case {
    const char* id;
    int32_t after;
    bool posts;
  };
  // A toggle turns 0 into 1 and any other state into 0, so both 2 and 3 end at 0. The disabled
  // item keeps its 0 and posts nothing.
  const Case cases[] = {{"root", 1, true}, {"two", 0, true}, {"three", 0, true}, {"off", 0, false}};
  for (const Case& c : cases) {
    tree.ToggleCheck(&Item(tree, c.id));
    EXPECT_EQ(Check(Item(tree, c.id)), c.after) << c.id;
    EXPECT_EQ(events.Take(), c.posts ? Ids{std::string("check ") + c.id} : Ids{}) << c.id;
  }
  // The child lies under "two", which went from 2 to 0 without touching it.
  EXPECT_EQ(Check(Item(tree, "child")), 1);
}

TEST_F(NTreeControlTest, ScrollingBeforeTheRowsAreMeasuredWaitsForThem) {
  NControl& window = MakeWindow({120, 60});
  auto& tree = *new NTreeControl(&window, NString("Tree"));
  ParseDescription(element, kTwoBranches);
  tree.ReadItemTree(element);
  // A row height of 0 stands for rows not measured yet. No position can be worked out from it, so
  // ScrollToItem keeps the item in PendingScrollItem until Layout has measured the rows.
  tree.RowHeight = 0;
  tree.Selected = &Item(tree, "c");
  tree.ScrollToItem(tree.Selected);
  EXPECT_EQ(IdOf(tree.PendingScrollItem), "c");
  tree.Size = {120, 20};
  Layout(window);
  EXPECT_EQ(tree.PendingScrollItem, nullptr);
  // b is closed, so c is row 3: its top is at 3 * kRow and its lower edge, one row further, meets
  // the bottom of the page.
  EXPECT_EQ(tree.ScrollBar->Position, 3 * kRow + kRow - tree.ScrollBar->PageSize);
}

TEST_F(NTreeControlTest, SettingARootReplacesAndDeletesTheOwnedTree) {
  NTreeControl& tree = MakeTree(kTwoBranches);
  // This leaves Selected pointing into the old tree, which NewRoot is about to delete.
  tree.SelectRow(2, false);
  NTreeItem& root = tree.NewRoot();
  root.AddChild().Caption.SetText(NString("x"));
  EXPECT_EQ(tree.Selected, &root) << "rebuilt: the first row";
  // The child was added after NewRoot had rebuilt the rows, so they are listed again before they
  // are compared.
  tree.Refresh();
  EXPECT_EQ(RowIds(tree), (Ids{"", "x"}));
  // Setting the root that is already owned must not delete it, or both Root and the local
  // reference would dangle.
  tree.SetRoot(tree.Root);
  EXPECT_EQ(tree.Root, &root);
}

// An item whose two children are made when it is listed and dropped when
// it closes; listings counts the listings of every item.
struct LazyItem {
  NCaptionHandle GetCaption(uint8_t) const { return NCaptionHandle(NString(), 0); }
  NString GetId() const { return NString(); }
  // The root and its children can open; items at depth 2 are leaves, which ends the growth.
  bool CanOpen() const { return Depth < 2; }
  void EnsureListed() {
    // Without the Listed check every further call would append two more children.
    if (Listed || !CanOpen()) return;
    Listed = true;
    ++*listings;
    // The counter's address is handed down, so all levels add to the same number.
    for (int32_t i = 0; i < 2; ++i) Children.Append(new LazyItem{.listings = listings}, this);
  }
  void ForgetChildren() {
    Children.Clear(false, true);
    // Cleared so that the next opening makes the children anew.
    Listed = false;
  }

  // The fields from here to Flags carry the same names as those of NTreeItem, because the control
  // and list templates reach them by name.
  LazyItem* Parent = nullptr;
  LazyItem* Next = nullptr;
  LazyItem* Previous = nullptr;
  int32_t Depth = 0;
  NTreeItemListT<LazyItem> Children{};
  // kOpen is left out, so an item starts closed and has to be toggled before its children are
  // rows.
  uint8_t Flags = NTreeItemFlags::kEnabled;
  bool Listed = false;
  int32_t* listings = nullptr;
};

TEST_F(NTreeControlTest, ClosingALazyItemLeavesNothingPointingAtTheChildrenItDrops) {
  NControl& window = MakeWindow({120, 60});
  NTreeControlT<LazyItem> tree(&window, NString("Lazy"));
  tree.Size = {100, 48};
  tree.ClientRect = {0, 0, 99, 47};
  int32_t listings = 0;
  auto* root = new LazyItem{.listings = &listings};
  tree.SetRoot(root);
  tree.ToggleOpen(root);
  tree.ToggleOpen(root->Children[0]);
  // The root, its two children and the two children of the first make 1 + 2 + 2 rows. The second
  // child was never opened, so only two listings are counted.
  EXPECT_EQ(tree.GetRowCount(), 5);
  EXPECT_EQ(listings, 2);
  // Row 2 is the first grandchild and row 4 the root's second child. Closing the root drops both,
  // so the selection and the pending scroll must let go of them.
  tree.SelectRow(2, false);
  tree.PendingScrollItem = tree.GetRow(4);
  tree.ToggleOpen(root);
  EXPECT_EQ(tree.Selected, root);
  EXPECT_EQ(tree.PendingScrollItem, nullptr);
  EXPECT_EQ(root->Children.Count(), 0);
  EXPECT_EQ(tree.GetRowCount(), 1);
  // Runs the events the toggles left in the queue while the tree still exists.
  NEventQueue::ProcessQueue().ExecutePending();
}

TEST_F(NTreeControlTest, HelpNamesTheTreeAndItsKeys) {
  NTreeControl& tree = MakeTree(kTwoBranches);
  NXmlElement help;
  tree.ExportHelp(help);
  EXPECT_EQ(Text(help.GetAttributeText("controlname", NString())), "Tree-control");
  Ids lines;
  NXmlSubItemIterator it;
  for (it.Begin(help, NString("controlitem")); it.Next();)
    lines.push_back(Text(it.Current()->GetValue().ToString()));
  // Asserted rather than expected, since the lines below index into the vector.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[2], "<control>Enter</control> opens/closes the selected item.");
  EXPECT_EQ(lines[1], "<control>Mouse-wheel</control>, <control>Up</control> and "
                      "<control>Down</control> arrow keys, <control>Page Up</control> and "
                      "<control> Page Down</control> move the selection.");
}

} // namespace
