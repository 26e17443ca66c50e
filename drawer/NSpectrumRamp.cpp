/*
 * Turns a place on the ramp into a colour by mixing two neighbouring stops of a fixed table, whose
 * shared alpha is set on construction and can be rescaled.
 */
#include "drawer/NSpectrumRamp.h"

#include <algorithm>
#include <cmath>

namespace {

struct Rgb {
  uint8_t r, g, b;
};

constexpr Rgb kStopColours[NSpectrumRamp::kStops] = {{80, 0, 0},    {255, 0, 0},    {255, 118, 0},
                                                     {255, 230, 0}, {23, 184, 47},  {2, 220, 248},
                                                     {29, 2, 152},  {143, 47, 230}, {180, 10, 238}};

// The weights add up to 255 but the shift divides by 256, so two channels of 255 mix to 254.
// GetColorAt therefore returns the stops themselves for weights 0 and 255.
uint8_t Mix(uint8_t high, uint8_t low, uint32_t w) {
  return static_cast<uint8_t>((high * w + low * (255 - w)) >> 8);
}

} // namespace

NSpectrumRamp::NSpectrumRamp(uint8_t alpha, NColor baseColor) : mBase(baseColor) {
  for (int32_t i = 0; i < kStops; ++i) {
    NColor& stop = mStops[i];
    stop.Red = kStopColours[i].r;
    stop.Green = kStopColours[i].g;
    stop.Blue = kStopColours[i].b;
    stop.Alpha = alpha;
  }
}

NColor NSpectrumRamp::GetColorAt(float t) const {
  // A NaN place counts as the start.
  const float a = t * 9 > 0 ? std::min(t * 9, 8.0f) : 0.0f;
  // Keeps k + 1 inside the table: a = 8 gives k 7 and weight 255, the last stop. For t = 0.5, a is
  // 4.5, k is 4 and w is 128.
  const int32_t k = std::min(static_cast<int32_t>(a), kStops - 2);
  const auto w = static_cast<uint32_t>(std::lround((a - k) * 255));
  const NColor& low = mStops[k];
  const NColor& high = mStops[k + 1];
  if (w >= 255) return high;
  if (w == 0) return low;
  NColor mixed;
  mixed.Red = Mix(high.Red, low.Red, w);
  mixed.Green = Mix(high.Green, low.Green, w);
  mixed.Blue = Mix(high.Blue, low.Blue, w);
  mixed.Alpha = Mix(high.Alpha, low.Alpha, w);
  return mixed;
}

uint8_t NSpectrumRamp::ScaleAlpha(float factor) {
  for (NColor& stop : mStops) {
    const float alpha = stop.Alpha * factor; // a NaN factor clears the alpha
    stop.Alpha = alpha > 0 ? static_cast<uint8_t>(std::min(alpha, 255.0f)) : 0;
  }
  return mStops[kStops - 1].Alpha;
}
