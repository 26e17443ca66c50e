// The item grid: how sizes are shared, how children fill and are placed,
// bar drags and cursors, and the sizes in the window state.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "tests/controls/PaintedWindowFixture.h"
#include "controls/lists/NItemGrid.h"
#include "core/containers/NException.h"
#include "core/containers/NVariant.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "io/xml/NXmlElement.h"
#include "windows/NInputEvent.h"

// Defined ahead of the include below, so that its scene comparison works with the controls' own
// folders.
#define DRAWER_SCENE_OUTPUT CONTROLS_SCENE_OUTPUT
#define DRAWER_TEST_DATA CONTROLS_TEST_DATA
#include "drawer/SceneReference.h"

namespace {

using Entries = std::vector<NItemGrid::SizeEntry>;

// Distribute changes the sizes in place so that they fill the available length, without regard to
// gaps or bars.
TEST(NItemGridDistribute, SharesByProportionThenCoversMinimums) {
  struct Case {
    const char* what;
    // Each entry is a size followed by its minimum. Growing 100 and 300 to 800 doubles both. In
    // the minimum case the first is 51 short of 151, and the second gives that up, ending at 249.
    // When the minimums add up to more than the room, 600 against 100, they are disregarded and
    // the proportions decide.
    Entries entries;
    double available;
    std::vector<double> expected;
  } cases[] = {
      {"fits already", {{100, 1}, {300, 1}}, 400, {100, 300}},
      {"grows proportionally", {{100, 1}, {300, 1}}, 800, {200, 600}},
      {"empty lines share equally", {{0, 2}, {0, 2}}, 400, {200, 200}},
      {"a minimum is covered by the other", {{100, 151}, {300, 1}}, 400, {151, 300 - 50.9 - 0.1}},
      {"too small: proportional, never below 1", {{10, 300}, {10, 300}}, 100, {50, 50}},
      {"no room leaves the sizes", {{7, 1}}, 0.5, {7}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    NItemGrid::Distribute(c.available, c.entries);
    ASSERT_EQ(c.entries.size(), c.expected.size());
    // The tolerance of 0.1 leaves room for a small remainder when minimums are covered by the
    // other entries.
    for (size_t i = 0; i < c.expected.size(); ++i)
      EXPECT_NEAR(c.entries[i].Size, c.expected[i], 0.1) << i;
  }
  // An empty list must pass through without a division by its zero total.
  Entries none;
  NItemGrid::Distribute(100, none);
  EXPECT_TRUE(none.empty());
}

// Lays grids out in a window with a fixed bar size and feeds them pointer events directly.
class NItemGridTest : public PaintedWindowTest {
protected:
  void SetUp() override {
    // The base set-up has to run first, since the metrics are written into the style it provides.
    PaintedWindowTest::SetUp();
    style->metrics[NItemGrid::kHSplitterSizeMetric] = 4;
    style->metrics[NItemGrid::kVSplitterSizeMetric] = 4;
  }

  // A window holding a grid of columns by rows, each cell a child of the
  // given minimal size; laid out at window size.
  NItemGrid& MakeGrid(int32_t columns, int32_t rows, NSize window, NSize cell = {20, 10}) {
    NControl& w = MakeWindow(window);
    auto& grid = *new NItemGrid(&w, NString("Grid"), false);
    w.SetClientControl(&grid);
    // The cells must exist before SetItem can put a control into them.
    grid.SetGridSize(columns, rows);
    for (int32_t r = 0; r < rows; ++r)
      for (int32_t c = 0; c < columns; ++c) {
        auto* child = new NControl(&grid, NString("Cell"));
        // Detection of the minimal size is switched off so that the size given on the next line is
        // the one the grid sees.
        child->autodetectminimalsizex = child->autodetectminimalsizey = false;
        child->MinSize = cell;
        grid.SetItem(c, r, child);
      }
    Layout(w);
    return grid;
  }

  // Takes a point relative to the grid and adds the grid's total position, as pointer events carry
  // window coordinates.
  static NInputEvent Mouse(NItemGrid& grid, int32_t type, NPoint p) {
    NInputEvent event;
    event.type = type;
    event.x = p.X + grid.TotalPos.X;
    event.y = p.Y + grid.TotalPos.Y;
    return event;
  }

  // Presses and moves without releasing. OnMouse is called directly, so LeftPressed is set by
  // hand, and a caller that wants the drag to end must send the release and clear it again.
  static void Drag(NItemGrid& grid, NPoint from, NPoint to) {
    NInputEvent press = Mouse(grid, NInputEvent::kLeftDown, from);
    grid.OnMouse(press);
    grid.LeftPressed = true;
    NInputEvent move = Mouse(grid, NInputEvent::kMove, to);
    grid.OnMouse(move);
  }
};

// Gap 4 + 2 * 2 = 8: in 208 pixels two columns of 100 and the cells' controls
// inside them, rows alike.
TEST_F(NItemGridTest, PlacesEachControlInItsCell) {
  // The gap of 8 leaves 200 pixels across and 100 down, so the second cell starts at 100 + 8 = 108
  // and 50 + 8 = 58.
  NItemGrid& grid = MakeGrid(2, 2, {208, 108});
  EXPECT_EQ(grid.GetColumnGap(), 8);
  EXPECT_NEAR(grid.ColumnEntries[0].Size, 100, 1e-9);
  EXPECT_NEAR(grid.RowEntries[1].Size, 50, 1e-9);
  const NControl& last = *grid.GetCell(1, 1).Control;
  EXPECT_EQ(last.Pos, (NPoint{108, 58}));
  EXPECT_EQ(last.Size, (NSize{100, 50}));
  // A line's minimum is its control's minimal size plus one pixel: 20 + 1 across and 10 + 1 down.
  EXPECT_EQ(grid.ColumnEntries[0].Minimum, 21);
  int32_t w = 0, h = 0;
  grid.GetExtraSize(w, h);
  // The grid's own minimum adds the gap between the two lines to their minimums, 50 across and 30
  // down.
  EXPECT_EQ(w, 2 * 21 + 8);
  EXPECT_EQ(h, 2 * 11 + 8);
}

TEST_F(NItemGridTest, DraggingABarSharesThePairAndKeepsBothMinimums) {
  NItemGrid& grid = MakeGrid(2, 1, {208, 40}, {30, 10});
  // The bar spans x 100 .. 107; grabbed 3 pixels in.
  struct Case {
    int32_t to;
    double first;
  } cases[] = {{63, 60}, {3, 31}, {400, 200 - 31}, {150, 147}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    // Each case starts from where the previous one left the bar, so the grab point is worked out
    // from the current size.
    const int32_t at = static_cast<int32_t>(grid.ColumnEntries[0].Size) + 3;
    Drag(grid, {at, 20}, {c.to, 20});
    EXPECT_EQ(grid.DraggedColumnBar, 0);
    EXPECT_EQ(grid.DraggedRowBar, -1);
    // The 3 pixels between grab point and bar edge are kept: a move to 63 gives 60. A move to 3
    // would give 0 and stops at the minimum of 31; a move to 400 stops at 169, where the second
    // column reaches its own 31.
    EXPECT_NEAR(grid.ColumnEntries[0].Size, c.first, 1e-9);
    // Whatever one column gains the other loses, so the total stays at 200.
    EXPECT_NEAR(grid.ColumnEntries[0].Size + grid.ColumnEntries[1].Size, 200, 1e-9);
    EXPECT_EQ(grid.GetCell(1, 0).Control->Pos.X, static_cast<int32_t>(c.first) + 8);
    NInputEvent release = Mouse(grid, NInputEvent::kLeftUp, {c.to, 20});
    grid.OnMouse(release);
    grid.LeftPressed = false;
    EXPECT_EQ(grid.DraggedColumnBar, -1);
  }
  // Moves without the button, and presses off the bars, change nothing.
  NInputEvent move = Mouse(grid, NInputEvent::kMove, {10, 20});
  EXPECT_EQ(grid.OnMouse(move), 1);
  Drag(grid, {10, 20}, {60, 20});
  // The press at x 10 missed the bar, so the size is still 147 from the last drag.
  EXPECT_NEAR(grid.ColumnEntries[0].Size, 147, 1e-9);
}

TEST_F(NItemGridTest, CursorsShowTheBarsUnderThePointer) {
  NItemGrid& grid = MakeGrid(2, 2, {208, 108});
  NCursor* custom = nullptr;
  // The bars cover x 100 to 107 and y 50 to 57. (103, 54) lies on both, while the next two points
  // test the first pixel of one bar and the last pixel of the other.
  EXPECT_EQ(grid.GetCursorShape({103, 54}, custom), NItemGrid::kCursorDiagonal);
  EXPECT_EQ(grid.GetCursorShape({100, 10}, custom), NItemGrid::kCursorHorizontal);
  EXPECT_EQ(grid.GetCursorShape({10, 57}, custom), NItemGrid::kCursorVertical);
  // Off the bars the grid answers as a plain control would.
  EXPECT_EQ(grid.GetCursorShape({10, 10}, custom), grid.NControl::GetCursorShape({10, 10}, custom));
  // During a drag the dragged bar's cursor holds anywhere.
  Drag(grid, {104, 10}, {104, 10});
  EXPECT_EQ(grid.GetCursorShape({10, 10}, custom), NItemGrid::kCursorHorizontal);
}

TEST_F(NItemGridTest, ChildrenFillTheCellsRowByRowAndSizeByTheirRatios) {
  NControl& w = MakeWindow({200, 100});
  auto& grid = *new NItemGrid(&w, NString("Grid"), true);
  NControl* children[4];
  for (NControl*& child : children) {
    child = new NControl(&grid, NString("Child"));
    child->LayoutRatio = {2, 3};
  }
  children[3]->LayoutRatio = {5, 7};
  NXmlElement element(NString("splitter"));
  element.SetAttribute("columns", NVariant(int32_t{3}));
  element.SetAttribute("rows", NVariant(int32_t{2}));
  // Reading the attributes sizes the grid and then fills it row by row, so with three columns the
  // fourth child opens the second row and two cells stay empty.
  grid.ReadAttributes(element);
  EXPECT_EQ(grid.GetCell(0, 0).Control, children[0]);
  EXPECT_EQ(grid.GetCell(1, 0).Control, children[1]);
  EXPECT_EQ(grid.GetCell(2, 0).Control, children[2]);
  EXPECT_EQ(grid.GetCell(0, 1).Control, children[3]);
  EXPECT_EQ(grid.GetCell(1, 1).Control, nullptr);
  EXPECT_EQ(grid.GetCell(2, 1).Control, nullptr);
  // The first control of a column or row sizes it; later ones do not.
  EXPECT_EQ(grid.ColumnEntries[0].Size, 2);
  EXPECT_EQ(grid.RowEntries[1].Size, 7);
  EXPECT_EQ(grid.StyleElement, 3);
  int32_t bits = 0;
  grid.GetResizableDirections(bits);
  EXPECT_EQ(bits, 3);

  // Shrinking keeps the cells inside; growing adds empty ones.
  grid.SetGridSize(1, 3);
  EXPECT_EQ(grid.GetCell(0, 1).Control, children[3]);
  EXPECT_EQ(grid.GetCell(0, 2).Control, nullptr);
  EXPECT_EQ(grid.RowEntries[1].Size, 7);
  EXPECT_EQ(grid.RowEntries[2].Size, 0);
  EXPECT_EQ(grid.Children.size(), 4u);
}

// A description's huge grid gets an error and leaves the cells as they were.
TEST_F(NItemGridTest, HugeGridSizesRaiseAndKeepTheCells) {
  NItemGrid& grid = MakeGrid(2, 1, {208, 100});
  NControl* first = grid.GetCell(0, 0).Control;
  // The limit is 65536 cells: 256 by 256 is still accepted, while 257 by 256 makes 65792. Two
  // factors of INT32_MAX would overflow a 32-bit product, and a zero or negative partner would
  // hide a huge count, so each of these has to be refused as well.
  const struct {
    int32_t columns, rows;
  } kHuge[] = {{INT32_MAX, 1}, {1, INT32_MAX}, {65537, 1}, {257, 256}, {INT32_MAX, INT32_MAX},
               {INT32_MAX, 0}, {0, INT32_MAX}, {65537, -1}};
  for (const auto& size : kHuge) {
    NXmlElement element(NString("splitter"));
    element.SetAttribute("columns", NVariant(size.columns));
    element.SetAttribute("rows", NVariant(size.rows));
    EXPECT_THROW(grid.ReadAttributes(element), NException) << size.columns << " x " << size.rows;
    // The error must come before anything is resized, or the old cells would be lost.
    EXPECT_EQ(grid.GetColumnCount(), 2);
    EXPECT_EQ(grid.GetCell(0, 0).Control, first);
  }
  // Exactly at the limit, the largest square grid that is accepted.
  grid.SetGridSize(256, 256);
  EXPECT_EQ(grid.GetColumnCount(), 256);
}

TEST_F(NItemGridTest, WindowStateStoresRowAndColumnSizes) {
  NItemGrid& grid = MakeGrid(2, 2, {208, 108});
  NXmlElement saved(NString("Grid"));
  EXPECT_TRUE(grid.SaveWindowState(saved));
  // The stored names differ in form, "row" for rows but "columns" for columns, and saved states
  // depend on both.
  for (const char* name : {"row0", "row1", "columns0", "columns1"}) {
    ASSERT_TRUE(saved.HasAttribute(NXmlKey(NString::FromAnsi(name)))) << name;
    // GetAttribute takes no name and reads the attribute that HasAttribute has just found, so the
    // two calls belong together. Rows are 50 and columns 100.
    EXPECT_NEAR(saved.GetAttribute().ToDouble(), 100.0 / (name[0] == 'r' ? 2 : 1), 1e-9);
  }
  EXPECT_FALSE(saved.HasAttribute("columns2"));

  // Missing sizes stay, sizes that are not finite are not taken.
  NXmlElement state(NString("Grid"));
  state.SetAttribute("row0", NVariant(30.5));
  state.SetAttribute("row1", NVariant(std::numeric_limits<double>::quiet_NaN()));
  state.SetAttribute("columns0", NVariant(std::numeric_limits<double>::infinity()));
  state.SetAttribute("columns1", NVariant(12.0));
  state.SetAttribute("columns2", NVariant(99.0));
  // "columns2" has no column to go to and must not add one; the unusable numbers leave 50 and 100
  // in place.
  grid.LoadWindowState(state);
  EXPECT_EQ(grid.RowEntries[0].Size, 30.5);
  EXPECT_EQ(grid.RowEntries[1].Size, 50);
  EXPECT_EQ(grid.ColumnEntries[0].Size, 100);
  EXPECT_EQ(grid.ColumnEntries[1].Size, 12);
  EXPECT_EQ(grid.ColumnEntries.size(), 2u);
}

TEST_F(NItemGridTest, EmptyGridLaysOutAndPaintsNothing) {
  NItemGrid& grid = MakeGrid(0, 0, {100, 50});
  // Starting from -1 shows that the zeros are really written.
  int32_t w = -1, h = -1;
  grid.GetExtraSize(w, h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  NBitmap scene;
  scene.Create(100, 50);
  scene.Fill(0xFFFFFFFFu);
  NDrawerToNBitmap drawer(&scene);
  // Painted over white, so that a single stray pixel would show.
  Paint(*grid.Window, drawer);
  for (int32_t y = 0; y < 50; ++y)
    for (int32_t x = 0; x < 100; ++x) ASSERT_EQ(*scene.Pixel(x, y), 0xFFFFFFFFu);
}

TEST_F(NItemGridTest, BarsPaintAsTheReferenceShows) {
  NItemGrid& grid = MakeGrid(3, 2, {160, 100});
  for (NControl* child : grid.Children) child->StyleElement = 3;
  // Three columns share 160 - 16 = 144 pixels, 48 each. The grab at 50 is 2 pixels into the first
  // bar, so the move to 40 leaves 38. No release follows, and the scene is painted with the drag
  // still on.
  Drag(grid, {50, 10}, {40, 10});
  NBitmap scene;
  scene.Create(160, 100);
  scene.Fill(0xFFF4F4F0u);
  NDrawerToNBitmap drawer(&scene);
  // The sizes changed after the first layout, so the window is laid out again before it is
  // painted.
  Layout(*grid.Window);
  Paint(*grid.Window, drawer);
  ExpectSceneMatchesReference("item-grid", scene, 8, 40);
}

} // namespace
