#pragma once
// The right half of the Kaiser-windowed sinc low-pass behind high-quality
// resampling, 128 entries per source sample over 19.25 source samples.

#include <cstdint>

inline constexpr int32_t kSincTableSize = 2465;
inline constexpr int32_t kSincStepsPerSample = 128;

// h[0 .. kSincTableSize - 1], built on the first call.
const double* SincInterpolationTable();
