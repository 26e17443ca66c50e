#pragma once
// The software drawer's filled shapes with round parts, filled round
// rectangles and discs, one kernel per blend mode over one geometry each.
// Both grade their rim pixels by one radial ramp: 255 within the radius of
// the centre, falling linearly to 0 at one pixel beyond it. Each row is one
// run: only its rim pixels are graded, the pixels between them are fully
// covered. The two shapes find a row's half-width each by its own formula.
// Every pixel is visited once; clipping cuts the shape and changes no
// pixel's coverage. Radii and coordinate sums are 64-bit. GUI thread.

#include <algorithm>
#include <cstdint>

#include "drawer/software/NRectangleKernels.h"
#include "drawer/software/NShapePixels.h"

// The ramp for the pixel at (dx, dy) from the centre of radius.
uint32_t RadialCoverage(int64_t radius, int64_t dx, int64_t dy);
// The half-width of the disc's row dy (|dy| <= radius): its run is -h .. h.
int64_t DiscHalfWidth(int64_t radius, int64_t dy);
// The half-width of a round rectangle's corner row dy from its corner
// centre's row (|dy| <= radius): the row reaches h columns beyond the centre.
int64_t CornerHalfWidth(int64_t radius, int64_t dy);

// The disc of radius (1 or more) around centre, rows top to bottom, each
// left to right. Its first and last rows (dy = -radius and radius) are graded
// pixel by pixel; every other row only at its two ends.
template <class Rule>
void WalkDisc(const NRect& clip, NPoint centre, int64_t radius, Rule& rule) {
  const int64_t cx = centre.X, cy = centre.Y;
  if (clip.Right < cx - radius || cx + radius < clip.Left || clip.Bottom < cy - radius ||
      cy + radius < clip.Top)
    return;
  const int64_t top = std::max(clip.Top - cy, -radius);
  const int64_t bottom = std::min(clip.Bottom - cy, radius);
  for (int64_t dy = top; dy <= bottom; ++dy) {
    const int64_t h = DiscHalfWidth(radius, dy);
    const int64_t from = std::max(-h, clip.Left - cx), to = std::min(h, clip.Right - cx);
    if (from > to) continue;
    const int64_t y = cy + dy;
    if (dy == -radius || dy == radius) {
      for (int64_t dx = from; dx <= to; ++dx)
        rule.Paint(int32_t(cx + dx), int32_t(y), RadialCoverage(radius, dx, dy));
      continue;
    }
    if (from == -h) rule.Paint(int32_t(cx - h), int32_t(y), RadialCoverage(radius, h, dy));
    PaintRowInside(clip, rule, cx - h + 1, cx + h - 1, y, 255);
    if (to == h) rule.Paint(int32_t(cx + h), int32_t(y), RadialCoverage(radius, h, dy));
  }
}

// The ordered rect with corners of radius (limited to half the smaller side
// rounded down, not raised: 0 or less fills the plain rectangle). With the
// corner centres' columns L and R and rows T and B: the top and bottom bands
// between L and R, the middle rows T .. B - 1, then the rows of the upper
// corners, those of the lower ones (row B among them) and the last row.
template <class Rule>
void WalkFilledRoundRectangle(const NRect& clip, const NRect& rect, int64_t radius, Rule& rule) {
  radius = std::min(
      {radius, (int64_t{rect.Right} - rect.Left) / 2, (int64_t{rect.Bottom} - rect.Top) / 2});
  if (radius <= 0) return WalkFilledRectangle(clip, rect, rule);
  const int32_t r = int32_t(radius);
  const int32_t left = rect.Left + r, right = rect.Right - r;
  const int32_t top = rect.Top + r, bottom = rect.Bottom - r;
  WalkFilledRectangle(clip, {left, rect.Top, right - 1, top - 1}, rule);
  WalkFilledRectangle(clip, {left, bottom, right - 1, rect.Bottom}, rule);
  WalkFilledRectangle(clip, {rect.Left, top, rect.Right, bottom - 1}, rule);
  // The first and last rows, graded pixel by pixel; the columns L .. R - 1
  // between the two parts belong to the bands.
  const auto cap = [&](int64_t y, int64_t dy) {
    if (y < clip.Top || y > clip.Bottom) return;
    const int64_t n = CornerHalfWidth(radius, dy);
    for (int64_t x = std::max<int64_t>(left - n, clip.Left);
         x <= std::min<int64_t>(left - 1, clip.Right); ++x)
      rule.Paint(int32_t(x), int32_t(y), RadialCoverage(radius, x - left, dy));
    for (int64_t x = std::max<int64_t>(right, clip.Left);
         x <= std::min<int64_t>(right + n, clip.Right); ++x)
      rule.Paint(int32_t(x), int32_t(y), RadialCoverage(radius, x - right, dy));
  };
  // A corner row, graded at its two ends only.
  const auto corner = [&](int64_t y, int64_t dy) {
    const int64_t u = CornerHalfWidth(radius, dy);
    const uint32_t coverage = RadialCoverage(radius, u, dy);
    PaintInside(clip, rule, left - u, y, coverage);
    PaintRowInside(clip, rule, left - u + 1, left - 1, y, 255);
    PaintRowInside(clip, rule, right, right + u - 1, y, 255);
    PaintInside(clip, rule, right + u, y, coverage);
  };
  cap(rect.Top, -radius);
  for (int64_t y = std::max<int64_t>(rect.Top + 1, clip.Top);
       y <= std::min<int64_t>(top - 1, clip.Bottom); ++y)
    corner(y, y - top);
  for (int64_t y = std::max<int64_t>(bottom, clip.Top);
       y <= std::min<int64_t>(rect.Bottom - 1, clip.Bottom); ++y)
    corner(y, y - bottom);
  cap(rect.Bottom, radius);
}

// The ordered rect filled with corners of radius in colour under Mode.
template <BlendMode Mode>
void FillRoundRectangleKernel(NBitmap& target, const NRect& rect, int32_t radius, uint32_t colour) {
  NCoverageRule<Mode> rule(target, colour);
  WalkFilledRoundRectangle(PaintableClip(target), rect, radius, rule);
}

// The disc of radius (1 or more) around centre in colour under Mode.
template <BlendMode Mode>
void FillCircleKernel(NBitmap& target, NPoint centre, int32_t radius, uint32_t colour) {
  NCoverageRule<Mode> rule(target, colour);
  WalkDisc(PaintableClip(target), centre, radius, rule);
}
