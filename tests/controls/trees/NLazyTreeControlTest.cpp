// The tree over lazily listed items, on a fake disk of folders that counts
// how often each folder is listed: listing on demand, releasing on close,
// the leaf test, and the stored state that lists only what it must.

#include <gtest/gtest.h>

#include <map>

#include "tests/controls/TreeControlFixture.h"
#include "controls/trees/NLazyTreeControl.h"
#include "io/XmlTestSupport.h"
#include "markup/MarkupDrawer.h"

namespace {

using Ids = std::vector<std::string>;

// Folders by path ("" the top, "a/b" below "a"), the listings of each and
// the items alive.
struct FakeDisk {
  std::map<std::string, Ids> folders;
  std::map<std::string, int> listings;
  int alive = 0;
};

class FakeFolder : public NLazyTreeItem {
public:
  // Counting in the constructor and destructor lets the tests see when the tree really deletes
  // items, not just when it drops them from its rows.
  FakeFolder(FakeDisk& disk, std::string path, const std::string& name)
      : NLazyTreeItem(NString::FromAnsi(name.c_str())), mDisk(disk), mPath(std::move(path)) {
    ++mDisk.alive;
  }
  ~FakeFolder() override { --mDisk.alive; }

  void Expand() override {
    // Counted before the loop, so that listing a folder without children counts too.
    ++mDisk.listings[mPath];
    // A path without an entry, such as "a/a2", gets an empty one from operator[] and so has no
    // children. Below the top the name alone is the path, without a leading slash, which keeps
    // keys such as "a/a1" matching.
    for (const std::string& name : mDisk.folders[mPath])
      AddChild(new FakeFolder(mDisk, mPath.empty() ? name : mPath + "/" + name, name));
  }
  NCaptionHandle GetCaption(uint8_t) const override { return NCaptionHandle(Name, 0); }

private:
  FakeDisk& mDisk;
  std::string mPath;
};

class NLazyTreeControlTest : public TreeControlTest {
protected:
  void SetUp() override {
    TreeControlTest::SetUp();
    // "empty" has no entry of its own: it is listed by the top but lists nothing itself.
    disk.folders = {{"", {"a", "b", "empty"}}, {"a", {"a1", "a2"}}, {"a/a1", {"deep"}},
                    {"b", {"b1"}}};
  }

  // A tree with a hidden root over the fake disk, laid out.
  NLazyTreeControl& MakeLazyTree(bool checks = false) {
    NControl& window = MakeWindow({180, 120});
    auto& tree = *new NLazyTreeControl(&window, NString("Tree"));
    // Set before the root is handed over, so that the rows start with the root's children.
    tree.ShowRoot = false;
    tree.ItemCheckBoxes = checks;
    tree.Size = {160, 100};
    tree.SetRoot(new FakeFolder(disk, "", "top"));
    Layout(window);
    return tree;
  }
  static Ids RowIds(const NLazyTreeControl& tree) {
    Ids ids;
    for (const NLazyTreeItem* item : tree.Rows) ids.push_back(Text(item->Name));
    return ids;
  }
  // The reference holds until the folder around the item closes, since that deletes the item. For
  // an unknown name the test fails but gets the root back, which spares the callers a null check.
  static NLazyTreeItem& Row(NLazyTreeControl& tree, const std::string& name) {
    for (NLazyTreeItem* item : tree.Rows)
      if (Text(item->Name) == name) return *item;
    ADD_FAILURE() << name << " is no row";
    return *tree.Root;
  }
  static std::string Saved(NLazyTreeControl& tree) {
    NXmlElement state(NString("Tree"));
    tree.SaveWindowState(state);
    // The scroll bar stores its own element, which would tie the expected strings to the layout.
    state.RemoveSubItems(NString("VScrollBar"));
    return DumpTree(state);
  }
  static void Load(NLazyTreeControl& tree, const std::string& xml) {
    NXmlElement state;
    ParseDescription(state, xml);
    tree.LoadWindowState(state);
  }
  // The middle of row index's expander cell, in window coordinates.
  static NPoint ExpanderAt(const NLazyTreeControl& tree, int32_t index) {
    // Levels count from the hidden root, so the top rows have level 1 and one is taken off to
    // start them at the margin. Holds for a tree that is not scrolled: with rows 16 high, row 2 is
    // hit 40 below the top of the client area.
    const int32_t x = tree.ClientRect.Left + tree.LeftMargin +
                      (tree.GetLevel(*tree.GetRow(index)) - 1) * tree.Indent + tree.Indent / 2;
    return {tree.TotalPos.X + x, tree.TotalPos.Y + tree.ClientRect.Top + index * kRow + kRow / 2};
  }
  // The listings per folder so far.
  std::map<std::string, int> Listings() const { return disk.listings; }

