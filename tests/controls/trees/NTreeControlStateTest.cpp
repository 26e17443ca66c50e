// The tree's stored state: open items, check states and the selection path
// written into the window-state element and read back into a rebuilt tree.

#include <gtest/gtest.h>

#include "tests/controls/TreeControlFixture.h"
#include "io/XmlTestSupport.h"

namespace {

using Ids = std::vector<std::string>;

// A hidden root; b open with an open b1, c closed, and an unnamed item
// holding "under".
constexpr char kTree[] = R"(<treecontrol showroot="0" checkboxes="1"><item text="root">
  <item text="a" open="0"/>
  <item text="b"><item text="b1"><item text="deep"/></item><item text="b2"/></item>
  <item text="c" open="0"><item text="c1"/></item>
  <item><item text="under"/></item>
</item></treecontrol>)";

class NTreeControlStateTest : public TreeControlTest {
protected:
  // What the tree writes into a fresh state element, its scroll bar's
  // state left out.
  static std::string Saved(NTreeControl& tree) {
    NXmlElement state(NString("Tree"));
    tree.SaveWindowState(state);
    state.RemoveSubItems(NString("VScrollBar"));
    return DumpTree(state);
  }
  static void Load(NTreeControl& tree, const std::string& xml) {
    NXmlElement state;
    ParseDescription(state, xml);
    tree.LoadWindowState(state);
  }
  // Every item closed and unchecked, as a freshly read tree before a load.
  void Scramble(NTreeControl& tree) {
    tree.SetOpenAll(nullptr, true, true);
    tree.SelectRow(tree.GetRowCount() - 1, false);
    events.Take();
  }
};

TEST_F(NTreeControlStateTest, OpenItemsChecksAndTheSelectionSurviveARebuild) {
  NTreeControl& tree = MakeTree(kTree);
  Item(tree, "a").Flags |= 2;
  Item(tree, "c1").Flags |= 1;
  tree.Selected = &Item(tree, "deep");
  EXPECT_EQ(Saved(tree),
            "Tree[open=1]{selected{item[id=b],item[id=b1],item[id=deep]},"
            "item[id=a check=1],"
            "item[id=b open=1]{item[id=b1 open=1]{item[id=deep open=1]},item[id=b2 open=1]},"
            "item[id=c]{item[id=c1 check=1 open=1]}}")
      << "state 2 is written as 1; a closed item's checked children are kept";

  NXmlElement state(NString("Tree"));
  tree.SaveWindowState(state);
  NTreeControl& rebuilt = MakeTree(kTree);
  Scramble(rebuilt);
  rebuilt.LoadWindowState(state);
  EXPECT_EQ(Check(Item(rebuilt, "a")), 1);
  EXPECT_EQ(Check(Item(rebuilt, "c1")), 1);
  EXPECT_EQ(Check(Item(rebuilt, "b2")), 0);
  EXPECT_EQ(RowIds(rebuilt), (Ids{"a", "b", "b1", "deep", "b2", "c", ""}))
      << "the rows show what the state opened, nothing else";
  EXPECT_EQ(IdOf(rebuilt.Selected), "deep");
  EXPECT_EQ(events.Take(), Ids{"selection"});
}

// Unnamed items are left out of the path: the walk stops where the names
// no longer lead.
TEST_F(NTreeControlStateTest, AnEmptyCaptionIsLeftOutOfTheSelectionPath) {
  struct Case {
    const char* selected;
    bool unnamed;
    const char* path;
    const char* reloaded;
  };
  const Case cases[] = {
      {"b1", false, "selected{item[id=b],item[id=b1]}", "b1"},
      {nullptr, true, "selected", "a"},
      {"under", false, "selected{item[id=under]}", "a"},
  };
  for (const Case& c : cases) {
    NTreeControl& tree = MakeTree(kTree);
    tree.Selected = c.unnamed ? tree.Root->Children.Last() : &Item(tree, c.selected);
    NXmlElement state(NString("Tree"));
    tree.SaveWindowState(state);
    EXPECT_EQ(DumpTree(*state.FindSubItem(NString("selected"))), c.path) << c.path;
    Scramble(tree);
    tree.LoadWindowState(state);
    EXPECT_EQ(IdOf(tree.Selected), c.reloaded)
        << c.path << ": the hidden root selected gives its first row";
  }
}

