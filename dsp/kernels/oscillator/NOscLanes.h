#pragma once
// The vector groups of the oscillator kernels (4 and 8 lanes in the builds
// with fused multiply-add, and 16 in the AVX-512 build): table positions of
// float phases and of the accumulator, the table's entries at them, the
// depths of a group, and the linear and cubic reads, each computing exactly
// what NOscFrame.h computes for one sample. The SSE2 build has the group of 4
// for the reads at float phases and the modes' steps only.

#include "dsp/kernels/table/NPowerApprox.h"
#include "dsp/kernels/oscillator/NOscFrame.h"

namespace N_KERNEL_NAMESPACE {
namespace osc {

template <int W>
struct OscLanes;

#if defined(__FMA__)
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
  static bool AnyIntIs(I x, int32_t v) {
    return _mm_movemask_epi8(_mm_cmpeq_epi32(x, Ints(v))) != 0;
  }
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
  static bool AnyIntIs(I x, int32_t v) {
    return _mm256_movemask_epi8(_mm256_cmpeq_epi32(x, Ints(v))) != 0;
  }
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
  static bool AnyIntIs(I x, int32_t v) { return _mm512_cmpeq_epi32_mask(x, Ints(v)) != 0; }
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
#else
template <>
struct OscLanes<4> : FloatLanes<4> {
  using I = __m128i;
  static I Ints(int32_t x) { return _mm_set1_epi32(x); }
  static I AndInts(I a, int32_t b) { return _mm_and_si128(a, Ints(b)); }
  static I Truncate(V x) { return _mm_cvttps_epi32(x); }
  static bool AnyIntIs(I x, int32_t v) {
    return _mm_movemask_epi8(_mm_cmpeq_epi32(x, Ints(v))) != 0;
  }
  static V ToFloats(I x) { return _mm_cvtepi32_ps(x); }
  static M LessOrEqual(V a, V b) { return _mm_cmple_ps(a, b); }
  static void StoreDoubles(double* p, V x) {
    _mm_storeu_pd(p, _mm_cvtps_pd(x));
    _mm_storeu_pd(p + 2, _mm_cvtps_pd(_mm_movehl_ps(x, x)));
  }
};
#endif

template <int W>
struct TablePoints {
  typename OscLanes<W>::I n;
  typename OscLanes<W>::V t;
};

// As PointOf(float) per lane. Where every lane's position converts to 32
// bits, its truncation is the whole part; otherwise (the conversion gives
// INT32_MIN for a lane beyond, and for NaN) the whole part wraps exactly by
// whole - 8192 floor(whole / 8192), so a huge phase keeps its low index bits
// and an infinite or NaN one reads entry 0. The SSE2 build, without the
// rounding instructions, takes such a group's lanes one at a time.
template <int W>
TablePoints<W> PointsOf(typename OscLanes<W>::V phase) {
  using L = OscLanes<W>;
  const auto v = L::Mul(phase, L::Set(static_cast<float>(kOscTableSize)));
  const auto truncated = L::Truncate(v);
  if (!L::AnyIntIs(truncated, INT32_MIN))
    return {L::AndInts(truncated, kOscTableMask), L::Sub(v, L::ToFloats(truncated))};
#if defined(__FMA__)
  const auto whole = L::TowardZero(v);
  const auto cycles = L::Floor(L::Mul(whole, L::Set(1.0f / kOscTableSize)));
  const auto wrapped = L::Fnma(cycles, L::Set(static_cast<float>(kOscTableSize)), whole);
  return {L::AndInts(L::Truncate(wrapped), kOscTableMask), L::Sub(v, whole)};
#else
  alignas(16) float phases[W], fractions[W];
  alignas(16) int32_t indices[W];
  L::Store(phases, phase);
  for (int k = 0; k < W; ++k) {
    const TablePoint p = PointOf(phases[k]);
    indices[k] = p.n;
    fractions[k] = p.t;
  }
  return {_mm_load_si128(reinterpret_cast<const __m128i*>(indices)), _mm_load_ps(fractions)};
#endif
}

#if defined(__FMA__)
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
#endif

// The entries around a group's positions, a lane at a time: each lane's
// neighbours come in one load (the pair n, n + 1 for the linear read,
// n - 1 .. n + 2 for the cubic one) and are moved into place by shuffles. A
// gather fetches one element per lane and costs several times as much on some
// processors, and the reads would take two or four per group.
template <int W>
struct Entries2 {
  typename OscLanes<W>::V a, b; // n, n + 1
};
template <int W>
struct Entries4 {
  typename OscLanes<W>::V ym, y0, y1, y2; // n - 1 .. n + 2
};

// The indices of a group two to a 64-bit word, lane 2k in the low half: one
// move out of the vector register per two lanes.
template <int W>
struct IndexPairs {
  uint64_t at[W / 2];
};
inline IndexPairs<4> IndexPairsOf(__m128i n) {
  return {{static_cast<uint64_t>(_mm_cvtsi128_si64(n)),
           static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(n, n)))}};
}
#if defined(__FMA__)
inline IndexPairs<8> IndexPairsOf(__m256i n) {
  const IndexPairs<4> low = IndexPairsOf(_mm256_castsi256_si128(n));
  const IndexPairs<4> high = IndexPairsOf(_mm256_extracti128_si256(n, 1));
  return {{low.at[0], low.at[1], high.at[0], high.at[1]}};
}
#endif
inline const float* LowLane(const float* e, uint64_t pair) {
  return e + static_cast<uint32_t>(pair);
}
inline const float* HighLane(const float* e, uint64_t pair) {
  return e + (pair >> 32);
}

