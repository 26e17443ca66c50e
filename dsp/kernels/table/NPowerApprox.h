/*
 * Computes ln y, e^t and y^p for whole vectors of lanes without calling a math library. FloatLanes
 * and DoubleLanes wrap the intrinsics of each register width under one set of names, so an
 * approximation is written once as a template and compiled per width. A power runs the logarithm,
 * multiplies by the exponent and feeds the exponential; the Group functions choose the float or
 * double routine from the lane type. No state is kept between calls. Units built for different
 * instruction sets need different N_KERNEL_NAMESPACE values, or the linker may merge same-named
 * inline functions holding different instructions.
 */
#pragma once
// The vector logarithm, exponential and power of float lanes, made of bit
// manipulation, polynomials and fused multiply-adds, for the AVX2 and AVX-512
// builds (see NSimdVector.h). Each step rounds on its own except the fused
// ones; special lanes (zeros, subnormals, negatives, infinities, NaN,
// exponents out of range) are fixed up by masks after the approximation.
//
// The SSE2 build has the float group of 4 lanes only, whose multiply-adds
// round the product and the sum apart (see four_lanes).
//
// The AVX-512 group uses the zero-masked forms throughout: GCC 12's plain ones
// start from a self-initialised variable that its -Wuninitialized reports.
//
// Group widths: 4 and 8 lanes in the AVX2 build, 8 and 16 in the AVX-512
// build. The 16-lane group takes its mantissa from the get-mantissa operation
// and assembles the logarithm in another order, which can change its last bit.

#include <cstdint>
#include <immintrin.h>

namespace N_KERNEL_NAMESPACE {

// The multiply-adds, rounding to nearest and lane selection of the 4-lane
// group: the FMA and SSE4.1 instructions where the build has them; in the SSE2
// build the product and the sum round apart, the rounding goes through the
// integer conversion (right for magnitudes below 2^31) and the selection
// combines the masks.
namespace four_lanes {
#if defined(__FMA__)
inline __m128 Fma(__m128 a, __m128 b, __m128 c) {
  return _mm_fmadd_ps(a, b, c);
}
// Gives a * b - c, not c - a * b. LogApprox and ExpApprox apply it in pairs, so that the second
// call undoes the sign left by the first; exchanging operands in one of them flips the result.
inline __m128 Fms(__m128 a, __m128 b, __m128 c) {
  return _mm_fmsub_ps(a, b, c);
}
inline __m128 Round(__m128 x) {
  return _mm_round_ps(x, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
}
// Takes a where the mask is set and b elsewhere; the blend instruction wants them the other way
// round. It reads only the top bit of a mask lane, while the SSE2 version uses all 32, so a mask
// must be all ones or all zeros per lane to act alike in both.
inline __m128 Select(__m128 m, __m128 a, __m128 b) {
  return _mm_blendv_ps(b, a, m);
}
#else
inline __m128 Fma(__m128 a, __m128 b, __m128 c) {
  return _mm_add_ps(_mm_mul_ps(a, b), c);
}
inline __m128 Fms(__m128 a, __m128 b, __m128 c) {
  return _mm_sub_ps(_mm_mul_ps(a, b), c);
}
// The conversion follows the current rounding mode, which is nearest-even by default. NaN and
// lanes too large for an int become -2147483648; ExpApprox can pass such lanes, but overwrites
// them at its end because they are outside its range.
inline __m128 Round(__m128 x) {
  return _mm_cvtepi32_ps(_mm_cvtps_epi32(x));
}
inline __m128 Select(__m128 m, __m128 a, __m128 b) {
  return _mm_or_ps(_mm_and_ps(m, a), _mm_andnot_ps(m, b));
}
#endif
} // namespace four_lanes

// One group width: its vector type, mask type and operations.
template <int Lanes>
struct FloatLanes;

// Masks here are full vectors with each lane all ones or all zeros, while the 16-lane group has
// one bit per lane. Shared code therefore holds masks in auto variables and touches them only
// through OrMask, Where, WhereNot, Select and Any.
template <>
struct FloatLanes<4> {
  using T = float;
  using V = __m128;
  using M = __m128;
  static constexpr int kLanes = 4;
  static V Load(const float* p) { return _mm_loadu_ps(p); }
  static void Store(float* p, V x) { _mm_storeu_ps(p, x); }
  static V Set(float x) { return _mm_set1_ps(x); }
  // Broadcasts a bit pattern, where Set broadcasts a value: Bits(0x3F000000) fills the lanes with
  // 0.5.
  static V Bits(uint32_t x) { return _mm_castsi128_ps(_mm_set1_epi32(static_cast<int>(x))); }
  static V Add(V a, V b) { return _mm_add_ps(a, b); }
  static V Sub(V a, V b) { return _mm_sub_ps(a, b); }
  static V Mul(V a, V b) { return _mm_mul_ps(a, b); }
  static V Fma(V a, V b, V c) { return four_lanes::Fma(a, b, c); }
  static V Fms(V a, V b, V c) { return four_lanes::Fms(a, b, c); }
  // When either operand is NaN the instruction returns the second one, so the order of a and b
  // matters. The same holds for Min and for the wider groups.
  static V Max(V a, V b) { return _mm_max_ps(a, b); }
  static V Min(V a, V b) { return _mm_min_ps(a, b); }
  static V And(V a, V b) { return _mm_and_ps(a, b); }
  static V Or(V a, V b) { return _mm_or_ps(a, b); }
  static V Round(V x) { return four_lanes::Round(x); }
  // Shifts the raw bits, not the value. ExpApprox relies on this to move a small integer from the
  // low mantissa bits into the exponent field.
  static V ShiftExponent(V x) { return _mm_castsi128_ps(_mm_slli_epi32(_mm_castps_si128(x), 23)); }
  // Returns the biased exponent as a float, with the sign bit masked away: 3.0f has the bits
  // 0x40400000 and gives 128.
  static V ExponentField(V x) {
    return _mm_cvtepi32_ps(
        _mm_srli_epi32(_mm_and_si128(_mm_castps_si128(x), _mm_set1_epi32(0x7F800000)), 23));
  }
  static M Greater(V a, V b) { return _mm_cmpgt_ps(a, b); }
  static M Less(V a, V b) { return _mm_cmplt_ps(a, b); }
  // Compares bit patterns, not values, so 0.0 and -0.0 differ and a NaN equals itself. ExpApprox
  // tests the isolated sign bit this way; a float compare would see -0.0 as equal to zero and miss
  // the sign.
  static M Equal(V a, V b) {
    return _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_castps_si128(a), _mm_castps_si128(b)));
  }
  // Also true when either side is NaN, unlike Less and Greater, which are false then. ExpApprox
  // needs that to catch NaN lanes with a single compare.
  static M NotLess(V a, V b) { return _mm_cmpnlt_ps(a, b); }
  static M IsNan(V x) { return _mm_cmpunord_ps(x, x); }
  static M OrMask(M a, M b) { return _mm_or_ps(a, b); }
  static V Where(M m, V x) { return _mm_and_ps(m, x); }
  static V WhereNot(M m, V x) { return _mm_andnot_ps(m, x); }
  static V Select(M m, V a, V b) { return four_lanes::Select(m, a, b); }
  static bool Any(M m) { return _mm_movemask_ps(m) != 0; }
  // Keeps the 23 fraction bits and puts the exponent of 0.5 over them, which also drops the sign:
  // 3.0f becomes 0x3F400000, or 0.75. The result lies in [0.5, 1) for normal lanes; a subnormal is
  // not normalised, and LogApprox replaces that lane later.
  static V Mantissa(V y) { return Or(And(y, Bits(0x007FFFFF)), Bits(0x3F000000)); }
};

