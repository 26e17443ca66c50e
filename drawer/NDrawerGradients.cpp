// Two-colour gradients drawn from FillRectangle lines, and the named and
// double gradients over FillRectangleGradient.

#include <algorithm>
#include <cstdint>

#include "drawer/NDrawer.h"

namespace {

uint8_t MixByte(uint8_t first, uint8_t second, uint32_t t) {
  // A byte both colours share stays itself: the weights add up to 255, not
  // 256, so the mix would lower it by one.
  if (first == second) return first;
  return static_cast<uint8_t>((second * t + first * (255 - t)) >> 8);
}

// The colour at t of 0..255 between first (0) and second (255).
NColor GradientColor(NColor first, NColor second, uint32_t t) {
  if (t == 0) return first;
  if (t == 255) return second;
  NColor color;
  color.Blue = MixByte(first.Blue, second.Blue, t);
  color.Green = MixByte(first.Green, second.Green, t);
  color.Red = MixByte(first.Red, second.Red, t);
  color.Alpha = MixByte(first.Alpha, second.Alpha, t);
  return color;
}

// The line at position of a gradient from start to end: t is the line's
// place in 255ths, the span taken as 1 when it is 0 or 1 lines long.
uint32_t GradientStep(int64_t position, int64_t start, int64_t end) {
  const int64_t span = end - start < 2 ? 1 : end - start;
  return static_cast<uint32_t>((position - start) * 255 / span);
}

// The halves of a double gradient: [start, middle] and [Next(middle), end].
int32_t Middle(int32_t start, int32_t end) {
  return static_cast<int32_t>((int64_t{start} + end) / 2);
}

// Held at the int32 end, which no clip rectangle reaches, instead of
// wrapping to a half that would cover every line.
int32_t Next(int32_t line) {
  return line == INT32_MAX ? line : line + 1;
}

} // namespace

void NDrawer::FillGradientByLines(const NRect& rect, NColor first, NColor second, int32_t direction,
                                  BlendMode mode) {
  if (rect.IsEmpty()) return;
  NRect clip;
  GetClipRect(clip);
  if (direction == 1) {
    const int64_t last = std::min(rect.Right, clip.Right);
    for (int64_t x = std::max(rect.Left, clip.Left); x <= last; ++x) {
      const int32_t column = static_cast<int32_t>(x);
      FillRectangle({column, rect.Top, column, rect.Bottom},
                    GradientColor(first, second, GradientStep(x, rect.Left, rect.Right)), mode);
    }
    return;
  }
  const int64_t last = std::min(rect.Bottom, clip.Bottom);
  for (int64_t y = std::max(rect.Top, clip.Top); y <= last; ++y) {
    const int32_t row = static_cast<int32_t>(y);
    FillRectangle({rect.Left, row, rect.Right, row},
                  GradientColor(first, second, GradientStep(y, rect.Top, rect.Bottom)), mode);
  }
}

void NDrawer::FillGradient(const NRect& rect, NColor first, NColor second, GradientType type,
                           BlendMode mode) {
  constexpr int32_t kVertical = 2, kHorizontal = 1;
  const int32_t ym = Middle(rect.Top, rect.Bottom), xm = Middle(rect.Left, rect.Right);
  const NRect upper{rect.Left, rect.Top, rect.Right, ym};
  const NRect lower{rect.Left, Next(ym), rect.Right, rect.Bottom};
  const NRect left{rect.Left, rect.Top, xm, rect.Bottom};
  const NRect right{Next(xm), rect.Top, rect.Right, rect.Bottom};
  switch (type) {
  case GradientType::Vertical:
    return FillRectangleGradient(rect, first, second, kVertical, mode);
  case GradientType::VerticalInverted:
    return FillRectangleGradient(rect, second, first, kVertical, mode);
  case GradientType::VerticalDouble:
    FillRectangleGradient(upper, first, second, kVertical, mode);
    return FillRectangleGradient(lower, second, first, kVertical, mode);
  case GradientType::VerticalDoubleInverted:
    FillRectangleGradient(upper, second, first, kVertical, mode);
    return FillRectangleGradient(lower, first, second, kVertical, mode);
  case GradientType::Horizontal:
    return FillRectangleGradient(rect, first, second, kHorizontal, mode);
  case GradientType::HorizontalInverted:
    return FillRectangleGradient(rect, second, first, kHorizontal, mode);
  case GradientType::HorizontalDouble:
    FillRectangleGradient(left, first, second, kHorizontal, mode);
    return FillRectangleGradient(right, second, first, kHorizontal, mode);
  case GradientType::HorizontalDoubleInverted:
    FillRectangleGradient(left, second, first, kHorizontal, mode);
    return FillRectangleGradient(right, first, second, kHorizontal, mode);
  }
}

void NDrawer::FillDoubleGradient(const NRect& rect, NColor first, NColor second, int32_t direction,
                                 BlendMode mode) {
  if (direction == 2) return FillGradient(rect, first, second, GradientType::VerticalDouble, mode);
  const int32_t xm = Middle(rect.Left, rect.Right);
  FillRectangleGradient({rect.Left, rect.Top, xm, rect.Bottom}, first, second, direction, mode);
  FillRectangleGradient({Next(xm), rect.Top, rect.Right, rect.Bottom}, second, first, direction,
                        mode);
}
