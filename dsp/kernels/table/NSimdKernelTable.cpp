#include "dsp/kernels/table/NSimdKernelTable.h"

#include <cstddef>
#include <cstring>

#include "dsp/kernels/table/NFixedPointRamp.h"
#include "dsp/kernels/table/NKernelVariants.h"
#include "text/format/NInstructionSet.h"

namespace {

template <typename Fn>
struct NKernelBinding;

template <typename R, typename... Args>
struct NKernelBinding<R (*)(Args...)> {
  using Fn = R (*)(Args...);

  // Picks the variant for this machine and stores it with one pointer-sized
  // write; racing callers store the same pointer.
  template <NKernelSlot<Fn> NSimdKernelTable::*Slot, Fn Sse2, Fn Avx2, Fn Avx512>
  static Fn Bind() {
    const Fn variants[] = {Sse2, Avx2, Avx512};
    const Fn chosen = variants[static_cast<int>(KernelIsaForLevel(GetInstructionSetLevel()))];
    (gSimdKernels.*Slot).Set(chosen);
    return chosen;
  }

  // The slot's first occupant: binds the slot, then forwards the call.
  template <NKernelSlot<Fn> NSimdKernelTable::*Slot, Fn Sse2, Fn Avx2, Fn Avx512>
  static R Resolve(Args... args) {
    return Bind<Slot, Sse2, Avx2, Avx512>()(args...);
  }
};

// Every slot in order: BUILT(slot, SSE2 variant, AVX2 variant, AVX-512
// variant), with shared variants named where a slot borrows one: slot 90 takes slot
// 50's wide variants, slot 151 has one variant for every level, slot 154's
// SSE2 variant also serves level 9. A kernel is added by giving it a signature
// (NSimdKernelSignatures.h), its member an NKernelSlot of it (the header), its
// name a line in N_SIMD_KERNEL_VARIANTS (NKernelVariants.h), and its slot a
// BUILT line here.
// Slot 161's AVX2 variant serves level 9 as well.
#define N_SIMD_KERNEL_SLOTS(BUILT)                                                                 \
  BUILT(OscWavetableRead, simd_sse2::OscWavetableRead, simd_avx2::OscWavetableRead,                \
        simd_avx512::OscWavetableRead)                                                             \
  BUILT(OscWavetableReadD, simd_sse2::OscWavetableReadD, simd_avx2::OscWavetableReadD,             \
        simd_avx512::OscWavetableReadD)                                                            \
  BUILT(OscWavetableReadCubic, simd_sse2::OscWavetableReadCubic, simd_avx2::OscWavetableReadCubic, \
        simd_avx512::OscWavetableReadCubic)                                                        \
  BUILT(OscPhaseRamp, simd_sse2::OscPhaseRamp, simd_avx2::OscPhaseRamp, simd_avx512::OscPhaseRamp) \
  BUILT(OscWavetablePhase, simd_sse2::OscWavetablePhase, simd_avx2::OscWavetablePhase,             \
        simd_avx512::OscWavetablePhase)                                                            \
  BUILT(OscWavetableClampedRampD, simd_sse2::OscWavetableClampedRampD,                             \
        simd_avx2::OscWavetableClampedRampD, simd_avx512::OscWavetableClampedRampD)                \
  BUILT(OscWavetablePhaseCubic, simd_sse2::OscWavetablePhaseCubic,                                 \
        simd_avx2::OscWavetablePhaseCubic, simd_avx512::OscWavetablePhaseCubic)                    \
  BUILT(OscWavetablePhaseD, simd_sse2::OscWavetablePhaseD, simd_avx2::OscWavetablePhaseD,          \
        simd_avx512::OscWavetablePhaseD)                                                           \
  BUILT(OscMode01, simd_sse2::OscMode01, simd_avx2::OscMode01, simd_avx512::OscMode01)             \
  BUILT(OscMode02, simd_sse2::OscMode02, simd_avx2::OscMode02, simd_avx512::OscMode02)             \
  BUILT(OscMode03, simd_sse2::OscMode03, simd_avx2::OscMode03, simd_avx512::OscMode03)             \
  BUILT(OscMode04, simd_sse2::OscMode04, simd_avx2::OscMode04, simd_avx512::OscMode04)             \
  BUILT(OscMode05, simd_sse2::OscMode05, simd_avx2::OscMode05, simd_avx512::OscMode05)             \
  BUILT(OscMode06, simd_sse2::OscMode06, simd_avx2::OscMode06, simd_avx512::OscMode06)             \
  BUILT(OscMode07, simd_sse2::OscMode07, simd_avx2::OscMode07, simd_avx512::OscMode07)             \
  BUILT(OscMode08, simd_sse2::OscMode08, simd_avx2::OscMode08, simd_avx512::OscMode08)             \
  BUILT(OscMode09, simd_sse2::OscMode09, simd_avx2::OscMode09, simd_avx512::OscMode09)             \
  BUILT(OscMode10, simd_sse2::OscMode10, simd_avx2::OscMode10, simd_avx512::OscMode10)             \
  BUILT(OscMode11, simd_sse2::OscMode11, simd_avx2::OscMode11, simd_avx512::OscMode11)             \
  BUILT(OscMode12, simd_sse2::OscMode12, simd_avx2::OscMode12, simd_avx512::OscMode12)             \
  BUILT(OscMode13, simd_sse2::OscMode13, simd_avx2::OscMode13, simd_avx512::OscMode13)             \
  BUILT(OscMode14, simd_sse2::OscMode14, simd_avx2::OscMode14, simd_avx512::OscMode14)             \
  BUILT(OscMode15, simd_sse2::OscMode15, simd_avx2::OscMode15, simd_avx512::OscMode15)             \
  BUILT(OscMode16, simd_sse2::OscMode16, simd_avx2::OscMode16, simd_avx512::OscMode16)             \
  BUILT(OscMode17, simd_sse2::OscMode17, simd_avx2::OscMode17, simd_avx512::OscMode17)             \
  BUILT(OscMode18, simd_sse2::OscMode18, simd_avx2::OscMode18, simd_avx512::OscMode18)             \
  BUILT(OscMode19, simd_sse2::OscMode19, simd_avx2::OscMode19, simd_avx512::OscMode19)             \
  BUILT(OscMode20, simd_sse2::OscMode20, simd_avx2::OscMode20, simd_avx512::OscMode20)             \
  BUILT(OscMode21, simd_sse2::OscMode21, simd_avx2::OscMode21, simd_avx512::OscMode21)             \
  BUILT(OscMode22, simd_sse2::OscMode22, simd_avx2::OscMode22, simd_avx512::OscMode22)             \
  BUILT(OscMode23, simd_sse2::OscMode23, simd_avx2::OscMode23, simd_avx512::OscMode23)             \
  BUILT(OscMode24, simd_sse2::OscMode24, simd_avx2::OscMode24, simd_avx512::OscMode24)             \
  BUILT(OscMode25, simd_sse2::OscMode25, simd_avx2::OscMode25, simd_avx512::OscMode25)             \
  BUILT(OscMode26, simd_sse2::OscMode26, simd_avx2::OscMode26, simd_avx512::OscMode26)             \
  BUILT(OscMode27, simd_sse2::OscMode27, simd_avx2::OscMode27, simd_avx512::OscMode27)             \
  BUILT(OscMode28, simd_sse2::OscMode28, simd_avx2::OscMode28, simd_avx512::OscMode28)             \
  BUILT(OscMode29, simd_sse2::OscMode29, simd_avx2::OscMode29, simd_avx512::OscMode29)             \
  BUILT(VecFindAbsAbove, simd_sse2::VecFindAbsAbove, simd_avx2::VecFindAbsAbove,                   \
        simd_avx512::VecFindAbsAbove)                                                              \
  BUILT(VecNegate, simd_sse2::VecNegate, simd_avx2::VecNegate, simd_avx512::VecNegate)             \
  BUILT(VecAbsWithSign, simd_sse2::VecAbsWithSign, simd_avx2::VecAbsWithSign,                      \
        simd_avx512::VecAbsWithSign)                                                               \
  BUILT(VecApplySign, simd_sse2::VecApplySign, simd_avx2::VecApplySign, simd_avx512::VecApplySign) \
  BUILT(VecRamp, simd_sse2::VecRamp, simd_avx2::VecRamp, simd_avx512::VecRamp)                     \
  BUILT(VecRampClamped, simd_sse2::VecRampClamped, simd_avx2::VecRampClamped,                      \
        simd_avx512::VecRampClamped)                                                               \
  BUILT(VecFrac, simd_sse2::VecFrac, simd_avx2::VecFrac, simd_avx512::VecFrac)                     \
  BUILT(VecSubFrom, simd_sse2::VecSubFrom, simd_avx2::VecSubFrom, simd_avx512::VecSubFrom)         \
  BUILT(VecClamp, simd_sse2::VecClamp, simd_avx2::VecClamp, simd_avx512::VecClamp)                 \
  BUILT(VecDeinterleave2, simd_sse2::VecDeinterleave2, simd_avx2::VecDeinterleave2,                \
        simd_avx512::VecDeinterleave2)                                                             \
  BUILT(VecGatherStrided, simd_sse2::VecGatherStrided, simd_avx2::VecGatherStrided,                \
        simd_avx512::VecGatherStrided)                                                             \
  BUILT(VecAddStrided, simd_sse2::VecAddStrided, simd_avx2::VecAddStrided,                         \
        simd_avx512::VecAddStrided)                                                                \
  BUILT(VecMulRamp, simd_sse2::VecMulRamp, simd_avx2::VecMulRamp, simd_avx512::VecMulRamp)         \
  BUILT(VecMulAdd, simd_sse2::VecMulAdd, simd_avx2::VecMulAdd, simd_avx512::VecMulAdd)             \
  BUILT(VecMulAddRamp, simd_sse2::VecMulAddRamp, simd_avx2::VecMulAddRamp,                         \
        simd_avx512::VecMulAddRamp)                                                                \
  BUILT(VecAddMul, simd_sse2::VecAddMul, simd_avx2::VecAddMul, simd_avx512::VecAddMul)             \
  BUILT(VecAddMulClamp, simd_sse2::VecAddMulClamp, simd_avx2::VecAddMulClamp,                      \
        simd_avx512::VecAddMulClamp)                                                               \
  BUILT(VecScaleOffset, simd_sse2::VecScaleOffset, simd_avx2::VecScaleOffset,                      \
        simd_avx512::VecScaleOffset)                                                               \
  BUILT(VecScaleTo2, simd_sse2::VecScaleTo2, simd_avx2::VecScaleTo2, simd_avx512::VecScaleTo2)     \
  BUILT(VecScaleAddTo2, simd_sse2::VecScaleAddTo2, simd_avx2::VecScaleAddTo2,                      \
        simd_avx512::VecScaleAddTo2)                                                               \
  BUILT(VecMulTo2, simd_sse2::VecMulTo2, simd_avx2::VecMulTo2, simd_avx512::VecMulTo2)             \
  BUILT(VecMulAddTo2, simd_sse2::VecMulAddTo2, simd_avx2::VecMulAddTo2, simd_avx512::VecMulAddTo2) \
  BUILT(VecMulMulScalar, simd_sse2::VecMulMulScalar, simd_avx2::VecMulMulScalar,                   \
        simd_avx512::VecMulMulScalar)                                                              \
  BUILT(VecMulMulAddScalar, simd_sse2::VecMulMulAddScalar, simd_avx2::VecMulMulAddScalar,          \
        simd_avx512::VecMulMulAddScalar)                                                           \
  BUILT(VecLinComb, simd_sse2::VecLinComb, simd_avx2::VecLinComb, simd_avx512::VecLinComb)         \
  BUILT(VecLinCombInPlace, simd_sse2::VecLinCombInPlace, simd_avx2::VecLinCombInPlace,             \
        simd_avx512::VecLinCombInPlace)                                                            \
  BUILT(VecWeightedSum, simd_sse2::VecWeightedSum, simd_avx2::VecWeightedSum,                      \
        simd_avx512::VecWeightedSum)                                                               \
  BUILT(VecLinCombRamp, simd_sse2::VecLinCombRamp, simd_avx2::VecLinCombRamp,                      \
        simd_avx512::VecLinCombRamp)                                                               \
  BUILT(VecLerp, simd_sse2::VecLerp, simd_avx2::VecLerp, simd_avx512::VecLerp)                     \
  BUILT(VecComplexMulConj, simd_sse2::VecComplexMulConj, simd_avx2::VecComplexMulConj,             \
        simd_avx512::VecComplexMulConj)                                                            \
  BUILT(VecCube, simd_sse2::VecCube, simd_avx2::VecCube, simd_avx512::VecCube)                     \
  BUILT(VecPow4, simd_sse2::VecPow4, simd_avx2::VecPow4, simd_avx512::VecPow4)                     \
  BUILT(VecPowerSum2, simd_sse2::VecPowerSum2, simd_avx2::VecPowerSum2, simd_avx512::VecPowerSum2) \
  BUILT(VecPowerSumScaled, simd_sse2::VecPowerSumScaled, simd_avx2::VecPowerSumScaled,             \
        simd_avx512::VecPowerSumScaled)                                                            \
  BUILT(VecAdd, simd_sse2::VecAdd, simd_avx2::VecAdd, simd_avx512::VecAdd)                         \
  BUILT(VecAddToDouble, simd_sse2::VecAddToDouble, simd_avx2::VecAddToDouble,                      \
        simd_avx512::VecAddToDouble)                                                               \
  BUILT(VecMidSideHalf, simd_sse2::VecMidSideHalf, simd_avx2::VecMidSideHalf,                      \
        simd_avx512::VecMidSideHalf)                                                               \
  BUILT(VecMidSide, simd_sse2::VecMidSide, simd_avx2::VecMidSide, simd_avx512::VecMidSide)         \
  BUILT(VecStereoPanorama, simd_sse2::VecStereoPanorama, simd_avx2::VecStereoPanorama,             \
        simd_avx512::VecStereoPanorama)                                                            \
  BUILT(VecStereoPanoramaRamp, simd_sse2::VecStereoPanoramaRamp, simd_avx2::VecStereoPanoramaRamp, \
        simd_avx512::VecStereoPanoramaRamp)                                                        \
  BUILT(VecStereoPanoramaLaw, simd_sse2::VecStereoPanoramaLaw, simd_avx2::VecStereoPanoramaLaw,    \
        simd_avx512::VecStereoPanoramaLaw)                                                         \
  BUILT(VecStereoPanoramaLawRamp, simd_sse2::VecStereoPanoramaLawRamp,                             \
        simd_avx2::VecStereoPanoramaLawRamp, simd_avx512::VecStereoPanoramaLawRamp)                \
  BUILT(VecStereoCrossPanorama, simd_sse2::VecStereoCrossPanorama,                                 \
        simd_avx2::VecStereoCrossPanorama, simd_avx512::VecStereoCrossPanorama)                    \
  BUILT(VecStereoCross, simd_sse2::VecStereoCross, simd_avx2::VecStereoCross,                      \
        simd_avx512::VecStereoCross)                                                               \
  BUILT(VecStereoCrossRamp, simd_sse2::VecStereoCrossRamp, simd_avx2::VecStereoCrossRamp,          \
        simd_avx512::VecStereoCrossRamp)                                                           \
  BUILT(VecSwap, simd_sse2::VecSwap, simd_avx2::VecSwap, simd_avx512::VecSwap)                     \
  BUILT(VecMovingAverage, simd_sse2::VecMovingAverage, simd_avx2::VecMovingAverage,                \
        simd_avx512::VecMovingAverage)                                                             \
  BUILT(VecMulExpRamp, simd_sse2::VecMulExpRamp, simd_avx2::VecMulExpRamp,                         \
        simd_avx512::VecMulExpRamp)                                                                \
  BUILT(VecMergeAddConst, simd_sse2::VecMergeAddConst, simd_avx2::VecMergeAddConst,                \
        simd_avx512::VecMergeAddConst)                                                             \
  BUILT(VecMergeSubConst, simd_sse2::VecMergeSubConst, simd_avx2::VecMergeSubConst,                \
        simd_avx512::VecMergeSubConst)                                                             \
  BUILT(VecMergeMaxConst, simd_sse2::VecMergeMaxConst, simd_avx2::VecMergeMaxConst,                \
        simd_avx512::VecMergeMaxConst)                                                             \
  BUILT(VecMergeMinConst, simd_sse2::VecMergeMinConst, simd_avx2::VecMergeMinConst,                \
        simd_avx512::VecMergeMinConst)                                                             \
  BUILT(VecMergeMul, simd_sse2::VecMergeMul, simd_avx2::VecMergeMul, simd_avx512::VecMergeMul)     \
  BUILT(VecMergeAdd, simd_sse2::VecMergeAdd, simd_avx2::VecMulAdd, simd_avx512::VecMulAdd)         \
  BUILT(VecMergeSub, simd_sse2::VecMergeSub, simd_avx2::VecMergeSub, simd_avx512::VecMergeSub)     \
  BUILT(VecMergeMax, simd_sse2::VecMergeMax, simd_avx2::VecMergeMax, simd_avx512::VecMergeMax)     \
  BUILT(VecMergeMin, simd_sse2::VecMergeMin, simd_avx2::VecMergeMin, simd_avx512::VecMergeMin)     \
  BUILT(CurveLinearRamp, simd_sse2::CurveLinearRamp, simd_avx2::CurveLinearRamp,                   \
        simd_avx512::CurveLinearRamp)                                                              \
  BUILT(CurveLinearArray, simd_sse2::CurveLinearArray, simd_avx2::CurveLinearArray,                \
        simd_avx2::CurveLinearArray)                                                               \
  BUILT(CurveQuadraticRamp, simd_sse2::CurveQuadraticRamp, simd_avx2::CurveQuadraticRamp,          \
        simd_avx512::CurveQuadraticRamp)                                                           \
  BUILT(CurveQuadraticArray, simd_sse2::CurveQuadraticArray, simd_avx2::CurveQuadraticArray,       \
        simd_avx512::CurveQuadraticArray)                                                          \
  BUILT(CurveSqrtRamp, simd_sse2::CurveSqrtRamp, simd_avx2::CurveSqrtRamp,                         \
        simd_avx512::CurveSqrtRamp)                                                                \
  BUILT(CurveSqrtArray, simd_sse2::CurveSqrtArray, simd_avx2::CurveSqrtArray,                      \
        simd_avx512::CurveSqrtArray)                                                               \
  BUILT(CurveCubicRamp, simd_sse2::CurveCubicRamp, simd_avx2::CurveCubicRamp,                      \
        simd_avx512::CurveCubicRamp)                                                               \
  BUILT(CurveCubicArray, simd_sse2::CurveCubicArray, simd_avx2::CurveCubicArray,                   \
        simd_avx512::CurveCubicArray)                                                              \
  BUILT(CurveQuarticRamp, simd_sse2::CurveQuarticRamp, simd_avx2::CurveQuarticRamp,                \
        simd_avx512::CurveQuarticRamp)                                                             \
  BUILT(CurveQuarticArray, simd_sse2::CurveQuarticArray, simd_avx2::CurveQuarticArray,             \
        simd_avx512::CurveQuarticArray)                                                            \
  BUILT(CurvePiecewiseArray, simd_sse2::CurvePiecewiseArray, simd_avx2::CurvePiecewiseArray,       \
        simd_avx512::CurvePiecewiseArray)                                                          \
  BUILT(CurvePowerRamp, simd_sse2::CurvePowerRamp, simd_avx2::CurvePowerRamp,                      \
        simd_avx512::CurvePowerRamp)                                                               \
  BUILT(CurvePowerArray, simd_sse2::CurvePowerArray, simd_avx2::CurvePowerArray,                   \
        simd_avx512::CurvePowerArray)                                                              \
  BUILT(CurvePowerSplitArray, simd_sse2::CurvePowerSplitArray, simd_avx2::CurvePowerSplitArray,    \
        simd_avx512::CurvePowerSplitArray)                                                         \
  BUILT(CurveStairRamp, simd_sse2::CurveStairRamp, simd_avx2::CurveStairRamp,                      \
        simd_avx512::CurveStairRamp)                                                               \
  BUILT(CurveStairArray, simd_sse2::CurveStairArray, simd_avx2::CurveStairArray,                   \
        simd_avx512::CurveStairArray)                                                              \
  BUILT(CurveSquareRamp, simd_sse2::CurveSquareRamp, simd_avx2::CurveSquareRamp,                   \
        simd_avx512::CurveSquareRamp)                                                              \
  BUILT(CurveSquareArray, simd_sse2::CurveSquareArray, simd_avx2::CurveSquareArray,                \
        simd_avx512::CurveSquareArray)                                                             \
  BUILT(CurveSawRamp, simd_sse2::CurveSawRamp, simd_avx2::CurveSawRamp, simd_avx512::CurveSawRamp) \
  BUILT(CurveSawArray, simd_sse2::CurveSawArray, simd_avx2::CurveSawArray,                         \
        simd_avx512::CurveSawArray)                                                                \
  BUILT(CurveTriangleRamp, simd_sse2::CurveTriangleRamp, simd_avx2::CurveTriangleRamp,             \
        simd_avx512::CurveTriangleRamp)                                                            \
  BUILT(CurveTriangleArray, simd_sse2::CurveTriangleArray, simd_avx2::CurveTriangleArray,          \
        simd_avx512::CurveTriangleArray)                                                           \
  BUILT(CurveSineRamp, simd_sse2::CurveSineRamp, simd_avx2::CurveSineRamp,                         \
        simd_avx512::CurveSineRamp)                                                                \
  BUILT(CurveSineArray, simd_sse2::CurveSineArray, simd_avx2::CurveSineArray,                      \
        simd_avx512::CurveSineArray)                                                               \
  BUILT(VecRampD, simd_sse2::VecRampD, simd_avx2::VecRampD, simd_avx512::VecRampD)                 \
  BUILT(VecFracD, simd_sse2::VecFracD, simd_avx2::VecFracD, simd_avx512::VecFracD)                 \
  BUILT(VecClampD, simd_sse2::VecClampD, simd_avx2::VecClampD, simd_avx512::VecClampD)             \
  BUILT(VecAddMulD, simd_sse2::VecAddMulD, simd_avx2::VecAddMulD, simd_avx512::VecAddMulD)         \
  BUILT(VecScaleOffsetD, simd_sse2::VecScaleOffsetD, simd_avx2::VecScaleOffsetD,                   \
        simd_avx512::VecScaleOffsetD)                                                              \
  BUILT(VecNormalizePairsD, simd_sse2::VecNormalizePairsD, simd_avx2::VecNormalizePairsD,          \
        simd_avx512::VecNormalizePairsD)                                                           \
  BUILT(VecPerpendicularPairsD, simd_sse2::VecPerpendicularPairsD,                                 \
        simd_avx2::VecPerpendicularPairsD, simd_avx512::VecPerpendicularPairsD)                    \
  BUILT(VecCubeD, simd_sse2::VecCubeD, simd_avx2::VecCubeD, simd_avx512::VecCubeD)                 \
  BUILT(VecPow4D, simd_sse2::VecPow4D, simd_avx2::VecPow4D, simd_avx512::VecPow4D)                 \
  BUILT(CurveLinearRampD, simd_sse2::CurveLinearRampD, simd_avx2::CurveLinearRampD,                \
        simd_avx512::CurveLinearRampD)                                                             \
  BUILT(CurveLinearArrayD, simd_sse2::CurveLinearArrayD, simd_avx2::CurveLinearArrayD,             \
        simd_avx2::CurveLinearArrayD)                                                              \
  BUILT(CurveQuadraticRampD, simd_sse2::CurveQuadraticRampD, simd_avx2::CurveQuadraticRampD,       \
        simd_avx512::CurveQuadraticRampD)                                                          \
  BUILT(CurveQuadraticArrayD, simd_sse2::CurveQuadraticArrayD, simd_avx2::CurveQuadraticArrayD,    \
        simd_avx512::CurveQuadraticArrayD)                                                         \
  BUILT(CurveSqrtRampD, simd_sse2::CurveSqrtRampD, simd_avx2::CurveSqrtRampD,                      \
        simd_avx512::CurveSqrtRampD)                                                               \
  BUILT(CurveSqrtArrayD, simd_sse2::CurveSqrtArrayD, simd_avx2::CurveSqrtArrayD,                   \
        simd_avx512::CurveSqrtArrayD)                                                              \
  BUILT(CurveCubicRampD, simd_sse2::CurveCubicRampD, simd_avx2::CurveCubicRampD,                   \
        simd_avx512::CurveCubicRampD)                                                              \
  BUILT(CurveCubicArrayD, simd_sse2::CurveCubicArrayD, simd_avx2::CurveCubicArrayD,                \
        simd_avx512::CurveCubicArrayD)                                                             \
  BUILT(CurveQuarticRampD, simd_sse2::CurveQuarticRampD, simd_avx2::CurveQuarticRampD,             \
        simd_avx512::CurveQuarticRampD)                                                            \
  BUILT(CurveQuarticArrayD, simd_sse2::CurveQuarticArrayD, simd_avx2::CurveQuarticArrayD,          \
        simd_avx512::CurveQuarticArrayD)                                                           \
  BUILT(CurvePiecewiseArrayD, simd_sse2::CurvePiecewiseArrayD, simd_avx2::CurvePiecewiseArrayD,    \
        simd_avx512::CurvePiecewiseArrayD)                                                         \
  BUILT(CurvePowerRampD, simd_sse2::CurvePowerRampD, simd_avx2::CurvePowerRampD,                   \
        simd_avx512::CurvePowerRampD)                                                              \
  BUILT(CurvePowerArrayD, simd_sse2::CurvePowerArrayD, simd_avx2::CurvePowerArrayD,                \
        simd_avx512::CurvePowerArrayD)                                                             \
  BUILT(CurvePowerSplitArrayD, simd_sse2::CurvePowerSplitArrayD, simd_avx2::CurvePowerSplitArrayD, \
        simd_avx512::CurvePowerSplitArrayD)                                                        \
  BUILT(CurveStairRampD, simd_sse2::CurveStairRampD, simd_avx2::CurveStairRampD,                   \
        simd_avx512::CurveStairRampD)                                                              \
  BUILT(CurveStairArrayD, simd_sse2::CurveStairArrayD, simd_avx2::CurveStairArrayD,                \
        simd_avx512::CurveStairArrayD)                                                             \
  BUILT(CurveSquareRampD, simd_sse2::CurveSquareRampD, simd_avx2::CurveSquareRampD,                \
        simd_avx512::CurveSquareRampD)                                                             \
  BUILT(CurveSquareArrayD, simd_sse2::CurveSquareArrayD, simd_avx2::CurveSquareArrayD,             \
        simd_avx512::CurveSquareArrayD)                                                            \
  BUILT(CurveSawRampD, simd_sse2::CurveSawRampD, simd_avx2::CurveSawRampD,                         \
        simd_avx512::CurveSawRampD)                                                                \
  BUILT(CurveSawArrayD, simd_sse2::CurveSawArrayD, simd_avx2::CurveSawArrayD,                      \
        simd_avx512::CurveSawArrayD)                                                               \
  BUILT(CurveTriangleRampD, simd_sse2::CurveTriangleRampD, simd_avx2::CurveTriangleRampD,          \
        simd_avx512::CurveTriangleRampD)                                                           \
  BUILT(CurveTriangleArrayD, simd_sse2::CurveTriangleArrayD, simd_avx2::CurveTriangleArrayD,       \
        simd_avx512::CurveTriangleArrayD)                                                          \
  BUILT(CurveSineRampD, simd_sse2::CurveSineRampD, simd_avx2::CurveSineRampD,                      \
        simd_avx512::CurveSineRampD)                                                               \
  BUILT(CurveSineArrayD, simd_sse2::CurveSineArrayD, simd_avx2::CurveSineArrayD,                   \
        simd_avx512::CurveSineArrayD)                                                              \
  BUILT(VecRampFixed64, ::VecRampFixed64, ::VecRampFixed64, ::VecRampFixed64)                      \
  BUILT(VecResampleCubic, simd_sse2::VecResampleCubic, simd_avx2::VecResampleCubic,                \
        simd_avx512::VecResampleCubic)                                                             \
  BUILT(VecPowGain, simd_sse2::VecPowGain, simd_avx2::VecPowGain, simd_avx512::VecPowGain)         \
  BUILT(ScrambleBytes, simd_sse2::ScrambleBytes, simd_avx2::ScrambleBytes,                         \
        simd_sse2::ScrambleBytes)                                                                  \
  BUILT(ShaperSelect, simd_sse2::ShaperSelect, simd_avx2::ShaperSelect, simd_avx512::ShaperSelect) \
  BUILT(BiquadProcessD, simd_sse2::BiquadProcessD, simd_avx2::BiquadProcessD,                      \
        simd_avx512::BiquadProcessD)                                                               \
  BUILT(BiquadProcessF, simd_sse2::BiquadProcessF, simd_avx2::BiquadProcessF,                      \
        simd_avx512::BiquadProcessF)                                                               \
  BUILT(OnePoleProcess, simd_sse2::OnePoleProcess, simd_avx2::OnePoleProcess,                      \
        simd_avx512::OnePoleProcess)                                                               \
  BUILT(Iir4Process, simd_sse2::Iir4Process, simd_avx2::Iir4Process, simd_avx512::Iir4Process)     \
  BUILT(Iir4FromBiquads, simd_sse2::Iir4FromBiquads, simd_avx2::Iir4FromBiquads,                   \
        simd_avx512::Iir4FromBiquads)                                                              \
  BUILT(BiquadPrepare, simd_sse2::BiquadPrepare, simd_avx2::BiquadPrepare,                         \
        simd_avx2::BiquadPrepare)                                                                  \
  BUILT(Iir4Prepare, simd_sse2::Iir4Prepare, simd_avx2::Iir4Prepare, simd_avx512::Iir4Prepare)     \
  BUILT(BiquadCascadeProcess, simd_sse2::BiquadCascadeProcess, simd_avx2::BiquadCascadeProcess,    \
        simd_avx512::BiquadCascadeProcess)                                                         \
  BUILT(BiquadCascadeProcessIndirect, simd_sse2::BiquadCascadeProcessIndirect,                     \
        simd_avx2::BiquadCascadeProcessIndirect, simd_avx512::BiquadCascadeProcessIndirect)        \
  BUILT(VecExpScaleOffset, simd_sse2::VecExpScaleOffset, simd_avx2::VecExpScaleOffset,             \
        simd_avx512::VecExpScaleOffset)                                                            \
  BUILT(VecExpScaleOffsetD, simd_sse2::VecExpScaleOffsetD, simd_avx2::VecExpScaleOffsetD,          \
        simd_avx512::VecExpScaleOffsetD)                                                           \
  BUILT(VecPow4ScaleOffset, simd_sse2::VecPow4ScaleOffset, simd_avx2::VecPow4ScaleOffset,          \
        simd_avx512::VecPow4ScaleOffset)                                                           \
  BUILT(VecSquareScaleOffset, simd_sse2::VecSquareScaleOffset, simd_avx2::VecSquareScaleOffset,    \
        simd_avx512::VecSquareScaleOffset)                                                         \
  BUILT(VecPow4ScaleOffsetD, simd_sse2::VecPow4ScaleOffsetD, simd_avx2::VecPow4ScaleOffsetD,       \
        simd_avx512::VecPow4ScaleOffsetD)                                                          \
  BUILT(VecSquareScaleOffsetD, simd_sse2::VecSquareScaleOffsetD, simd_avx2::VecSquareScaleOffsetD, \
        simd_avx512::VecSquareScaleOffsetD)

} // namespace

