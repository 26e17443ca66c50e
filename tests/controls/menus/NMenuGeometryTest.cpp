#include <gtest/gtest.h>

#include "controls/menus/NMenuGeometry.h"

namespace {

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
    const NMenuGrid grid =
        ComputeMenuGrid(c.count, c.rowHeight, c.columnWidth, c.current, c.areaWidth, c.areaHeight);
    EXPECT_EQ(grid.columns, c.expected.columns) << c.count;
    EXPECT_EQ(grid.width, c.expected.width) << c.count;
    EXPECT_EQ(grid.height, c.expected.height) << c.count;
  }
}

} // namespace