TEST_F(NTreeControlStateTest, WritesOnlyWhatIsOpenCheckedOrSelected) {
  struct Case {
    const char* xml;
    const char* saved;
  };
  const Case cases[] = {
      // A hidden root is written open.
      {R"(<treecontrol showroot="0"><item><item text="a" open="0"><item text="a1"/></item>
          </item></treecontrol>)",
       "Tree[open=1]{selected{item[id=a]}}"},
      // Without checks a closed item's open descendants are not visited.
      {R"(<treecontrol><item text="r" open="0"><item text="a"><item text="a1"/>
          </item></item></treecontrol>)",
       "Tree{selected}"},
      {R"(<treecontrol><item text="r"><item text="a" open="0"/></item></treecontrol>)",
       "Tree[open=1]{selected}"},
  };
  for (const Case& c : cases) EXPECT_EQ(Saved(MakeTree(c.xml)), c.saved) << c.xml;
}

// Ids without case; the first of two equal captions; unknown ids, odd
// values and a path that stops matching.
TEST_F(NTreeControlStateTest, LoadingFallsBackToClosedUncheckedAndTheLastMatch) {
  NTreeControl& tree = MakeTree(R"(<treecontrol showroot="0" checkboxes="1"><item>
    <item text="Same"><item text="x"/></item><item text="same"><item text="y"/></item>
    <item text="b" open="0"><item text="b1"/></item>
  </item></treecontrol>)");
  Scramble(tree);
  Load(tree, R"(<Tree open="1">
    <item id="SAME" open="1" check="7"/>
    <item id="b" open="x" check="-1"><item id="gone" open="1"/><item id="b1" check="2"/></item>
    <item id="" open="1"/>
    <selected><item id="B"/><item id="B1"/><item id="missing"/><item id="b1"/></selected>
  </Tree>)");
  NTreeItem& first = *tree.Root->Children[0];
  NTreeItem& second = *tree.Root->Children[1];
  EXPECT_TRUE(IsOpen(first));
  EXPECT_EQ(Check(first), 3) << "the low two bits of the stored check";
  EXPECT_FALSE(IsOpen(second));
  EXPECT_EQ(Check(Item(tree, "b1")), 2);
  EXPECT_EQ(Check(Item(tree, "b")), 3) << "-1 masked";
  EXPECT_EQ(IdOf(tree.Selected), "b1") << "the walk stops at the first miss";
  EXPECT_TRUE(IsOpen(Item(tree, "b"))) << "opened to show the selection";
}

TEST_F(NTreeControlStateTest, OpenOnClickLeavesOnlyThePathToTheSelectionOpen) {
  NTreeControl& tree = MakeTree(kTree);
  tree.Selected = &Item(tree, "deep");
  NXmlElement state(NString("Tree"));
  tree.SaveWindowState(state);
  Scramble(tree);
  tree.OpenOnClick = true;
  tree.LoadWindowState(state);
  EXPECT_EQ(RowIds(tree), (Ids{"a", "b", "b1", "deep", "b2", "c", ""}));
  EXPECT_FALSE(IsOpen(Item(tree, "c")));
  EXPECT_EQ(IdOf(tree.Selected), "deep");
}

TEST_F(NTreeControlStateTest, ATreeWithoutRootKeepsOnlyTheBaseState) {
  NControl& window = MakeWindow();
  auto& tree = *new NTreeControl(&window, NString("Tree"));
  NXmlElement state(NString("Tree"));
  state.AddSubItem(NString("stale"));
  tree.SaveWindowState(state);
  state.RemoveSubItems(NString("VScrollBar"));
  EXPECT_EQ(DumpTree(state), "Tree");
  Load(tree, R"(<Tree open="1"><item id="a"/><selected><item id="a"/></selected></Tree>)");
  EXPECT_EQ(tree.Selected, nullptr);
}

} // namespace