#define N_INITIAL_SLOT(name, sse2, avx2, avx512)                                                   \
  .name = NKernelSlot<name##Fn>{                                                                   \
      &NKernelBinding<name##Fn>::Resolve<&NSimdKernelTable::name, sse2, avx2, avx512>},

constinit NSimdKernelTable gSimdKernels = {N_SIMD_KERNEL_SLOTS(N_INITIAL_SLOT)};

#undef N_INITIAL_SLOT

static_assert(offsetof(NSimdKernelTable, OscWavetableRead) == 0 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, OscWavetableReadD) == 1 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, OscWavetableReadCubic) == 2 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, OscPhaseRamp) == 3 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, OscWavetablePhase) == 4 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, OscWavetableClampedRampD) == 5 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, OscWavetablePhaseCubic) == 6 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, OscWavetablePhaseD) == 7 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, OscMode01) == 8 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, OscMode02) == 9 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, OscMode03) == 10 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, OscMode04) == 11 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, OscMode05) == 12 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, OscMode06) == 13 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, OscMode07) == 14 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, OscMode08) == 15 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, OscMode09) == 16 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, OscMode10) == 17 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, OscMode11) == 18 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, OscMode12) == 19 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, OscMode13) == 20 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, OscMode14) == 21 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, OscMode15) == 22 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, OscMode16) == 23 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, OscMode17) == 24 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, OscMode18) == 25 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, OscMode19) == 26 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, OscMode20) == 27 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, OscMode21) == 28 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, OscMode22) == 29 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, OscMode23) == 30 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, OscMode24) == 31 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, OscMode25) == 32 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, OscMode26) == 33 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, OscMode27) == 34 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, OscMode28) == 35 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, OscMode29) == 36 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecFindAbsAbove) == 37 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecNegate) == 38 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecAbsWithSign) == 39 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecApplySign) == 40 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecRamp) == 41 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecRampClamped) == 42 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecFrac) == 43 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecSubFrom) == 44 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecClamp) == 45 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecDeinterleave2) == 46 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecGatherStrided) == 47 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecAddStrided) == 48 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecMulRamp) == 49 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecMulAdd) == 50 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecMulAddRamp) == 51 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecAddMul) == 52 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecAddMulClamp) == 53 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecScaleOffset) == 54 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecScaleTo2) == 55 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecScaleAddTo2) == 56 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecMulTo2) == 57 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecMulAddTo2) == 58 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecMulMulScalar) == 59 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecMulMulAddScalar) == 60 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecLinComb) == 61 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecLinCombInPlace) == 62 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecWeightedSum) == 63 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecLinCombRamp) == 64 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecLerp) == 65 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecComplexMulConj) == 66 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecCube) == 67 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecPow4) == 68 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecPowerSum2) == 69 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecPowerSumScaled) == 70 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecAdd) == 71 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecAddToDouble) == 72 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecMidSideHalf) == 73 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecMidSide) == 74 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecStereoPanorama) == 75 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecStereoPanoramaRamp) == 76 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecStereoPanoramaLaw) == 77 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecStereoPanoramaLawRamp) == 78 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecStereoCrossPanorama) == 79 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecStereoCross) == 80 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecStereoCrossRamp) == 81 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecSwap) == 82 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecMovingAverage) == 83 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecMulExpRamp) == 84 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecMergeAddConst) == 85 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecMergeSubConst) == 86 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecMergeMaxConst) == 87 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecMergeMinConst) == 88 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecMergeMul) == 89 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecMergeAdd) == 90 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecMergeSub) == 91 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecMergeMax) == 92 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecMergeMin) == 93 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, CurveLinearRamp) == 94 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, CurveLinearArray) == 95 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, CurveQuadraticRamp) == 96 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, CurveQuadraticArray) == 97 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, CurveSqrtRamp) == 98 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, CurveSqrtArray) == 99 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, CurveCubicRamp) == 100 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, CurveCubicArray) == 101 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, CurveQuarticRamp) == 102 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, CurveQuarticArray) == 103 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, CurvePiecewiseArray) == 104 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, CurvePowerRamp) == 105 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, CurvePowerArray) == 106 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, CurvePowerSplitArray) == 107 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, CurveStairRamp) == 108 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, CurveStairArray) == 109 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, CurveSquareRamp) == 110 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, CurveSquareArray) == 111 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, CurveSawRamp) == 112 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, CurveSawArray) == 113 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, CurveTriangleRamp) == 114 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, CurveTriangleArray) == 115 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, CurveSineRamp) == 116 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, CurveSineArray) == 117 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecRampD) == 118 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecFracD) == 119 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecClampD) == 120 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecAddMulD) == 121 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecScaleOffsetD) == 122 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecNormalizePairsD) == 123 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecPerpendicularPairsD) == 124 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecCubeD) == 125 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecPow4D) == 126 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, CurveLinearRampD) == 127 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, CurveLinearArrayD) == 128 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, CurveQuadraticRampD) == 129 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, CurveQuadraticArrayD) == 130 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, CurveSqrtRampD) == 131 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, CurveSqrtArrayD) == 132 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, CurveCubicRampD) == 133 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, CurveCubicArrayD) == 134 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, CurveQuarticRampD) == 135 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, CurveQuarticArrayD) == 136 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, CurvePiecewiseArrayD) == 137 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, CurvePowerRampD) == 138 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, CurvePowerArrayD) == 139 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, CurvePowerSplitArrayD) == 140 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, CurveStairRampD) == 141 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, CurveStairArrayD) == 142 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, CurveSquareRampD) == 143 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, CurveSquareArrayD) == 144 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, CurveSawRampD) == 145 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, CurveSawArrayD) == 146 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, CurveTriangleRampD) == 147 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, CurveTriangleArrayD) == 148 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, CurveSineRampD) == 149 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, CurveSineArrayD) == 150 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecRampFixed64) == 151 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecResampleCubic) == 152 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecPowGain) == 153 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, ScrambleBytes) == 154 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, ShaperSelect) == 155 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, BiquadProcessD) == 156 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, BiquadProcessF) == 157 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, OnePoleProcess) == 158 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, Iir4Process) == 159 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, Iir4FromBiquads) == 160 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, BiquadPrepare) == 161 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, Iir4Prepare) == 162 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, BiquadCascadeProcess) == 163 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, BiquadCascadeProcessIndirect) == 164 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecExpScaleOffset) == 165 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecExpScaleOffsetD) == 166 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecPow4ScaleOffset) == 167 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecSquareScaleOffset) == 168 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecPow4ScaleOffsetD) == 169 * sizeof(void*));
static_assert(offsetof(NSimdKernelTable, VecSquareScaleOffsetD) == 170 * sizeof(void*));

