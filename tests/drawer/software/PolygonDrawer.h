#pragma once
// The software drawer with its filled shapes, poly-lines and graphs, the
// stretching blits that other files fill left drawing nothing; and a reader
// of the row spans a fill left in a bitmap.

#include <cstdint>
#include <string>

#include "drawer/software/NDrawerToNBitmap.h"
#include "graphics/bitmap/NBitmap.h"

class PolygonDrawer : public NDrawerToNBitmap {
public:
  explicit PolygonDrawer(NBitmap* target) : NDrawerToNBitmap(target) {}

  using NDrawerToNBitmap::StretchBlt;

  void StretchBlt(const NRect&, const NBitmap&, const NRect&, uint8_t, BlendMode) override {}
  void StretchBltH(const NRect&, const NBitmap&, const NRect&, uint8_t, BlendMode) override {}
  void StretchBltV(const NRect&, const NBitmap&, const NRect&, uint8_t, BlendMode) override {}
  void RotatedBlt(const NRect&, const NBitmap&, const NRect&, float, uint8_t, BlendMode) override {}
  void StretchBltArc(const NRect&, const NBitmap&, const NRect&, double, double, uint8_t,
                     BlendMode) override {}
};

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
