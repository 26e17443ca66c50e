#pragma once
// The arithmetic of drop-down menus: where a menu of a size stands inside a
// monitor's work area, and how many columns and rows its items take when
// they do not fit the work area's height. Items run row by row across the
// columns: item i stands in column i mod columns, row i div columns.

#include <cstdint>

#include "drawer/NRect.h"
#include "graphics/bitmap/NBitmapBase.h"

// p moved so that a window of size starting there ends inside area (the
// right and bottom edges win over nothing, the left and top edges over the
// right and bottom ones).
NPoint FitIntoWorkArea(NPoint p, NSize size, const NRect& area);

struct NMenuGrid {
  int32_t columns = 1;
  int32_t width = 0;
  int32_t height = 0;
};

// The grid of count items of rowHeight and columnWidth in an area of
// areaWidth x areaHeight pixels: as many rows as fit the height (at least
// one), never fewer columns than currentColumns, never more than fit the
// width, at least one.
NMenuGrid ComputeMenuGrid(int32_t count, int32_t rowHeight, int32_t columnWidth,
                          int32_t currentColumns, int32_t areaWidth, int32_t areaHeight);
