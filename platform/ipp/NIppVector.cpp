/*
 * Runs elementwise arithmetic, reductions and polar conversions over arrays, with thin public
 * functions on top of a few shared templates. A call first passes its pointers and length through
 * Check, and a loop over the elements starts only when that succeeds. Macros stamp out the float,
 * double, out-of-place and in-place forms from one lambda. In-place forms hand the same pointer in
 * as source and destination, which works because an element's inputs are read before its result is
 * stored. The largest-magnitude scan chooses between two vector versions by processor level.
 */
#include "platform/ipp/NIppVector.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "text/format/NInstructionSet.h"

namespace {

// Takes any number of pointers of mixed types. Null is looked for before the length, so a null
// pointer with len 0 gives ippStsNullPtrErr, not ippStsSizeErr.
template <typename... Pointers>
IppStatus Check(int len, const Pointers*... pointers) {
  const bool anyNull = ((pointers == nullptr) || ...);
  if (anyNull) return ippStsNullPtrErr;
  return len < 1 ? ippStsSizeErr : ippStsNoErr;
}

// dst[i] = op(src[i]) after the checks.
template <typename S, typename D, typename Op>
IppStatus Unary(const S* src, D* dst, int len, Op op) {
  const IppStatus status = Check(len, src, dst);
  if (status != ippStsNoErr) return status;
  for (int i = 0; i < len; ++i)
    dst[i] = op(src[i]);
  return ippStsNoErr;
}

// dst may be src1 or src2 itself, since both operands are read before the write. A dst that starts
// one element above a source would feed earlier results into later ones.
template <typename T, typename Op>
IppStatus Binary(const T* src1, const T* src2, T* dst, int len, Op op) {
  const IppStatus status = Check(len, src1, src2, dst);
  if (status != ippStsNoErr) return status;
  for (int i = 0; i < len; ++i)
    dst[i] = op(src1[i], src2[i]);
  return ippStsNoErr;
}

// T is deduced from both value and dst, so a caller's literal must match the array: 0.0 with a
// float dst would not compile.
template <typename T>
IppStatus Fill(T value, T* dst, int len) {
  const IppStatus status = Check(len, dst);
  if (status != ippStsNoErr) return status;
  for (int i = 0; i < len; ++i)
    dst[i] = value;
  return ippStsNoErr;
}

// Serves the Copy and the Move calls alike. Because it is memmove, overlapping ranges arrive
// intact in either direction.
template <typename T>
IppStatus MoveBytes(const T* src, T* dst, int len) {
  const IppStatus status = Check(len, src, dst);
  if (status != ippStsNoErr) return status;
  std::memmove(dst, src, sizeof(T) * static_cast<size_t>(len));
  return ippStsNoErr;
}

// Adds onto what srcDst already holds, so the caller must have set it first: 2 * 3 onto 10 leaves
// 16.
template <typename T>
IppStatus AddProduct(const T* src1, const T* src2, T* srcDst, int len) {
  const IppStatus status = Check(len, src1, src2, srcDst);
  if (status != ippStsNoErr) return status;
  for (int i = 0; i < len; ++i) {
    const T product = src1[i] * src2[i];
    srcDst[i] = srcDst[i] + product;
  }
  return ippStsNoErr;
}

// Finds the element that better prefers, and its position when index is not null. A null index
// means the position is not wanted and is no error here.
template <typename T, typename Better>
IppStatus Extreme(const T* src, int len, T* value, int* index, Better better) {
  const IppStatus status = index ? Check(len, src, value, index) : Check(len, src, value);
  if (status != ippStsNoErr) return status;
  // The comparison is strict, so the first of equal values wins: the maximum of {3, 7, 7} is
  // reported at index 1. Comparisons with NaN are false, so a later NaN is passed over, while one
  // at index 0 stays the result.
  int at = 0;
  for (int i = 1; i < len; ++i)
    if (better(src[i], src[at])) at = i;
  *value = src[at];
  if (index) *index = at;
  return ippStsNoErr;
}

// Sums always accumulate in double, whatever the caller's hint.
template <typename T>
IppStatus SumInDouble(const T* src, int len, T* sum) {
  const IppStatus status = Check(len, src, sum);
  if (status != ippStsNoErr) return status;
  // In float, 16777216 + 1 + 1 would stay at 16777216, because each 1 is rounded away. In double
  // the total is 16777218, and rounding to T happens once, at the end.
  double total = 0.0;
  for (int i = 0; i < len; ++i)
    total += src[i];
  *sum = static_cast<T>(total);
  return ippStsNoErr;
}

// R is separate from T so that float inputs can report either a float or a double result.
template <typename T, typename R>
IppStatus DotProduct(const T* src1, const T* src2, int len, R* result) {
  const IppStatus status = Check(len, src1, src2, result);
  if (status != ippStsNoErr) return status;
  // Both factors are widened before the multiplication. The product of two floats needs at most 48
  // significant bits, so it is exact in double, and 1e30f * 1e30f does not overflow.
  double sum = 0.0;
  for (int i = 0; i < len; ++i)
    sum += static_cast<double>(src1[i]) * static_cast<double>(src2[i]);
  *result = static_cast<R>(sum);
  return ippStsNoErr;
}

// Angles are in radians. Either output may be the source array itself, but the two outputs must be
// different arrays, or the cosines would replace the sines.
template <typename T>
IppStatus SinCos(const T* src, T* sines, T* cosines, int len) {
  const IppStatus status = Check(len, src, sines, cosines);
  if (status != ippStsNoErr) return status;
  for (int i = 0; i < len; ++i) {
    const T x = src[i]; // read before the writes, for in-place calls
    sines[i] = std::sin(x);
    cosines[i] = std::cos(x);
  }
  return ippStsNoErr;
}

constexpr auto kAdd = [](auto a, auto b) { return a + b; };
// The first operand is the one taken away, following the library's argument order: a = 2 and b = 5
// give 3. Swapping the operands would flip the sign of every Sub result.
constexpr auto kSubFrom = [](auto a, auto b) { return b - a; };
constexpr auto kMul = [](auto a, auto b) { return a * b; };
// The first operand is the divisor: a = 4 and b = 12 give 3. A zero divisor yields infinity or NaN
// in the output, and the status remains ippStsNoErr.
constexpr auto kDivInto = [](auto a, auto b) { return b / a; };
constexpr auto kSquare = [](auto x) { return x * x; };
// Used for the double roots; the float ones go through SqrtFloats.
constexpr auto kSqrt = [](auto x) { return std::sqrt(x); };
constexpr auto kAbs = [](auto x) { return std::fabs(x); };
// Zero gives minus infinity and a negative value NaN. Neither shows in the status.
constexpr auto kLn = [](auto x) { return std::log(x); };
constexpr auto kExp = [](auto x) { return std::exp(x); };

// Float square roots four at a time: the compiler keeps std::sqrt scalar, as
// it may set errno. The vector root rounds as the scalar one does, and a
// negative value gives the same NaN.
IppStatus SqrtFloats(const Ipp32f* src, Ipp32f* dst, int len) {
  const IppStatus status = Check(len, src, dst);
  if (status != ippStsNoErr) return status;
  int i = 0;
  // Unaligned loads and stores accept any float address. With len 10 this loop handles elements 0
  // to 7, and the next one handles 8 and 9.
  for (; i + 4 <= len; i += 4)
    _mm_storeu_ps(dst + i, _mm_sqrt_ps(_mm_loadu_ps(src + i)));
  // The single-lane root reads and writes one element, so nothing past len is touched.
  for (; i < len; ++i)
    dst[i] = _mm_cvtss_f32(_mm_sqrt_ss(_mm_set_ss(src[i])));
  return ippStsNoErr;
}

// The scan's samples from .. len after the vector lanes: std::max keeps the
// peak for a NaN sample.
float MaxAbsTail(const float* src, int from, int len, float peak) {
  for (int i = from; i < len; ++i)
    peak = std::max(peak, std::fabs(src[i]));
  return peak;
}

// The largest magnitude of the len > 0 samples: four independent running
// maxima of four lanes each. The compiler keeps a NaN-ordered maximum
// scalar, so it is written with the SSE maximum: _mm_max_ps(a, m) gives m
// when a is NaN, so NaN samples are passed over, as in the tail.
float MaxAbsSse2(const float* src, int len) {
  // The mask clears the sign bit of each lane, which turns -3.5 into 3.5 without a comparison.
  const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
  const auto load = [&](int at) { return _mm_and_ps(_mm_loadu_ps(src + at), magnitude); };
  // No magnitude is below zero, so zero is a neutral start. It is also the result when every
  // sample is NaN.
  __m128 m0 = _mm_setzero_ps(), m1 = m0, m2 = m0, m3 = m0;
  int i = 0;
  for (; i + 16 <= len; i += 16) {
    // The new samples must stay the first operand. With the operands swapped, a NaN sample would
    // enter the running maximum.
    m0 = _mm_max_ps(load(i), m0);
    m1 = _mm_max_ps(load(i + 4), m1);
    m2 = _mm_max_ps(load(i + 8), m2);
    m3 = _mm_max_ps(load(i + 12), m3);
  }
  float lanes[4];
  // Folds the four running maxima into one vector, then into one float that starts the tail scan.
  // With len 40 the loop covers samples 0 to 31 and the tail covers 32 to 39.
  _mm_storeu_ps(lanes, _mm_max_ps(_mm_max_ps(m0, m1), _mm_max_ps(m2, m3)));
  return MaxAbsTail(src, i, len, *std::max_element(lanes, lanes + 4));
}

// The same scan with eight lanes a maximum, where the processor has AVX2.
// The maximum of magnitudes is exact, so the order of the lanes changes
// nothing.
[[gnu::target("avx2")]] float MaxAbsAvx2(const float* src, int len) {
  const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
  __m256 m0 = _mm256_setzero_ps(), m1 = m0, m2 = m0, m3 = m0;
  int i = 0;
  // One round takes 32 samples, so len 70 runs two rounds and leaves 6 samples to the tail. Below
  // 32 samples the tail does all the work.
  for (; i + 32 <= len; i += 32) {
    // The sample is the first operand here too, for the same NaN rule as in MaxAbsSse2.
    m0 = _mm256_max_ps(_mm256_and_ps(_mm256_loadu_ps(src + i), magnitude), m0);
    m1 = _mm256_max_ps(_mm256_and_ps(_mm256_loadu_ps(src + i + 8), magnitude), m1);
    m2 = _mm256_max_ps(_mm256_and_ps(_mm256_loadu_ps(src + i + 16), magnitude), m2);
    m3 = _mm256_max_ps(_mm256_and_ps(_mm256_loadu_ps(src + i + 24), magnitude), m3);
  }
  float lanes[8];
  _mm256_storeu_ps(lanes, _mm256_max_ps(_mm256_max_ps(m0, m1), _mm256_max_ps(m2, m3)));
  return MaxAbsTail(src, i, len, *std::max_element(lanes, lanes + 8));
}

} // namespace

