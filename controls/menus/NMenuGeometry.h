#pragma once
// How many columns and rows the items of a drop-down menu take when they do
// not fit the work area's height. Items run row by row across the columns:
// item i stands in column i mod columns, row i div columns.

#include <cstdint>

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
