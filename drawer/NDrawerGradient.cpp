// Gradients drawn strip by strip through the drawer's own FillRectangle.

#include <algorithm>

#include "drawer/NDrawer.h"

namespace {

// t weighs second and 255 - t weighs first, but the shift divides by 256, so mixes round down: 100
// and 200 at t 127 give 38200 >> 8 = 149.
uint8_t GradientByte(uint8_t first, uint8_t second, int64_t t) {
  if (first == second) return first; // a plain mix would lower it by one
  return static_cast<uint8_t>((second * t + first * (255 - t)) >> 8);
}

NColor GradientColor(NColor first, NColor second, int64_t t) {
  // The ends skip the mix, which would miss them: 200 at full weight gives 51000 >> 8 = 199.
  if (t == 0) return first;
  if (t == 255) return second;
  NColor mixed;
  mixed.Blue = GradientByte(first.Blue, second.Blue, t);
  mixed.Green = GradientByte(first.Green, second.Green, t);
  mixed.Red = GradientByte(first.Red, second.Red, t);
  mixed.Alpha = GradientByte(first.Alpha, second.Alpha, t);
  return mixed;
}

} // namespace

void NDrawer::FillGradientByLines(const NRect& rect, NColor first, NColor second, int32_t direction,
                                  BlendMode mode) {
  if (rect.IsEmpty()) return;
  NRect clip;
  GetClipRect(clip);
  const bool across = direction == 1;
  const int64_t start = across ? rect.Left : rect.Top, end = across ? rect.Right : rect.Bottom;
  const int64_t length = std::max<int64_t>(end - start, 1);
  // The loop is cut to the clip, yet t still counts from start, so clipping does not shift the
  // colours.
  const int64_t from = std::max<int64_t>(start, across ? clip.Left : clip.Top);
  const int64_t to = std::min<int64_t>(end, across ? clip.Right : clip.Bottom);
  for (int64_t at = from; at <= to; ++at) {
    const NColor colour = GradientColor(first, second, 255 * (at - start) / length);
    const int32_t strip = static_cast<int32_t>(at);
    FillRectangle(across ? NRect{strip, rect.Top, strip, rect.Bottom}
                         : NRect{rect.Left, strip, rect.Right, strip},
                  colour, mode);
  }
}
