#pragma once
// The vector groups of the oscillator kernels in the builds with fused
// multiply-add (4 and 8 lanes, and 16 in the AVX-512 build): table positions
// of float phases and of the accumulator, gathers of the entries and of an
// indexed depth, and the linear and cubic reads, each computing exactly what
// NOscFrame.h computes for one sample.

#include "dsp/kernels/NPowerApprox.h"
#include "dsp/kernels/oscillator/NOscFrame.h"

namespace N_KERNEL_NAMESPACE {
namespace osc {

template <int W>
struct OscLanes;

template <>
struct OscLanes<4> : FloatLanes<4> {
  using I = __m128i;
  static I Ints(int32_t x) { return _mm_set1_epi32(x); }
  static I Iota(int32_t first) { return _mm_add_epi32(Ints(first), _mm_setr_epi32(0, 1, 2, 3)); }
  static I AddInts(I a, I b) { return _mm_add_epi32(a, b); }
  static I MulInts(I a, I b) { return _mm_mullo_epi32(a, b); }
  static I AndInts(I a, int32_t b) { return _mm_and_si128(a, Ints(b)); }
  static I ShiftRight(I a, int32_t s) { return _mm_sra_epi32(a, _mm_cvtsi32_si128(s)); }
  static I ShiftRightLogical(I a, int s) { return _mm_srl_epi32(a, _mm_cvtsi32_si128(s)); }
  static I Truncate(V x) { return _mm_cvttps_epi32(x); }
  static V ToFloats(I x) { return _mm_cvtepi32_ps(x); }
  static V TowardZero(V x) { return _mm_round_ps(x, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC); }
  static V Floor(V x) { return _mm_floor_ps(x); }
  static V Fnma(V a, V b, V c) { return _mm_fnmadd_ps(a, b, c); }
  static V Reciprocal(V x) { return _mm_rcp_ps(x); }
  static M LessOrEqual(V a, V b) { return _mm_cmple_ps(a, b); }
  static V Gather(const float* base, I index) { return _mm_i32gather_ps(base, index, 4); }
  static void StoreDoubles(double* p, V x) { _mm256_storeu_pd(p, _mm256_cvtps_pd(x)); }
  // The buffer phases of four accumulators: acc / (2^32 - 1) in double, rounded.
  static void StorePhases(float* p, I acc) { _mm_storeu_ps(p, _mm256_cvtpd_ps(Cycles(acc))); }
  static __m256d Cycles(I acc) {
    const __m256d biased = _mm256_cvtepi32_pd(_mm_xor_si128(acc, Ints(INT32_MIN)));
    return _mm256_mul_pd(_mm256_add_pd(biased, _mm256_set1_pd(2147483648.0)),
                         _mm256_set1_pd(kFixedToCycles));
  }
};

template <>
struct OscLanes<8> : FloatLanes<8> {
  using I = __m256i;
  static I Ints(int32_t x) { return _mm256_set1_epi32(x); }
  static I Iota(int32_t first) {
    return _mm256_add_epi32(Ints(first), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  }
  static I AddInts(I a, I b) { return _mm256_add_epi32(a, b); }
  static I MulInts(I a, I b) { return _mm256_mullo_epi32(a, b); }
  static I AndInts(I a, int32_t b) { return _mm256_and_si256(a, Ints(b)); }
  static I ShiftRight(I a, int32_t s) { return _mm256_sra_epi32(a, _mm_cvtsi32_si128(s)); }
  static I ShiftRightLogical(I a, int s) { return _mm256_srl_epi32(a, _mm_cvtsi32_si128(s)); }
  static I Truncate(V x) { return _mm256_cvttps_epi32(x); }
  static V ToFloats(I x) { return _mm256_cvtepi32_ps(x); }
  static V TowardZero(V x) { return _mm256_round_ps(x, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC); }
  static V Floor(V x) { return _mm256_floor_ps(x); }
  static V Fnma(V a, V b, V c) { return _mm256_fnmadd_ps(a, b, c); }
  static V Reciprocal(V x) { return _mm256_rcp_ps(x); }
  static M LessOrEqual(V a, V b) { return _mm256_cmp_ps(a, b, _CMP_LE_OQ); }
  static V Gather(const float* base, I index) { return _mm256_i32gather_ps(base, index, 4); }
  static void StoreDoubles(double* p, V x) {
    OscLanes<4>::StoreDoubles(p, _mm256_castps256_ps128(x));
    OscLanes<4>::StoreDoubles(p + 4, _mm256_extractf128_ps(x, 1));
  }
  static void StorePhases(float* p, I acc) {
    OscLanes<4>::StorePhases(p, _mm256_castsi256_si128(acc));
    OscLanes<4>::StorePhases(p + 4, _mm256_extracti128_si256(acc, 1));
  }
};

#if defined(__AVX512F__)
template <>
struct OscLanes<16> : FloatLanes<16> {
  using I = __m512i;
  static I Ints(int32_t x) { return _mm512_set1_epi32(x); }
  static I Iota(int32_t first) {
    return _mm512_add_epi32(
        Ints(first), _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
  }
  static I AddInts(I a, I b) { return _mm512_add_epi32(a, b); }
  static I MulInts(I a, I b) { return _mm512_mullo_epi32(a, b); }
  static I AndInts(I a, int32_t b) { return _mm512_and_si512(a, Ints(b)); }
  static I ShiftRight(I a, int32_t s) {
    return _mm512_maskz_sra_epi32(0xFFFF, a, _mm_cvtsi32_si128(s));
  }
  static I ShiftRightLogical(I a, int s) {
    return _mm512_maskz_srl_epi32(0xFFFF, a, _mm_cvtsi32_si128(s));
  }
  static I Truncate(V x) { return _mm512_maskz_cvttps_epi32(0xFFFF, x); }
  static V ToFloats(I x) { return _mm512_maskz_cvtepi32_ps(0xFFFF, x); }
  static V TowardZero(V x) {
    return _mm512_maskz_roundscale_ps(0xFFFF, x, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
  }
  static V Floor(V x) {
    return _mm512_maskz_roundscale_ps(0xFFFF, x, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
  }
  static V Fnma(V a, V b, V c) { return _mm512_fnmadd_ps(a, b, c); }
  static V Reciprocal(V x) { return _mm512_maskz_rcp14_ps(0xFFFF, x); }
  static M LessOrEqual(V a, V b) { return _mm512_cmp_ps_mask(a, b, _CMP_LE_OQ); }
  static V Gather(const float* base, I index) { return _mm512_i32gather_ps(index, base, 4); }
  static void StoreDoubles(double* p, V x) {
    _mm512_storeu_pd(p, _mm512_maskz_cvtps_pd(0xFF, _mm512_castps512_ps256(x)));
    _mm512_storeu_pd(p + 8, _mm512_maskz_cvtps_pd(0xFF, _mm256_castpd_ps(_mm512_extractf64x4_pd(
                                                            _mm512_castps_pd(x), 1))));
  }
  static void StorePhases(float* p, I acc) {
    const __m512d scale = _mm512_set1_pd(kFixedToCycles);
    const __m512d low = _mm512_maskz_cvtepu32_pd(0xFF, _mm512_castsi512_si256(acc));
    const __m512d high = _mm512_maskz_cvtepu32_pd(0xFF, _mm512_extracti64x4_epi64(acc, 1));
    _mm256_storeu_ps(p, _mm512_maskz_cvtpd_ps(0xFF, _mm512_mul_pd(low, scale)));
    _mm256_storeu_ps(p + 8, _mm512_maskz_cvtpd_ps(0xFF, _mm512_mul_pd(high, scale)));
  }
};
#endif

template <int W>
struct TablePoints {
  typename OscLanes<W>::I n;
  typename OscLanes<W>::V t;
};

// As PointOf(float) per lane: the whole part wraps exactly by
// whole - 8192 floor(whole / 8192), so a huge phase keeps its low index bits
// and an infinite or NaN one reads entry 0.
template <int W>
TablePoints<W> PointsOf(typename OscLanes<W>::V phase) {
  using L = OscLanes<W>;
  const auto v = L::Mul(phase, L::Set(static_cast<float>(kOscTableSize)));
  const auto whole = L::TowardZero(v);
  const auto cycles = L::Floor(L::Mul(whole, L::Set(1.0f / kOscTableSize)));
  const auto wrapped = L::Fnma(cycles, L::Set(static_cast<float>(kOscTableSize)), whole);
  return {L::AndInts(L::Truncate(wrapped), kOscTableMask), L::Sub(v, whole)};
}

// The accumulators acc, acc + step, ... of a group.
template <int W>
typename OscLanes<W>::I AccumulatorRamp(uint32_t acc, uint32_t step) {
  using L = OscLanes<W>;
  const auto steps = L::MulInts(L::Iota(0), L::Ints(static_cast<int32_t>(step)));
  return L::AddInts(L::Ints(static_cast<int32_t>(acc)), steps);
}
template <int W>
TablePoints<W> PointsOf(typename OscLanes<W>::I acc) {
  using L = OscLanes<W>;
  return {L::ShiftRightLogical(acc, 19),
          L::Mul(L::ToFloats(L::AndInts(acc, 0x7ffff)), L::Set(0x1p-19f))};
}

template <int W>
typename OscLanes<W>::V Linear(const float* e, TablePoints<W> p) {
  using L = OscLanes<W>;
  const auto a = L::Gather(e, p.n), b = L::Gather(e + 1, p.n);
  return L::Fma(p.t, L::Sub(b, a), a);
}

template <int W>
typename OscLanes<W>::V Cubic(const float* e, TablePoints<W> p) {
  using L = OscLanes<W>;
  const auto ym = L::Gather(e - 1, p.n), y0 = L::Gather(e, p.n);
  const auto y1 = L::Gather(e + 1, p.n), y2 = L::Gather(e + 2, p.n);
  const auto a = L::Fma(L::Set(3.0f), L::Sub(y0, y1), L::Sub(y2, ym));
  const auto b = L::Fma(L::Set(-0.5f), L::Fma(L::Set(5.0f), y0, y2), L::Fma(L::Set(2.0f), y1, ym));
  auto q = L::Fma(L::Mul(L::Set(0.5f), p.t), a, b);
  q = L::Fma(q, p.t, L::Mul(L::Set(0.5f), L::Sub(y1, ym)));
  return L::Fma(q, p.t, y0);
}

// The depth values of samples first .. first + W - 1 by the depth index rule.
template <int W>
typename OscLanes<W>::V DepthLanes(const float* depth, int32_t shift, int32_t first) {
  using L = OscLanes<W>;
  if (shift == 0) return L::Load(depth + first);
  return L::Gather(depth, L::ShiftRight(L::Iota(first), shift));
}

// a / b from the reciprocal estimate of b refined by one Newton-Raphson step.
template <int W>
typename OscLanes<W>::V RefinedQuotient(typename OscLanes<W>::V a, typename OscLanes<W>::V b) {
  using L = OscLanes<W>;
  const auto r = L::Reciprocal(b);
  const auto q = L::Mul(a, r);
  return L::Fma(L::Fnma(b, q, a), r, q);
}

} // namespace osc
} // namespace N_KERNEL_NAMESPACE
