/*
 * Declares one set of kernel functions three times, in a namespace for each instruction set, by
 * expanding a single list of names. The type of each comes from the signatures header, and the
 * kernel sources define them inside N_KERNEL_NAMESPACE, so one source compiled several times fills
 * several namespaces. Ordinary callers go through gSimdKernels, as FillFixedPositions does, and
 * don't see which build runs. A few further functions, outside the list and without a slot, let
 * tests run the vector approximations directly at a chosen width.
 */
#pragma once
// The variants of every built kernel, one namespace per instruction set. Only
// the table and the tests name them; everything else calls the slots.

#include <type_traits>

#include "dsp/kernels/table/NSimdKernelSignatures.h"

// X(name) for every kernel that has variants, in slot order.
#define N_SIMD_KERNEL_VARIANTS(X)                                                                  \
  X(OscWavetableRead)                                                                              \
  X(OscWavetableReadD)                                                                             \
  X(OscWavetableReadCubic)                                                                         \
  X(OscPhaseRamp)                                                                                  \
  X(OscWavetablePhase)                                                                             \
  X(OscWavetableClampedRampD)                                                                      \
  X(OscWavetablePhaseCubic)                                                                        \
  X(OscWavetablePhaseD)                                                                            \
  X(OscMode01)                                                                                     \
  X(OscMode02)                                                                                     \
  X(OscMode03)                                                                                     \
  X(OscMode04)                                                                                     \
  X(OscMode05)                                                                                     \
  X(OscMode06)                                                                                     \
  X(OscMode07)                                                                                     \
  X(OscMode08)                                                                                     \
  X(OscMode09)                                                                                     \
  X(OscMode10)                                                                                     \
  X(OscMode11)                                                                                     \
  X(OscMode12)                                                                                     \
  X(OscMode13)                                                                                     \
  X(OscMode14)                                                                                     \
  X(OscMode15)                                                                                     \
  X(OscMode16)                                                                                     \
  X(OscMode17)                                                                                     \
  X(OscMode18)                                                                                     \
  X(OscMode19)                                                                                     \
  X(OscMode20)                                                                                     \
  X(OscMode21)                                                                                     \
  X(OscMode22)                                                                                     \
  X(OscMode23)                                                                                     \
  X(OscMode24)                                                                                     \
  X(OscMode25)                                                                                     \
  X(OscMode26)                                                                                     \
  X(OscMode27)                                                                                     \
  X(OscMode28)                                                                                     \
  X(OscMode29)                                                                                     \
  X(VecFindAbsAbove)                                                                               \
  X(VecNegate)                                                                                     \
  X(VecAbsWithSign)                                                                                \
  X(VecApplySign)                                                                                  \
  X(VecRamp)                                                                                       \
  X(VecRampClamped)                                                                                \
  X(VecFrac)                                                                                       \
  X(VecSubFrom)                                                                                    \
  X(VecClamp)                                                                                      \
  X(VecDeinterleave2)                                                                              \
  X(VecGatherStrided)                                                                              \
  X(VecAddStrided)                                                                                 \
  X(VecMulRamp)                                                                                    \
  X(VecMulAdd)                                                                                     \
  X(VecMulAddRamp)                                                                                 \
  X(VecAddMul)                                                                                     \
  X(VecAddMulClamp)                                                                                \
  X(VecScaleOffset)                                                                                \
  X(VecScaleTo2)                                                                                   \
  X(VecScaleAddTo2)                                                                                \
  X(VecMulTo2)                                                                                     \
  X(VecMulAddTo2)                                                                                  \
  X(VecMulMulScalar)                                                                               \
  X(VecMulMulAddScalar)                                                                            \
  X(VecLinComb)                                                                                    \
  X(VecLinCombInPlace)                                                                             \
  X(VecWeightedSum)                                                                                \
  X(VecLinCombRamp)                                                                                \
  X(VecLerp)                                                                                       \
  X(VecComplexMulConj)                                                                             \
  X(VecCube)                                                                                       \
  X(VecPow4)                                                                                       \
  X(VecPowerSum2)                                                                                  \
  X(VecPowerSumScaled)                                                                             \
  X(VecAdd)                                                                                        \
  X(VecAddToDouble)                                                                                \
  X(VecMidSideHalf)                                                                                \
  X(VecMidSide)                                                                                    \
  X(VecStereoPanorama)                                                                             \
  X(VecStereoPanoramaRamp)                                                                         \
  X(VecStereoPanoramaLaw)                                                                          \
  X(VecStereoPanoramaLawRamp)                                                                      \
  X(VecStereoCrossPanorama)                                                                        \
  X(VecStereoCross)                                                                                \
  X(VecStereoCrossRamp)                                                                            \
  X(VecSwap)                                                                                       \
  X(VecMovingAverage)                                                                              \
  X(VecMulExpRamp)                                                                                 \
  X(VecMergeAddConst)                                                                              \
  X(VecMergeSubConst)                                                                              \
  X(VecMergeMaxConst)                                                                              \
  X(VecMergeMinConst)                                                                              \
  X(VecMergeMul)                                                                                   \
  X(VecMergeAdd)                                                                                   \
  X(VecMergeSub)                                                                                   \
  X(VecMergeMax)                                                                                   \
  X(VecMergeMin)                                                                                   \
  X(CurveLinearRamp)                                                                               \
  X(CurveLinearArray)                                                                              \
  X(CurveQuadraticRamp)                                                                            \
  X(CurveQuadraticArray)                                                                           \
  X(CurveSqrtRamp)                                                                                 \
  X(CurveSqrtArray)                                                                                \
  X(CurveCubicRamp)                                                                                \
  X(CurveCubicArray)                                                                               \
  X(CurveQuarticRamp)                                                                              \
  X(CurveQuarticArray)                                                                             \
  X(CurvePiecewiseArray)                                                                           \
  X(CurvePowerRamp)                                                                                \
  X(CurvePowerArray)                                                                               \
  X(CurvePowerSplitArray)                                                                          \
  X(CurveStairRamp)                                                                                \
  X(CurveStairArray)                                                                               \
  X(CurveSquareRamp)                                                                               \
  X(CurveSquareArray)                                                                              \
  X(CurveSawRamp)                                                                                  \
  X(CurveSawArray)                                                                                 \
  X(CurveTriangleRamp)                                                                             \
  X(CurveTriangleArray)                                                                            \
  X(CurveSineRamp)                                                                                 \
  X(CurveSineArray)                                                                                \
  X(VecRampD)                                                                                      \
  X(VecFracD)                                                                                      \
  X(VecClampD)                                                                                     \
  X(VecAddMulD)                                                                                    \
  X(VecScaleOffsetD)                                                                               \
  X(VecNormalizePairsD)                                                                            \
  X(VecPerpendicularPairsD)                                                                        \
  X(VecCubeD)                                                                                      \
  X(VecPow4D)                                                                                      \
  X(CurveLinearRampD)                                                                              \
  X(CurveLinearArrayD)                                                                             \
  X(CurveQuadraticRampD)                                                                           \
  X(CurveQuadraticArrayD)                                                                          \
  X(CurveSqrtRampD)                                                                                \
  X(CurveSqrtArrayD)                                                                               \
  X(CurveCubicRampD)                                                                               \
  X(CurveCubicArrayD)                                                                              \
  X(CurveQuarticRampD)                                                                             \
  X(CurveQuarticArrayD)                                                                            \
  X(CurvePiecewiseArrayD)                                                                          \
  X(CurvePowerRampD)                                                                               \
  X(CurvePowerArrayD)                                                                              \
  X(CurvePowerSplitArrayD)                                                                         \
  X(CurveStairRampD)                                                                               \
  X(CurveStairArrayD)                                                                              \
  X(CurveSquareRampD)                                                                              \
  X(CurveSquareArrayD)                                                                             \
  X(CurveSawRampD)                                                                                 \
  X(CurveSawArrayD)                                                                                \
  X(CurveTriangleRampD)                                                                            \
  X(CurveTriangleArrayD)                                                                           \
  X(CurveSineRampD)                                                                                \
  X(CurveSineArrayD)                                                                               \
  X(VecResampleCubic)                                                                              \
  X(VecPowGain)                                                                                    \
  X(ScrambleBytes)                                                                                 \
  X(ShaperSelect)                                                                                  \
  X(BiquadProcessD)                                                                                \
  X(BiquadProcessF)                                                                                \
  X(OnePoleProcess)                                                                                \
  X(Iir4Process)                                                                                   \
  X(Iir4FromBiquads)                                                                               \
  X(BiquadPrepare)                                                                                 \
  X(Iir4Prepare)                                                                                   \
  X(BiquadCascadeProcess)                                                                          \
  X(BiquadCascadeProcessIndirect)                                                                  \
  X(VecExpScaleOffset)                                                                             \
  X(VecExpScaleOffsetD)                                                                            \
  X(VecPow4ScaleOffset)                                                                            \
  X(VecSquareScaleOffset)                                                                          \
  X(VecPow4ScaleOffsetD)                                                                           \
  X(VecSquareScaleOffsetD)

