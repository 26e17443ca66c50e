#pragma once
// The software drawer's anti-aliased outlines with round parts, round
// rectangles and circles, one kernel per blend mode over one walk of their
// arcs. The walk steps the offset v = 1, 2, ... across the short direction of
// one octant, finds where the circle crosses that column (Wu's method, one
// single-precision root per step) and paints the step in all eight octants
// at once: the pixel just outside the curve gets 255 x the root's fraction,
// the one just inside it the rest. The walk ends with the step that reaches
// the diagonal. A circle's arcs share one centre, a round rectangle's lie
// around its four corner centres. Offsets whose pixels cannot meet the clip
// are skipped, so a huge circle around a small clip costs the clip's size,
// not its radius. Radii and coordinate sums are 64-bit. GUI thread.

#include <algorithm>
#include <cstdint>

#include "drawer/software/NShapePixels.h"

// One step of the walk at offset v: the outer pixel's offset along the long
// direction and its coverage; the inner pixel, one nearer the centre, gets
// 255 - Coverage.
struct NArcStep {
  int64_t Outer = 0;
  uint32_t Coverage = 0;
};
NArcStep ArcStepAt(int64_t radius, int64_t v);
// The offset of the closing step: the first v >= 1 whose outer offset is v
// + 1 or less. radius >= 1.
int64_t ArcClosingOffset(int64_t radius);

// The corner centres the arcs lie around: columns Left and Right, rows Top
// and Bottom. The lower right arc is drawn around (Right, Bottom).
struct NArcCentres {
  int64_t Left = 0;
  int64_t Top = 0;
  int64_t Right = 0;
  int64_t Bottom = 0;
};

namespace NArcDetail {

template <class Rule>
struct ArcPainter {
  const NRect& Clip;
  const NArcCentres& C;
  Rule& R;

  void Plot(int64_t x, int64_t y, uint32_t coverage) { PaintInside(Clip, R, x, y, coverage); }
  // The four pixels at offset (along x, along y) = (v, u) from the centres,
  // lower right, upper right, lower left, upper left.
  void Columns(int64_t v, int64_t u, uint32_t coverage) {
    Plot(C.Right + v, C.Bottom + u, coverage);
    Plot(C.Right + v, C.Top - u, coverage);
    Plot(C.Left - v, C.Bottom + u, coverage);
    Plot(C.Left - v, C.Top - u, coverage);
  }
  // The same four transposed: (u, v).
  void Rows(int64_t v, int64_t u, uint32_t coverage) {
    Plot(C.Right + u, C.Bottom + v, coverage);
    Plot(C.Right + u, C.Top - v, coverage);
    Plot(C.Left - u, C.Bottom + v, coverage);
    Plot(C.Left - u, C.Top - v, coverage);
  }
  void Step(int64_t v, const NArcStep& step) {
    Columns(v, step.Outer, step.Coverage);
    Rows(v, step.Outer, step.Coverage);
    if (step.Coverage == 255) return; // only radii beyond 2^23 round so
    Columns(v, step.Outer - 1, 255 - step.Coverage);
    Rows(v, step.Outer - 1, 255 - step.Coverage);
  }
  void Close(int64_t v, const NArcStep& step) {
    if (step.Outer > v) {
      // Outer = v + 1: the inner pixels are the four diagonal ones, shared
      // by the arcs on both sides of the diagonal, painted once.
      Columns(v, step.Outer, step.Coverage);
      Rows(v, step.Outer, step.Coverage);
      if (step.Coverage != 255) Columns(v, v, 255 - step.Coverage);
    } else {
      Columns(v, step.Outer, step.Coverage);
    }
  }
};

} // namespace NArcDetail

