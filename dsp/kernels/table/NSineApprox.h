#pragma once
// The vector sine of float and double lanes for the AVX2 and AVX-512 builds
// (see NSimdVector.h): the argument reduced by multiples of pi/4 with a
// three-part constant, a sine and a cosine polynomial on the reduced
// argument, one of them picked with its sign by the octant. Arguments whose
// octant does not fit in 32 bits take the sine 0 (see SineApprox). The SSE2
// build has the float sine and cosine of 4 lanes only (see NPowerApprox.h).

#include "dsp/kernels/table/NPowerApprox.h"

namespace N_KERNEL_NAMESPACE {

// The 32-bit integer lanes beside a float group.
template <int Lanes>
struct FloatInts;

template <>
struct FloatInts<4> {
  using L = FloatLanes<4>;
  using I = __m128i;
  static I Truncate(__m128 x) { return _mm_cvttps_epi32(x); }
  static I Set(int x) { return _mm_set1_epi32(x); }
  static I Add(I a, I b) { return _mm_add_epi32(a, b); }
  static I And(I a, I b) { return _mm_and_si128(a, b); }
  static __m128 ToFloats(I x) { return _mm_cvtepi32_ps(x); }
  static __m128 Negative(I x) { return _mm_castsi128_ps(_mm_cmpgt_epi32(_mm_setzero_si128(), x)); }
  static __m128 Zero(I x) { return _mm_castsi128_ps(_mm_cmpeq_epi32(x, _mm_setzero_si128())); }
  // Bit 2 moved to the sign bit, as float bits.
  static __m128 Bit2AsSign(I x) { return _mm_castsi128_ps(_mm_slli_epi32(And(x, Set(4)), 29)); }
  static __m128 Xor(__m128 a, __m128 b) { return _mm_xor_ps(a, b); }
  static __m128 AndMask(__m128 a, __m128 b) { return _mm_and_ps(a, b); }
};

#if defined(__FMA__)
template <>
struct FloatInts<8> {
  using L = FloatLanes<8>;
  using I = __m256i;
  static I Truncate(__m256 x) { return _mm256_cvttps_epi32(x); }
  static I Set(int x) { return _mm256_set1_epi32(x); }
  static I Add(I a, I b) { return _mm256_add_epi32(a, b); }
  static I And(I a, I b) { return _mm256_and_si256(a, b); }
  static __m256 ToFloats(I x) { return _mm256_cvtepi32_ps(x); }
  static __m256 Negative(I x) {
    return _mm256_castsi256_ps(_mm256_cmpgt_epi32(_mm256_setzero_si256(), x));
  }
  static __m256 Zero(I x) {
    return _mm256_castsi256_ps(_mm256_cmpeq_epi32(x, _mm256_setzero_si256()));
  }
  static __m256 Bit2AsSign(I x) {
    return _mm256_castsi256_ps(_mm256_slli_epi32(And(x, Set(4)), 29));
  }
  static __m256 Xor(__m256 a, __m256 b) { return _mm256_xor_ps(a, b); }
  static __m256 AndMask(__m256 a, __m256 b) { return _mm256_and_ps(a, b); }
};
#endif

#if defined(__AVX512F__)
template <>
struct FloatInts<16> {
  using L = FloatLanes<16>;
  using I = __m512i;
  static I Truncate(__m512 x) { return _mm512_maskz_cvttps_epi32(0xFFFF, x); }
  static I Set(int x) { return _mm512_set1_epi32(x); }
  static I Add(I a, I b) { return _mm512_add_epi32(a, b); }
  static I And(I a, I b) { return _mm512_and_si512(a, b); }
  static __m512 ToFloats(I x) { return _mm512_maskz_cvtepi32_ps(0xFFFF, x); }
  static __mmask16 Negative(I x) { return _mm512_cmpgt_epi32_mask(_mm512_setzero_si512(), x); }
  static __mmask16 Zero(I x) { return _mm512_cmpeq_epi32_mask(x, _mm512_setzero_si512()); }
  static __m512 Bit2AsSign(I x) {
    return _mm512_castsi512_ps(_mm512_maskz_slli_epi32(0xFFFF, And(x, Set(4)), 29));
  }
  static __m512 Xor(__m512 a, __m512 b) {
    return _mm512_castsi512_ps(_mm512_xor_si512(_mm512_castps_si512(a), _mm512_castps_si512(b)));
  }
  static __mmask16 AndMask(__mmask16 a, __mmask16 b) { return a & b; }
};
#endif

// The octant j of |a| and the sine and cosine polynomials of its reduced
// argument, shared by SineApprox and CosineApprox.
template <int W, typename V = typename FloatLanes<W>::V>
struct SineCosineReduced {
  typename FloatInts<W>::I j;
  V s, c;
};

template <int W, typename V = typename FloatLanes<W>::V>
SineCosineReduced<W, V> ReduceSineCosine(V m) {
  using L = FloatLanes<W>;
  using N = FloatInts<W>;
  const auto j = N::Add(N::Truncate(L::Mul(m, L::Set(1.27323949f))), N::Set(1));
  const V y = N::ToFloats(N::And(j, N::Set(~1)));
  const V minusY = L::Sub(L::Set(0.0f), y);
  V z = L::Fma(minusY, L::Set(0.78515625f), m);
  z = L::Fma(minusY, L::Set(2.41875648e-4f), z);
  z = L::Fma(minusY, L::Set(3.77489506e-8f), z);
  const V w = L::Mul(z, z), w2 = L::Mul(w, w);
  V t = L::Fma(L::Set(0.00833216123f), w, L::Set(-0.166666552f));
  t = L::Fma(L::Set(-0.000195152956f), w2, t);
  V s = L::Fma(t, L::Mul(w, z), z);
  V c = L::Fma(L::Set(-0.00138873165f), w, L::Set(0.0416666456f));
  c = L::Fma(L::Set(2.44331568e-5f), w2, c);
  c = L::Fma(c, w2, L::Fma(L::Set(-0.5f), w, L::Set(1.0f)));
  const auto negative = N::Negative(j);
  const auto finite = L::Less(m, L::Bits(0x7F800000u));
  if (L::Any(N::AndMask(negative, finite))) {
    s = L::Select(negative, L::Set(0.0f), s);
    c = L::Select(negative, L::Set(1.0f), c);
  }
  return {j, s, c};
}

// sin a per float lane. A lane whose octant j is negative (its truncation
// did not fit in 32 bits, or a is NaN) takes the sine 0 and cosine 1 when any
// lane of the group has a negative j with a finite argument.
template <int W, typename V = typename FloatLanes<W>::V>
V SineApprox(V a) {
  using L = FloatLanes<W>;
  using N = FloatInts<W>;
  const V sign = L::And(a, L::Bits(0x80000000u));
  const auto [j, s, c] = ReduceSineCosine<W>(L::And(a, L::Bits(0x7FFFFFFFu)));
  const V r = L::Select(N::Zero(N::And(j, N::Set(2))), s, c);
  return N::Xor(r, N::Xor(sign, N::Bit2AsSign(j)));
}

#if defined(__FMA__)
// The octants beside a double group: 32-bit lanes for the conversions, the
// same values widened to 64-bit lanes for the masks and the sign.
template <int Lanes>
struct DoubleInts;

template <>
struct DoubleInts<2> {
  using I = __m128i;
  static I Truncate(__m128d x) { return _mm_cvttpd_epi32(x); }
  static I Add(I a, int b) { return _mm_add_epi32(a, _mm_set1_epi32(b)); }
  static I And(I a, int b) { return _mm_and_si128(a, _mm_set1_epi32(b)); }
  static __m128d ToDoubles(I x) { return _mm_cvtepi32_pd(x); }
  static __m128i Widen(I x) { return _mm_cvtepi32_epi64(x); }
  static __m128d Negative(__m128i j) {
    return _mm_castsi128_pd(_mm_cmpgt_epi64(_mm_setzero_si128(), j));
  }
  static __m128d Bit2Clear(__m128i j) {
    return _mm_castsi128_pd(
        _mm_cmpeq_epi64(_mm_and_si128(j, _mm_set1_epi64x(2)), _mm_setzero_si128()));
  }
  static __m128d Bit2AsSign(__m128i j) {
    return _mm_castsi128_pd(_mm_slli_epi64(_mm_and_si128(j, _mm_set1_epi64x(4)), 61));
  }
  static __m128d Xor(__m128d a, __m128d b) { return _mm_xor_pd(a, b); }
  static __m128d AndMask(__m128d a, __m128d b) { return _mm_and_pd(a, b); }
};

template <>
struct DoubleInts<4> {
  using I = __m128i;
  static I Truncate(__m256d x) { return _mm256_cvttpd_epi32(x); }
  static I Add(I a, int b) { return _mm_add_epi32(a, _mm_set1_epi32(b)); }
  static I And(I a, int b) { return _mm_and_si128(a, _mm_set1_epi32(b)); }
  static __m256d ToDoubles(I x) { return _mm256_cvtepi32_pd(x); }
  static __m256i Widen(I x) { return _mm256_cvtepi32_epi64(x); }
  static __m256d Negative(__m256i j) {
    return _mm256_castsi256_pd(_mm256_cmpgt_epi64(_mm256_setzero_si256(), j));
  }
  static __m256d Bit2Clear(__m256i j) {
    return _mm256_castsi256_pd(
        _mm256_cmpeq_epi64(_mm256_and_si256(j, _mm256_set1_epi64x(2)), _mm256_setzero_si256()));
  }
  static __m256d Bit2AsSign(__m256i j) {
    return _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_and_si256(j, _mm256_set1_epi64x(4)), 61));
  }
  static __m256d Xor(__m256d a, __m256d b) { return _mm256_xor_pd(a, b); }
  static __m256d AndMask(__m256d a, __m256d b) { return _mm256_and_pd(a, b); }
};

