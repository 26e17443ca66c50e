#pragma once
// The follower's mapping of a detected level onto 0..1 between Level min
// and Level max (dB), by its mode: 0 "Linear", 1 "Squared", 2
// "Logarithmic", 3 "Direct" (the level is a signed midpoint, not a power).
// Pure functions; any thread.

#include <cstdint>

namespace NLFOFollowerMapping {

enum Mode : int32_t { kLinear = 0, kSquared = 1, kLogarithmic = 2, kDirect = 3 };

// dB to gain: exp(dB * ln(10) / 20).
double DecibelsToGain(double decibels) noexcept;
// level mapped by mode between levelMin and max(levelMin + 1, levelMax);
// any other mode leaves the level as it is.
double Map(int32_t mode, double level, double levelMin, double levelMax) noexcept;

} // namespace NLFOFollowerMapping
