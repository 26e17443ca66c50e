#pragma once
// The software drawer's sector-clipped stretch, one member per blend mode,
// Copy included: the source rectangle stretched over the destination as
// StretchBlt maps it, drawn only where the direction from the destination's
// centre lies between two angles, sampled by truncation. Angles are radians
// from straight down, growing clockwise on the screen; the sector reaches
// the rectangle's edges and its edges are hard. GUI thread: the thread that
// paints into the target.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/containers/NRounding.h"
#include "drawer/NBlendMode.h"
#include "drawer/software/NStretchKernels.h"
#include "graphics/bitmap/NBitmap.h"
#include "graphics/bitmap/NStretchClip.h"

namespace NStretchArcDetail {

constexpr double kQuarterTurn = 1.5707963267948966;
constexpr double kThreeQuarterTurns = 4.71238898038469;
constexpr double kFullTurn = 6.283185307179586;

// The angle of the direction (dx, dy), y growing downward, in (0, 2 pi]:
// straight down is 2 pi, left pi / 2, up pi, right 3 pi / 2 and the apex
// itself 3 pi / 2.
inline double PixelAngle(double dx, double dy) {
  const double t = std::abs(dx) < 1e-10 && std::abs(dy) < 1e-10 ? 0.0 : std::atan2(dy, dx);
  const double turned = t + kThreeQuarterTurns;
  return turned <= kFullTurn ? turned : t - kQuarterTurn;
}

// The source index of a position truncated toward zero, held inside size.
inline int32_t TruncatedIndex(float position, int32_t size) {
  return std::clamp(SaturateToInt<int32_t>(double(position)), 0, size - 1);
}

// A fully transparent sample changes nothing in the modes that weigh the
// source by its alpha (all but Copy, and Overlay and Average, which colour
// transparent pixels), so its angle need not be worked out.
template <BlendMode Mode>
inline bool LeavesPixel(uint32_t sample) {
  if constexpr (Mode == BlendMode::Copy || Mode == BlendMode::Overlay || Mode == BlendMode::Average)
    return false;
  else
    return NBlendDetail::Alpha(sample) == 0;
}

} // namespace NStretchArcDetail

// The source rectangle sx0..sx1, sy0..sy1 of source stretched over rect
// (clipped in place as StretchBlt clips), drawn where the pixel's angle lies
// between the two angles, both included, in either order. The apex is the
// centre of rect as the caller gave it. Not-a-number angles draw nothing.
// Only modulation's alpha, the global alpha, is read.
template <BlendMode Mode>
void StretchBltArcKernel(NBitmap& target, NRect& rect, const NBitmap& source, float sx0, float sy0,
                         float sx1, float sy1, double firstAngle, double secondAngle,
                         uint32_t modulation) {
  const double cx = (double(rect.Left) + rect.Right) / 2, cy = (double(rect.Top) + rect.Bottom) / 2;
  const double lo = std::min(firstAngle, secondAngle), hi = std::max(firstAngle, secondAngle);
  NStretchClip map;
  if (std::isnan(firstAngle) || std::isnan(secondAngle) || !target.HasPixels() ||
      !source.HasPixels() ||
      !ClipStretch(rect, NBlitDetail::PixelClip(target), sx0, sy0, sx1, sy1, source.Width,
                   source.Height, map))
    return;
  const uint32_t alpha = NBlendDetail::Alpha(modulation);
  for (int32_t y = rect.Top; y <= rect.Bottom; ++y) {
    const uint32_t* row =
        source.Pixel(0, NStretchArcDetail::TruncatedIndex(map.SourceY(y), source.Height));
    uint32_t* out = target.Pixel(0, y);
    for (int32_t x = rect.Left; x <= rect.Right; ++x) {
      const uint32_t sample = row[NStretchArcDetail::TruncatedIndex(map.SourceX(x), source.Width)];
      if (NStretchArcDetail::LeavesPixel<Mode>(sample)) continue;
      const double angle = NStretchArcDetail::PixelAngle(x - cx, y - cy);
      if (angle < lo || angle > hi) continue;
      PutSample<Mode>(out[x], sample, alpha);
    }
  }
}