#if defined(__AVX512F__)
template <>
struct DoubleInts<8> {
  using I = __m256i;
  static I Truncate(__m512d x) { return _mm512_maskz_cvttpd_epi32(0xFF, x); }
  static I Add(I a, int b) { return _mm256_add_epi32(a, _mm256_set1_epi32(b)); }
  static I And(I a, int b) { return _mm256_and_si256(a, _mm256_set1_epi32(b)); }
  static __m512d ToDoubles(I x) { return _mm512_maskz_cvtepi32_pd(0xFF, x); }
  static __m512i Widen(I x) { return _mm512_maskz_cvtepi32_epi64(0xFF, x); }
  static __mmask8 Negative(__m512i j) { return _mm512_cmpgt_epi64_mask(_mm512_setzero_si512(), j); }
  static __mmask8 Bit2Clear(__m512i j) {
    return _mm512_cmpeq_epi64_mask(_mm512_and_si512(j, _mm512_set1_epi64(2)),
                                   _mm512_setzero_si512());
  }
  static __m512d Bit2AsSign(__m512i j) {
    return _mm512_castsi512_pd(
        _mm512_maskz_slli_epi64(0xFF, _mm512_and_si512(j, _mm512_set1_epi64(4)), 61));
  }
  static __m512d Xor(__m512d a, __m512d b) {
    return _mm512_castsi512_pd(_mm512_xor_si512(_mm512_castpd_si512(a), _mm512_castpd_si512(b)));
  }
  static __mmask8 AndMask(__mmask8 a, __mmask8 b) { return a & b; }
};
#endif

