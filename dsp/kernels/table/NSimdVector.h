#pragma once
// The vector types and operations a kernel source is written in. Each kernel
// source is compiled once per instruction set, with N_KERNEL_NAMESPACE naming
// that build's namespace; everything here lands in it, so no two builds share a
// symbol. Only compiler intrinsics and builtins are called: they are never
// emitted as functions of their own.
//
// Operations are overloaded for vectors (VF: floats, VD: doubles) and for
// single floats and doubles, so a generic lambda serves the main loop and the
// element-wise tail alike. Min and Max keep the operand order of the SSE
// instructions: Min(x, y) is x < y ? x : y and Max(x, y) is x > y ? x : y, so
// a NaN or an equal zero in x gives y.

#include <cstdint>
#include <immintrin.h>

#ifndef N_KERNEL_NAMESPACE
#error "kernel sources are built only inside the per-instruction-set object libraries"
#endif

namespace N_KERNEL_NAMESPACE {

// The scalar operations, the same in every build except the fused ones below.
inline float Add(float a, float b) {
  return a + b;
}
inline float Sub(float a, float b) {
  return a - b;
}
inline float Mul(float a, float b) {
  return a * b;
}
inline float Min(float a, float b) {
  return a < b ? a : b;
}
inline float Max(float a, float b) {
  return a > b ? a : b;
}
inline double Add(double a, double b) {
  return a + b;
}
inline double Sub(double a, double b) {
  return a - b;
}
inline double Mul(double a, double b) {
  return a * b;
}
inline double Div(double a, double b) {
  return a / b;
}
inline double Sqrt(double x) {
  return _mm_cvtsd_f64(_mm_sqrt_sd(_mm_set_sd(x), _mm_set_sd(x)));
}
inline double Min(double a, double b) {
  return a < b ? a : b;
}
inline double Max(double a, double b) {
  return a > b ? a : b;
}
inline void Store(float* p, float x) {
  *p = x;
}
inline void Store(double* p, double x) {
  *p = x;
}
inline float Splat(float, float value) {
  return value;
}
inline double Splat(double, double value) {
  return value;
}
inline float FlipSign(float x) {
  return __builtin_bit_cast(float, __builtin_bit_cast(uint32_t, x) ^ 0x80000000u);
}
inline double FlipSign(double x) {
  return __builtin_bit_cast(double, __builtin_bit_cast(uint64_t, x) ^ 0x8000000000000000ull);
}

#if defined(__AVX512F__)

inline constexpr int kFloatLanes = 16;
inline constexpr int kDoubleLanes = 8;
inline constexpr int kUnroll = 4; // 64 floats per loop turn
struct VF {
  __m512 v;
};
struct VD {
  __m512d v;
};
inline VF Load(const float* p) {
  return {_mm512_loadu_ps(p)};
}
inline VD Load(const double* p) {
  return {_mm512_loadu_pd(p)};
}
inline void Store(float* p, VF x) {
  _mm512_storeu_ps(p, x.v);
}
inline void Store(double* p, VD x) {
  _mm512_storeu_pd(p, x.v);
}
inline VF Splat(VF, float value) {
  return {_mm512_set1_ps(value)};
}
inline VD Splat(VD, double value) {
  return {_mm512_set1_pd(value)};
}
inline VF Add(VF a, VF b) {
  return {_mm512_add_ps(a.v, b.v)};
}
inline VF Sub(VF a, VF b) {
  return {_mm512_sub_ps(a.v, b.v)};
}
inline VF Mul(VF a, VF b) {
  return {_mm512_mul_ps(a.v, b.v)};
}
inline VF Min(VF a, VF b) {
  return {_mm512_min_ps(a.v, b.v)};
}
inline VF Max(VF a, VF b) {
  return {_mm512_max_ps(a.v, b.v)};
}
inline VF Fma(VF a, VF b, VF c) {
  return {_mm512_fmadd_ps(a.v, b.v, c.v)};
}
inline VF Floor(VF x) {
  return {_mm512_roundscale_ps(x.v, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC)};
}
inline VF FlipSign(VF x) {
  return {_mm512_castsi512_ps(
      _mm512_xor_si512(_mm512_castps_si512(x.v), _mm512_set1_epi32(INT32_MIN)))};
}
inline VD Add(VD a, VD b) {
  return {_mm512_add_pd(a.v, b.v)};
}
inline VD Sub(VD a, VD b) {
  return {_mm512_sub_pd(a.v, b.v)};
}
inline VD Mul(VD a, VD b) {
  return {_mm512_mul_pd(a.v, b.v)};
}
inline VD Div(VD a, VD b) {
  return {_mm512_div_pd(a.v, b.v)};
}
inline VD Min(VD a, VD b) {
  return {_mm512_min_pd(a.v, b.v)};
}
inline VD Max(VD a, VD b) {
  return {_mm512_max_pd(a.v, b.v)};
}
inline VD Sqrt(VD x) {
  return {_mm512_sqrt_pd(x.v)};
}
inline VD Fma(VD a, VD b, VD c) {
  return {_mm512_fmadd_pd(a.v, b.v, c.v)};
}
inline VD Floor(VD x) {
  return {_mm512_roundscale_pd(x.v, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC)};
}
inline VD FlipSign(VD x) {
  return {_mm512_castsi512_pd(
      _mm512_xor_si512(_mm512_castpd_si512(x.v), _mm512_set1_epi64(INT64_MIN)))};
}
// a b + c in the even lanes and a b - c in the odd ones, each rounded once.
inline VF FmaAddEvenSubtractOdd(VF a, VF b, VF c) {
  return {_mm512_fmsubadd_ps(a.v, b.v, c.v)};
}
inline VD FlipEvenSigns(VD x) {
  return {_mm512_castsi512_pd(
      _mm512_xor_si512(_mm512_castpd_si512(x.v),
                       _mm512_set_epi64(0, INT64_MIN, 0, INT64_MIN, 0, INT64_MIN, 0, INT64_MIN)))};
}
inline VF EvenDup(VF x) {
  return {_mm512_moveldup_ps(x.v)};
}
inline VF OddDup(VF x) {
  return {_mm512_movehdup_ps(x.v)};
}
inline VF SwapPairs(VF x) {
  return {_mm512_permute_ps(x.v, 0xB1)};
}
inline VD EvenDup(VD x) {
  return {_mm512_movedup_pd(x.v)};
}
inline VD OddDup(VD x) {
  return {_mm512_permute_pd(x.v, 0xFF)};
}
inline VD SwapPairs(VD x) {
  return {_mm512_permute_pd(x.v, 0x55)};
}
// The even (odd) elements of the 2 * kFloatLanes elements a then b.
inline VF PickEvens(VF a, VF b) {
  return {_mm512_permutex2var_ps(
      a.v, _mm512_set_epi32(30, 28, 26, 24, 22, 20, 18, 16, 14, 12, 10, 8, 6, 4, 2, 0), b.v)};
}
inline VF PickOdds(VF a, VF b) {
  return {_mm512_permutex2var_ps(
      a.v, _mm512_set_epi32(31, 29, 27, 25, 23, 21, 19, 17, 15, 13, 11, 9, 7, 5, 3, 1), b.v)};
}
// kFloatLanes floats rounded from two double vectors, a's elements first.
inline VF ToFloats(VD a, VD b) {
  const __m512 low = _mm512_castps256_ps512(_mm512_cvtpd_ps(a.v));
  return {_mm512_castpd_ps(
      _mm512_insertf64x4(_mm512_castps_pd(low), _mm256_castps_pd(_mm512_cvtpd_ps(b.v)), 1))};
}
inline VD LoadAsDoubles(const float* p) {
  return {_mm512_cvtps_pd(_mm256_loadu_ps(p))};
}

// Lane masks: one bit per float lane.
using MF = __mmask16;
inline MF GreaterOrEqual(VF a, VF b) {
  return _mm512_cmp_ps_mask(a.v, b.v, _CMP_GE_OQ);
}
inline VF FlipSignWhere(MF m, VF x) {
  return {_mm512_castsi512_ps(_mm512_mask_xor_epi32(
      _mm512_castps_si512(x.v), m, _mm512_castps_si512(x.v), _mm512_set1_epi32(INT32_MIN)))};
}
// kFloatLanes bytes, 1 where the mask is set and 0 elsewhere.
inline void StoreFlags(uint8_t* p, MF m) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p),
                   _mm512_cvtepi32_epi8(_mm512_maskz_set1_epi32(m, 1)));
}
inline MF LoadFlags(const uint8_t* p) {
  const __m512i bytes = _mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
  return _mm512_test_epi32_mask(bytes, bytes);
}

