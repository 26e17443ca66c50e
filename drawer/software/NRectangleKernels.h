#pragma once
// The software drawer's rectangle outlines and filled rectangles, one kernel
// per blend mode over one geometry each, at full coverage: every pixel gets
// the colour at its own alpha. The kernels take an ordered rectangle (Left <=
// Right, Top <= Bottom) and cut each edge or row to the clip once. GUI
// thread.

#include <algorithm>
#include <cstdint>

#include "drawer/software/NShapePixels.h"

// The top row, the bottom row, then the left and the right column between
// them, each in ascending order. A rectangle at least two pixels wide and
// high visits each outline pixel once; one row high, its row is visited
// twice; one column wide, its column between the rows twice.
template <class Rule>
void WalkRectangleOutline(const NRect& clip, const NRect& rect, Rule& rule) {
  const int32_t left = std::max(rect.Left, clip.Left), right = std::min(rect.Right, clip.Right);
  for (const int32_t y : {rect.Top, rect.Bottom})
    if (y >= clip.Top && y <= clip.Bottom && left <= right)
      rule.PaintRow(left, y, right - left + 1, 255);
  if (int64_t{rect.Bottom} - rect.Top < 2) return;
  const int32_t top = std::max(rect.Top + 1, clip.Top);
  const int32_t bottom = std::min(rect.Bottom - 1, clip.Bottom);
  for (const int32_t x : {rect.Left, rect.Right})
    if (x >= clip.Left && x <= clip.Right && top <= bottom)
      rule.PaintColumn(x, top, bottom - top + 1, 255);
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

// The outline of the ordered rect in colour (0xAARRGGBB) under Mode.
template <BlendMode Mode>
void RectangleKernel(NBitmap& target, const NRect& rect, uint32_t colour) {
  NCoverageRule<Mode> rule(target, colour);
  WalkRectangleOutline(PaintableClip(target), rect, rule);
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
