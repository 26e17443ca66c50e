#pragma once
// The software drawer's rectangle outlines and filled rectangles, one kernel
// per blend mode over one geometry each, at full coverage: every pixel gets
// the colour at its own alpha. An outline is four spans, rows and columns
// of one mode each cut to the clip once; a filled rectangle is cut once and
// walked row by row. The kernels take an ordered rectangle (Left <= Right,
// Top <= Bottom). GUI thread.

#include <algorithm>
#include <cstdint>

#include "drawer/software/NShapePixels.h"

// The pixels (fromX, y) to (toX, y) that lie inside the clip, left to
// right, as one run; nothing when toX < fromX.
template <class Rule>
void WalkHorizontalSpan(const NRect& clip, int32_t fromX, int32_t y, int32_t toX, Rule& rule) {
  if (y < clip.Top || y > clip.Bottom) return;
  const int32_t first = std::max(fromX, clip.Left), last = std::min(toX, clip.Right);
  if (first <= last) rule.PaintRow(first, y, last - first + 1, 255);
}

// The pixels (x, fromY) to (x, toY) that lie inside the clip, top to
// bottom, as one run; nothing when toY < fromY.
template <class Rule>
void WalkVerticalSpan(const NRect& clip, int32_t x, int32_t fromY, int32_t toY, Rule& rule) {
  if (x < clip.Left || x > clip.Right) return;
  const int32_t first = std::max(fromY, clip.Top), last = std::min(toY, clip.Bottom);
  if (first <= last) rule.PaintColumn(x, first, last - first + 1, 255);
}

// A row of the target from fromX to toX in colour (0xAARRGGBB) under Mode,
// cut to the clip once.
template <BlendMode Mode>
void HorizontalSpan(NBitmap& target, int32_t fromX, int32_t y, int32_t toX, uint32_t colour) {
  NCoverageRule<Mode> rule(target, colour);
  WalkHorizontalSpan(PaintableClip(target), fromX, y, toX, rule);
}

// A column of the target from fromY to toY in colour under Mode, cut to the
// clip once.
template <BlendMode Mode>
void VerticalSpan(NBitmap& target, int32_t x, int32_t fromY, int32_t toY, uint32_t colour) {
  NCoverageRule<Mode> rule(target, colour);
  WalkVerticalSpan(PaintableClip(target), x, fromY, toY, rule);
}

// The outline of the ordered rect as its four spans, in this order: the top
// row and the bottom row, corners included, then the left and the right
// column strictly between them. A rectangle at least two pixels wide and
// high reaches each outline pixel once; one row high, its row twice (and
// it has no columns); one column wide, its column between the rows twice.
//
//   row(fromX, y, toX)      column(x, fromY, toY)
template <class Row, class Column>
void WalkRectangleOutline(const NRect& rect, Row&& row, Column&& column) {
  row(rect.Left, rect.Top, rect.Right);
  row(rect.Left, rect.Bottom, rect.Right);
  if (int64_t{rect.Bottom} - rect.Top < 2) return;
  column(rect.Left, rect.Top + 1, rect.Bottom - 1);
  column(rect.Right, rect.Top + 1, rect.Bottom - 1);
}

// Rows top to bottom, each left to right, every pixel once.
template <class Rule>
void WalkFilledRectangle(const NRect& clip, const NRect& rect, Rule& rule) {
  const NRect cut = {std::max(rect.Left, clip.Left), std::max(rect.Top, clip.Top),
                     std::min(rect.Right, clip.Right), std::min(rect.Bottom, clip.Bottom)};
  if (cut.IsEmpty()) return;
  for (int32_t y = cut.Top; y <= cut.Bottom; ++y)
    rule.PaintRow(cut.Left, y, cut.Right - cut.Left + 1, 255);
}

// The outline of the ordered rect in colour under Mode, drawn as spans of
// that mode.
template <BlendMode Mode>
void RectangleKernel(NBitmap& target, const NRect& rect, uint32_t colour) {
  WalkRectangleOutline(
      rect,
      [&](int32_t fromX, int32_t y, int32_t toX) {
        HorizontalSpan<Mode>(target, fromX, y, toX, colour);
      },
      [&](int32_t x, int32_t fromY, int32_t toY) {
        VerticalSpan<Mode>(target, x, fromY, toY, colour);
      });
}

// The outline of the ordered rect with colour stored in its pixels, alpha
// included, without reading them: the one-pixel frame of a bitmap.
inline void RectangleCopy(NBitmap& target, const NRect& rect, uint32_t colour) {
  RectangleKernel<BlendMode::Copy>(target, rect, colour);
}

// The ordered rect filled with colour under Mode. Copy, and AlphaBlend with
// an opaque colour, store the colour in every pixel as a block, alpha
// included (so opaque AlphaBlend makes the pixels opaque), and mark the
// target changed; no other mode marks it.
template <BlendMode Mode>
void FillRectangleKernel(NBitmap& target, const NRect& rect, uint32_t colour) {
  if (Mode == BlendMode::Copy || (Mode == BlendMode::AlphaBlend && colour >> 24 == 255)) {
    NRect block = rect;
    target.FillRect(block, colour);
    return;
  }
  NCoverageRule<Mode> rule(target, colour);
  WalkFilledRectangle(PaintableClip(target), rect, rule);
}
