#pragma once
// Lane comparisons, selects and magnitudes for the kernels that choose per
// lane, in the namespace of the build that includes them (see NSimdVector.h).
// The scalar forms take and give plain bools, so one generic lambda serves the
// vector loop and the element-wise tail.

#include "dsp/kernels/table/NSimdVector.h"

namespace N_KERNEL_NAMESPACE {

inline bool Less(float a, float b) {
  return a < b;
}
inline float Select(bool m, float a, float b) {
  return m ? a : b;
}
inline bool Less(double a, double b) {
  return a < b;
}
inline double Select(bool m, double a, double b) {
  return m ? a : b;
}
inline float Abs(float x) {
  return __builtin_bit_cast(float, __builtin_bit_cast(uint32_t, x) & 0x7FFFFFFFu);
}
inline double Abs(double x) {
  return __builtin_bit_cast(double, __builtin_bit_cast(uint64_t, x) & 0x7FFFFFFFFFFFFFFFull);
}
inline float Sqrt(float x) {
  return _mm_cvtss_f32(_mm_sqrt_ss(_mm_set_ss(x)));
}

#if defined(__AVX512F__)

inline MF Less(VF a, VF b) {
  return _mm512_cmp_ps_mask(a.v, b.v, _CMP_LT_OQ);
}
// m ? a : b per lane.
inline VF Select(MF m, VF a, VF b) {
  return {_mm512_mask_blend_ps(m, b.v, a.v)};
}
inline __mmask8 Less(VD a, VD b) {
  return _mm512_cmp_pd_mask(a.v, b.v, _CMP_LT_OQ);
}
inline VD Select(__mmask8 m, VD a, VD b) {
  return {_mm512_mask_blend_pd(m, b.v, a.v)};
}
inline VD Abs(VD x) {
  return {_mm512_castsi512_pd(
      _mm512_and_si512(_mm512_castpd_si512(x.v), _mm512_set1_epi64(0x7FFFFFFFFFFFFFFFll)))};
}
inline VF Abs(VF x) {
  return {_mm512_castsi512_ps(
      _mm512_and_si512(_mm512_castps_si512(x.v), _mm512_set1_epi32(0x7FFFFFFF)))};
}

#elif defined(__AVX2__)

inline MF Less(VF a, VF b) {
  return {_mm256_cmp_ps(a.v, b.v, _CMP_LT_OQ)};
}
inline VF Select(MF m, VF a, VF b) {
  return {_mm256_blendv_ps(b.v, a.v, m.v)};
}
inline VD Less(VD a, VD b) {
  return {_mm256_cmp_pd(a.v, b.v, _CMP_LT_OQ)};
}
inline VD Select(VD m, VD a, VD b) {
  return {_mm256_blendv_pd(b.v, a.v, m.v)};
}
inline VD Abs(VD x) {
  return {_mm256_andnot_pd(_mm256_set1_pd(-0.0), x.v)};
}
inline VF Abs(VF x) {
  return {_mm256_andnot_ps(_mm256_set1_ps(-0.0f), x.v)};
}

#else

inline MF Less(VF a, VF b) {
  return {_mm_cmplt_ps(a.v, b.v)};
}
inline VF Select(MF m, VF a, VF b) {
  return {_mm_or_ps(_mm_and_ps(m.v, a.v), _mm_andnot_ps(m.v, b.v))};
}
inline VD Less(VD a, VD b) {
  return {_mm_cmplt_pd(a.v, b.v)};
}
inline VD Select(VD m, VD a, VD b) {
  return {_mm_or_pd(_mm_and_pd(m.v, a.v), _mm_andnot_pd(m.v, b.v))};
}
inline VD Abs(VD x) {
  return {_mm_andnot_pd(_mm_set1_pd(-0.0), x.v)};
}
inline VF Abs(VF x) {
  return {_mm_andnot_ps(_mm_set1_ps(-0.0f), x.v)};
}

#endif

// x truncated toward zero through the processor's 32-bit conversion (NaN and
// out of range give -2147483648), as the working type, and that integer's
// low bit as 0 or 1.
inline float TruncateToInt32(float x) {
  return static_cast<float>(_mm_cvttss_si32(_mm_set_ss(x)));
}
inline double TruncateToInt32(double x) {
  return static_cast<double>(_mm_cvttsd_si32(_mm_set_sd(x)));
}
inline float TruncatedLowBit(float x) {
  return static_cast<float>(_mm_cvttss_si32(_mm_set_ss(x)) & 1);
}
inline double TruncatedLowBit(double x) {
  return static_cast<double>(_mm_cvttsd_si32(_mm_set_sd(x)) & 1);
}
#if defined(__AVX512F__)
inline VF TruncateToInt32(VF x) {
  return {_mm512_maskz_cvtepi32_ps(0xFFFF, _mm512_maskz_cvttps_epi32(0xFFFF, x.v))};
}
inline VD TruncateToInt32(VD x) {
  return {_mm512_maskz_cvtepi32_pd(0xFF, _mm512_maskz_cvttpd_epi32(0xFF, x.v))};
}
inline VF TruncatedLowBit(VF x) {
  const __m512i n = _mm512_maskz_cvttps_epi32(0xFFFF, x.v);
  return {_mm512_maskz_cvtepi32_ps(0xFFFF, _mm512_and_si512(n, _mm512_set1_epi32(1)))};
}
inline VD TruncatedLowBit(VD x) {
  const __m256i n = _mm512_maskz_cvttpd_epi32(0xFF, x.v);
  return {_mm512_maskz_cvtepi32_pd(0xFF, _mm256_and_si256(n, _mm256_set1_epi32(1)))};
}
#elif defined(__AVX2__)
inline VF TruncateToInt32(VF x) {
  return {_mm256_cvtepi32_ps(_mm256_cvttps_epi32(x.v))};
}
inline VD TruncateToInt32(VD x) {
  return {_mm256_cvtepi32_pd(_mm256_cvttpd_epi32(x.v))};
}
inline VF TruncatedLowBit(VF x) {
  return {_mm256_cvtepi32_ps(_mm256_and_si256(_mm256_cvttps_epi32(x.v), _mm256_set1_epi32(1)))};
}
inline VD TruncatedLowBit(VD x) {
  return {_mm256_cvtepi32_pd(_mm_and_si128(_mm256_cvttpd_epi32(x.v), _mm_set1_epi32(1)))};
}
#else
inline VF TruncateToInt32(VF x) {
  return {_mm_cvtepi32_ps(_mm_cvttps_epi32(x.v))};
}
inline VD TruncateToInt32(VD x) {
  return {_mm_cvtepi32_pd(_mm_cvttpd_epi32(x.v))};
}
inline VF TruncatedLowBit(VF x) {
  return {_mm_cvtepi32_ps(_mm_and_si128(_mm_cvttps_epi32(x.v), _mm_set1_epi32(1)))};
}
inline VD TruncatedLowBit(VD x) {
  return {_mm_cvtepi32_pd(_mm_and_si128(_mm_cvttpd_epi32(x.v), _mm_set1_epi32(1)))};
}
#endif

// x rounded to float precision and widened back.
inline double RoundToFloat(double x) {
  return static_cast<double>(static_cast<float>(x));
}
#if defined(__AVX512F__)
// The zero-masked conversions: GCC 12's plain forms start from a
// self-initialised variable that its -Wuninitialized reports.
inline __m256 NarrowToFloats(VD x) {
  return _mm512_maskz_cvtpd_ps(0xFF, x.v);
}
inline VD RoundToFloat(VD x) {
  return {_mm512_cvtps_pd(NarrowToFloats(x))};
}
// kFloatLanes floats rounded from two double vectors, a's elements first.
inline VF NarrowToFloats(VD a, VD b) {
  const __m512 low = _mm512_insertf32x8(_mm512_setzero_ps(), NarrowToFloats(a), 0);
  return {_mm512_insertf32x8(low, NarrowToFloats(b), 1)};
}
#elif defined(__AVX2__)
inline VD RoundToFloat(VD x) {
  return {_mm256_cvtps_pd(_mm256_cvtpd_ps(x.v))};
}
inline VF NarrowToFloats(VD a, VD b) {
  return ToFloats(a, b);
}
#else
inline VD RoundToFloat(VD x) {
  return {_mm_cvtps_pd(_mm_cvtpd_ps(x.v))};
}
inline VF NarrowToFloats(VD a, VD b) {
  return ToFloats(a, b);
}
#endif

// The element indices at, at + 1, ... as floats: one vector, or one float.
inline float IndicesLike(int32_t at, float) {
  return static_cast<float>(at);
}
inline VF IndicesLike(int32_t at, VF) {
  float lanes[kFloatLanes];
  for (int k = 0; k < kFloatLanes; ++k)
    lanes[k] = static_cast<float>(at + k);
  return Load(lanes);
}
inline double IndicesLike(int32_t at, double) {
  return static_cast<double>(at);
}
inline VD IndicesLike(int32_t at, VD) {
  double lanes[kDoubleLanes];
  for (int k = 0; k < kDoubleLanes; ++k)
    lanes[k] = static_cast<double>(at + k);
  return Load(lanes);
}

} // namespace N_KERNEL_NAMESPACE
