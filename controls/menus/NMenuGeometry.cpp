#include "controls/menus/NMenuGeometry.h"

#include <algorithm>
#include <climits>

NMenuGrid ComputeMenuGrid(int32_t count, int32_t rowHeight, int32_t columnWidth,
                          int32_t currentColumns, int32_t areaWidth, int32_t areaHeight) {
  NMenuGrid grid;
  const int64_t rowsThatFit = std::max<int64_t>(1, areaHeight / std::max(1, rowHeight));
  int64_t columns = std::max<int64_t>(currentColumns, (count + rowsThatFit - 1) / rowsThatFit);
  columns = std::min<int64_t>(columns, areaWidth / std::max(1, columnWidth));
  grid.columns = static_cast<int32_t>(std::max<int64_t>(1, columns));
  const int64_t rows = (int64_t{count} + grid.columns - 1) / grid.columns;
  grid.width =
      static_cast<int32_t>(std::min<int64_t>(int64_t{columnWidth} * grid.columns, INT32_MAX));
  grid.height = static_cast<int32_t>(std::min<int64_t>(rows * rowHeight, INT32_MAX));
  return grid;
}