// The forms of one operation, for floats and doubles: out of place and in
// place (pSrcDst), with the library's argument order.
#define N_IPP_UNARY(name, op)                                                                      \
  IppStatus ipps##name##_32f(const Ipp32f* pSrc, Ipp32f* pDst, int len) {                          \
    return Unary(pSrc, pDst, len, op);                                                             \
  }                                                                                                \
  IppStatus ipps##name##_32f_I(Ipp32f* pSrcDst, int len) {                                         \
    return Unary(pSrcDst, pSrcDst, len, op);                                                       \
  }                                                                                                \
  IppStatus ipps##name##_64f(const Ipp64f* pSrc, Ipp64f* pDst, int len) {                          \
    return Unary(pSrc, pDst, len, op);                                                             \
  }                                                                                                \
  IppStatus ipps##name##_64f_I(Ipp64f* pSrcDst, int len) {                                         \
    return Unary(pSrcDst, pSrcDst, len, op);                                                       \
  }

// The in-place forms pass pSrcDst as the second operand. With kSubFrom and kDivInto that makes
// them pSrcDst - pSrc and pSrcDst / pSrc.
#define N_IPP_BINARY(name, op)                                                                     \
  IppStatus ipps##name##_32f(const Ipp32f* pSrc1, const Ipp32f* pSrc2, Ipp32f* pDst, int len) {    \
    return Binary(pSrc1, pSrc2, pDst, len, op);                                                    \
  }                                                                                                \
  IppStatus ipps##name##_32f_I(const Ipp32f* pSrc, Ipp32f* pSrcDst, int len) {                     \
    return Binary(pSrc, pSrcDst, pSrcDst, len, op);                                                \
  }                                                                                                \
  IppStatus ipps##name##_64f(const Ipp64f* pSrc1, const Ipp64f* pSrc2, Ipp64f* pDst, int len) {    \
    return Binary(pSrc1, pSrc2, pDst, len, op);                                                    \
  }                                                                                                \
  IppStatus ipps##name##_64f_I(const Ipp64f* pSrc, Ipp64f* pSrcDst, int len) {                     \
    return Binary(pSrc, pSrcDst, pSrcDst, len, op);                                                \
  }

