#include "graphics/bitmap/NStretchClip.h"

#include <algorithm>

#include "core/containers/NRounding.h"

// In 64 bits: the steps of far-off or not-a-number rectangles give
// coordinates beyond int32 that the clip then removes. The origin, the
// source start held at 0 and the source end held at the last pixel are all
// found on the unclipped run, and only then is the run cut to the clip, so
// that clipping never moves the picture nor rounds a position differently.
bool ClipStretchAxis(int32_t first, int32_t last, float sourceFirst, float sourceLast,
                     int32_t clipFirst, int32_t clipLast, int32_t size, NStretchAxis& out) {
  const float step =
      last == first ? 0.0f : (sourceLast - sourceFirst) / float(int64_t{last} - first);
  const float inverse = step == 0.0f ? 0.0f : 1.0f / step;
  int64_t origin = first, end = last;
  float sourceOrigin = sourceFirst;
  // A start left of the source's first pixel: the first run pixel whose
  // position would not be negative shows position 0.
  if (!(sourceOrigin >= 0)) {
    origin -= SaturateToInt<int32_t>(double(sourceOrigin * inverse));
    sourceOrigin = 0;
  }
  // An end at or past the source's size: the run ends at the last pixel
  // whose position does not pass the source's last pixel.
  if (sourceLast >= float(size))
    end = origin + SaturateToInt<int32_t>(double((float(size) - 1 - sourceOrigin) * inverse));
  out = {std::max<int64_t>(origin, clipFirst), std::min<int64_t>(end, clipLast), origin,
         sourceOrigin, step};
  return out.first <= out.last;
}

bool ClipStretch(NRect& destination, const NRect& clip, float sourceX1, float sourceY1,
                 float sourceX2, float sourceY2, int32_t width, int32_t height, NStretchClip& out) {
  if (destination.IsEmpty() || sourceX1 > sourceX2 || sourceY1 > sourceY2) return false;
  NStretchAxis x, y;
  if (!ClipStretchAxis(destination.Left, destination.Right, sourceX1, sourceX2, clip.Left,
                       clip.Right, width, x) ||
      !ClipStretchAxis(destination.Top, destination.Bottom, sourceY1, sourceY2, clip.Top,
                       clip.Bottom, height, y))
    return false;
  destination = {int32_t(x.first), int32_t(y.first), int32_t(x.last), int32_t(y.last)};
  out = {destination, x, y};
  return true;
}

uint32_t BilinearWeight(float position, int32_t cell) {
  return static_cast<uint32_t>(
      std::clamp(RoundToInt32(255.0 * double(position - float(cell))), 0, 255));
}

int32_t BilinearCell(float position, int32_t size) {
  const int32_t index = SaturateToInt<int32_t>(double(position));
  if (index < 0) return 0;
  return index < size - 1 ? index : std::max(size - 2, 0);
}
