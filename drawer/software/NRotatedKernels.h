#pragma once
// The software drawer's turned blit, one member per blend mode but Copy
// (NBitmap::RotatedCopy): every pixel of the clipped destination maps back
// through the turn (NRotation.h) and, where it lands inside the source
// rectangle, takes the bilinear sample there, blended as BlendPixel<Mode>
// blends a colour under the global alpha. Pixels that land outside keep
// their value. GUI thread: the thread that paints into the target.

#include <algorithm>
#include <cstdint>

#include "drawer/NBlendMode.h"
#include "drawer/software/NStretchKernels.h"
#include "graphics/bitmap/NBitmap.h"
#include "graphics/bitmap/NRotation.h"

// The source rectangle sx0..sx1, sy0..sy1 turned by angle (radians) about
// its centre into rect, scaled so that the unturned region fills rect as the
// caller gave it; rect is clipped in place. Only modulation's alpha, the
// global alpha, is read.
template <BlendMode Mode>
void RotatedBltKernel(NBitmap& target, NRect& rect, const NBitmap& source, float sx0, float sy0,
                      float sx1, float sy1, float angle, uint32_t modulation) {
  const NRotation rotation(rect, sx0, sy0, sx1, sy1, angle);
  if (!target.HasPixels() || !source.HasPixels() || sx0 > sx1 || sy0 > sy1) return;
  const NRect clip = NBlitDetail::PixelClip(target);
  rect = {std::max(rect.Left, clip.Left), std::max(rect.Top, clip.Top),
          std::min(rect.Right, clip.Right), std::min(rect.Bottom, clip.Bottom)};
  if (rect.IsEmpty()) return;
  const uint32_t alpha = NBlendDetail::Alpha(modulation);
  for (int32_t y = rect.Top; y <= rect.Bottom; ++y) {
    const float v = rotation.RowOffset(y);
    uint32_t* out = target.Pixel(0, y);
    for (int32_t x = rect.Left; x <= rect.Right; ++x) {
      float fx, fy;
      if (rotation.Map(x, v, fx, fy)) PutSample<Mode>(out[x], source.SampleBilinear(fx, fy), alpha);
    }
  }
}