// For VecNegate this becomes std::remove_pointer_t<VecNegateFn> VecNegate; and, as the Fn types
// are function pointers, taking the pointer off leaves a plain function declaration. Kept as a
// pointer, the same line would define a variable in each source that includes the header. Every
// name in the list therefore needs a matching Fn type. A kernel defined with other parameters than
// its Fn type becomes a separate overload, and the declared function stays without a definition
// until the linker complains.
#define N_DECLARE_KERNEL_VARIANT(name) std::remove_pointer_t<name##Fn> name;

namespace simd_sse2 {
// Separate namespaces let the builds of one source live in one program: simd_sse2::VecRamp and
// simd_avx2::VecRamp are different functions. The inline loop drivers such as Map1 sit in the same
// namespaces for a stronger reason. The linker keeps one copy of an inline function with a given
// name, so with a shared name the copy compiled for a newer instruction set could end up running
// on a processor without it. VecRampFixed64 isn't in the list, since it has one build, outside
// these namespaces.
N_SIMD_KERNEL_VARIANTS(N_DECLARE_KERNEL_VARIANT)
} // namespace simd_sse2

namespace simd_avx2 {
// Nothing in a declaration checks the processor: calling one of these where AVX2 is absent ends in
// an illegal instruction, so the choice has to be made before the call. Results may also differ
// slightly between builds. VecPowGain takes each power from the C run time in the SSE2 build,
// while here it approximates them in groups of 8, then 4, and leaves the rest to the run time: a
// chunk of 13 elements goes as 8, 4 and 1.
N_SIMD_KERNEL_VARIANTS(N_DECLARE_KERNEL_VARIANT)
} // namespace simd_avx2