#elif defined(__AVX2__)

inline constexpr int kFloatLanes = 8;
inline constexpr int kDoubleLanes = 4;
inline constexpr int kUnroll = 4; // 32 floats per loop turn
struct VF {
  __m256 v;
};
struct VD {
  __m256d v;
};
inline VF Load(const float* p) {
  return {_mm256_loadu_ps(p)};
}
inline VD Load(const double* p) {
  return {_mm256_loadu_pd(p)};
}
inline void Store(float* p, VF x) {
  _mm256_storeu_ps(p, x.v);
}
inline void Store(double* p, VD x) {
  _mm256_storeu_pd(p, x.v);
}
inline VF Splat(VF, float value) {
  return {_mm256_set1_ps(value)};
}
inline VD Splat(VD, double value) {
  return {_mm256_set1_pd(value)};
}
inline VF Add(VF a, VF b) {
  return {_mm256_add_ps(a.v, b.v)};
}
inline VF Sub(VF a, VF b) {
  return {_mm256_sub_ps(a.v, b.v)};
}
inline VF Mul(VF a, VF b) {
  return {_mm256_mul_ps(a.v, b.v)};
}
inline VF Min(VF a, VF b) {
  return {_mm256_min_ps(a.v, b.v)};
}
inline VF Max(VF a, VF b) {
  return {_mm256_max_ps(a.v, b.v)};
}
inline VF Fma(VF a, VF b, VF c) {
  return {_mm256_fmadd_ps(a.v, b.v, c.v)};
}
inline VF Floor(VF x) {
  return {_mm256_floor_ps(x.v)};
}
inline VF FlipSign(VF x) {
  return {_mm256_xor_ps(x.v, _mm256_set1_ps(-0.0f))};
}
inline VD Add(VD a, VD b) {
  return {_mm256_add_pd(a.v, b.v)};
}
inline VD Sub(VD a, VD b) {
  return {_mm256_sub_pd(a.v, b.v)};
}
inline VD Mul(VD a, VD b) {
  return {_mm256_mul_pd(a.v, b.v)};
}
inline VD Div(VD a, VD b) {
  return {_mm256_div_pd(a.v, b.v)};
}
inline VD Min(VD a, VD b) {
  return {_mm256_min_pd(a.v, b.v)};
}
inline VD Max(VD a, VD b) {
  return {_mm256_max_pd(a.v, b.v)};
}
inline VD Sqrt(VD x) {
  return {_mm256_sqrt_pd(x.v)};
}
inline VD Fma(VD a, VD b, VD c) {
  return {_mm256_fmadd_pd(a.v, b.v, c.v)};
}
inline VD Floor(VD x) {
  return {_mm256_floor_pd(x.v)};
}
inline VD FlipSign(VD x) {
  return {_mm256_xor_pd(x.v, _mm256_set1_pd(-0.0))};
}
// a b + c in the even lanes and a b - c in the odd ones, each rounded once.
inline VF FmaAddEvenSubtractOdd(VF a, VF b, VF c) {
  return {_mm256_fmsubadd_ps(a.v, b.v, c.v)};
}
inline VD FlipEvenSigns(VD x) {
  return {_mm256_xor_pd(x.v, _mm256_setr_pd(-0.0, 0.0, -0.0, 0.0))};
}
inline VF EvenDup(VF x) {
  return {_mm256_moveldup_ps(x.v)};
}
inline VF OddDup(VF x) {
  return {_mm256_movehdup_ps(x.v)};
}
inline VF SwapPairs(VF x) {
  return {_mm256_permute_ps(x.v, 0xB1)};
}
inline VD EvenDup(VD x) {
  return {_mm256_movedup_pd(x.v)};
}
inline VD OddDup(VD x) {
  return {_mm256_permute_pd(x.v, 0xF)};
}
inline VD SwapPairs(VD x) {
  return {_mm256_permute_pd(x.v, 0x5)};
}
inline VF PickEvens(VF a, VF b) {
  const __m256 inLanes = _mm256_shuffle_ps(a.v, b.v, _MM_SHUFFLE(2, 0, 2, 0));
  return {_mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(inLanes), 0xD8))};
}
inline VF PickOdds(VF a, VF b) {
  const __m256 inLanes = _mm256_shuffle_ps(a.v, b.v, _MM_SHUFFLE(3, 1, 3, 1));
  return {_mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(inLanes), 0xD8))};
}
inline VF ToFloats(VD a, VD b) {
  return {_mm256_set_m128(_mm256_cvtpd_ps(b.v), _mm256_cvtpd_ps(a.v))};
}
inline VD LoadAsDoubles(const float* p) {
  return {_mm256_cvtps_pd(_mm_loadu_ps(p))};
}

