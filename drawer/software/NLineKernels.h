#pragma once
// The software drawer's one-pixel lines between integer points, one kernel
// per blend mode over one walk. The walk is Bresenham's along the major axis,
// smoothed across it: at each step the pixel nearest the ideal line and its
// neighbour on the line's far side share 255 by their distance to it; both
// end points get 255. The segment is first cut to the clip with
// ClipLineToRect, which orders the ends by x, so a line and its reverse
// paint the same pixels with the same coverages. No pixel is visited twice
// within one line; a clipped end is walked as a true end. GUI thread.

#include <cstdint>
#include <cstdlib>

#include "drawer/software/NShapePixels.h"

template <class Rule>
void WalkLine(const NRect& clip, NPoint a, NPoint b, Rule& rule) {
  if (!ClipLineToRect(clip, a, b)) return;
  const auto plot = [&](int32_t x, int32_t y, int32_t coverage) {
    PaintInside(clip, rule, x, y, uint32_t(coverage));
  };
  // Both ends lie inside the clip, so the differences fit; the error term
  // and its scaled form take 64 bits for the longest of them.
  const int32_t dx = b.X - a.X, dy = b.Y - a.Y;
  const int64_t adx = std::abs(dx), ady = std::abs(dy);
  const int32_t sx = (dx > 0) - (dx < 0), sy = (dy > 0) - (dy < 0);
  int32_t x = a.X, y = a.Y;
  if (adx > ady) {
    const int32_t n = sy != 0 ? sy : 1;
    for (int64_t e = -adx; x != b.X; x += sx) {
      // 256 x the signed distance, in rows, from (x, y) to the line.
      const int32_t d = int32_t(256 * (e + adx) / (2 * adx));
      plot(x, y, 255 - std::abs(d));
      if (d != 0) plot(x, d > 0 ? y + n : y - n, std::abs(d));
      e += 2 * ady;
      if (e >= 0) e -= 2 * adx, y += n;
    }
  } else if (dy != 0) {
    const int32_t n = sx != 0 ? sx : 1;
    for (int64_t e = -ady; y != b.Y; y += sy) {
      const int32_t d = int32_t(256 * (e + ady) / (2 * ady));
      plot(x, y, 255 - std::abs(d));
      if (d != 0) plot(d > 0 ? x + n : x - n, y, std::abs(d));
      e += 2 * adx;
      if (e >= 0) e -= 2 * ady, x += n;
    }
  }
  plot(x, y, 255);
}

// The line from a to b in colour (0xAARRGGBB) under Mode.
template <BlendMode Mode>
void LineKernel(NBitmap& target, NPoint a, NPoint b, uint32_t colour) {
  NCoverageRule<Mode> rule(target, colour);
  WalkLine(PaintableClip(target), a, b, rule);
}