#if defined(__FMA__)
// The guard tests for FMA, but the 256-bit integer shifts and compares below are AVX2
// instructions, so the build must enable both.
template <>
struct FloatLanes<8> {
  using T = float;
  using V = __m256;
  using M = __m256;
  static constexpr int kLanes = 8;
  static V Load(const float* p) { return _mm256_loadu_ps(p); }
  static void Store(float* p, V x) { _mm256_storeu_ps(p, x); }
  static V Set(float x) { return _mm256_set1_ps(x); }
  static V Bits(uint32_t x) { return _mm256_castsi256_ps(_mm256_set1_epi32(static_cast<int>(x))); }
  static V Add(V a, V b) { return _mm256_add_ps(a, b); }
  static V Sub(V a, V b) { return _mm256_sub_ps(a, b); }
  static V Mul(V a, V b) { return _mm256_mul_ps(a, b); }
  static V Fma(V a, V b, V c) { return _mm256_fmadd_ps(a, b, c); }
  static V Fms(V a, V b, V c) { return _mm256_fmsub_ps(a, b, c); }
  static V Max(V a, V b) { return _mm256_max_ps(a, b); }
  static V Min(V a, V b) { return _mm256_min_ps(a, b); }
  static V And(V a, V b) { return _mm256_and_ps(a, b); }
  static V Or(V a, V b) { return _mm256_or_ps(a, b); }
  static V Round(V x) { return _mm256_round_ps(x, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC); }
  static V ShiftExponent(V x) {
    return _mm256_castsi256_ps(_mm256_slli_epi32(_mm256_castps_si256(x), 23));
  }
  static V ExponentField(V x) {
    return _mm256_cvtepi32_ps(_mm256_srli_epi32(
        _mm256_and_si256(_mm256_castps_si256(x), _mm256_set1_epi32(0x7F800000)), 23));
  }
  static M Greater(V a, V b) { return _mm256_cmp_ps(a, b, _CMP_GT_OQ); }
  static M Less(V a, V b) { return _mm256_cmp_ps(a, b, _CMP_LT_OQ); }
  static M Equal(V a, V b) {
    return _mm256_castsi256_ps(_mm256_cmpeq_epi32(_mm256_castps_si256(a), _mm256_castps_si256(b)));
  }
  static M NotLess(V a, V b) { return _mm256_cmp_ps(a, b, _CMP_NLT_UQ); }
  static M IsNan(V x) { return _mm256_cmp_ps(x, x, _CMP_UNORD_Q); }
  static M OrMask(M a, M b) { return _mm256_or_ps(a, b); }
  static V Where(M m, V x) { return _mm256_and_ps(m, x); }
  static V WhereNot(M m, V x) { return _mm256_andnot_ps(m, x); }
  static V Select(M m, V a, V b) { return _mm256_blendv_ps(b, a, m); }
  static bool Any(M m) { return _mm256_movemask_ps(m) != 0; }
  static V Mantissa(V y) { return Or(And(y, Bits(0x007FFFFF)), Bits(0x3F000000)); }
};
#endif