using MF = VF;
inline MF GreaterOrEqual(VF a, VF b) {
  return {_mm256_cmp_ps(a.v, b.v, _CMP_GE_OQ)};
}
inline VF FlipSignWhere(MF m, VF x) {
  return {_mm256_xor_ps(x.v, _mm256_and_ps(m.v, _mm256_set1_ps(-0.0f)))};
}
inline void StoreFlags(uint8_t* p, MF m) {
  const __m256i bits = _mm256_castps_si256(m.v);
  const __m128i words =
      _mm_packs_epi32(_mm256_castsi256_si128(bits), _mm256_extracti128_si256(bits, 1));
  const __m128i bytes = _mm_and_si128(_mm_packs_epi16(words, words), _mm_set1_epi8(1));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(p), bytes);
}
inline MF LoadFlags(const uint8_t* p) {
  const __m256i bytes = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
  const __m256i zero = _mm256_cmpeq_epi32(bytes, _mm256_setzero_si256());
  return {_mm256_castsi256_ps(_mm256_xor_si256(zero, _mm256_set1_epi32(-1)))};
}

#else // SSE2

inline constexpr int kFloatLanes = 4;
inline constexpr int kDoubleLanes = 2;
inline constexpr int kUnroll = 2; // 8 floats per loop turn
struct VF {
  __m128 v;
};
struct VD {
  __m128d v;
};
inline VF Load(const float* p) {
  return {_mm_loadu_ps(p)};
}
inline VD Load(const double* p) {
  return {_mm_loadu_pd(p)};
}
inline void Store(float* p, VF x) {
  _mm_storeu_ps(p, x.v);
}
inline void Store(double* p, VD x) {
  _mm_storeu_pd(p, x.v);
}
inline VF Splat(VF, float value) {
  return {_mm_set1_ps(value)};
}
inline VD Splat(VD, double value) {
  return {_mm_set1_pd(value)};
}
inline VF Add(VF a, VF b) {
  return {_mm_add_ps(a.v, b.v)};
}
inline VF Sub(VF a, VF b) {
  return {_mm_sub_ps(a.v, b.v)};
}
inline VF Mul(VF a, VF b) {
  return {_mm_mul_ps(a.v, b.v)};
}
inline VF Min(VF a, VF b) {
  return {_mm_min_ps(a.v, b.v)};
}
inline VF Max(VF a, VF b) {
  return {_mm_max_ps(a.v, b.v)};
}
// No fused multiply-add before AVX2: the product is rounded, then the sum.
inline VF Fma(VF a, VF b, VF c) {
  return Add(Mul(a, b), c);
}
inline VF FlipSign(VF x) {
  return {_mm_xor_ps(x.v, _mm_set1_ps(-0.0f))};
}
// Round-to-integer by the 2^23 trick (SSE2 has no rounding instruction), then
// one step down where that rounded up; x's sign bit keeps floor(-0) at -0, and
// magnitudes from 2^23 on (and NaN) are integers already.
inline VF Floor(VF x) {
  const __m128 sign = _mm_and_ps(x.v, _mm_set1_ps(-0.0f));
  const __m128 magnitude = _mm_xor_ps(x.v, sign);
  const __m128 big = _mm_set1_ps(8388608.0f);
  const __m128 rounded =
      _mm_or_ps(_mm_sub_ps(_mm_add_ps(magnitude, big), big), sign); // round to nearest
  const __m128 above = _mm_and_ps(_mm_cmpgt_ps(rounded, x.v), _mm_set1_ps(1.0f));
  const __m128 floored = _mm_or_ps(_mm_sub_ps(rounded, above), sign);
  const __m128 small = _mm_cmplt_ps(magnitude, big);
  return {_mm_or_ps(_mm_and_ps(small, floored), _mm_andnot_ps(small, x.v))};
}
inline VD Add(VD a, VD b) {
  return {_mm_add_pd(a.v, b.v)};
}
inline VD Sub(VD a, VD b) {
  return {_mm_sub_pd(a.v, b.v)};
}
inline VD Mul(VD a, VD b) {
  return {_mm_mul_pd(a.v, b.v)};
}
inline VD Div(VD a, VD b) {
  return {_mm_div_pd(a.v, b.v)};
}
inline VD Min(VD a, VD b) {
  return {_mm_min_pd(a.v, b.v)};
}
inline VD Max(VD a, VD b) {
  return {_mm_max_pd(a.v, b.v)};
}
inline VD Sqrt(VD x) {
  return {_mm_sqrt_pd(x.v)};
}
inline VD Fma(VD a, VD b, VD c) {
  return Add(Mul(a, b), c);
}
inline VD FlipSign(VD x) {
  return {_mm_xor_pd(x.v, _mm_set1_pd(-0.0))};
}
inline VD Floor(VD x) {
  const __m128d sign = _mm_and_pd(x.v, _mm_set1_pd(-0.0));
  const __m128d magnitude = _mm_xor_pd(x.v, sign);
  const __m128d big = _mm_set1_pd(4503599627370496.0); // 2^52
  const __m128d rounded = _mm_or_pd(_mm_sub_pd(_mm_add_pd(magnitude, big), big), sign);
  const __m128d above = _mm_and_pd(_mm_cmpgt_pd(rounded, x.v), _mm_set1_pd(1.0));
  const __m128d floored = _mm_or_pd(_mm_sub_pd(rounded, above), sign);
  const __m128d small = _mm_cmplt_pd(magnitude, big);
  return {_mm_or_pd(_mm_and_pd(small, floored), _mm_andnot_pd(small, x.v))};
}
// a b + c in the even lanes and a b - c in the odd ones; the product
// rounded first, as Fma here.
inline VF FmaAddEvenSubtractOdd(VF a, VF b, VF c) {
  return Add(Mul(a, b), {_mm_xor_ps(c.v, _mm_setr_ps(0.0f, -0.0f, 0.0f, -0.0f))});
}
inline VD FlipEvenSigns(VD x) {
  return {_mm_xor_pd(x.v, _mm_setr_pd(-0.0, 0.0))};
}
inline VF EvenDup(VF x) {
  return {_mm_shuffle_ps(x.v, x.v, _MM_SHUFFLE(2, 2, 0, 0))};
}
inline VF OddDup(VF x) {
  return {_mm_shuffle_ps(x.v, x.v, _MM_SHUFFLE(3, 3, 1, 1))};
}
inline VF SwapPairs(VF x) {
  return {_mm_shuffle_ps(x.v, x.v, _MM_SHUFFLE(2, 3, 0, 1))};
}
inline VD EvenDup(VD x) {
  return {_mm_unpacklo_pd(x.v, x.v)};
}
inline VD OddDup(VD x) {
  return {_mm_unpackhi_pd(x.v, x.v)};
}
inline VD SwapPairs(VD x) {
  return {_mm_shuffle_pd(x.v, x.v, 1)};
}
inline VF PickEvens(VF a, VF b) {
  return {_mm_shuffle_ps(a.v, b.v, _MM_SHUFFLE(2, 0, 2, 0))};
}
inline VF PickOdds(VF a, VF b) {
  return {_mm_shuffle_ps(a.v, b.v, _MM_SHUFFLE(3, 1, 3, 1))};
}
inline VF ToFloats(VD a, VD b) {
  return {_mm_movelh_ps(_mm_cvtpd_ps(a.v), _mm_cvtpd_ps(b.v))};
}
inline VD LoadAsDoubles(const float* p) {
  return {_mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))))};
}