// The constant is op's second operand, and the in-place forms forward to the out-of-place ones.
// Note the argument order: val follows pSrc out of place but comes first in place. AddC with val 2
// turns {1, 5} into {3, 7}.
#define N_IPP_WITH_CONSTANT(name, op)                                                              \
  IppStatus ipps##name##_32f(const Ipp32f* pSrc, Ipp32f val, Ipp32f* pDst, int len) {              \
    return Unary(pSrc, pDst, len, [val](Ipp32f x) { return op(x, val); });                         \
  }                                                                                                \
  IppStatus ipps##name##_32f_I(Ipp32f val, Ipp32f* pSrcDst, int len) {                             \
    return ipps##name##_32f(pSrcDst, val, pSrcDst, len);                                           \
  }                                                                                                \
  IppStatus ipps##name##_64f(const Ipp64f* pSrc, Ipp64f val, Ipp64f* pDst, int len) {              \
    return Unary(pSrc, pDst, len, [val](Ipp64f x) { return op(x, val); });                         \
  }                                                                                                \
  IppStatus ipps##name##_64f_I(Ipp64f val, Ipp64f* pSrcDst, int len) {                             \
    return ipps##name##_64f(pSrcDst, val, pSrcDst, len);                                           \
  }

IppStatus ippsZero_32f(Ipp32f* pDst, int len) {
  return Fill(0.0f, pDst, len);
}
IppStatus ippsZero_64f(Ipp64f* pDst, int len) {
  return Fill(0.0, pDst, len);
}
IppStatus ippsSet_32f(Ipp32f val, Ipp32f* pDst, int len) {
  return Fill(val, pDst, len);
}
IppStatus ippsSet_64f(Ipp64f val, Ipp64f* pDst, int len) {
  return Fill(val, pDst, len);
}
IppStatus ippsCopy_32f(const Ipp32f* pSrc, Ipp32f* pDst, int len) {
  return MoveBytes(pSrc, pDst, len);
}
IppStatus ippsCopy_64f(const Ipp64f* pSrc, Ipp64f* pDst, int len) {
  return MoveBytes(pSrc, pDst, len);
}
IppStatus ippsMove_32f(const Ipp32f* pSrc, Ipp32f* pDst, int len) {
  return MoveBytes(pSrc, pDst, len);
}
IppStatus ippsMove_64f(const Ipp64f* pSrc, Ipp64f* pDst, int len) {
  return MoveBytes(pSrc, pDst, len);
}