// The pairs of a word's two lanes: e[n], e[n + 1] of the low lane, then of the high one.
inline __m128 TwoPairs(const float* e, uint64_t pair) {
  const __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(LowLane(e, pair)));
  return _mm_loadh_pi(_mm_castsi128_ps(low), reinterpret_cast<const __m64*>(HighLane(e, pair)));
}
inline Entries2<4> PairsAt(const float* e, __m128i n) {
  const IndexPairs<4> q = IndexPairsOf(n);
  const __m128 p01 = TwoPairs(e, q.at[0]), p23 = TwoPairs(e, q.at[1]);
  return {_mm_shuffle_ps(p01, p23, _MM_SHUFFLE(2, 0, 2, 0)),
          _mm_shuffle_ps(p01, p23, _MM_SHUFFLE(3, 1, 3, 1))};
}

// The entries n - 1 .. n + 2 of one lane.
inline __m128 Quad(const float* p) {
  return _mm_loadu_ps(p - 1);
}

inline Entries4<4> QuadsAt(const float* e, __m128i n) {
  const IndexPairs<4> q = IndexPairsOf(n);
  __m128 q0 = Quad(LowLane(e, q.at[0])), q1 = Quad(HighLane(e, q.at[0]));
  __m128 q2 = Quad(LowLane(e, q.at[1])), q3 = Quad(HighLane(e, q.at[1]));
  _MM_TRANSPOSE4_PS(q0, q1, q2, q3);
  return {q0, q1, q2, q3};
}

#if defined(__FMA__)
// Lanes k of `low` and k + 4 of `high` in one vector.
inline __m256 Halves(__m128 low, __m128 high) {
  return _mm256_insertf128_ps(_mm256_castps128_ps256(low), high, 1);
}

inline Entries2<8> PairsAt(const float* e, __m256i n) {
  const IndexPairs<8> q = IndexPairsOf(n);
  const __m256 x = Halves(TwoPairs(e, q.at[0]), TwoPairs(e, q.at[2]));
  const __m256 y = Halves(TwoPairs(e, q.at[1]), TwoPairs(e, q.at[3]));
  return {_mm256_shuffle_ps(x, y, _MM_SHUFFLE(2, 0, 2, 0)),
          _mm256_shuffle_ps(x, y, _MM_SHUFFLE(3, 1, 3, 1))};
}

inline Entries4<8> QuadsAt(const float* e, __m256i n) {
  const IndexPairs<8> q = IndexPairsOf(n);
  // Row k: the entries of lane k in the low half, of lane k + 4 in the high one.
  const __m256 r0 = Halves(Quad(LowLane(e, q.at[0])), Quad(LowLane(e, q.at[2])));
  const __m256 r1 = Halves(Quad(HighLane(e, q.at[0])), Quad(HighLane(e, q.at[2])));
  const __m256 r2 = Halves(Quad(LowLane(e, q.at[1])), Quad(LowLane(e, q.at[3])));
  const __m256 r3 = Halves(Quad(HighLane(e, q.at[1])), Quad(HighLane(e, q.at[3])));
  const __m256 t0 = _mm256_unpacklo_ps(r0, r1), t1 = _mm256_unpacklo_ps(r2, r3);
  const __m256 t2 = _mm256_unpackhi_ps(r0, r1), t3 = _mm256_unpackhi_ps(r2, r3);
  return {_mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(1, 0, 1, 0)),
          _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(3, 2, 3, 2)),
          _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(1, 0, 1, 0)),
          _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(3, 2, 3, 2))};
}