KernelIsa KernelIsaForLevel(int32_t level) {
  if (level > kInstructionSetAvx2) return KernelIsa::kAvx512;
  return level == kInstructionSetAvx2 ? KernelIsa::kAvx2 : KernelIsa::kSse2;
}

namespace {

#define N_SLOT_NAME(name, ...) #name,
const char* const kSlotNames[kSimdKernelSlotCount] = {N_SIMD_KERNEL_SLOTS(N_SLOT_NAME)};
#undef N_SLOT_NAME

template <typename Fn>
AnyKernel Erase(Fn kernel) {
  return reinterpret_cast<AnyKernel>(kernel);
}

template <auto Slot>
AnyKernel CurrentKernel() {
  return Erase((gSimdKernels.*Slot).Get());
}

template <typename Fn, NKernelSlot<Fn> NSimdKernelTable::*Slot, Fn Sse2, Fn Avx2, Fn Avx512>
AnyKernel BindKernel() {
  return Erase(NKernelBinding<Fn>::template Bind<Slot, Sse2, Avx2, Avx512>());
}

void Describe(NSimdKernelInfo& info, AnyKernel resolver, const AnyKernel (&variants)[3],
              AnyKernel (*bind)(), AnyKernel (*current)()) {
  info.resolver = resolver;
  for (int i = 0; i < 3; ++i)
    info.variants[i] = variants[i];
  info.bind = bind;
  info.current = current;
}

struct NKernelInfoTable {
  NSimdKernelInfo slots[kSimdKernelSlotCount];

