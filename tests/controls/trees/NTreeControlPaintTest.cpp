// The tree control's painting as drawing calls: which rows are painted and
// where their lines, expanders and check boxes go.

#include <gtest/gtest.h>

#include "tests/controls/TreeControlFixture.h"
#include "markup/MarkupDrawer.h"

namespace {

using NTreeControlPaintTest = TreeControlTest;
using Calls = std::vector<std::string>;

// The calls of one kind with their points or rectangle, the pens and
// colours left out.
Calls Geometry(const MarkupDrawer& drawer, const std::string& kind) {
  Calls found;
  for (const std::string& call : drawer.Drawn()) {
    if (call.rfind(kind + " ", 0) != 0) continue;
    const size_t end = call.find(')', call.find(')') + (kind == "Line" ? 1 : 0));
    found.push_back(call.substr(0, end + 1));
  }
  return found;
}

Calls PaintTree(NTreeControl& tree, MarkupDrawer& drawer, const NRect& clip = {0, 0, 999, 999}) {
  drawer.clip = clip;
  drawer.calls.clear();
  tree.Paint(drawer);
  return drawer.Drawn();
}

// Rows 16 high from y 0; level 0 at x 2, 14 a level, lines 5 into a level.
constexpr char kBranches[] = R"(<treecontrol><item text="root">
  <item text="a"><item text="a1"/></item><item text="b"/></item></treecontrol>)";

TEST_F(NTreeControlPaintTest, LinesJoinSiblingsAndStopAtTheExpanders) {
  NTreeControl& tree = MakeTree(kBranches);
  ASSERT_EQ(tree.ClientRect.Left, 0);
  ASSERT_EQ(tree.ClientRect.Top, 0);
  MarkupDrawer drawer;
  PaintTree(tree, drawer);
  EXPECT_EQ(Geometry(drawer, "Line"), (Calls{
      // root: the end of its branch down to its box, the line on from the
      // box, its expander (open: a minus only).
      "Line (7,0) (7,2)", "Line (13,7) (14,7)", "Line (5,7) (10,7)",
      // a, followed by b: its line runs on beneath the box; its expander.
      "Line (21,16) (21,18)", "Line (21,29) (21,31)", "Line (27,23) (28,23)",
      "Line (19,23) (24,23)",
      // a1, the last child of a, under a branch that runs on to b.
      "Line (35,32) (35,39)", "Line (35,39) (42,39)", "Line (21,32) (21,47)",
      // b, the last child.
      "Line (21,48) (21,55)", "Line (21,55) (28,55)"}));
  EXPECT_EQ(Geometry(drawer, "Rectangle"), (Calls{"Rectangle (3,3,12,12)", "Rectangle (17,19,26,28)"}))
      << "expander boxes";
}

TEST_F(NTreeControlPaintTest, AHiddenRootDrawsNoBranchAndAClosedItemAPlus) {
  NTreeControl& tree = MakeTree(kBranches);
  tree.ShowRoot = false;
  Item(tree, "a").Flags &= ~NTreeItemFlags::kOpen;
  tree.Refresh();
  MarkupDrawer drawer;
  PaintTree(tree, drawer);
  EXPECT_EQ(Geometry(drawer, "Line"),
            (Calls{"Line (7,0) (7,2)", "Line (7,13) (7,15)", "Line (13,7) (14,7)",
                   "Line (5,7) (10,7)", "Line (7,5) (7,10)", "Line (7,16) (7,23)",
                   "Line (7,23) (14,23)"}));
}

TEST_F(NTreeControlPaintTest, CheckBoxesShiftTheCaptionAndLinesCanBeOff) {
  NTreeControl& tree = MakeTree(R"(<treecontrol checkboxes="1"><item text="root" hascheckbox="0">
    <item text="a" check="1"/><item text="b" enabled="0"/></item></treecontrol>)");
  tree.ShowLines = 0;
  MarkupDrawer drawer;
  PaintTree(tree, drawer);
  EXPECT_TRUE(Geometry(drawer, "Line").empty());
  // a and b at level 2: boxes from x 30, centred on their rows; a checked.
  EXPECT_EQ(Geometry(drawer, "Rectangle"),
            (Calls{"Rectangle (30,18,41,29)", "Rectangle (30,34,41,45)"}));
  EXPECT_EQ(Geometry(drawer, "FillRectangle"),
            (Calls{"FillRectangle (2,0,157,15)", "FillRectangle (33,21,38,26)"}))
      << "the selected root's band, a's mark";
  Calls states;
  for (const std::string& call : drawer.Drawn())
    if (call.rfind("SetState", 0) == 0) states.push_back(call);
  const std::string before = "SetState " + std::to_string(int{drawer.state});
  const std::string enabled = "SetState " + std::to_string(int{tree.GetStateFlags()});
  const std::string disabled =
      "SetState " + std::to_string(tree.GetStateFlags() & ~NControl::kStateEnabled);
  EXPECT_EQ(states, (Calls{enabled, before, enabled, before, disabled, before}))
      << "b paints disabled, the drawer's state comes back";
}

TEST_F(NTreeControlPaintTest, OnlyRowsInsideTheClipArePaintedEachInItsBand) {
  NTreeControl& tree = MakeTree(R"(<treecontrol><item text="root"><item text="a"/><item text="b"/>
    <item text="c"/><item text="d"/><item text="e"/></item></treecontrol>)");
  tree.ScrollBar->SetPosition(20, false);
  MarkupDrawer drawer;
  PaintTree(tree, drawer, {0, 0, 999, 30});
  Calls clips;
  for (const std::string& call : drawer.Drawn())
    if (call.rfind("SetClipRect (0,", 0) == 0 && (clips.empty() || clips.back() != call))
      clips.push_back(call);
  EXPECT_EQ(clips, (Calls{"SetClipRect (0,0,159,30)", "SetClipRect (0,0,159,11)",
                          "SetClipRect (0,12,159,27)", "SetClipRect (0,28,159,30)",
                          "SetClipRect (0,0,999,30)"}))
      << "rows 1 to 3 from the scroll position (the captions clip on their own), the old clip "
         "restored";
}

} // namespace