namespace simd_avx512 {
// The same name can take another path in this build. VecGatherStrided and VecAddStrided gather
// strides from 8 to 256 sixteen elements at a time here, so stride 8 with count 20 gathers 16
// elements and walks the last 4, while the other builds walk all 20. A test of one build at such
// strides says nothing about the gather. The declaring macro is undefined after this last use, but
// the list macro stays defined, so includers can expand it over the same names.
N_SIMD_KERNEL_VARIANTS(N_DECLARE_KERNEL_VARIANT)
} // namespace simd_avx512

#undef N_DECLARE_KERNEL_VARIANT

// For tests: the approximations of the builds with fused multiply-add over
// count / width groups of `width` lanes (floats: 4 or 8 in the AVX2 build, 8
// or 16 in the AVX-512 build; doubles: 2 or 4, and 2, 4 or 8); routine 0 is
// ln y, 1 is e^y, 2 is y^p.
#define N_DECLARE_APPROX_LANES                                                                     \
  void ApproxLanes(float* dst, const float* src, int32_t count, float p, int32_t width,            \
                   int32_t routine);                                                               \
  void ApproxLanesD(double* dst, const double* src, int32_t count, double p, int32_t width,        \
                    int32_t routine);
namespace simd_avx2 {
// Whole groups are processed and the remainder is left alone: count 10 at width 4 writes 8 results
// and doesn't touch dst[8] and dst[9]. That differs from the kernels, which finish the tail by
// other means, so a test should pass a multiple of width or ignore the rest. p matters to routine
// 2 alone, and a routine other than 0 or 1 is taken as the power. There is no simd_sse2
// counterpart, because the definitions are compiled just where fused multiply-add is available.
N_DECLARE_APPROX_LANES
} // namespace simd_avx2
namespace simd_avx512 {
// Width 8 for floats exists in both builds, as the wide group under AVX2 and the half group here,
// so a test can feed the same input to both and compare. An unlisted width isn't refused:
// ApproxLanes treats any width but the wide one as the half group, and ApproxLanesD falls back to
// 2 lanes, so a mistyped width tests something else without a sign of it. The signatures are
// spelled out in the macro, as these functions have no Fn type.
N_DECLARE_APPROX_LANES
} // namespace simd_avx512
#undef N_DECLARE_APPROX_LANES

// For tests: the vector tanh (routine 0) and arctangent (routine 1) of the
// builds over count / width groups of `width` lanes (4 or 8 in the AVX2
// build; 4, 8 or 16 in the AVX-512 build).
#define N_DECLARE_SHAPER_APPROX_LANES                                                              \
  void ShaperApproxLanes(float* dst, const float* src, int32_t count, int32_t width,               \
                         int32_t routine);
namespace simd_avx2 {
// The routine numbers are separate from those of ApproxLanes: 0 is the tanh here and the logarithm
// there, so the two can't share a table of routines. Neither function takes a parameter besides
// its input, hence no p. The group count is an integer division, so 10 elements at width 8 make
// one group, and a test array should be a multiple of the width.
N_DECLARE_SHAPER_APPROX_LANES
} // namespace simd_avx2
namespace simd_avx512 {
// Expanding one macro in both namespaces keeps the parameter lists equal, so a test can hold
// either build's function in the same pointer type and run one body over both. What differs is the
// range of widths: 16 belongs to this build alone, so a shared test has to choose its widths per
// build.
N_DECLARE_SHAPER_APPROX_LANES
} // namespace simd_avx512
#undef N_DECLARE_SHAPER_APPROX_LANES

// For tests: the oscillator windows' vector cosine over count / width groups
// of `width` lanes (4 or 8 in the AVX2 build; 4, 8 or 16 in the AVX-512 build).
namespace simd_avx2 {
// There is a single approximation to reach here, so no routine argument is needed, and width alone
// selects the code under test. Both declarations are written out by hand instead of through a
// macro.
void OscCosineLanes(float* dst, const float* src, int32_t count, int32_t width);
} // namespace simd_avx2
namespace simd_avx512 {
// Must keep the same parameters as the AVX2 declaration above if one test is to drive both; since
// no macro ties the two together, a change to one has to be repeated in the other.
void OscCosineLanes(float* dst, const float* src, int32_t count, int32_t width);
} // namespace simd_avx512
