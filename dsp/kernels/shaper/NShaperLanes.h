#pragma once
// The lanes the shaper frame is written in, in the namespace of the build that
// includes them (see NSimdVector.h): a group of W floats (4 in the SSE2 build,
// 4 and 8 in the AVX2 build, 4, 8 and 16 in the AVX-512 build) or, with W = 1,
// the single float of the element-wise tail. Fma is fused exactly where the
// build has fused multiply-adds.

#include <cstdint>
#include <immintrin.h>

#include "dsp/kernels/table/NSimdVector.h"
#if defined(__FMA__)
#include "dsp/kernels/table/NSineApprox.h"
#endif

namespace N_KERNEL_NAMESPACE {

// Magnitudes from here on are even integers, so the triangle fold gives 0;
// clamping to it keeps the 32-bit truncation in range.
inline constexpr float kFoldLimit = 16777216.0f; // 2^24

template <int W>
struct ShaperLanes;

// The tail: one float, bool masks.
template <>
struct ShaperLanes<1> {
  using V = float;
  using M = bool;
  static constexpr int kWidth = 1;
  static constexpr bool kGroup = false;
  static V Load(const float* p) { return *p; }
  static void Store(float* p, V x) { *p = x; }
  static V Set(float x) { return x; }
  static V Add(V a, V b) { return a + b; }
  static V Sub(V a, V b) { return a - b; }
  static V Mul(V a, V b) { return a * b; }
  static V Fma(V a, V b, V c) { return N_KERNEL_NAMESPACE::Fma(a, b, c); }
  static M Less(V a, V b) { return a < b; }
  static V Select(M m, V a, V b) { return m ? a : b; }
  static V Min(V a, V b) { return N_KERNEL_NAMESPACE::Min(a, b); }
  static V Abs(V x) {
    return __builtin_bit_cast(float, __builtin_bit_cast(uint32_t, x) & 0x7FFFFFFFu);
  }
  static V FlipSignWhere(M m, V x) { return m ? FlipSign(x) : x; }
  // tri(v) for v >= 0: the fraction of v, mirrored where its integer part is odd.
  static V Tri(V v) {
    const float clamped = kFoldLimit < v ? kFoldLimit : v; // NaN stays NaN
    const int32_t n = _mm_cvttss_si32(_mm_set_ss(clamped));
    const float r = clamped - static_cast<float>(n);
    return (n & 1) != 0 ? 1.0f - r : r;
  }
};

#if defined(__FMA__)

// The groups of the fused builds: the vector sine's lanes and integer lanes.
template <int W>
struct ShaperLanes : FloatLanes<W> {
  using L = FloatLanes<W>;
  using N = FloatInts<W>;
  using V = typename L::V;
  using M = typename L::M;
  static constexpr int kWidth = W;
  static constexpr bool kGroup = true;
  static V Abs(V x) { return L::And(x, L::Bits(0x7FFFFFFFu)); }
  static V FlipSignWhere(M m, V x) { return N::Xor(x, L::Where(m, L::Bits(0x80000000u))); }
  static V Tri(V v) {
    const V limit = L::Set(kFoldLimit);
    const V clamped = L::Select(L::Less(limit, v), limit, v);
    const auto n = N::Truncate(clamped);
    const V r = L::Sub(clamped, N::ToFloats(n));
    return L::Select(N::Zero(N::And(n, N::Set(1))), r, L::Sub(L::Set(1.0f), r));
  }
};

#else

// The SSE2 group: products and sums rounded one by one.
template <>
struct ShaperLanes<4> {
  using V = __m128;
  using M = __m128;
  static constexpr int kWidth = 4;
  static constexpr bool kGroup = true;
  static V Load(const float* p) { return _mm_loadu_ps(p); }
  static void Store(float* p, V x) { _mm_storeu_ps(p, x); }
  static V Set(float x) { return _mm_set1_ps(x); }
  static V Add(V a, V b) { return _mm_add_ps(a, b); }
  static V Sub(V a, V b) { return _mm_sub_ps(a, b); }
  static V Mul(V a, V b) { return _mm_mul_ps(a, b); }
  static V Fma(V a, V b, V c) { return _mm_add_ps(_mm_mul_ps(a, b), c); }
  static M Less(V a, V b) { return _mm_cmplt_ps(a, b); }
  static V Select(M m, V a, V b) { return _mm_or_ps(_mm_and_ps(m, a), _mm_andnot_ps(m, b)); }
  static V Min(V a, V b) { return _mm_min_ps(a, b); }
  static bool Any(M m) { return _mm_movemask_ps(m) != 0; }
  static V Abs(V x) { return _mm_andnot_ps(_mm_set1_ps(-0.0f), x); }
  static V FlipSignWhere(M m, V x) { return _mm_xor_ps(x, _mm_and_ps(m, _mm_set1_ps(-0.0f))); }
  static V Tri(V v) {
    const V limit = Set(kFoldLimit);
    const V clamped = Select(Less(limit, v), limit, v);
    const __m128i n = _mm_cvttps_epi32(clamped);
    const V r = Sub(clamped, _mm_cvtepi32_ps(n));
    const V even =
        _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(n, _mm_set1_epi32(1)), _mm_setzero_si128()));
    return Select(even, r, Sub(Set(1.0f), r));
  }
};

#endif

// f applied to every lane on its own (a library function per lane).
template <typename L, typename F>
typename L::V PerLane(typename L::V x, F f) {
  float lanes[L::kWidth];
  L::Store(lanes, x);
  for (float& lane : lanes)
    lane = f(lane);
  return L::Load(lanes);
}

} // namespace N_KERNEL_NAMESPACE