// The arcs of radius (1 or more) around the centres, the steps in ascending
// v. Each step's pixels lie in the columns Right + v and Left - v and the
// rows Bottom + v and Top - v; only the offsets where one of those meets the
// clip are walked.
template <class Rule>
void WalkArcs(const NRect& clip, const NArcCentres& centres, int64_t radius, Rule& rule) {
  NArcDetail::ArcPainter<Rule> painter{clip, centres, rule};
  const int64_t closing = ArcClosingOffset(radius);
  struct Range {
    int64_t From, To;
  };
  Range ranges[] = {{clip.Left - centres.Right, clip.Right - centres.Right},
                    {centres.Left - clip.Right, centres.Left - clip.Left},
                    {clip.Top - centres.Bottom, clip.Bottom - centres.Bottom},
                    {centres.Top - clip.Bottom, centres.Top - clip.Top}};
  std::sort(std::begin(ranges), std::end(ranges),
            [](const Range& a, const Range& b) { return a.From < b.From; });
  int64_t next = 1;
  for (const Range& range : ranges)
    for (int64_t v = std::max(next, range.From); v <= std::min(range.To, closing - 1); ++v) {
      painter.Step(v, ArcStepAt(radius, v));
      next = v + 1;
    }
  painter.Close(closing, ArcStepAt(radius, closing));
}

// The ordered rect's outline with corners of radius, limited to half its
// width and height (rounded down) and raised to 0: the straight edges at
// full coverage, each cut to the clip once and running from corner centre
// to corner centre, then four end pixels (next to the bottom and right
// corner centres, which the edges leave out), then the arcs. A limited
// radius of 0 draws the plain outline with each corner visited twice; of
// 1, the arcs visit the four corners at coverage 0; of 2 or more, every
// pixel once.
template <class Rule>
void WalkRoundRectangle(const NRect& clip, const NRect& rect, int64_t radius, Rule& rule) {
  const int64_t left = rect.Left, top = rect.Top, right = rect.Right, bottom = rect.Bottom;
  radius = std::max<int64_t>(0, std::min({radius, (right - left) / 2, (bottom - top) / 2}));
  const int64_t x0 = std::max<int64_t>(left + radius, clip.Left);
  const int64_t x1 = std::min<int64_t>(right - radius - 1, clip.Right);
  const int64_t y0 = std::max<int64_t>(top + radius, clip.Top);
  const int64_t y1 = std::min<int64_t>(bottom - radius - 1, clip.Bottom);
  for (const int64_t y : {top, bottom})
    if (y >= clip.Top && y <= clip.Bottom && x0 <= x1)
      rule.PaintRow(int32_t(x0), int32_t(y), int32_t(x1 - x0 + 1), 255);
  for (const int64_t x : {left, right})
    if (x >= clip.Left && x <= clip.Right && y0 <= y1)
      rule.PaintColumn(int32_t(x), int32_t(y0), int32_t(y1 - y0 + 1), 255);
  PaintInside(clip, rule, right - radius, bottom, 255);
  PaintInside(clip, rule, right - radius, top, 255);
  PaintInside(clip, rule, right, bottom - radius, 255);
  PaintInside(clip, rule, left, bottom - radius, 255);
  if (radius > 0)
    WalkArcs(clip, {left + radius, top + radius, right - radius, bottom - radius}, radius, rule);
}

// The circle's four axis pixels at full coverage, then its arcs; nothing
// when the square around it misses the clip. radius >= 1.
template <class Rule>
void WalkCircle(const NRect& clip, NPoint centre, int64_t radius, Rule& rule) {
  const int64_t cx = centre.X, cy = centre.Y;
  if (clip.Right < cx - radius || cx + radius < clip.Left || clip.Bottom < cy - radius ||
      cy + radius < clip.Top)
    return;
  PaintInside(clip, rule, cx, cy + radius, 255);
  PaintInside(clip, rule, cx, cy - radius, 255);
  PaintInside(clip, rule, cx + radius, cy, 255);
  PaintInside(clip, rule, cx - radius, cy, 255);
  WalkArcs(clip, {cx, cy, cx, cy}, radius, rule);
}

// The ordered rect's outline with corners of radius in colour under Mode.
template <BlendMode Mode>
void RoundRectangleKernel(NBitmap& target, const NRect& rect, int32_t radius, uint32_t colour) {
  NCoverageRule<Mode> rule(target, colour);
  WalkRoundRectangle(PaintableClip(target), rect, radius, rule);
}

// The circle of radius (1 or more) around centre in colour under Mode.
template <BlendMode Mode>
void CircleKernel(NBitmap& target, NPoint centre, int32_t radius, uint32_t colour) {
  NCoverageRule<Mode> rule(target, colour);
  WalkCircle(PaintableClip(target), centre, radius, rule);
}