#if defined(__AVX512F__)
template <>
struct FloatLanes<16> {
  using T = float;
  using V = __m512;
  using M = __mmask16;
  static constexpr int kLanes = 16;
  static V Load(const float* p) { return _mm512_loadu_ps(p); }
  static void Store(float* p, V x) { _mm512_storeu_ps(p, x); }
  static V Set(float x) { return _mm512_set1_ps(x); }
  static V Bits(uint32_t x) { return _mm512_castsi512_ps(_mm512_set1_epi32(static_cast<int>(x))); }
  static V Add(V a, V b) { return _mm512_add_ps(a, b); }
  static V Sub(V a, V b) { return _mm512_sub_ps(a, b); }
  static V Mul(V a, V b) { return _mm512_mul_ps(a, b); }
  static V Fma(V a, V b, V c) { return _mm512_fmadd_ps(a, b, c); }
  static V Fms(V a, V b, V c) { return _mm512_fmsub_ps(a, b, c); }
  static V Max(V a, V b) { return _mm512_maskz_max_ps(0xFFFF, a, b); }
  static V Min(V a, V b) { return _mm512_maskz_min_ps(0xFFFF, a, b); }
  // Goes through the integer form because the float form of this operation belongs to AVX512DQ,
  // while the guard asks only for AVX512F. Or does the same.
  static V And(V a, V b) {
    return _mm512_castsi512_ps(_mm512_and_si512(_mm512_castps_si512(a), _mm512_castps_si512(b)));
  }
  static V Or(V a, V b) {
    return _mm512_castsi512_ps(_mm512_or_si512(_mm512_castps_si512(a), _mm512_castps_si512(b)));
  }
  static V Round(V x) {
    return _mm512_maskz_roundscale_ps(0xFFFF, x, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
  }
  static V ShiftExponent(V x) {
    return _mm512_castsi512_ps(_mm512_maskz_slli_epi32(0xFFFF, _mm512_castps_si512(x), 23));
  }
  static V ExponentField(V x) {
    return _mm512_maskz_cvtepi32_ps(
        0xFFFF,
        _mm512_maskz_srli_epi32(
            0xFFFF, _mm512_and_si512(_mm512_castps_si512(x), _mm512_set1_epi32(0x7F800000)), 23));
  }
  static M Greater(V a, V b) { return _mm512_cmp_ps_mask(a, b, _CMP_GT_OQ); }
  static M Less(V a, V b) { return _mm512_cmp_ps_mask(a, b, _CMP_LT_OQ); }
  static M Equal(V a, V b) {
    return _mm512_cmpeq_epi32_mask(_mm512_castps_si512(a), _mm512_castps_si512(b));
  }
  static M NotLess(V a, V b) { return _mm512_cmp_ps_mask(a, b, _CMP_NLT_UQ); }
  static M IsNan(V x) { return _mm512_cmp_ps_mask(x, x, _CMP_UNORD_Q); }
  static M OrMask(M a, M b) { return a | b; }
  static V Where(M m, V x) { return _mm512_maskz_mov_ps(m, x); }
  // The complement is computed as an int with its upper bits set; the cast cuts it back to the 16
  // lane bits.
  static V WhereNot(M m, V x) { return _mm512_maskz_mov_ps(static_cast<M>(~m), x); }
  static V Select(M m, V a, V b) { return _mm512_mask_blend_ps(m, b, a); }
  static bool Any(M m) { return m != 0; }
  // Normalised to [0.5, 1) with the sign cleared.
  static V Mantissa(V y) {
    // Equals the bit-masking version of the narrower groups for normal lanes. It differs for
    // zeros, subnormals and the like, whose results LogApprox overwrites.
    return _mm512_maskz_getmant_ps(0xFFFF, y, _MM_MANT_NORM_p5_1, _MM_MANT_SIGN_zero);
  }
};
#endif

// ln y per lane.
template <int W, typename V = typename FloatLanes<W>::V>
V LogApprox(V y) {
  using L = FloatLanes<W>;
  const V m = L::Mantissa(y);
  // Splits at the square root of one half so that f stays near zero, between about -0.293 and
  // 0.414, where the polynomial is accurate. A larger m gives f = m - 1; otherwise m is doubled
  // and f = 2m - 1.
  const auto big = L::Greater(m, L::Set(0.707106769f));
  const V one = L::Set(1.0f);
  const V f = L::Add(L::Sub(m, one), L::WhereNot(big, m));
  // One is added back for the lanes that were not doubled, because m in [0.5, 1) belongs to an
  // exponent one higher than the field says. For y = 3, m = 0.75, f = -0.25 and e = 128 - 127 + 1
  // = 2, and 0.75 * 4 = 3. For y = 8, m = 0.5 is doubled, f = 0 and e = 3.
  const V e = L::Add(L::Sub(L::ExponentField(y), L::Set(127.0f)), L::Where(big, one));
  // ln(1 + f) is built as f - f^2/2 + f^3 * d, where d is a polynomial of degree 8 in f. Its terms
  // are paired and joined through z = f^2, z2 = f^4 and z4 = f^8, which shortens the dependency
  // chain. Regrouping them changes the rounding.
  const V z = L::Mul(f, f), z2 = L::Mul(z, z), z4 = L::Mul(z2, z2);
  V a = L::Fma(L::Set(-0.249999940f), f, L::Set(0.333333313f));
  a = L::Fma(z4, L::Set(0.0703768358f), a);
  V b = L::Fma(L::Set(-0.166680574f), f, L::Set(0.200007141f));
  b = L::Fma(b, z, a);
  const V c = L::Fma(L::Set(-0.124201410f), f, L::Set(0.142493233f));
  V d = L::Fma(L::Set(-0.115146101f), f, L::Set(0.116769984f));
  d = L::Fma(d, z, c);
  d = L::Fma(d, z2, b);
  V ln;
  if constexpr (L::kLanes == 16) {
    // ln 2 is split into 0.693359375 and -2.12194442e-4. The first part has so few bits that its
    // product with e is exact, and it is added last so that the small terms are summed before they
    // meet the large one.
    const V inner = L::Fma(d, L::Mul(z, f), L::Fma(z, L::Set(-0.5f), f));
    ln = L::Fma(e, L::Set(0.693359375f), L::Fma(e, L::Set(-2.12194442e-4f), inner));
  } else {
    // Same sum as the 16-lane branch with the signs turned: t ends as e * 2.12194442e-4 - f^3 * d
    // and u is f^2/2 - f, so subtracting both from e * 0.693359375 restores each sign.
    V t = L::Mul(L::Mul(z, f), d);
    t = L::Fms(e, L::Set(2.12194442e-4f), t);
    const V u = L::Fms(z, L::Set(0.5f), f);
    ln = L::Fms(e, L::Set(0.693359375f), L::Add(u, t));
  }
  // Lanes below the smallest normal number, infinite or NaN.
  const auto special = L::OrMask(L::Less(y, L::Set(1.17549435e-38f)),
                                 L::Equal(L::And(y, L::Bits(0x7F800000)), L::Bits(0x7F800000)));
  // Vectors holding only positive normal numbers leave here. The fix-ups below do not disturb such
  // lanes when they share a vector with special ones.
  if (!L::Any(special)) return ln;
  const V nan = L::Bits(0x7FC00101);
  const V exponent = L::And(y, L::Bits(0x7F800000));
  // The order of these selections matters, as later ones override earlier ones. Everything below
  // the smallest normal first becomes NaN, then zeros and subnormals of either sign become minus
  // infinity. Next, infinities and NaN return y itself, which keeps a NaN's own bits, and finally
  // minus infinity is turned back into NaN. So -1 gives NaN, 0 gives minus infinity and plus
  // infinity stays.
  ln = L::Select(L::Less(y, L::Set(1.17549435e-38f)), nan, ln);
  ln = L::Select(L::Equal(exponent, L::Bits(0)), L::Bits(0xFF800000), ln);
  ln = L::Select(L::Equal(exponent, L::Bits(0x7F800000)), y, ln);
  return L::Select(L::Equal(y, L::Bits(0xFF800000)), nan, ln);
}

// e^t per lane.
template <int W, typename V = typename FloatLanes<W>::V>
V ExpApprox(V t) {
  using L = FloatLanes<W>;
  // Writes t as n * ln 2 + r with n an integer, so |r| is at most about 0.35 and e^t = 2^n * e^r.
  // For t = 1, n = 1 and r = 0.3069.
  const V n = L::Round(L::Mul(t, L::Set(1.44269502f)));
  // The first step leaves n * 0.693359375 - t and the second subtracts that from n *
  // 2.12194442e-4, giving r = t - n * ln 2 with its proper sign. For lanes in range the product
  // with the short constant is exact, so it loses nothing even where multiply and add round apart.
  V r = L::Fms(n, L::Set(0.693359375f), t);
  r = L::Fms(n, L::Set(2.12194442e-4f), r);
  const V r2 = L::Mul(r, r), r4 = L::Mul(r2, r2);
  // g becomes e^r - 1 as the Taylor series up to r^7/5040, evaluated in pairs. The 1 is left out
  // until the end, where s * g + s brings it in without first rounding 1 + g.
  const V a = L::Fma(L::Set(0.166666672f), r, L::Set(0.5f));
  V b = L::Fma(L::Set(0.000198412701f), r, L::Set(0.00138888892f));
  b = L::Fma(b, r4, a);
  V g = L::Fma(L::Set(0.00833333377f), r, L::Set(0.0416666679f));
  g = L::Fma(g, r2, b);
  g = L::Fma(g, r2, r);
  // 8388735 is 2^23 + 127, so the sum holds n + 127 in its low mantissa bits, and the shift moves
  // that into the exponent field while pushing the old exponent out. For n = 1 the sum has the
  // bits 0x4B000080, which shift to 0x40000000, or 2.0.
  const V s = L::ShiftExponent(L::Add(n, L::Set(8388735.0f)));
  V result = L::Fma(s, g, s);
  // In range: finite and |t| < 87.3; the NaN test is the unordered compare.
  const V magnitude = L::And(t, L::Bits(0x7FFFFFFF));
  // Below 87.3, n stays within -126 to 126, so n + 127 runs from 1 to 253 and s is a normal
  // number. Widening the limit could let n + 127 reach 0 or 255, where the shifted bits no longer
  // mean 2^n.
  const auto outside = L::NotLess(magnitude, L::Set(87.3f));
  if (!L::Any(outside)) return result;
  // Lanes out of range become plus infinity for a positive t and 0 for a negative one. NaN lanes
  // also receive one of these, so the NaN selection must come after.
  const V signClear = L::Select(L::Equal(L::And(t, L::Bits(0x80000000)), L::Bits(0)),
                                L::Bits(0x7F800000), L::Bits(0));
  result = L::Select(outside, signClear, result);
  return L::Select(L::IsNan(t), t, result);
}

// y^p = e^(p ln y), the product rounded on its own.
template <int W, typename V = typename FloatLanes<W>::V>
V PowApprox(V y, float p) {
  using L = FloatLanes<W>;
  // Special values pass through both steps: y = 0 gives minus infinity, hence 0 for a positive p
  // and infinity for a negative one, and a negative y gives NaN even for an integer p. An absolute
  // error in the product becomes a relative error in the result: near 80 a float's rounding alone
  // costs up to about 4e-6.
  return ExpApprox<W>(L::Mul(LogApprox<W>(y), L::Set(p)));
}

#if defined(__FMA__)
// The double lanes: groups of 2 and 4 in the AVX2 build, 4 and 8 in the
// AVX-512 build (2 as well, for the last pair).
template <int Lanes>
struct DoubleLanes;

// P is the intrinsic prefix, such as _mm256, pasted onto each operation name. The macro names V in
// its signatures, so a struct must declare V before expanding it.
#define N_DOUBLE_LANES_COMMON(P)                                                                   \
  static V Load(const double* p) {                                                                 \
    return P##_loadu_pd(p);                                                                        \
  }                                                                                                \
  static void Store(double* p, V x) {                                                              \
    P##_storeu_pd(p, x);                                                                           \
  }                                                                                                \
  static V Set(double x) {                                                                         \
    return P##_set1_pd(x);                                                                         \
  }                                                                                                \
  static V Add(V a, V b) {                                                                         \
    return P##_add_pd(a, b);                                                                       \
  }                                                                                                \
  static V Sub(V a, V b) {                                                                         \
    return P##_sub_pd(a, b);                                                                       \
  }                                                                                                \
  static V Mul(V a, V b) {                                                                         \
    return P##_mul_pd(a, b);                                                                       \
  }                                                                                                \
  static V Div(V a, V b) {                                                                         \
    return P##_div_pd(a, b);                                                                       \
  }                                                                                                \
  static V Fma(V a, V b, V c) {                                                                    \
    return P##_fmadd_pd(a, b, c);                                                                  \
  }                                                                                                \
  static V Fms(V a, V b, V c) {                                                                    \
    return P##_fmsub_pd(a, b, c);                                                                  \
  }

template <>
struct DoubleLanes<2> {
  static constexpr int kLanes = 2;
  using T = double;
  using V = __m128d;
  using M = __m128d;
  N_DOUBLE_LANES_COMMON(_mm)
  static V Bits(uint64_t x) { return _mm_castsi128_pd(_mm_set1_epi64x(static_cast<int64_t>(x))); }
  static V Max(V a, V b) { return _mm_max_pd(a, b); }
  static V And(V a, V b) { return _mm_and_pd(a, b); }
  static V Or(V a, V b) { return _mm_or_pd(a, b); }
  static V Round(V x) { return _mm_round_pd(x, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC); }
  static V ShiftExponent(V x) { return _mm_castsi128_pd(_mm_slli_epi64(_mm_castpd_si128(x), 52)); }
  // A logical right shift of the raw bits by 52, which leaves the sign and exponent at the bottom.
  // UnbiasedExponentBits clears the sign first.
  static V ShiftMantissa(V x) { return _mm_castsi128_pd(_mm_srli_epi64(_mm_castpd_si128(x), 52)); }
  static M Greater(V a, V b) { return _mm_cmpgt_pd(a, b); }
  static M Less(V a, V b) { return _mm_cmplt_pd(a, b); }
  static M Equal(V a, V b) {
    return _mm_castsi128_pd(_mm_cmpeq_epi64(_mm_castpd_si128(a), _mm_castpd_si128(b)));
  }
  static M NotLess(V a, V b) { return _mm_cmpnlt_pd(a, b); }
  static M IsNan(V x) { return _mm_cmpunord_pd(x, x); }
  static M OrMask(M a, M b) { return _mm_or_pd(a, b); }
  static V Where(M m, V x) { return _mm_and_pd(m, x); }
  static V WhereNot(M m, V x) { return _mm_andnot_pd(m, x); }
  static V Select(M m, V a, V b) { return _mm_blendv_pd(b, a, m); }
  static bool Any(M m) { return _mm_movemask_pd(m) != 0; }
};

template <>
struct DoubleLanes<4> {
  static constexpr int kLanes = 4;
  using T = double;
  using V = __m256d;
  using M = __m256d;
  N_DOUBLE_LANES_COMMON(_mm256)
  static V Bits(uint64_t x) {
    return _mm256_castsi256_pd(_mm256_set1_epi64x(static_cast<int64_t>(x)));
  }
  static V Max(V a, V b) { return _mm256_max_pd(a, b); }
  static V And(V a, V b) { return _mm256_and_pd(a, b); }
  static V Or(V a, V b) { return _mm256_or_pd(a, b); }
  static V Round(V x) { return _mm256_round_pd(x, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC); }
  static V ShiftExponent(V x) {
    return _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_castpd_si256(x), 52));
  }
  static V ShiftMantissa(V x) {
    return _mm256_castsi256_pd(_mm256_srli_epi64(_mm256_castpd_si256(x), 52));
  }
  static M Greater(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_GT_OQ); }
  static M Less(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_LT_OQ); }
  static M Equal(V a, V b) {
    return _mm256_castsi256_pd(_mm256_cmpeq_epi64(_mm256_castpd_si256(a), _mm256_castpd_si256(b)));
  }
  static M NotLess(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_NLT_UQ); }
  static M IsNan(V x) { return _mm256_cmp_pd(x, x, _CMP_UNORD_Q); }
  static M OrMask(M a, M b) { return _mm256_or_pd(a, b); }
  static V Where(M m, V x) { return _mm256_and_pd(m, x); }
  static V WhereNot(M m, V x) { return _mm256_andnot_pd(m, x); }
  static V Select(M m, V a, V b) { return _mm256_blendv_pd(b, a, m); }
  static bool Any(M m) { return _mm256_movemask_pd(m) != 0; }
};

