// The sizing pass, the window relayout and the reactions to changes, with
// the layouts' measuring and their errors.

#include <climits>
#include <cmath>
#include <functional>

#include "tests/gui/LayoutFixture.h"
#include "core/containers/NException.h"
#include "gui/descriptions/NPlasticSearch.h"
#include "gui/layouts/NCornerLayout.h"
#include "gui/layouts/NGridLayout.h"
#include "gui/layouts/NLineLayout.h"
#include "gui/layouts/NOverlayLayout.h"
#include "gui/layouts/NSideLayout.h"
#include "io/xml/NXmlElement.h"

namespace {

// One row of the table: build sets up a layout under a fresh window, and the sizing pass then has
// to give the answered control a MinSize equal to expected. The name becomes the test's suffix, so
// two rows must still differ once their blanks have turned into underscores.
struct MinimalCase {
  const char* name;
  // Builds under window; answers the control whose minimal size is checked.
  std::function<NControl&(NControl& window)> build;
  NSize expected;
};

// Makes a child whose numbers the sizing pass cannot change by itself: Size and MinSize are equal
// and autodetection is off on both axes. This makes the expected totals plain sums of the sizes
// passed in. A ratio of 0 on an axis leaves the child out of the sharing on that axis.
NControl& Sized(NControl& parent, NSize size, NSize ratio = {100, 100}) {
  NControl& child = *new NControl(&parent, NString("Child"));
  child.Size = child.MinSize = size;
  child.autodetectminimalsizex = child.autodetectminimalsizey = false;
  child.LayoutRatio = ratio;
  return child;
}

// The rows rest on two gaps: the grid rows count 2 between columns, while the strip and line rows
// count 1 after the child. If either gap changes, the expected sizes change with it.
const MinimalCase kMinimalCases[] = {
    // f = max(40 * 4 / 1, 30 * 4 / 3) = 160: widths 40 and 120, one gap of 2.
    {"grid ratio columns",
     [](NControl& window) -> NControl& {
       // The first child asks for 40 * 4 / 1 = 160 and the second for 30 * 4 / 3 = 40. The larger
       // wins, since with only 40 to share the first column would get 10 instead of its 40. 40 +
       // 120 + 2 = 162.
       auto& grid = *new NGridLayout(window, 2);
       grid.AddChild(Sized(window, {40, 10}, {1, 0}));
       grid.AddChild(Sized(window, {30, 10}, {3, 0}));
       return window;
     },
     {162, 10}},
    // A column that holds no child adds no column gap.
    {"grid empty column",
     [](NControl& window) -> NControl& {
       auto& grid = *new NGridLayout(window, 3);
       grid.AddChild(Sized(window, {40, 10}, {0, 0}));
       // Leaves the middle column empty, so the width is 40 + 2 + 30 = 72. Counting a gap for the
       // empty column as well would give 74.
       grid.SkipCell();
       grid.AddChild(Sized(window, {30, 10}, {0, 0}));
       return window;
     },
     {72, 10}},
    {"grid with no shown child",
     [](NControl& window) -> NControl& {
       auto& grid = *new NGridLayout(window, 2);
       NControl& hidden = Sized(window, {40, 10});
       // The child keeps its size of 40 x 10, so a result of 0 x 0 shows that the grid passes over
       // hidden children instead of finding nothing to measure.
       hidden.visible = false;
       grid.AddChild(hidden);
       return window;
     },
     {0, 0}},
    // The hidden wide child keeps the owner wide.
    {"overlay measures hidden",
     [](NControl& window) -> NControl& {
       auto& overlay = *new NOverlayLayout(window);
       // Each axis takes its own maximum: the width of 300 comes from the hidden child, the height
       // of 20 from the shown one. With the switch off, the hidden child's 300 would not count.
       overlay.MeasureHidden = true;
       NControl& wide = Sized(window, {300, 10});
       wide.visible = false;
       overlay.AddChild(wide);
       overlay.AddChild(Sized(window, {100, 20}));
       return window;
     },
     {300, 20}},
    // The strip's gap stays: the client control needs the width after it.
    {"left strip and client",
     [](NControl& window) -> NControl& {
       // Widths add up and heights do not: 40 for the strip, 1 for its gap and 50 for the client
       // make 91, while the height is the larger of 10 and 30.
       auto& side = *new NSideLayout(window, NSideLayout::Left);
       side.AddChild(Sized(window, {40, 10}, {0, 100}));
       window.SetClientControl(&Sized(window, {50, 30}));
       return window;
     },
     {91, 30}},
    // Alone, the strip's trailing gap is dropped.
    {"left strip alone",
     [](NControl& window) -> NControl& {
       // The strip measures 40 + 1 = 41 as in the row before, but with nothing to the right of it
       // the 1 is taken off again.
       auto& side = *new NSideLayout(window, NSideLayout::Left);
       side.AddChild(Sized(window, {40, 10}, {0, 100}));
       return window;
     },
     {40, 10}},
    // A line layout keeps its trailing gap.
    {"MaxSize caps",
     [](NControl& window) -> NControl& {
       auto& row = *new NLineLayout(window, NLineLayout::Horizontal);
       row.AddChild(Sized(window, {100, 10}, {0, 0}));
       // Caps the width alone, from 101 down to 60. The height is left at the child's 10 plus the
       // trailing gap of 1.
       window.MaxSize.Width = 60;
       return window;
     },
     {60, 11}},
    {"MinClientSize raises",
     [](NControl& window) -> NControl& {
       // Acts as a lower bound for each axis: the width rises from 50 to 120, and the 0 leaves the
       // client's height of 30 as it is.
       window.MinClientSize = {120, 0};
       window.SetClientControl(&Sized(window, {50, 30}));
       return window;
     },
     {120, 30}},
    // Of the candidates (2000, 0) and (100, 2000 / 100), the second exceeds
    // the client area less.
    {"plastic client",
     [](NControl& window) -> NControl& {
       window.MinClientSize = {100, 0};
       window.SetClientControl(new PlasticControl(&window, 2000));
       return window;
     },
     {100, 20}},
    // A fixed size stays whatever the content needs.
    {"FixedSize",
     [](NControl& window) -> NControl& {
       // Answers the nested control and not the window, because the fixed size belongs to this
       // control. Its row needs at least 200 x 80, which must not push it past 50 x 20.
       NControl& fixed = *new NControl(&window, NString("Fixed"));
       auto& row = *new NLineLayout(fixed, NLineLayout::Horizontal);
       row.AddChild(Sized(fixed, {200, 80}, {0, 0}));
       fixed.SetFixedSize({50, 20});
       return fixed;
     },
     {50, 20}},
};

// Joins the layout fixture with the table, so every row runs as a test of its own with its own
// window.
class MinimalSizeTest : public LayoutTest, public ::testing::WithParamInterface<MinimalCase> {};

TEST_P(MinimalSizeTest, TheSizingPassGivesTheMinimalSize) {
  // Starts at 0 x 0, so whatever size the window has after ComputeLayout comes from the content
  // and not from the start value.
  NControl& window = MakeLayoutWindow({0, 0});
  window.ResizableFromContent = false;
  NControl& checked = GetParam().build(window);
  window.ComputeLayout();
  // The minimal size has to match exactly, while the actual size below only has a lower bound,
  // since a control may be larger than its minimum.
  EXPECT_EQ(checked.MinSize, GetParam().expected);
  // AutoSize gives the control at least its minimal size.
  EXPECT_GE(checked.Size.Width, GetParam().expected.Width);
  EXPECT_GE(checked.Size.Height, GetParam().expected.Height);
}

INSTANTIATE_TEST_SUITE_P(Layouts, MinimalSizeTest, ::testing::ValuesIn(kMinimalCases),
                         [](const ::testing::TestParamInfo<MinimalCase>& info) {
                           // GoogleTest takes only letters, digits and underscores in a
                           // parameter's name, so "grid ratio columns" becomes
                           // "grid_ratio_columns".
                           std::string name = info.param.name;
                           // The cast to unsigned char is needed because isalnum is undefined for
                           // negative values, which a plain char can hold.
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

TEST_F(LayoutTest, ASideStripMeasuresIntoTheTotalsWithItsTrim) {
  NControl& window = MakeLayoutWindow({100, 100});
  // Lives on the stack although its constructor enters it in window.Layouts, which is why that
  // entry is removed below. Measuring and placing are then called directly, so the raw totals can
  // be read before the window turns them into a size.
  NSideLayout side(window, NSideLayout::Left);
  side.AddChild(Sized(window, {40, 10}, {0, 100}));
  window.Layouts.pop_back(); // owned by the test
  struct Row {
    int32_t clientBefore, usedW, clientW, trimL;
  };
  // The strip uses 40 + 1 = 41 in both rows. With no client width before, the gap is reported in
  // trimL, so that the caller can drop it. With 100 before, 41 comes out of the client's share,
  // leaving 59, and nothing is left to trim.
  for (const Row& row : {Row{0, 41, 0, 1}, Row{100, 41, 59, 0}}) {
    NLayoutTotals totals;
    totals.clientW = row.clientBefore;
    side.ComputeMinimalSize(window, totals);
    EXPECT_EQ(totals.usedW, row.usedW);
    EXPECT_EQ(totals.clientW, row.clientW);
    EXPECT_EQ(totals.trimL, row.trimL);
    EXPECT_EQ(totals.clientH, 10);
  }
  // A strip with no shown child adds nothing and takes nothing.
  window.Children.front()->visible = false;
  NLayoutTotals totals;
  side.ComputeMinimalSize(window, totals);
  EXPECT_EQ(totals.usedW, 0);
  // The edges of a rectangle are inclusive, so 0 to 99 covers the 100 x 100 client area. Getting
  // the same rectangle back means that the strip left all of it to whatever is placed next.
  const NRect rect{0, 0, 99, 99};
  EXPECT_EQ(side.Place(window, rect), rect);
}

TEST_F(LayoutTest, ASideOutsideTheFourRaisesAndChangesNothing) {
  NControl& window = MakeLayoutWindow({100, 100});
  // The constructor accepts the value 4. The error comes only when the layout is measured or
  // placed, so both calls are checked.
  auto& side = *new NSideLayout(window, 4);
  side.AddChild(Sized(window, {40, 10}));
  NLayoutTotals totals;
  // A value that no measuring would leave by chance: finding 7 again after the error shows that
  // the side is checked before the totals are written.
  totals.clientW = 7;
  try {
    side.ComputeMinimalSize(window, totals);
    FAIL() << "measured";
  } catch (const NException& error) {
    EXPECT_EQ(Text(error.GetMessage()), "Invalid side-layout direction.");
  }
  EXPECT_EQ(totals.clientW, 7);
  EXPECT_EQ(totals.usedW, 0);
  EXPECT_THROW(side.Place(window, {0, 0, 99, 99}), NException);
}

// One element serves all the attempts and gains attributes on the way, so the order of the steps
// matters: first no target, then an unknown one, then two valid ones.
TEST_F(LayoutTest, ACornerTargetIsRequiredAndMustBeKnown) {
  NControl& window = MakeLayoutWindow({100, 100});
  auto& corners = *new NCornerLayout(window);
  NControl& child = Sized(window, {30, 20});
  NXmlElement element;
  try {
    corners.ReadChildAttributes(child, element);
    FAIL() << "attached without a target";
  } catch (const NException& error) {
    EXPECT_EQ(Text(error.GetMessage()), "Could not find required attribute (target).");
  }
  element.SetAttribute("target", NVariant(NString("corner4")));
  try {
    corners.ReadChildAttributes(child, element);
    FAIL() << "attached to an unknown target";
  } catch (const NException& error) {
    EXPECT_EQ(Text(error.GetMessage()), "Invalid target for corner layout.");
  }
  // Both failed attempts must leave the child unattached, otherwise the valid attempt below would
  // start from a half-made attachment.
  EXPECT_FALSE(child.InLayout);
  // Targets are matched without regard to case.
  element.SetAttribute("target", NVariant(NString("CORNER1")));
  corners.ReadChildAttributes(child, element);
  EXPECT_EQ(corners.Corner[NCornerLayout::TopRight], &child);
  EXPECT_EQ(child.layoutplacement, 0);
  element.SetAttribute("target", NVariant(NString("bottom")));
  element.SetAttribute("space", NVariant(3));
  NControl& edge = Sized(window, {30, 20});
  corners.ReadChildAttributes(edge, element);
  // An edge target puts the control into a layout nested in the corner layout, so its owner is
  // BottomEdge and not the corner layout itself.
  EXPECT_EQ(edge.OwnerLayout, &corners.BottomEdge);
  EXPECT_EQ(edge.space, 3);
}

TEST_F(LayoutTest, ACornerChildThatGoesLeavesItsCornerEmpty) {
  NControl& window = MakeLayoutWindow({100, 100});
  auto& corners = *new NCornerLayout(window);
  // Held by pointer because the test deletes the control itself, while the window and the layout
  // still know it.
  NControl* corner = &Sized(window, {30, 20});
  corners.SetCorner(NCornerLayout::BottomRight, *corner);
  delete corner;
  EXPECT_EQ(corners.Corner[NCornerLayout::BottomRight], nullptr);
  NControl& client = Sized(window, {10, 10});
  window.SetClientControl(&client);
  // Arranging walks the corner layout again, so a corner that still pointed to the deleted control
  // would be read here. With the corner empty, the client gets the full 100 x 100.
  window.ArrangeClientArea();
  EXPECT_EQ(PlacedOf(client), (Placed{0, 0, 100, 100}));
}

TEST_F(LayoutTest, AGridCellTakenAgainLetsTheEarlierChildGo) {
  NControl& window = MakeLayoutWindow({100, 100});
  auto& grid = *new NGridLayout(window, 2);
  NControl& a = Sized(window, {10, 10});
  NControl& b = Sized(window, {10, 10});
  grid.AddChild(a);
  grid.AddChild(b);
  // The third child no longer fits into two columns and opens the second row.
  grid.AddChild(Sized(window, {10, 10}));
  EXPECT_EQ(grid.Rows.size(), 2u);
  // Moves the cursor back to the taken first cell, so the next AddChild replaces a instead of
  // adding to the end. The layout lets go of a, but the window remains its parent and a is not
  // destroyed.
  grid.CursorRow = grid.CursorColumn = 0;
  NControl& c = Sized(window, {10, 10});
  grid.AddChild(c);
  EXPECT_EQ(grid.GetCell(0, 0), &c);
  EXPECT_FALSE(a.InLayout);
  EXPECT_EQ(a.Parent, &window);
}

// Spans and column counts below 1 count as 1, so no index leaves the cells.
TEST_F(LayoutTest, ColumnsAndSpansBelowOneCountAsOne) {
  NControl& window = MakeLayoutWindow({100, 100});
  window.ResizableFromContent = false;
  // Starts with 3 columns, so that the 1 checked below must come from reading the attribute.
  auto& grid = *new NGridLayout(window, 3);
  NXmlElement layout;
  layout.SetAttribute("columns", NVariant(0));
  grid.ReadAttributes(layout);
  EXPECT_EQ(grid.Columns, 1);
  NControl& a = Sized(window, {10, 10});
  grid.AddChild(a);
  NXmlElement child;
  // The span is read after a was added and while the grid has a single column. A negative span
  // used as it stands would give a cell range that ends before it starts.
  child.SetAttribute("hspan", NVariant(-3));
  grid.ReadChildAttributes(a, child);
  EXPECT_EQ(NGridLayout::GetHSpan(a), 1);
  grid.AddChild(Sized(window, {10, 10}));
  window.ComputeLayout();
  window.ArrangeClientArea();
  // The single column takes the whole client width, so a is 100 wide although its minimal width is
  // 10.
  EXPECT_EQ(PlacedOf(a), (Placed{0, 0, 100, 10}));
}

// A description asking for more columns than a grid takes gets an error,
// not an allocation of a cell per column in every row; the grid keeps its
// columns and its children.
TEST_F(LayoutTest, HugeColumnCountsRaiseAndKeepTheGrid) {
  NControl& window = MakeLayoutWindow({100, 100});
  auto& grid = *new NGridLayout(window, 2);
  NControl& a = Sized(window, {10, 10});
  grid.AddChild(a);
  // Tries the first value above the limit and the largest one a 32-bit integer holds, where any
  // further addition would overflow.
  for (int32_t columns : {NGridLayout::kMaxColumns + 1, INT32_MAX}) {
    NXmlElement layout;
    layout.SetAttribute("columns", NVariant(columns));
    EXPECT_THROW(grid.ReadAttributes(layout), NException) << columns;
  }
  // The count is refused before anything is rebuilt, so after two errors the grid still has its 2
  // columns and a in its first cell.
  EXPECT_EQ(grid.Columns, 2);
  EXPECT_EQ(grid.GetCell(0, 0), &a);
  // The limit itself is still accepted, which pins the check to "greater than".
  NXmlElement widest;
  widest.SetAttribute("columns", NVariant(NGridLayout::kMaxColumns));
  grid.ReadAttributes(widest);
  EXPECT_EQ(grid.Columns, NGridLayout::kMaxColumns);
}

// Ratios that cancel out (100 and -100) share nothing instead of dividing
// by zero.
TEST_F(LayoutTest, RatiosThatCancelOutShareNothing) {
  NControl& window = MakeLayoutWindow({100, 100});
  auto& column = *new NLineLayout(window, NLineLayout::Vertical);
  NControl& a = Sized(window, {10, 10}, {100, 100});
  // In a vertical line the second ratio counts: 100 for a and -100 for b add up to 0, the divisor
  // when the free height is shared out.
  NControl& b = Sized(window, {10, 10}, {100, -100});
  NControl& c = Sized(window, {10, 10}, {100, 0});
  column.AddChild(a);
  column.AddChild(b);
  column.AddChild(c);
  window.ComputeLayout();
  window.ArrangeClientArea();
  // Two heights of 0 with a gap of 1 after each put c at y = 2. The minimal height of 10 does not
  // come into it.
  EXPECT_EQ(PlacedOf(c).y, 0 + 1 + 1 + 0); // both ratio children got nothing
}

TEST_F(LayoutTest, ShowOnlyShowsOneChildOfTheLayout) {
  NControl& window = MakeLayoutWindow({100, 100});
  auto& overlay = *new NOverlayLayout(window);
  NControl& a = Sized(window, {10, 10});
  NControl& b = Sized(window, {10, 10});
  overlay.AddChild(a);
  overlay.AddChild(b);
  overlay.ShowOnly(&b, false);
  EXPECT_FALSE(a.visible);
  EXPECT_TRUE(b.visible);
  // Null matches no child, so every child of the layout ends up hidden, including the one shown a
  // moment before.
  overlay.ShowOnly(nullptr, false);
  EXPECT_FALSE(b.visible);
}

class RelayoutTest : public LayoutTest {
protected:
  // Sets autosavestate to false before the test can start a relayout, so the flag already holds
  // when RelayoutWindow first runs.
  NControl& MakeShownWindow(NSize size) {
    NControl& window = MakeLayoutWindow(size);
    window.autosavestate = false;
    return window;
  }
};

// Aligned tells whether Update did its work. The test clears it by hand before each new try, since
// a flag left over from RelayoutWindow would make the hidden case look wrong.
TEST_F(RelayoutTest, UpdateWaitsForTheWindowAndSkipsHiddenControls) {
  NControl& window = MakeShownWindow({100, 100});
  NControl& child = Sized(window, {10, 10});
  child.Update();
  EXPECT_FALSE(child.Aligned); // the window was never laid out
  window.RelayoutWindow();
  child.Aligned = false;
  child.visible = false;
  child.Update();
  EXPECT_FALSE(child.Aligned);
  child.visible = true;
  child.Update();
  EXPECT_TRUE(child.Aligned);
}

TEST_F(RelayoutTest, AWindowWithoutAutodetectionKeepsItsSize) {
  NControl& window = MakeShownWindow({10, 10});
  // The client needs 300 x 200. With autodetection off on both axes, the window stays at 10 x 10
  // all the same.
  window.autodetectminimalsizex = window.autodetectminimalsizey = false;
  window.SetClientControl(&Sized(window, {300, 200}));
  window.RelayoutWindow();
  EXPECT_EQ(window.Size, (NSize{10, 10}));
  EXPECT_TRUE(window.LayoutActive);
  // The busy mark must be off again once the call returns; LayoutActive, in contrast, stays on.
  EXPECT_FALSE(window.RelayoutBusy);
}

TEST_F(RelayoutTest, TheFirstRelayoutSizesAndCentresTheWindowOnce) {
  NControl& window = MakeShownWindow({0, 0});
  window.movetoscreencenter = true;
  window.SetClientControl(&Sized(window, {400, 300}));
  window.RelayoutWindow();
  EXPECT_EQ(window.Size, (NSize{400, 300}));
  // The work area is 1920 x 1080.
  EXPECT_EQ(window.Pos, (NPoint{760, 390}));
  EXPECT_FALSE(window.movetoscreencenter);
  window.Pos = {5, 5};
  // Marks the layout as outdated, so the second call has work to do. The window stays at 5,5
  // because the first relayout switched the centring off.
  window.LayoutValid = false;
  window.RelayoutWindow();
  EXPECT_EQ(window.Pos, (NPoint{5, 5}));
}

// What lies outside the parent's client area is not visible; a control
// outside it entirely has an empty visible part.
TEST_F(RelayoutTest, TheVisiblePartIsClippedToTheParent) {
  NControl& window = MakeShownWindow({100, 100});
  // Keeps the window at 100 x 100, on which the clipping numbers below rest.
  window.autodetectminimalsizex = window.autodetectminimalsizey = false;
  NControl& inner = Sized(window, {40, 40});
  inner.Pos = {80, 70};
  NControl& outside = Sized(window, {10, 10});
  outside.Pos = {150, 0};
  window.RelayoutWindow();
  // Of the 40 x 40 control at 80,70, only 20 columns and 30 rows lie inside. The rectangle counts
  // from the control's own corner with inclusive edges, hence 0 to 19 and 0 to 29.
  EXPECT_EQ(inner.VisibleRect, (NRect{0, 0, 19, 29}));
  EXPECT_EQ(inner.TotalPos, (NPoint{80, 70}));
  EXPECT_TRUE(outside.VisibleRect.IsEmpty());
}

TEST_F(RelayoutTest, AWindowIsHeldToTheWorkArea) {
  NControl& window = MakeShownWindow({100, 100});
  window.HasNativeWindow = true;
  // The axes are held separately: 5000 is cut to the work area's 1920, while 500 fits into 1080
  // and stays.
  window.SetSize(NSize{5000, 500});
  EXPECT_EQ(window.Size, (NSize{1920, 500}));
}

TEST_F(RelayoutTest, FittingToTheContentNeverShrinksWithGrow) {
  NControl& window = MakeShownWindow({100, 100});
  NControl& panel = *new NControl(&window, NString("Panel"));
  panel.Size = {300, 10};
  panel.SetClientControl(&Sized(panel, {50, 40}));
  // With grow set, each axis keeps the larger of old size and content: 300 over 50, and 40 over
  // 10. MinSize still gets the content's plain 50 x 40, so the panel can be made narrower later.
  panel.FitToContent(true);
  EXPECT_EQ(panel.Size, (NSize{300, 40}));
  EXPECT_EQ(panel.MinSize, (NSize{50, 40}));
}

// The plastic search moves towards the wanted aspect from both candidates.
TEST(PlasticSearchTest, TheResultIsCloserToTheAspectThanTheStart) {
  // Content of constant area: height = 20000 / width, and back.
  const NPlasticSize plastic = [](int32_t axis, int32_t length) {
    (void)axis;
    // Width times height stays constant, so one formula serves both axes and the axis is ignored.
    // The lower bound of 1 avoids a division by zero.
    return 20000 / std::max(length, 1);
  };
  const NSize a{400, 50};
  const NSize found = NSearchPlasticSize(a, 1000, 1.0, plastic);
  // Folds the aspect so that tall and wide shapes compare alike, with 1 as the best value: 400 x
  // 50 gives 8 and 1000 x 20 gives 50. The result has to beat both.
  const auto distance = [](NSize size) {
    const double q = static_cast<double>(size.Height) / size.Width;
    return q < 1 ? 1 / q : q;
  };
  EXPECT_LT(distance(found), distance(a));
  EXPECT_LT(distance(found), distance({1000, 20}));
  // Integer division drops the remainder, so the area is rarely exact: a width of 141 gives a
  // height of 141 and an area of 19881.
  EXPECT_NEAR(found.Width * found.Height, 20000, 400);
}

} // namespace