// Widening is exact. The arrays must not share a start: the 8-byte pDst[0] would cover pSrc[1]
// before it is read.
IppStatus ippsConvert_32f64f(const Ipp32f* pSrc, Ipp64f* pDst, int len) {
  return Unary(pSrc, pDst, len, [](Ipp32f x) { return static_cast<Ipp64f>(x); });
}
// Values between two floats are rounded: 16777217.0 becomes 16777216 in the default rounding mode.
IppStatus ippsConvert_64f32f(const Ipp64f* pSrc, Ipp32f* pDst, int len) {
  return Unary(pSrc, pDst, len, [](Ipp64f x) { return static_cast<Ipp32f>(x); });
}

// Each line defines four public functions. Sub and Div take the lambdas with reversed operands, so
// the second source is the minuend or the dividend.
N_IPP_BINARY(Add, kAdd)
N_IPP_BINARY(Sub, kSubFrom)
N_IPP_BINARY(Mul, kMul)
N_IPP_BINARY(Div, kDivInto)
N_IPP_WITH_CONSTANT(AddC, kAdd)
N_IPP_WITH_CONSTANT(MulC, kMul)
N_IPP_UNARY(Sqr, kSquare)
IppStatus ippsSqrt_32f(const Ipp32f* pSrc, Ipp32f* pDst, int len) {
  // Float roots need the SSE loop, so the Sqrt forms are written out instead of coming from
  // N_IPP_UNARY.
  return SqrtFloats(pSrc, pDst, len);
}
IppStatus ippsSqrt_32f_I(Ipp32f* pSrcDst, int len) {
  return SqrtFloats(pSrcDst, pSrcDst, len);
}
IppStatus ippsSqrt_64f(const Ipp64f* pSrc, Ipp64f* pDst, int len) {
  return Unary(pSrc, pDst, len, kSqrt);
}
IppStatus ippsSqrt_64f_I(Ipp64f* pSrcDst, int len) {
  return Unary(pSrcDst, pSrcDst, len, kSqrt);
}
N_IPP_UNARY(Abs, kAbs)
N_IPP_UNARY(Ln, kLn)
N_IPP_UNARY(Exp, kExp)