// sin a per double lane; a lane whose octant is negative with a finite
// argument takes the sine 0 and cosine 1, the others keep the polynomials.
template <int W, typename V = typename DoubleLanes<W>::V>
V SineApproxD(V a) {
  using L = DoubleLanes<W>;
  using N = DoubleInts<W>;
  const V sign = L::And(a, L::Bits(0x8000000000000000ull));
  const V m = L::And(a, L::Bits(0x7FFFFFFFFFFFFFFFull));
  const auto j32 = N::Add(N::Truncate(L::Mul(m, L::Bits(0x3ff45f306dc9c883ull))), 1);
  const V y = N::ToDoubles(N::And(j32, ~1));
  const auto j = N::Widen(j32);
  const V minusY = L::Sub(L::Set(0.0), y);
  V z = L::Fma(minusY, L::Bits(0x3fe921fb50000000ull), m);
  z = L::Fma(minusY, L::Bits(0x3e4110b460000000ull), z);
  z = L::Fma(minusY, L::Bits(0x3c81a62633145c07ull), z);
  const V w = L::Mul(z, z), w2 = L::Mul(w, w), w4 = L::Mul(w2, w2);
  const V sa = L::Fma(L::Bits(0x3f8111111110f7d0ull), w, L::Bits(0xbfc5555555555548ull));
  const V sb =
      L::Fma(L::Fma(L::Bits(0x3de5d8fd1fd19ccdull), w, L::Bits(0xbe5ae5e5a9291f5dull)), w4, sa);
  const V st =
      L::Fma(L::Fma(L::Bits(0x3ec71de3567d48a1ull), w, L::Bits(0xbf2a01a019bfdf03ull)), w2, sb);
  V s = L::Fma(st, L::Mul(w, z), z);
  const V ca = L::Fma(L::Bits(0xbf56c16c16c14f91ull), w, L::Bits(0x3fa555555555554bull));
  const V cb =
      L::Fma(L::Fma(L::Bits(0xbda8fa49a0861a9bull), w, L::Bits(0x3e21ee9d7b4e3f05ull)), w4, ca);
  const V ct =
      L::Fma(L::Fma(L::Bits(0xbe927e4f7eac4bc6ull), w, L::Bits(0x3efa01a019c844f5ull)), w2, cb);
  V c = L::Fms(w2, ct, L::Fms(L::Set(0.5), w, L::Set(1.0)));
  const auto large = N::AndMask(N::Negative(j), L::Less(m, L::Bits(0x7FF0000000000000ull)));
  if (L::Any(large)) {
    s = L::Select(large, L::Set(0.0), s);
    c = L::Select(large, L::Set(1.0), c);
  }
  const V r = L::Select(N::Bit2Clear(j), s, c);
  return N::Xor(r, N::Xor(sign, N::Bit2AsSign(j)));
}
#endif

} // namespace N_KERNEL_NAMESPACE

namespace N_KERNEL_NAMESPACE {

// cos a per float lane, from the reduction and polynomials of SineApprox: the
// cosine polynomial where bit 1 of the octant is clear, else the sine one,
// negated where bit 2 of the octant + 2 is set; the sign of a plays no part.
template <int W, typename V = typename FloatLanes<W>::V>
V CosineApprox(V a) {
  using L = FloatLanes<W>;
  using N = FloatInts<W>;
  const auto [j, s, c] = ReduceSineCosine<W>(L::And(a, L::Bits(0x7FFFFFFFu)));
  const V r = L::Select(N::Zero(N::And(j, N::Set(2))), c, s);
  return N::Xor(r, N::Bit2AsSign(N::Add(j, N::Set(2))));
}

} // namespace N_KERNEL_NAMESPACE
