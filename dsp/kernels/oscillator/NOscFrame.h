#pragma once
// What every oscillator kernel shares, compiled into each instruction-set
// build's namespace (see NSimdVector.h): the phase formats, the linear and
// cubic reads and the depth index. The builds with fused multiply-add fuse the
// interpolation; the SSE2 build rounds every product and sum.
//
// Every sample reads its neighbours n - 1, n + 1 and n + 2 from the guard
// entries around the table, with n = index & 8191, whether it falls in a
// vector group or not: a sample's value never depends on where it falls in a
// call, and no phase reads outside the table and its guards.

#include <immintrin.h>

#include <cstdint>

#include "dsp/kernels/oscillator/NOscTable.h"

#ifndef N_KERNEL_NAMESPACE
#error "kernel sources are built only inside the per-instruction-set object libraries"
#endif

namespace N_KERNEL_NAMESPACE {
namespace osc {

// a * b + c, fused where the build has the instruction.
inline float MulAdd(float a, float b, float c) {
#if defined(__FMA__)
  return __builtin_fmaf(a, b, c);
#else
  return a * b + c;
#endif
}
inline double MulAdd(double a, double b, double c) {
#if defined(__FMA__)
  return __builtin_fma(a, b, c);
#else
  return a * b + c;
#endif
}

// One cycle of the accumulator is 2^32; conversions scale by 2^32 - 1.
inline constexpr double kFixedScale = 4294967295.0;
inline constexpr double kFixedToCycles = 1.0 / 4294967295.0;

// x in cycles to the accumulator: the fraction of x (negative x wraps) times
// 2^32 - 1, truncated, its low 32 bits. A value that is not finite gives 0.
inline uint32_t ToFixed(double x) {
  if (!(x - x == 0.0)) return 0;
  const double whole = __builtin_trunc(x);
  return static_cast<uint32_t>(static_cast<int64_t>((x - whole) * kFixedScale));
}
// The phase a float buffer holds for acc.
inline float FixedToBufferPhase(uint32_t acc) {
  return static_cast<float>(static_cast<double>(acc) * kFixedToCycles);
}
// The next phase of the ramps: acc rounded to single precision, times 2^-32.
inline double FixedToRoundedPhase(uint32_t acc) {
  return static_cast<double>(static_cast<float>(acc) * 0x1p-32f);
}

// A float phase's table position: n = trunc(phase * 8192) & 8191 and the
// fraction t. Huge and NaN phases give the entry 0 instead of an undefined
// conversion.
struct TablePoint {
  int32_t n;
  float t;
};
inline TablePoint PointOf(float phase) {
  const float v = phase * static_cast<float>(kOscTableSize);
  if (!(v > -9.0e18f && v < 9.0e18f)) return {0, v - v};
  const int64_t whole = static_cast<int64_t>(v);
  return {static_cast<int32_t>(whole & kOscTableMask), v - static_cast<float>(whole)};
}
// The position of the accumulator: the top 13 bits and the low 19 as a fraction.
inline TablePoint PointOf(uint32_t acc) {
  return {static_cast<int32_t>(acc >> 19), static_cast<float>(acc & 0x7ffffu) * 0x1p-19f};
}

inline float Linear(const float* e, TablePoint p) {
  const float a = e[p.n], b = e[p.n + 1];
#if defined(__FMA__)
  return __builtin_fmaf(p.t, b - a, a);
#else
  return a + (b - a) * p.t;
#endif
}

// The Catmull-Rom spline through the entries n - 1 .. n + 2.
inline float Cubic(const float* e, TablePoint p) {
  const float ym = e[p.n - 1], y0 = e[p.n], y1 = e[p.n + 1], y2 = e[p.n + 2];
  const float t = p.t;
#if defined(__FMA__)
  const float a = __builtin_fmaf(3.0f, y0 - y1, y2 - ym); // 2 c3
  const float b = __builtin_fmaf(-0.5f, __builtin_fmaf(5.0f, y0, y2), __builtin_fmaf(2.0f, y1, ym));
  float q = __builtin_fmaf(0.5f * t, a, b);
  q = __builtin_fmaf(q, t, 0.5f * (y1 - ym));
  return __builtin_fmaf(q, t, y0);
#else
  const float c1 = 0.5f * (y1 - ym);
  const float c2 = ym - 2.5f * y0 + 2.0f * y1 - 0.5f * y2;
  const float c3 = 1.5f * (y0 - y1) + 0.5f * (y2 - ym);
  return y0 + t * (c1 + t * (c2 + t * c3));
#endif
}

// The depth entry of sample i: depth[i] for a shift of 0, depth[i >> shift]
// otherwise, the shift limited to 31 (a negative one too).
inline int32_t DepthShiftOf(int32_t depthShift) {
  return static_cast<uint32_t>(depthShift) > 31u ? 31 : depthShift;
}
inline float DepthAt(const float* depth, int32_t shift, int32_t i) {
  return depth[i >> shift];
}

// a / b from the processor's reciprocal estimate of b refined by one
// Newton-Raphson step, as the SSE2 build's vector groups divide.
inline float RefinedQuotient(float a, float b) {
  const float r = _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(b)));
  const float q = a * r;
  return MulAdd(MulAdd(-b, q, a), r, q);
}

template <int W>
struct Width {
  static constexpr int kLanes = W;
};

// group(Width<W>{}, i) for i from `first` on while at least W items remain;
// returns the first item left.
template <int W, typename Group>
int32_t GroupsOfWidth(int32_t first, int32_t count, Group& group) {
  int32_t i = first;
  for (; count - i >= W; i += W)
    group(Width<W>{}, i);
  return i;
}

// Runs group(Width<w>{}, i) over the build's vector groups from item `first`
// on, widest first (16, 8 and 4 lanes in the AVX-512 build, 8 and 4 in the
// AVX2 build, 4 in the SSE2 build), while at least 4 items remain; returns
// the first item left. The last count mod 4 items of a call are taken singly.
template <typename Group>
int32_t GroupsFrom(int32_t first, int32_t count, Group group) {
  int32_t i = first;
#if defined(__AVX512F__)
  i = GroupsOfWidth<16>(i, count, group);
#endif
#if defined(__AVX2__)
  i = GroupsOfWidth<8>(i, count, group);
#endif
  return GroupsOfWidth<4>(i, count, group);
}

// The groups from the start of the buffer, then single(i) for the last count
// mod 4 items.
template <typename Group, typename Single>
void Split(int32_t count, Group group, Single single) {
  for (int32_t i = GroupsFrom(0, count, group); i < count; ++i)
    single(i);
}

} // namespace osc
} // namespace N_KERNEL_NAMESPACE