IppStatus ippsAddProduct_32f(const Ipp32f* pSrc1, const Ipp32f* pSrc2, Ipp32f* pSrcDst, int len) {
  return AddProduct(pSrc1, pSrc2, pSrcDst, len);
}
IppStatus ippsAddProduct_64f(const Ipp64f* pSrc1, const Ipp64f* pSrc2, Ipp64f* pSrcDst, int len) {
  return AddProduct(pSrc1, pSrc2, pSrcDst, len);
}
// pDst1 receives the sines and pDst2 the cosines.
IppStatus ippsSinCos_32f_A24(const Ipp32f* pSrc, Ipp32f* pDst1, Ipp32f* pDst2, Ipp32s len) {
  return SinCos(pSrc, pDst1, pDst2, len);
}
IppStatus ippsSinCos_64f_A53(const Ipp64f* pSrc, Ipp64f* pDst1, Ipp64f* pDst2, Ipp32s len) {
  return SinCos(pSrc, pDst1, pDst2, len);
}
// Raises values below level and leaves the rest: with level 0, {-3, 0.5, 2} becomes {0, 0.5, 2}. A
// NaN sample compares false and passes through unchanged.
IppStatus ippsThreshold_LT_32f(const Ipp32f* pSrc, Ipp32f* pDst, int len, Ipp32f level) {
  return Unary(pSrc, pDst, len, [level](Ipp32f x) { return x < level ? level : x; });
}
IppStatus ippsThreshold_LT_32f_I(Ipp32f* pSrcDst, int len, Ipp32f level) {
  return ippsThreshold_LT_32f(pSrcDst, pSrcDst, len, level);
}

