#pragma once
// Division-free quotients for the shape kernels' groups in every build, and
// the vector hyperbolic tangent and arctangent of float lanes for the AVX2 and
// AVX-512 builds (see NSimdVector.h). Each quotient is the processor's
// reciprocal estimate refined by one Newton-Raphson step (12 bits in groups of
// 4 and 8 lanes, 14 bits in groups of 16).

#include <immintrin.h>

#include "dsp/kernels/table/NSimdVector.h"
#if defined(__FMA__)
#include "dsp/kernels/table/NPowerApprox.h"
#endif

namespace N_KERNEL_NAMESPACE {

inline __m128 ReciprocalEstimate(__m128 x) {
  return _mm_rcp_ps(x);
}
#if defined(__AVX__)
inline __m256 ReciprocalEstimate(__m256 x) {
  return _mm256_rcp_ps(x);
}
#endif
#if defined(__AVX512F__)
inline __m512 ReciprocalEstimate(__m512 x) {
  return _mm512_maskz_rcp14_ps(0xFFFF, x);
}
#endif

// n / d in the lanes L of the shaper frame: exact in the element-wise tail;
// in groups q0 = n r, then q0 + r (n - d q0) with the estimate r of 1 / d.
template <typename L>
typename L::V RefinedQuotient(typename L::V n, typename L::V d) {
  if constexpr (!L::kGroup) {
    return n / d;
  } else {
    const typename L::V r = ReciprocalEstimate(d);
    const typename L::V q0 = L::Mul(n, r);
    return L::Fma(r, L::Fma(L::Sub(L::Set(0.0f), d), q0, n), q0);
  }
}

#if defined(__FMA__)

// The operations the shapes need beyond those of FloatLanes.
template <int Lanes>
struct ShapeLanes;

template <>
struct ShapeLanes<4> : FloatLanes<4> {
  static V Reciprocal(V x) { return ReciprocalEstimate(x); }
  static V Fnma(V a, V b, V c) { return _mm_fnmadd_ps(a, b, c); }
  static V Xor(V a, V b) { return _mm_xor_ps(a, b); }
  static bool All(M m) { return _mm_movemask_ps(m) == 0xF; }
};

template <>
struct ShapeLanes<8> : FloatLanes<8> {
  static V Reciprocal(V x) { return ReciprocalEstimate(x); }
  static V Fnma(V a, V b, V c) { return _mm256_fnmadd_ps(a, b, c); }
  static V Xor(V a, V b) { return _mm256_xor_ps(a, b); }
  static bool All(M m) { return _mm256_movemask_ps(m) == 0xFF; }
};

#if defined(__AVX512F__)
template <>
struct ShapeLanes<16> : FloatLanes<16> {
  static V Reciprocal(V x) { return ReciprocalEstimate(x); }
  static V Fnma(V a, V b, V c) { return _mm512_fnmadd_ps(a, b, c); }
  static V Xor(V a, V b) {
    return _mm512_castsi512_ps(_mm512_xor_si512(_mm512_castps_si512(a), _mm512_castps_si512(b)));
  }
  static bool All(M m) { return m == 0xFFFF; }
};
#endif

// tanh u per lane: b + b^3 P(b^2) up to |u| = 0.625, 1 - 2 / (1 + e^(2|u|))
// above, exactly 1 beyond 44.4 and wherever e^(2|u|) overflows; the sign of u
// restored; NaN stays NaN.
template <int W, typename V = typename FloatLanes<W>::V>
V TanhApprox(V u) {
  using L = ShapeLanes<W>;
  const V signBit = L::And(u, L::Bits(0x80000000u));
  const V b = L::And(u, L::Bits(0x7FFFFFFFu));
  const auto large = L::OrMask(L::Greater(b, L::Set(0.625f)), L::IsNan(b));
  V w = b;
  if (!L::All(large)) {
    const V z = L::Mul(b, b);
    V p = L::Fma(L::Set(-5.70498872745e-3f), z, L::Set(2.06390887954e-2f));
    p = L::Fma(p, z, L::Set(-5.37397155531e-2f));
    p = L::Fma(p, z, L::Set(1.33314422036e-1f));
    p = L::Fma(p, z, L::Set(-3.33332819422e-1f));
    w = L::Fma(p, L::Mul(z, b), b);
  }
  if (L::Any(large)) {
    const V e = ExpApprox<W>(L::Add(b, b));
    const V g = L::Add(L::Set(1.0f), e);
    const V y = L::Reciprocal(g);
    const V h = L::Mul(L::Set(-2.0f), y);
    const V q = L::Fma(h, g, L::Set(2.0f));
    V rational = L::Add(L::Set(1.0f), L::Fnma(y, q, h));
    const auto saturated =
        L::OrMask(L::Greater(b, L::Set(44.4f)), L::Equal(e, L::Bits(0x7F800000u)));
    if (L::Any(saturated)) rational = L::Select(saturated, L::Set(1.0f), rational);
    w = L::Select(large, rational, w);
  }
  return L::Or(w, signBit);
}

// atan v per lane: the argument reduced to below tan(pi / 8) by one of three
// ranges, a polynomial in the square, the range's offset added and the sign of
// v restored. An infinite v is taken as the largest float, so it gives pi / 2.
template <int W, typename V = typename FloatLanes<W>::V>
V AtanApprox(V v) {
  using L = ShapeLanes<W>;
  const V signBit = L::And(v, L::Bits(0x80000000u));
  const V w = L::And(v, L::Bits(0x7FFFFFFFu));
  const V one = L::Set(1.0f);
  const auto low = L::Less(w, L::Set(0.41421357f));
  const auto high = L::Greater(w, L::Set(2.4142137f));
  // The middle range (and NaN), then the upper and the lower one.
  V n = L::Sub(w, one);
  V d = L::Add(w, one);
  V o = L::Set(0.78539819f);
  n = L::Select(high, L::Set(-1.0f), n);
  d = L::Select(high, L::Min(L::Bits(0x7F7FFFFFu), w), d);
  o = L::Select(high, L::Set(1.5707964f), o);
  n = L::Select(low, w, n);
  d = L::Select(low, one, d);
  o = L::Select(low, L::Set(0.0f), o);
  const V e = L::Reciprocal(d);
  const V q0 = L::Mul(n, e);
  const V r = L::Fnma(e, L::Fms(d, q0, n), q0);
  const V z = L::Mul(r, r);
  const V p = L::Fma(L::Fma(L::Set(0.080537446f), z, L::Set(-0.13877685f)), L::Mul(z, z),
                     L::Fma(L::Set(0.19977711f), z, L::Set(-0.3333295f)));
  const V result = L::Add(L::Fma(L::Mul(z, r), p, r), o);
  return L::Xor(result, signBit);
}

#endif

} // namespace N_KERNEL_NAMESPACE
