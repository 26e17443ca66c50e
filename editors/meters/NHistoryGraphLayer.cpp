// The history curve's painting.

#include "editors/meters/NHistoryGraphLayer.h"

#include <algorithm>
#include <cmath>

namespace {

// Scales the colour's own alpha: 128 at 0.5 gives 64, and 128 at 3 is held at 255 where the cast
// alone could not represent 384.
NColor WithOpacity(uint32_t colour, float opacity) {
  NColor c(colour);
  c.Alpha = static_cast<uint8_t>(std::clamp(c.Alpha * opacity, 0.0f, 255.0f));
  return c;
}

} // namespace

void NHistoryGraphLayer::Paint(NGraphControl& control, NDrawer& drawer) {
  (void)control;
  if (!IsVisible() || !points || pointCount < 1) return;
  const uint32_t colour = GetColor(drawer);
  const int32_t n = pointCount;
  const int32_t start = std::clamp(startPosition, 0, n - 1);
  // The n points span the whole range, so there are n - 1 gaps: five points over 0 .. 1 lie 0.25
  // apart. A single point sits at xMin, without a division by zero.
  const double step = n > 1 ? (xMax - xMin) / (n - 1) : 0;
  const auto pointOf = [&](const float* series, int32_t k) {
    // The series are rings read from start onwards: with n = 4 and start = 3 the order is 3, 0, 1,
    // 2. A value that is not finite is drawn on the base line, which keeps it out of the pixel
    // rounding.
    const float v = series[(start + k) % n];
    return NPointD{ToPixelX(xMin + step * k), ToPixelY(std::isfinite(v) ? v : baseLine)};
  };
  const auto pointAt = [&](int32_t k) { return pointOf(points, k); };
  const double base = ToPixelY(baseLine);

  if (fillOpacity > 0) {
    const NColor fill = WithOpacity(colour, fillOpacity);
    for (int32_t k = 0; k < n; ++k) {
      const NPointD p = pointAt(k);
      // Each bar stops one pixel before the next point, so translucent neighbours do not overlap:
      // points at 10 and 14 fill 10 .. 13. The maximum below keeps a bar from turning inside out
      // when points lie closer than a pixel.
      const double right = k + 1 < n ? pointAt(k + 1).x - 1 : p.x;
      const double other = upperPoints ? pointOf(upperPoints, k).y : base;
      const double top = std::min(p.y, other), bottom = std::max(p.y, other);
      drawer.FillRectangle({static_cast<int32_t>(std::lround(p.x)),
                            static_cast<int32_t>(std::lround(top)),
                            static_cast<int32_t>(std::lround(std::max(p.x, right))),
                            static_cast<int32_t>(std::lround(bottom))},
                           fill, BlendMode::AlphaBlend);
    }
  }
  if (lineOpacity > 0) {
    const NPen pen{WithOpacity(colour, lineOpacity), lineWidth > 1 ? drawer.ScaleX(lineWidth) : 1,
                   BlendMode::AlphaBlend};
    // Each series is its own polyline; ending the line before and after keeps it from being joined
    // to another.
    for (const float* series : {points, upperPoints}) {
      if (!series) continue;
      drawer.EndLineTo();
      for (int32_t k = 0; k < n; ++k)
        drawer.LineToF(pointOf(series, k), pen);
      drawer.EndLineTo();
    }
  }
  if (dotSize > 0 && dotOpacity > 0) {
    const NColor dot = WithOpacity(colour, dotOpacity);
    for (int32_t k = 0; k < n; ++k) {
      // Points resting on the base line get no dot, and the upper series gets none at all. The
      // index must match the one in pointOf.
      if (std::fabs(points[(start + k) % n] - baseLine) <= 1e-6) continue;
      const NPointD p = pointAt(k);
      drawer.FillCircle(
          {static_cast<int32_t>(std::lround(p.x)), static_cast<int32_t>(std::lround(p.y))}, dotSize,
          dot, BlendMode::AlphaBlend);
    }
  }
}
