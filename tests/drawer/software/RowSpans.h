#pragma once
// The runs of pixels that a drawing left in a bitmap, for comparing fills
// with tables of expected spans.

#include <cstdint>
#include <string>

#include "graphics/bitmap/NBitmap.h"

// The runs of pixels that differ from background, row by row, as
// "y:a-b,c-d y:..." (rows without any left out).
inline std::string RowSpans(const NBitmap& bitmap, uint32_t background) {
  std::string text;
  for (int32_t y = 0; y < bitmap.Height; ++y) {
    std::string row;
    for (int32_t x = 0; x < bitmap.Width; ++x) {
      if (*bitmap.Pixel(x, y) == background) continue;
      const int32_t start = x;
      while (x + 1 < bitmap.Width && *bitmap.Pixel(x + 1, y) != background)
        ++x;
      row += (row.empty() ? "" : ",") + std::to_string(start) + "-" + std::to_string(x);
    }
    if (!row.empty()) text += (text.empty() ? "" : " ") + std::to_string(y) + ":" + row;
  }
  return text;
}
