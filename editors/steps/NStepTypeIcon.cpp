/*
 * Samples one step curve at 32 evenly spaced points and draws it twice, as filled columns and as
 * an outline over them; ContrastOf picks the column colour so that the two can be told apart.
 */
#include "editors/steps/NStepTypeIcon.h"

#include <algorithm>
#include <cmath>

#include "drawer/software/NDrawerToNBitmap.h"
#include "graphics/bitmap/NBitmap.h"
#include "signal/generator/NShapeCatalogue.h"

namespace {

constexpr int32_t kLast = kStepTypeIconSize - 1;

// Black beside a light colour; beside a dark one the colour brightened
// until its strongest channel is full (white for black).
uint32_t ContrastOf(uint32_t colour) {
  const uint32_t blue = colour & 0xFF, green = colour >> 8 & 0xFF, red = colour >> 16 & 0xFF;
  const uint32_t m = std::max({blue, green, red});
  const uint32_t k = m < 128 ? 255 : 0;
  // 0x204060 has m = 96 and becomes 0x55AAFF; at m = 0 the division is skipped and white results.
  const auto channel = [&](uint32_t c) { return m == 0 ? k : c * k / m; };
  return (colour & 0xFF000000u) | channel(red) << 16 | channel(green) << 8 | channel(blue);
}

} // namespace

void DrawStepTypeIcon(NBitmap& icon, int32_t type, uint32_t shape) {
  icon.Create(kStepTypeIconSize, kStepTypeIconSize);
  icon.Fill(shape & 0x00FFFFFFu);
  const float* curve = BuildShapeCatalogue().StepCurves[std::clamp(type, 0, kStepCurveCount - 1)];
  NDrawerToNBitmap drawer(&icon);
  const NColor contrast(ContrastOf(shape));
  NPointD points[kStepTypeIconSize + 2];
  points[0] = {0, kLast};
  for (int32_t i = 0; i < kStepTypeIconSize; ++i) {
    // Takes every 32nd curve value, the last at index 992; a value of 1 reaches the top row.
    const float s = kLast * curve[kStepTypeIconSize * i];
    const int32_t top = kLast - static_cast<int32_t>(std::trunc(s));
    // A negative sample puts top below the base row; min and max keep the corners in order.
    drawer.FillRectangle({i, std::min(top, kLast), i, std::max(top, kLast)}, contrast,
                         BlendMode::Overlay);
    points[i + 1] = {double(i), double(kLast - s)};
  }
  points[kStepTypeIconSize + 1] = {kLast, kLast};
  drawer.PolyLineF(points, kStepTypeIconSize + 2,
                   NPen{NColor(shape | 0xFF000000u), 1, BlendMode::Overlay}, {0, 0});
}
