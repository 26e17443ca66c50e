#pragma once
// The randomizer's arithmetic: a 64-bit hash that turns a point number into
// a value in 0..1, the draws of the process-wide generator, and the
// "Smooth" (Catmull-Rom between the middle two of four points) and "Steps"
// curves. Pure functions; any thread, allocation-free.

#include <cstdint>

namespace NLFORandom {

inline constexpr uint64_t kHashMultiplier = 0x7f902c850237d73d;
// Per-target values of "EachTargetDifferent"; further targets reuse them.
inline constexpr int32_t kTargetCount = 64;

// The low 16 bits of h ^ (h >> 19) ^ (h >> 37) with h = key * multiplier.
uint32_t Hash(uint64_t key) noexcept;
// Hash(key) / 65535, in 0..1.
double Hashed(uint64_t key) noexcept;
// The next draw of the shared generator as a 32-bit number (0xFFFFFFFF
// reads as 0), and the same scaled by 2^-32.
uint32_t Draw() noexcept;
double DrawDouble() noexcept;
// The nearest integer, halves away from zero (0 for NaN; saturating).
int64_t RoundHalfAway(double x) noexcept;
// The "Smooth" curve at fraction t between points[1] and points[2], each
// point offset by offset before hashing: smoothness 0 is the straight line,
// 1 the Catmull-Rom curve; never below 0.
double Smooth(const uint64_t points[4], uint64_t offset, double t, double smoothness) noexcept;
// The "Steps" value of point: quantised to max(round(100 s), 2) - 1 steps,
// unless smoothness is 1 (then unquantised).
double Steps(uint64_t point, double smoothness) noexcept;

} // namespace NLFORandom
