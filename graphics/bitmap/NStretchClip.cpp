#include "graphics/bitmap/NStretchClip.h"

#include <algorithm>

#include "core/NRounding.h"

namespace {

struct Axis {
  int64_t first, last;
  float sourceFirst, step;
};

// One axis, in 64 bits: the steps of far-off or not-a-number rectangles
// give coordinates beyond int32 that the clip then removes.
bool ClipAxis(int32_t first, int32_t last, float sourceFirst, float sourceLast, int32_t clipFirst,
              int32_t clipLast, int32_t size, Axis& out) {
  const float step =
      last == first ? 0.0f : (sourceLast - sourceFirst) / float(int64_t{last} - first);
  const float inverse = step == 0.0f ? 0.0f : 1.0f / step;
  int64_t a = first, b = last;
  float s1 = sourceFirst, s2 = sourceLast;
  if (a < clipFirst) {
    s1 += float(clipFirst - a) * step;
    a = clipFirst;
  }
  if (!(s1 >= 0)) {
    a -= SaturateToInt<int32_t>(double(s1 * inverse));
    s1 = 0;
  }
  if (b > clipLast) {
    s2 -= float(b - clipLast) * step;
    b = clipLast;
  }
  if (s2 >= float(size)) b = a + SaturateToInt<int32_t>(double((float(size) - 1 - s1) * inverse));
  out = {a, std::min<int64_t>(b, clipLast), s1, step};
  return out.first <= out.last && out.first >= clipFirst;
}

} // namespace

bool ClipStretch(NRect& destination, const NRect& clip, float sourceX1, float sourceY1,
                 float sourceX2, float sourceY2, int32_t width, int32_t height, NStretchClip& out) {
  if (destination.IsEmpty() || sourceX1 > sourceX2 || sourceY1 > sourceY2) return false;
  Axis x, y;
  if (!ClipAxis(destination.Left, destination.Right, sourceX1, sourceX2, clip.Left, clip.Right,
                width, x) ||
      !ClipAxis(destination.Top, destination.Bottom, sourceY1, sourceY2, clip.Top, clip.Bottom,
                height, y))
    return false;
  destination = {int32_t(x.first), int32_t(y.first), int32_t(x.last), int32_t(y.last)};
  out = {destination, x.sourceFirst, y.sourceFirst, x.step, y.step};
  return true;
}

int32_t BilinearCell(float position, int32_t size) {
  const int32_t index = SaturateToInt<int32_t>(double(position));
  if (index < 0) return 0;
  return index < size - 1 ? index : std::max(size - 2, 0);
}