#if defined(__AVX512F__)
// Has no ShiftMantissa, so UnbiasedExponentBits cannot be instantiated for it; LogApproxD takes
// Mantissa and Exponent from this group instead.
template <>
struct DoubleLanes<8> {
  static constexpr int kLanes = 8;
  using T = double;
  using V = __m512d;
  using M = __mmask8;
  N_DOUBLE_LANES_COMMON(_mm512)
  static V Bits(uint64_t x) {
    return _mm512_castsi512_pd(_mm512_set1_epi64(static_cast<int64_t>(x)));
  }
  static V Max(V a, V b) { return _mm512_maskz_max_pd(0xFF, a, b); }
  static V And(V a, V b) {
    return _mm512_castsi512_pd(_mm512_and_si512(_mm512_castpd_si512(a), _mm512_castpd_si512(b)));
  }
  static V Or(V a, V b) {
    return _mm512_castsi512_pd(_mm512_or_si512(_mm512_castpd_si512(a), _mm512_castpd_si512(b)));
  }
  static V Round(V x) {
    return _mm512_maskz_roundscale_pd(0xFF, x, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
  }
  static V ShiftExponent(V x) {
    return _mm512_castsi512_pd(_mm512_maskz_slli_epi64(0xFF, _mm512_castpd_si512(x), 52));
  }
  static M Greater(V a, V b) { return _mm512_cmp_pd_mask(a, b, _CMP_GT_OQ); }
  static M Less(V a, V b) { return _mm512_cmp_pd_mask(a, b, _CMP_LT_OQ); }
  static M Equal(V a, V b) {
    return _mm512_cmpeq_epi64_mask(_mm512_castpd_si512(a), _mm512_castpd_si512(b));
  }
  static M NotLess(V a, V b) { return _mm512_cmp_pd_mask(a, b, _CMP_NLT_UQ); }
  static M IsNan(V x) { return _mm512_cmp_pd_mask(x, x, _CMP_UNORD_Q); }
  static M OrMask(M a, M b) { return a | b; }
  static V Where(M m, V x) { return _mm512_maskz_mov_pd(m, x); }
  static V WhereNot(M m, V x) { return _mm512_maskz_mov_pd(static_cast<M>(~m), x); }
  static V Select(M m, V a, V b) { return _mm512_mask_blend_pd(m, b, a); }
  static bool Any(M m) { return m != 0; }
  // Normalised to [0.5, 1) with the sign cleared, and floor(log2 |y|).
  static V Mantissa(V y) {
    return _mm512_maskz_getmant_pd(0xFF, y, _MM_MANT_NORM_p5_1, _MM_MANT_SIGN_zero);
  }
  static V Exponent(V y) { return _mm512_maskz_getexp_pd(0xFF, y); }
};
#endif

#undef N_DOUBLE_LANES_COMMON

// The mantissa under the exponent of 0.5 and E - 1023, from the bits.
template <typename L, typename V>
V MantissaBits(V y) {
  // For y = 3 this gives 0.75, the sign being dropped as well.
  return L::Or(L::And(y, L::Bits(0x000FFFFFFFFFFFFFull)), L::Bits(0x3FE0000000000000ull));
}
template <typename L, typename V>
V UnbiasedExponentBits(V y) {
  // Turns the field into a double without a 64-bit integer conversion, which AVX2 lacks. Or-ing
  // the field E into the bits of 2^52 gives the value 2^52 + E, and the constant subtracted is
  // 2^52 + 1023. For y = 8, E = 1026 and the result is 3.
  const V field = L::ShiftMantissa(L::And(y, L::Bits(0x7FF0000000000000ull)));
  return L::Sub(L::Or(field, L::Bits(0x4330000000000000ull)), L::Set(4503599627371519.0));
}

// ln y per lane; the 8-lane group assembles it in another order.
template <int W, typename V = typename DoubleLanes<W>::V>
V LogApproxD(V y) {
  using L = DoubleLanes<W>;
  V m, exponent;
  // The branch must be if constexpr, since neither set of helpers exists in all the groups. Both
  // give m in [0.5, 1) and the exponent of y as a number in [1, 2), hence the later correction of
  // e by one.
  if constexpr (W == 8) {
    m = L::Mantissa(y);
    exponent = L::Exponent(y);
  } else {
    m = MantissaBits<L>(y);
    exponent = UnbiasedExponentBits<L>(y);
  }
  const auto big = L::Greater(m, L::Set(0.70710678118654757));
  // w is m or 2m and f = w - 1, both exact. w is kept because the denominator below uses it.
  const V w = L::Add(m, L::WhereNot(big, m));
  const V f = L::Add(w, L::Set(-1.0));
  const V z = L::Mul(f, f), z2 = L::Mul(z, z);
  // The double version replaces the polynomial by a quotient: ln(1 + f) = f - f^2/2 + f^3 * P(f) /
  // Q(f). P ends up in d and Q in qf, both of degree 5, and P/Q is near 1/3 at f = 0, as the
  // series demands.
  const V a = L::Fma(L::Set(17.936867850781983), f, L::Set(7.708387337558854));
  V b = L::Fma(L::Set(1.0187566380458093e-4), f, L::Set(0.49749499497674698));
  b = L::Fma(b, z2, a);
  const V c = L::Fma(L::Set(71.15447506185639), f, L::Set(23.125162012676533));
  // The top two terms of Q, f + 11.287..., written with w = 1 + f; the constant is therefore one
  // smaller than the coefficient it stands for.
  V q = L::Add(w, L::Set(10.287358718916746));
  q = L::Fma(q, z2, c);
  V d = L::Fma(L::Set(4.705791198788817), f, L::Set(14.498922534161093));
  d = L::Fma(d, z, b);
  const V n = L::Mul(L::Mul(z, f), d);
  V qf = L::Fma(L::Set(45.227914583753225), f, L::Set(82.98752669127767));
  qf = L::Fma(qf, z, q);
  V r = L::Div(n, qf);
  const V e = L::Add(exponent, L::Where(big, L::Set(1.0)));
  V ln;
  if constexpr (W == 8) {
    const V low = L::Add(L::Fma(e, L::Set(-2.1219444005469057e-4), r), L::Fma(z, L::Set(-0.5), f));
    ln = L::Fma(e, L::Set(0.693359375), low);
  } else {
    // After this r holds e * 2.1219444005469057e-4 minus the quotient, so the last line subtracts
    // it together with u, as in LogApprox.
    r = L::Fms(e, L::Set(2.1219444005469057e-4), r);
    const V u = L::Fms(z, L::Set(0.5), f);
    ln = L::Fms(e, L::Set(0.693359375), L::Add(u, r));
  }
  const V exponentMask = L::Bits(0x7FF0000000000000ull);
  const auto special = L::OrMask(L::Less(y, L::Set(2.2250738585072014e-308)),
                                 L::Equal(L::And(y, exponentMask), exponentMask));
  if (!L::Any(special)) return ln;
  const V nan = L::Bits(0x7FF8000000000101ull);
  const V field = L::And(y, exponentMask);
  // Same order of overrides as in LogApprox, and needed for the same reason.
  ln = L::Select(L::Less(y, L::Set(2.2250738585072014e-308)), nan, ln);
  ln = L::Select(L::Equal(field, L::Bits(0)), L::Bits(0xFFF0000000000000ull), ln);
  ln = L::Select(L::Equal(field, exponentMask), y, ln);
  return L::Select(L::Equal(y, L::Bits(0xFFF0000000000000ull)), nan, ln);
}

// e^t per lane, e^r - 1 to degree 13.
template <int W, typename V = typename DoubleLanes<W>::V>
V ExpApproxD(V t) {
  using L = DoubleLanes<W>;
  const V n = L::Round(L::Mul(t, L::Set(1.4426950408889634)));
  V r = L::Fms(n, L::Set(0.693145751953125), t);
  // Here the short part of ln 2 lies below the true value, so the remainder must be added. That is
  // why this constant is negative, unlike its counterpart in ExpApprox.
  r = L::Fms(n, L::Set(-1.4286068203094173e-6), r);
  const V r2 = L::Mul(r, r);
  // The terms are gathered in blocks: b ends with the powers 1 to 7 and g with 8 to 13 divided by
  // r^8, joined by the multiply-add with r8.
  const V a = L::Fma(L::Set(1.0 / 120), r, L::Set(1.0 / 24));
  V b = L::Fma(L::Set(1.0 / 5040), r, L::Set(1.0 / 720));
  b = L::Fma(b, r2, a);
  const V c = L::Fma(L::Set(1.0 / 362880), r, L::Set(1.0 / 40320));
  V h = L::Fma(L::Set(1.0 / 39916800), r, L::Set(1.0 / 3628800));
  h = L::Fma(h, r2, c);
  V e1 = L::Fma(L::Set(1.0 / 6), r, L::Set(0.5));
  e1 = L::Fma(e1, r2, r);
  const V r4 = L::Mul(r2, r2);
  b = L::Fma(b, r4, e1);
  V g = L::Fma(L::Set(1.0 / 6227020800.0), r, L::Set(1.0 / 479001600));
  g = L::Fma(g, r4, h);
  const V r8 = L::Mul(r4, r4);
  g = L::Fma(g, r8, b);
  // The constant is 2^52 + 1023, the double form of the exponent trick in ExpApprox. The limit of
  // 708.39 below keeps n within -1022 to 1022, so the biased exponent runs from 1 to 2045.
  const V s = L::ShiftExponent(L::Add(n, L::Set(4503599627371519.0)));
  V result = L::Fma(s, g, s);
  const V magnitude = L::And(t, L::Bits(0x7FFFFFFFFFFFFFFFull));
  const auto outside = L::NotLess(magnitude, L::Set(708.39));
  if (!L::Any(outside)) return result;
  const V signClear = L::Select(L::Equal(L::And(t, L::Bits(0x8000000000000000ull)), L::Bits(0)),
                                L::Bits(0x7FF0000000000000ull), L::Bits(0));
  result = L::Select(outside, signClear, result);
  return L::Select(L::IsNan(t), t, result);
}

// Double form of PowApprox, with the same handling of zero, negative and NaN lanes.
template <int W, typename V = typename DoubleLanes<W>::V>
V PowApproxD(V y, double p) {
  using L = DoubleLanes<W>;
  return ExpApproxD<W>(L::Mul(LogApproxD<W>(y), L::Set(p)));
}

// The routines of a lane group L, float or double by its element type.
template <typename L>
typename L::V GroupLog(typename L::V y) {
  // The lane count cannot decide, as 4 and 8 exist for both element types. The branch not taken is
  // discarded at compile time; otherwise a 16-lane float group would ask for DoubleLanes<16>,
  // which is not defined.
  if constexpr (sizeof(typename L::T) == sizeof(float))
    return LogApprox<L::kLanes>(y);
  else
    return LogApproxD<L::kLanes>(y);
}
template <typename L>
typename L::V GroupExp(typename L::V t) {
  if constexpr (sizeof(typename L::T) == sizeof(float))
    return ExpApprox<L::kLanes>(t);
  else
    return ExpApproxD<L::kLanes>(t);
}
// p is a scalar of the lanes' own type and applies to every lane, so a double passed to a float
// group is narrowed at the call.
template <typename L>
typename L::V GroupPow(typename L::V y, typename L::T p) {
  if constexpr (sizeof(typename L::T) == sizeof(float))
    return PowApprox<L::kLanes>(y, p);
  else
    return PowApproxD<L::kLanes>(y, p);
}
#endif

// The widest group of the build and its half.
#if defined(__AVX512F__)
inline constexpr int kWideGroup = 16;
#else
// Also the value without FMA, where FloatLanes<8> is declared but not defined; there only
// kHalfGroup, which is 4, names a usable float group.
inline constexpr int kWideGroup = 8;
#endif
inline constexpr int kHalfGroup = kWideGroup / 2;
// Equal to kHalfGroup in number but not in meaning: this counts the doubles that fill the widest
// register, while kHalfGroup counts the floats in a register half as wide.
inline constexpr int kWideGroupD = kWideGroup / 2;

} // namespace N_KERNEL_NAMESPACE
