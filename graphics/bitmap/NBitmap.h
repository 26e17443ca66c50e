#pragma once
// A 32-bit BGRA picture in memory: row 0 at the top, row stride = width,
// with an inclusive clip rectangle and the current point of line drawing.

#include <cstdint>

#include "core/NArray.h"

struct NPoint {
  int32_t X = 0;
  int32_t Y = 0;
  bool operator==(const NPoint&) const = default;
};

// Inclusive on all four sides; empty when Right < Left or Bottom < Top.
struct NRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = -1;
  int32_t Bottom = -1;
};

class NBitmap {
public:
  NBitmap() = default;
  NBitmap(const NBitmap&) = delete;
  NBitmap& operator=(const NBitmap&) = delete;

  // Sizes the pixels (transparent black) and clips to the whole picture.
  void Create(int32_t width, int32_t height);
  // Every pixel becomes colour (0xAARRGGBB, stored B, G, R, A).
  void Fill(uint32_t colour);
  // Frees the pixels; the size becomes 0 and the clip rectangle empty.
  void Free();

  uint32_t* Pixel(int32_t x, int32_t y) { return Pixels.Items() + x + int64_t{y} * Width; }

  int32_t Width = 0;
  int32_t Height = 0;
  NRect Clip;
  NArray<uint32_t, 0, NAlignedHeap> Pixels;
  NPoint Current;
};

// Cohen-Sutherland clipping of the segment a-b to the inclusive rectangle,
// moving the end points; false when nothing is left.
bool ClipLineToRect(const NRect& rect, NPoint& a, NPoint& b);
