/*
 * Converts a detected level into the follower's value, with both dB limits turned into gains first
 * so that level and limits share one scale.
 */
#include "modulation/NLFOFollowerMapping.h"

#include <algorithm>
#include <cmath>

namespace NLFOFollowerMapping {

namespace {

// Into 0..1; a level that is not a number maps to 0.
double Clamp01(double x) {
  return x > 0 ? (x < 1 ? x : 1) : 0;
}

} // namespace

double DecibelsToGain(double decibels) noexcept {
  return std::exp(decibels * 0.11512925464970228);
}

double Map(int32_t mode, double level, double levelMin, double levelMax) noexcept {
  // Keeps the range at least 1 dB wide, so no divisor below is zero: limits of -20 and -30 become
  // -20 and -19.
  const double lo = levelMin, hi = std::max(lo + 1, levelMax);
  const double low = DecibelsToGain(lo), high = DecibelsToGain(hi);
  switch (mode) {
  case kLinear:
    return Clamp01((level - low) / (high - low));
  case kSquared:
    return std::sqrt(Clamp01((level - low) / (high - low)));
  // The level is held between low and high before the logarithm, so a level of 0 gives 0 and not
  // minus infinity.
  case kLogarithmic:
    return Clamp01((8.685889638065037 * std::log(std::max(low, std::min(high, level))) - lo) /
                   (hi - lo));
  case kDirect:
    return Clamp01((level + low) / (high + low));
  default:
    return level;
  }
}

} // namespace NLFOFollowerMapping