  FakeDisk disk;
};

TEST_F(NLazyTreeControlTest, FoldersAreListedWhenOpenedAndReleasedWhenClosed) {
  NLazyTreeControl& tree = MakeLazyTree();
  EXPECT_EQ(RowIds(tree), (Ids{"a", "b", "empty"}));
  EXPECT_EQ(Listings(), (std::map<std::string, int>{{"", 1}}))
      << "only the hidden root is listed to show its rows";

  tree.ToggleOpen(&Row(tree, "a"));
  EXPECT_EQ(RowIds(tree), (Ids{"a", "a1", "a2", "b", "empty"}));
  EXPECT_EQ(disk.listings["a"], 1);
  tree.Selected = &Row(tree, "a2");
  const int aliveOpen = disk.alive;

  // a2 is selected and about to be deleted, so the tree has to move the selection to a or be left
  // with a dangling pointer.
  tree.ToggleOpen(&Row(tree, "a"));
  EXPECT_EQ(RowIds(tree), (Ids{"a", "b", "empty"}));
  EXPECT_EQ(Text(tree.Selected->Name), "a") << "the selection moves out of the closed folder";
  EXPECT_FALSE(Row(tree, "a").Listed);
  EXPECT_LT(disk.alive, aliveOpen) << "its children are released";

  // Changing the disk while a is closed tells a fresh listing from kept children, which would
  // still be two.
  disk.folders["a"].push_back("new");
  tree.ToggleOpen(&Row(tree, "a"));
  EXPECT_EQ(RowIds(tree), (Ids{"a", "a1", "a2", "new", "b", "empty"})) << "listed afresh";
  EXPECT_EQ(disk.listings["a"], 2);
}

// The default leaf test lists a folder once to see whether it has any.
TEST_F(NLazyTreeControlTest, AFolderWithoutSubFoldersHasNoExpanderAndDoesNotOpen) {
  NLazyTreeControl& tree = MakeLazyTree();
  MarkupDrawer drawer;
  // Wide enough that no row is skipped, because painting a row is what asks whether its folder is
  // a leaf.
  drawer.clip = {0, 0, 999, 999};
  tree.Paint(drawer);
  EXPECT_EQ(disk.listings["empty"], 1);
  size_t boxes = 0;
  // Matching at position 0 keeps FillRectangle calls out of the count.
  for (const std::string& call : drawer.Drawn()) boxes += call.rfind("Rectangle ", 0) == 0;
  EXPECT_EQ(boxes, 2u) << "expanders of a and b only";

  NLazyTreeItem& empty = Row(tree, "empty");
  tree.Selected = &empty;
  for (int32_t key : {kKeyEnter, kKeySpace}) {
    NInputEvent press = Key(NInputEvent::kKeyDown, key);
    tree.OnMouse(press);
  }
  EXPECT_FALSE(empty.Flags & NTreeItemFlags::kOpen);
  // Moves the selection away first, so that the click has something to change.
  tree.Selected = &Row(tree, "a");
  // Row 2 is "empty". Without an expander there, the click falls through to the row itself.
  NInputEvent click = Mouse(NInputEvent::kLeftDown, ExpanderAt(tree, 2));
  tree.OnMouse(click);
  EXPECT_FALSE(empty.Flags & NTreeItemFlags::kOpen);
  EXPECT_EQ(tree.Selected, &empty) << "the click selects the row";
  EXPECT_EQ(RowIds(tree), (Ids{"a", "b", "empty"}));
  // Still 1 after painting, two keys and a click: the answer of the leaf test is remembered and
  // the folder is not listed again.
  EXPECT_EQ(disk.listings["empty"], 1);
}

TEST_F(NLazyTreeControlTest, StoringListsNothingBelowFoldersNeverListed) {
  NLazyTreeControl& tree = MakeLazyTree(true);
  // A check state of 2 is written as check=1, just like the state 1 given to a2 further down.
  Row(tree, "b").Flags |= 2;
  // A copy, so that listings made by saving would show up as a difference.
  const auto before = Listings();
  EXPECT_EQ(Saved(tree), "Tree[open=1]{selected{item[id=a]},item[id=b check=1]}")
      << "the visible level's checks only";
  EXPECT_EQ(Listings(), before);

  tree.ToggleOpen(&Row(tree, "a"));
  Row(tree, "a2").Flags |= 1;
  tree.ToggleOpen(&Row(tree, "a1"));
  tree.Selected = &Row(tree, "deep");
  // The selection is stored as its path from the top: a, a1, deep. Items that are closed and
  // unchecked, such as deep and empty, get no entry in the tree part.
  EXPECT_EQ(Saved(tree),
            "Tree[open=1]{selected{item[id=a],item[id=a1],item[id=deep]},"
            "item[id=a open=1]{item[id=a1 open=1],item[id=a2 check=1]},item[id=b check=1]}");
}

TEST_F(NLazyTreeControlTest, LoadingOpensWhatWasOpenAndIgnoresFoldersThatAreGone) {
  NLazyTreeControl& tree = MakeLazyTree(true);
  // Opened first so that loading has a folder to close.
  tree.ToggleOpen(&Row(tree, "b"));
  // "A" has to find the folder a, so ids match without regard to case. "gone" and "missing" match
  // nothing and are passed over.
  Load(tree, R"(<Tree open="1">
    <item id="A" open="1"><item id="a1" open="1" check="2"/><item id="gone" open="1"/></item>
    <item id="b" check="1"/><item id="missing" check="1"/>
    <selected><item id="a"/><item id="a1"/><item id="deep"/></selected>
  </Tree>)");
  EXPECT_EQ(RowIds(tree), (Ids{"a", "a1", "deep", "a2", "b", "empty"}));
  EXPECT_EQ(Text(tree.Selected->Name), "deep");
  EXPECT_EQ(Row(tree, "a1").Flags & NTreeItemFlags::kCheckMask, 2);
  EXPECT_EQ(Row(tree, "b").Flags & NTreeItemFlags::kCheckMask, 1);
  EXPECT_FALSE(Row(tree, "b").Listed) << "b is stored closed: its children are released";
  // The one listing comes from opening b above. Restoring its check mark needs no second one.
  EXPECT_EQ(disk.listings["b"], 1);
}

TEST_F(NLazyTreeControlTest, StateBelowAFolderIsLostOnceItCloses) {
  NLazyTreeControl& tree = MakeLazyTree(true);
  tree.ToggleOpen(&Row(tree, "a"));
  Row(tree, "a2").Flags |= 1;
  tree.ToggleOpen(&Row(tree, "a"));
  // The check mark lived on the a2 item, which was deleted when a closed, so nothing of it is left
  // to store.
  EXPECT_EQ(Saved(tree), "Tree[open=1]{selected{item[id=a]}}");
}

// The path to the selection is listed again after the root's children were
// closed and released.
TEST_F(NLazyTreeControlTest, OpenOnClickReopensOnlyThePathToTheSelection) {
  NLazyTreeControl& tree = MakeLazyTree();
  tree.ToggleOpen(&Row(tree, "a"));
  tree.ToggleOpen(&Row(tree, "a1"));
  tree.ToggleOpen(&Row(tree, "b"));
  tree.Selected = &Row(tree, "deep");
  NXmlElement state(NString("Tree"));
  tree.SaveWindowState(state);
  // Switched on after saving, so the state lists b as open and loading has to decide against it.
  tree.OpenOnClick = true;
  tree.LoadWindowState(state);
  EXPECT_EQ(RowIds(tree), (Ids{"a", "a1", "deep", "a2", "b", "empty"}));
  EXPECT_EQ(Text(tree.Selected->Name), "deep");
  EXPECT_FALSE(Row(tree, "b").Listed);
}

// A root taken from inside another folder: its ancestors close but keep
// their children, the root among them.
TEST_F(NLazyTreeControlTest, OpenOnClickClosesTheRootsAncestorsWithoutReleasingTheRoot) {
  // Lives on the stack and owns the tree's root, hence OwnsRoot is false below. Declared before
  // the tree, it is also destroyed after it.
  FakeFolder outer(disk, "", "top");
  outer.Flags |= NTreeItemFlags::kOpen;
  outer.EnsureListed();
  NControl& window = MakeWindow();
  NLazyTreeControl tree(&window, NString("Tree"));
  tree.OwnsRoot = false;
  tree.OpenOnClick = true;
  tree.SetRoot(outer.Children[0]);
  Load(tree, R"(<Tree open="1"><item id="a1" open="1"/></Tree>)");
  EXPECT_EQ(outer.Children.Count(), 3);
  EXPECT_EQ(tree.Root, outer.Children[0]);
  EXPECT_FALSE(outer.Flags & NTreeItemFlags::kOpen);
  // a1 is stored as open but lies on no path to a stored selection, so it stays closed.
  EXPECT_FALSE(tree.Root->Children[0]->Flags & NTreeItemFlags::kOpen);
}

TEST_F(NLazyTreeControlTest, TheTreeDeletesItsItemsWithIt) {
  {
    NControl& window = MakeWindow();
    NLazyTreeControl tree(&window, NString("Tree"));
    tree.SetRoot(new FakeFolder(disk, "", "top"));
    tree.ToggleOpen(tree.Root);
    tree.ToggleOpen(tree.Root->Children[0]);
    // The root with a, b and empty makes four, so more than that shows a second level was listed
    // and has to be deleted as well.
    EXPECT_GT(disk.alive, 4);
  }
  EXPECT_EQ(disk.alive, 0);
}

} // namespace
