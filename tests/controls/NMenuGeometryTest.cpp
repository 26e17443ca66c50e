#include <gtest/gtest.h>

#include "controls/NMenuGeometry.h"
#include "controls/NMenuItem.h"
#include "gui/ControlFixture.h"

namespace {

const NRect kWorkArea = {0, 0, 1919, 1039};

TEST(NMenuGeometryTest, FitIntoWorkAreaKeepsTheMenuOnTheMonitor) {
  struct Case {
    NPoint p;
    NSize size;
    NRect area;
    NPoint expected;
  } cases[] = {
      {{100, 100}, {200, 300}, kWorkArea, {100, 100}},
      // Near the right edge: the right edge becomes the work area's.
      {{1850, 100}, {200, 300}, kWorkArea, {1720, 100}},
      {{1720, 100}, {200, 300}, kWorkArea, {1720, 100}},
      {{100, 1000}, {200, 300}, kWorkArea, {100, 740}},
      // Left of the work area: it starts at the left edge.
      {{-50, -20}, {200, 300}, kWorkArea, {0, 0}},
      // Wider than the work area: the left and top edges win.
      {{500, 10}, {2500, 1200}, kWorkArea, {0, 0}},
      // A second monitor to the right.
      {{3900, 500}, {100, 100}, {1920, 0, 3839, 1079}, {3740, 500}},
  };
  for (const Case& c : cases) {
    const NPoint p = FitIntoWorkArea(c.p, c.size, c.area);
    EXPECT_EQ(p.X, c.expected.X) << c.p.X << "," << c.p.Y;
    EXPECT_EQ(p.Y, c.expected.Y) << c.p.X << "," << c.p.Y;
  }
}

TEST(NMenuGeometryTest, GridTakesColumnsWhenTheRowsDoNotFit) {
  struct Case {
    int32_t count, rowHeight, columnWidth, current, areaWidth, areaHeight;
    NMenuGrid expected;
  } cases[] = {
      // 100 items of 20 pixels on 1080 rows: 54 fit, two columns of 50.
      {100, 20, 120, 1, 1920, 1080, {2, 240, 1000}},
      {10, 20, 120, 1, 1920, 1080, {1, 120, 200}},
      // The column count never shrinks while the menu lives.
      {10, 20, 120, 3, 1920, 1080, {3, 360, 80}},
      // No more columns than fit the width.
      {1000, 20, 500, 1, 1920, 1080, {3, 1500, 6680}},
      // A row taller than the area still gives one row per column.
      {3, 2000, 100, 1, 1920, 1080, {3, 300, 2000}},
      // Columns wider than the area: one column.
      {5, 20, 3000, 1, 1920, 1080, {1, 3000, 100}},
      {0, 20, 120, 1, 1920, 1080, {1, 120, 0}},
  };
  for (const Case& c : cases) {
    const NMenuGrid grid = ComputeMenuGrid(c.count, c.rowHeight, c.columnWidth, c.current,
                                           c.areaWidth, c.areaHeight);
    EXPECT_EQ(grid.columns, c.expected.columns) << c.count;
    EXPECT_EQ(grid.width, c.expected.width) << c.count;
    EXPECT_EQ(grid.height, c.expected.height) << c.count;
  }
}

TEST(NMenuItemMarkupTest, RowHoldsTheEscapedTextBesideTheIcon) {
  const std::string head =
      "<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX "
      "fillalpha=50 padding=3><center>";
  EXPECT_EQ(Text(BuildMenuItemRowMarkup(NString("Save"), 17, false)),
            head + "<img icon=eye align=center valign=center></center></td>"
                   "<td valign=center><left>Save</td></tr>");
  EXPECT_EQ(Text(BuildMenuItemRowMarkup(NString("a<b & c"), -1, true)),
            head + "</center></td><td valign=center><left><b>a&lt;b &amp; c</td></tr>");
}

} // namespace
