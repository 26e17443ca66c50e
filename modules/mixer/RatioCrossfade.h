#pragma once
// The eight crossfade curves of the ratio module, as list items and as
// per-sample gain arrays: s(x) for the side-chain, m(x) for the main input,
// position x in 0..1 (clamped). Audio thread: nothing allocates.

#include <cstdint>

// The item texts of the curves, in list order.
extern const char* const CrossfadeCurveItems[8];
constexpr int32_t kCrossfadeCurveCount = 8;

// Positions start + i * step for i = 0 .. n - 1.
void RatioCrossfadeRamp(int32_t curve, double start, double step, int32_t n, float* side,
                        float* main) noexcept;
// The positions of an array.
void RatioCrossfadeCurve(int32_t curve, const float* positions, int32_t n, float* side,
                         float* main) noexcept;
