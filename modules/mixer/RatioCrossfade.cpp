/*
 * Fills two gain arrays with one crossfade curve, taking positions either from a straight ramp or
 * from an array; both entry points share one loop that clamps curve and position first.
 */
#include "modules/mixer/RatioCrossfade.h"

#include <algorithm>
#include <cmath>

#include "dsp/mixing/CrossfadeGains.h"

const char* const CrossfadeCurveItems[8] = {"Squared",    "Linear",    "Constant power",
                                            "Transition", "Fade",      "Fade smooth",
                                            "Cut",        "Cut smooth"};

namespace {

// The gains of one curve over n positions that position(i) gives; the curve
// is chosen once, outside the loop.
template <class Position>
void FillGains(int32_t curve, Position position, int32_t n, float* side, float* main) {
  curve = std::clamp(curve, 0, kCrossfadeCurveCount - 1);
  for (int32_t i = 0; i < n; ++i) {
    const double x = std::clamp(position(i), 0.0, 1.0);
    CrossfadeGains(&curve, x, side + i, main + i);
  }
}

} // namespace

// Positions come from i * step, not a running sum, so rounding does not build up. From 0 in steps
// of 0.25, four samples give 0, 0.25, 0.5, 0.75.
void RatioCrossfadeRamp(int32_t curve, double start, double step, int32_t n, float* side,
                        float* main) noexcept {
  FillGains(
      curve, [=](int32_t i) { return start + i * step; }, n, side, main);
}

void RatioCrossfadeCurve(int32_t curve, const float* positions, int32_t n, float* side,
                         float* main) noexcept {
  FillGains(
      curve, [=](int32_t i) { return static_cast<double>(positions[i]); }, n, side, main);
}