// When either value is NaN the comparison is false and the second source's value is stored, so
// swapping the sources can change the result.
IppStatus ippsMaxEvery_32f(const Ipp32f* pSrc1, const Ipp32f* pSrc2, Ipp32f* pDst, int len) {
  return Binary(pSrc1, pSrc2, pDst, len, [](Ipp32f a, Ipp32f b) { return a > b ? a : b; });
}
// The old pSrcDst value is the second operand, so a NaN in pSrc leaves it as it was.
IppStatus ippsMaxEvery_32f_I(const Ipp32f* pSrc, Ipp32f* pSrcDst, int len) {
  return Binary(pSrc, pSrcDst, pSrcDst, len, [](Ipp32f a, Ipp32f b) { return a > b ? a : b; });
}

IppStatus ippsMax_32f(const Ipp32f* pSrc, int len, Ipp32f* pMax) {
  return Extreme(pSrc, len, pMax, nullptr, [](Ipp32f a, Ipp32f b) { return a > b; });
}
IppStatus ippsMin_32f(const Ipp32f* pSrc, int len, Ipp32f* pMin) {
  return Extreme(pSrc, len, pMin, nullptr, [](Ipp32f a, Ipp32f b) { return a < b; });
}
// The arguments are checked here because neither scan does so. MaxAbsAvx2 is compiled for AVX2 and
// must run only behind this level test; on other processors its instructions would fault. Both
// scans give the same value.
IppStatus ippsMaxAbs_32f(const Ipp32f* pSrc, int len, Ipp32f* pMaxAbs) {
  const IppStatus status = Check(len, pSrc, pMaxAbs);
  if (status != ippStsNoErr) return status;
  *pMaxAbs = GetInstructionSetLevel() >= kInstructionSetAvx2 ? MaxAbsAvx2(pSrc, len)
                                                             : MaxAbsSse2(pSrc, len);
  return ippStsNoErr;
}
// Extreme accepts a null index as not wanted, so the required pIndx has to be tested before the
// call.
IppStatus ippsMaxIndx_32f(const Ipp32f* pSrc, int len, Ipp32f* pMax, int* pIndx) {
  if (!pIndx) return ippStsNullPtrErr;
  return Extreme(pSrc, len, pMax, pIndx, [](Ipp32f a, Ipp32f b) { return a > b; });
}
IppStatus ippsMinIndx_32f(const Ipp32f* pSrc, int len, Ipp32f* pMin, int* pIndx) {
  if (!pIndx) return ippStsNullPtrErr;
  return Extreme(pSrc, len, pMin, pIndx, [](Ipp32f a, Ipp32f b) { return a < b; });
}

// The hint is ignored, and only the finished total is rounded to float.
IppStatus ippsSum_32f(const Ipp32f* pSrc, int len, Ipp32f* pSum, IppHintAlgorithm) {
  return SumInDouble(pSrc, len, pSum);
}
IppStatus ippsSum_64f(const Ipp64f* pSrc, int len, Ipp64f* pSum) {
  return SumInDouble(pSrc, len, pSum);
}
// Forms the same double sum as ippsDotProd_32f64f but narrows it to float at the end, so a large
// sum loses digits here that the other form keeps.
IppStatus ippsDotProd_32f(const Ipp32f* pSrc1, const Ipp32f* pSrc2, int len, Ipp32f* pDp) {
  return DotProduct(pSrc1, pSrc2, len, pDp);
}
IppStatus ippsDotProd_32f64f(const Ipp32f* pSrc1, const Ipp32f* pSrc2, int len, Ipp64f* pDp) {
  return DotProduct(pSrc1, pSrc2, len, pDp);
}
IppStatus ippsDotProd_64f(const Ipp64f* pSrc1, const Ipp64f* pSrc2, int len, Ipp64f* pDp) {
  return DotProduct(pSrc1, pSrc2, len, pDp);
}

