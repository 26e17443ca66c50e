/*
 * Supplies the randomizer's numbers from two kinds of source. Hashing a point number gives the
 * same value each time, so Smooth and Steps can be evaluated at any position without a history,
 * while the draws advance the shared generator.
 */
#include "modulation/NLFORandomValues.h"

#include <algorithm>
#include <cmath>

#include "core/containers/NRandomState.h"

namespace NLFORandom {

uint32_t Hash(uint64_t key) noexcept {
  const uint64_t h = key * kHashMultiplier;
  // The shifts fold higher bits of the product into the 16 that are kept.
  return static_cast<uint32_t>((h ^ (h >> 19) ^ (h >> 37)) & 0xFFFF);
}

double Hashed(uint64_t key) noexcept {
  return Hash(key) / 65535.0;
}

uint32_t Draw() noexcept {
  const uint32_t draw = static_cast<uint32_t>(NRandomState::Draw() >> 16);
  return draw == 0xFFFFFFFFu ? 0 : draw;
}

double DrawDouble() noexcept {
  return Draw() * 2.3283064370807974e-10;
}

int64_t RoundHalfAway(double x) noexcept {
  if (!(x == x)) return 0;
  // The limit lies just inside the int64_t range, so the cast stays defined.
  constexpr double kLimit = 9.2e18;
  return static_cast<int64_t>(std::round(std::clamp(x, -kLimit, kLimit)));
}

double Smooth(const uint64_t points[4], uint64_t offset, double t, double smoothness) noexcept {
  const double y0 = Hashed(points[0] + offset), y1 = Hashed(points[1] + offset);
  const double y2 = Hashed(points[2] + offset), y3 = Hashed(points[3] + offset);
  const double linear = y1 + t * (y2 - y1);
  const double catmull = y1 + 0.5 * t * (y2 - y0) + t * t * (y0 - 2.5 * y1 + 2 * y2 - 0.5 * y3) +
                         0.5 * t * t * t * (3 * y1 - 3 * y2 + y3 - y0);
  return std::max(linear + smoothness * (catmull - linear), 0.0);
}

double Steps(uint64_t point, double smoothness) noexcept {
  const double value = Hashed(point);
  if (!(std::fabs(smoothness - 1) >= 1e-10)) return value;
  // Smoothness 0.05 gives 5 - 1 = 4 steps: a value of 0.6 becomes 2.4, rounds to 2 and returns
  // 0.5. Smoothness 0 leaves one step, so the result is 0 or 1.
  const double steps =
      static_cast<double>(std::max<int64_t>(RoundHalfAway(smoothness * 100), 2) - 1);
  return static_cast<double>(RoundHalfAway(value * steps)) / steps;
}

} // namespace NLFORandom