  NKernelInfoTable() {
    for (int32_t i = 0; i < kSimdKernelSlotCount; ++i) {
      slots[i].name = kSlotNames[i];
      slots[i].slot = i;
    }
#define N_KERNEL_INFO(name, sse2, avx2, avx512)                                                    \
  Describe(slots[offsetof(NSimdKernelTable, name) / sizeof(void*)],                                \
           Erase(&NKernelBinding<name##Fn>::Resolve<&NSimdKernelTable::name, sse2, avx2, avx512>), \
           {Erase(&sse2), Erase(&avx2), Erase(&avx512)},                                           \
           &BindKernel<name##Fn, &NSimdKernelTable::name, sse2, avx2, avx512>,                     \
           &CurrentKernel<&NSimdKernelTable::name>);
    N_SIMD_KERNEL_SLOTS(N_KERNEL_INFO)
#undef N_KERNEL_INFO
  }
};

const NKernelInfoTable& InfoTable() {
  static const NKernelInfoTable table;
  return table;
}

} // namespace

const NSimdKernelInfo& SimdKernelInfo(int32_t slot) {
  return InfoTable().slots[slot];
}

void BindAllSimdKernels() {
  for (const NSimdKernelInfo& info : InfoTable().slots)
    if (info.bind) info.bind();
}

const NSimdKernelInfo* FindSimdKernel(const char* name) {
  for (const NSimdKernelInfo& info : InfoTable().slots)
    if (std::strcmp(info.name, name) == 0) return &info;
  return nullptr;
}