// std::hypot avoids overflow in the squares: for re = im = 1e30f they exceed the float range,
// while the magnitude, about 1.41e30, fits.
IppStatus ippsMagnitude_32f(const Ipp32f* pSrcRe, const Ipp32f* pSrcIm, Ipp32f* pDst, int len) {
  return Binary(pSrcRe, pSrcIm, pDst, len, [](Ipp32f re, Ipp32f im) { return std::hypot(re, im); });
}
IppStatus ippsMagnitude_32fc(const Ipp32fc* pSrc, Ipp32f* pDst, int len) {
  return Unary(pSrc, pDst, len, [](Ipp32fc z) { return std::hypot(z.re, z.im); });
}
namespace {

// One value each way, shared by the split and the interleaved forms.
void ToPolar(Ipp32f re, Ipp32f im, Ipp32f* magnitude, Ipp32f* phase) {
  *magnitude = std::hypot(re, im);
  *phase = std::atan2(im, re);
}
// The phase is in radians: magnitude 2 with a phase of pi / 2 gives re close to 0 and im close to
// 2.
void ToCartesian(Ipp32f magnitude, Ipp32f phase, Ipp32f* re, Ipp32f* im) {
  *re = magnitude * std::cos(phase);
  *im = magnitude * std::sin(phase);
}

} // namespace

// Phases run from -pi to pi: (-1, 0) gives magnitude 1 and phase pi, and (0, 0) gives 0 for both.
// ToPolar receives both parts by value before it writes, so the outputs may replace the input
// arrays.
IppStatus ippsCartToPolar_32f(const Ipp32f* pSrcRe, const Ipp32f* pSrcIm, Ipp32f* pDstMagn,
                              Ipp32f* pDstPhase, int len) {
  const IppStatus status = Check(len, pSrcRe, pSrcIm, pDstMagn, pDstPhase);
  if (status != ippStsNoErr) return status;
  for (int i = 0; i < len; ++i)
    ToPolar(pSrcRe[i], pSrcIm[i], pDstMagn + i, pDstPhase + i);
  return ippStsNoErr;
}
// Both inputs of an element are likewise read before either output is written, so this also works
// in place.
IppStatus ippsPolarToCart_32f(const Ipp32f* pSrcMagn, const Ipp32f* pSrcPhase, Ipp32f* pDstRe,
                              Ipp32f* pDstIm, int len) {
  const IppStatus status = Check(len, pSrcMagn, pSrcPhase, pDstRe, pDstIm);
  if (status != ippStsNoErr) return status;
  for (int i = 0; i < len; ++i)
    ToCartesian(pSrcMagn[i], pSrcPhase[i], pDstRe + i, pDstIm + i);
  return ippStsNoErr;
}
IppStatus ippsCartToPolar_32fc(const Ipp32fc* pSrc, Ipp32f* pDstMagn, Ipp32f* pDstPhase, int len) {
  const IppStatus status = Check(len, pSrc, pDstMagn, pDstPhase);
  if (status != ippStsNoErr) return status;
  for (int i = 0; i < len; ++i)
    ToPolar(pSrc[i].re, pSrc[i].im, pDstMagn + i, pDstPhase + i);
  return ippStsNoErr;
}
// pDst must not start at either source array: one complex result spans two floats, so writing
// pDst[0] would overwrite source element 1 before it is read.
IppStatus ippsPolarToCart_32fc(const Ipp32f* pSrcMagn, const Ipp32f* pSrcPhase, Ipp32fc* pDst,
                               int len) {
  const IppStatus status = Check(len, pSrcMagn, pSrcPhase, pDst);
  if (status != ippStsNoErr) return status;
  for (int i = 0; i < len; ++i)
    ToCartesian(pSrcMagn[i], pSrcPhase[i], &pDst[i].re, &pDst[i].im);
  return ippStsNoErr;
}