#if defined(__AVX512F__)
// The 16-lane groups join two 8-lane halves.
inline __m512 Halves(__m256 low, __m256 high) {
  return _mm512_castpd_ps(
      _mm512_insertf64x4(_mm512_zextpd256_pd512(_mm256_castps_pd(low)), _mm256_castps_pd(high), 1));
}
inline Entries2<16> PairsAt(const float* e, __m512i n) {
  const Entries2<8> low = PairsAt(e, _mm512_castsi512_si256(n));
  const Entries2<8> high = PairsAt(e, _mm512_extracti64x4_epi64(n, 1));
  return {Halves(low.a, high.a), Halves(low.b, high.b)};
}
inline Entries4<16> QuadsAt(const float* e, __m512i n) {
  const Entries4<8> low = QuadsAt(e, _mm512_castsi512_si256(n));
  const Entries4<8> high = QuadsAt(e, _mm512_extracti64x4_epi64(n, 1));
  return {Halves(low.ym, high.ym), Halves(low.y0, high.y0), Halves(low.y1, high.y1),
          Halves(low.y2, high.y2)};
}
#endif
#endif

// Always inlined: out of line, a group's points would pass through memory.
template <int W>
[[gnu::always_inline]] inline typename OscLanes<W>::V Linear(const float* e, TablePoints<W> p) {
  using L = OscLanes<W>;
  const auto [a, b] = PairsAt(e, p.n);
  return L::Fma(p.t, L::Sub(b, a), a);
}

// The SSE2 build rounds the terms of Cubic(float) in NOscFrame.h one by one.
template <int W>
[[gnu::always_inline]] inline typename OscLanes<W>::V Cubic(const float* e, TablePoints<W> p) {
  using L = OscLanes<W>;
  const auto [ym, y0, y1, y2] = QuadsAt(e, p.n);
#if defined(__FMA__)
  const auto a = L::Fma(L::Set(3.0f), L::Sub(y0, y1), L::Sub(y2, ym));
  const auto b = L::Fma(L::Set(-0.5f), L::Fma(L::Set(5.0f), y0, y2), L::Fma(L::Set(2.0f), y1, ym));
  auto q = L::Fma(L::Mul(L::Set(0.5f), p.t), a, b);
  q = L::Fma(q, p.t, L::Mul(L::Set(0.5f), L::Sub(y1, ym)));
  return L::Fma(q, p.t, y0);
#else
  const auto half = L::Set(0.5f);
  const auto c1 = L::Mul(half, L::Sub(y1, ym));
  const auto c2 = L::Sub(L::Add(L::Sub(ym, L::Mul(L::Set(2.5f), y0)), L::Mul(L::Set(2.0f), y1)),
                         L::Mul(half, y2));
  const auto c3 = L::Add(L::Mul(L::Set(1.5f), L::Sub(y0, y1)), L::Mul(half, L::Sub(y2, ym)));
  const auto inner = L::Add(c2, L::Mul(p.t, c3));
  return L::Add(y0, L::Mul(p.t, L::Add(c1, L::Mul(p.t, inner))));
#endif
}

// The depth values of samples first .. first + W - 1 by the depth index rule.
template <int W>
typename OscLanes<W>::V DepthLanes(const float* depth, int32_t shift, int32_t first) {
  using L = OscLanes<W>;
  if (shift == 0) return L::Load(depth + first);
#if defined(__FMA__)
  return L::Gather(depth, L::ShiftRight(L::Iota(first), shift));
#else
  return _mm_setr_ps(depth[first >> shift], depth[(first + 1) >> shift],
                     depth[(first + 2) >> shift], depth[(first + 3) >> shift]);
#endif
}

#if defined(__FMA__)
// a / b from the reciprocal estimate of b refined by one Newton-Raphson step.
template <int W>
typename OscLanes<W>::V RefinedQuotient(typename OscLanes<W>::V a, typename OscLanes<W>::V b) {
  using L = OscLanes<W>;
  const auto r = L::Reciprocal(b);
  const auto q = L::Mul(a, r);
  return L::Fma(L::Fnma(b, q, a), r, q);
}
#endif

} // namespace osc
} // namespace N_KERNEL_NAMESPACE
