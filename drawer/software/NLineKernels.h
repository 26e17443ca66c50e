#pragma once
// The software drawer's one-pixel lines, one kernel per blend mode over one
// walk for each kind of end point. Both cut the segment to the clip first,
// ordering its ends by x, so a line and its reverse paint alike; a cut end
// is walked as a true end. GUI thread.
//
// Integer end points: Bresenham's walk along the major axis, smoothed across
// it: at each step the pixel nearest the ideal line and its neighbour on the
// line's far side share 255 by their distance to it; both end points get
// 255. No pixel is visited twice within one line.
//
// End points of doubles (pixel (i, j) at the point (i, j)): steps of length
// 1 along the segment from its first end, each spread over the 2 x 2 pixels
// around it by bilinear weights, so both ends are reached when the length is
// whole. Successive steps overlap and blend their shared pixels again.

#include <cmath>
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

// The unit step of an anti-aliased segment: (1, 0) for one of length 0.
struct NLineStep {
  double X = 1;
  double Y = 0;
};
NLineStep LineStepOf(const NPointD& from, const NPointD& to);

// One step of the anti-aliased walk at p (inside the clip's bounds, so not
// negative): the pixels (ix + 1, iy + 1), (ix + 1, iy), (ix, iy + 1) and
// (ix, iy) around it, each with its coverage product; a pixel is touched
// when its product reaches 256, with coverage product >> 8.
template <class Rule>
void SplatLinePoint(const NRect& clip, double x, double y, Rule& rule) {
  const int32_t ix = int32_t(x), iy = int32_t(y);
  const int32_t fx = int32_t((x - ix) * 255.0), fy = int32_t((y - iy) * 255.0);
  const auto touch = [&](int32_t px, int32_t py, int32_t product) {
    if ((product & 0xFF00) != 0) PaintInside(clip, rule, px, py, uint32_t(product >> 8));
  };
  touch(ix + 1, iy + 1, (fx + 1) * fy);
  touch(ix + 1, iy, (fx + 1) * (255 - fy));
  touch(ix, iy + 1, (256 - fx) * fy);
  touch(ix, iy, (256 - fx) * (255 - fy));
}

// The anti-aliased segment from-to. The clip becomes a rectangle of doubles
// over the same corners; one a single pixel wide or high is taken one unit
// wider there, which a rectangle of doubles needs to hold anything.
template <class Rule>
void WalkLineF(const NRect& clip, NPointD from, NPointD to, Rule& rule) {
  if (clip.IsEmpty()) return;
  const NRectD bounds{double(clip.Left), double(clip.Top),
                      double(clip.Right) + (clip.Right == clip.Left ? 1 : 0),
                      double(clip.Bottom) + (clip.Bottom == clip.Top ? 1 : 0)};
  if (!bounds.ClipLine(from, to)) return;
  // The single-precision epsilon of the walk's end test, widened.
  constexpr double kSlack = double(1.2e-38f);
  const NLineStep step = LineStepOf(from, to);
  if (std::fabs(step.X) >= 0.001) {
    for (NPointD p = from; p.x <= to.x + kSlack; p.x += step.X, p.y += step.Y)
      SplatLinePoint(clip, p.x, p.y, rule);
    return;
  }
  // Near vertical: from the end with the smaller y, so that both ways agree.
  const bool down = from.y <= to.y;
  const NPointD start = down ? from : to, end = down ? to : from;
  const NLineStep along = down ? step : NLineStep{-step.X, -step.Y};
  for (NPointD p = start; p.y <= end.y + kSlack; p.x += along.X, p.y += along.Y)
    SplatLinePoint(clip, p.x, p.y, rule);
}

// The anti-aliased line from-to in colour (0xAARRGGBB) under Mode.
template <BlendMode Mode>
void LineFKernel(NBitmap& target, const NPointD& from, const NPointD& to, uint32_t colour) {
  NCoverageRule<Mode> rule(target, colour);
  WalkLineF(PaintableClip(target), from, to, rule);
}