using MF = VF;
inline MF GreaterOrEqual(VF a, VF b) {
  return {_mm_cmpge_ps(a.v, b.v)};
}
inline VF FlipSignWhere(MF m, VF x) {
  return {_mm_xor_ps(x.v, _mm_and_ps(m.v, _mm_set1_ps(-0.0f)))};
}
inline void StoreFlags(uint8_t* p, MF m) {
  const __m128i words = _mm_packs_epi32(_mm_castps_si128(m.v), _mm_castps_si128(m.v));
  const __m128i bytes = _mm_and_si128(_mm_packs_epi16(words, words), _mm_set1_epi8(1));
  _mm_storeu_si32(p, bytes);
}
inline MF LoadFlags(const uint8_t* p) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i bytes = _mm_loadu_si32(p);
  const __m128i words = _mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero);
  return {_mm_castsi128_ps(_mm_xor_si128(_mm_cmpeq_epi32(words, zero), _mm_set1_epi32(-1)))};
}

#endif

// The scalar forms for the element-wise tails.
#if defined(__AVX2__) // every AVX-512 build too
inline float Fma(float a, float b, float c) {
  return _mm_cvtss_f32(_mm_fmadd_ss(_mm_set_ss(a), _mm_set_ss(b), _mm_set_ss(c)));
}
inline double Fma(double a, double b, double c) {
  return _mm_cvtsd_f64(_mm_fmadd_sd(_mm_set_sd(a), _mm_set_sd(b), _mm_set_sd(c)));
}
inline float Floor(float x) {
  return _mm_cvtss_f32(_mm_floor_ps(_mm_set_ss(x)));
}
inline double Floor(double x) {
  return _mm_cvtsd_f64(_mm_floor_pd(_mm_set_sd(x)));
}
#else
inline float Fma(float a, float b, float c) {
  return a * b + c;
}
inline double Fma(double a, double b, double c) {
  return a * b + c;
}
inline float Floor(float x) {
  return _mm_cvtss_f32(Floor(VF{_mm_set_ss(x)}).v);
}
inline double Floor(double x) {
  return _mm_cvtsd_f64(Floor(VD{_mm_set_sd(x)}).v);
}
#endif

// A vector, or one element, whichever `like` is.
inline float LoadLike(const float* p, float) {
  return *p;
}
inline VF LoadLike(const float* p, VF) {
  return Load(p);
}

// x unchanged, held in a register: where two operations use one loaded
// vector, the compiler folds the load into both and reads the memory twice,
// and in the streaming kernels the loads, not the arithmetic, set the pace.
inline float InRegister(float x) {
  return x;
}
inline VF InRegister(VF x) {
  __asm__("" : "+x"(x.v));
  return x;
}

inline constexpr int kFloatStep = kFloatLanes * kUnroll;   // floats per main loop turn
inline constexpr int kDoubleStep = kDoubleLanes * kUnroll; // doubles per main loop turn

template <typename T>
inline constexpr int kStep = sizeof(T) == 4 ? kFloatStep : kDoubleStep;
template <typename T>
inline constexpr int kLanes = sizeof(T) == 4 ? kFloatLanes : kDoubleLanes;

} // namespace N_KERNEL_NAMESPACE
