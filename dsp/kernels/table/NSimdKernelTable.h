#pragma once
// The process-wide table of signal-processing kernels. Every kernel is called
// through its slot (gSimdKernels.VecRamp(...)), never by a variant's name. A
// slot holds its resolver until its first call; the resolver picks the SSE2,
// AVX2 or AVX-512 variant for the instruction-set level, stores it in the slot
// and forwards the call. Any thread; kernels allocate, lock and throw nothing.
//
// Slot numbers are fixed: slot i is the i-th member.

#include <atomic>
#include <cstdint>

#include "dsp/kernels/table/NSimdKernelSignatures.h"

// One slot: a pointer-sized relaxed atomic, so a racing first call stores a
// whole pointer and a reader sees the resolver or a variant, never a mix.
template <typename Fn>
class NKernelSlot;

template <typename R, typename... Args>
class NKernelSlot<R (*)(Args...)> {
public:
  using Fn = R (*)(Args...);

  constexpr explicit NKernelSlot(Fn resolver) : mKernel(resolver) {}

  // The slot is read at every call: before resolution that is the resolver.
  R operator()(Args... args) const { return mKernel.load(std::memory_order_relaxed)(args...); }

  Fn Get() const { return mKernel.load(std::memory_order_relaxed); }
  // Only the slot's resolver stores, and only the variant it chose.
  void Set(Fn kernel) { mKernel.store(kernel, std::memory_order_relaxed); }

private:
  std::atomic<Fn> mKernel;
};

struct NSimdKernelTable {
  NKernelSlot<OscWavetableReadFn> OscWavetableRead;                 // 0
  NKernelSlot<OscWavetableReadDFn> OscWavetableReadD;               // 1
  NKernelSlot<OscWavetableReadCubicFn> OscWavetableReadCubic;       // 2
  NKernelSlot<OscPhaseRampFn> OscPhaseRamp;                         // 3
  NKernelSlot<OscWavetablePhaseFn> OscWavetablePhase;               // 4
  NKernelSlot<OscWavetableClampedRampDFn> OscWavetableClampedRampD; // 5
  NKernelSlot<OscWavetablePhaseCubicFn> OscWavetablePhaseCubic;     // 6
  NKernelSlot<OscWavetablePhaseDFn> OscWavetablePhaseD;             // 7
  NKernelSlot<OscMode01Fn> OscMode01;                               // 8
  NKernelSlot<OscMode02Fn> OscMode02;                               // 9
  NKernelSlot<OscMode03Fn> OscMode03;                               // 10
  NKernelSlot<OscMode04Fn> OscMode04;                               // 11
  NKernelSlot<OscMode05Fn> OscMode05;                               // 12
  NKernelSlot<OscMode06Fn> OscMode06;                               // 13
  NKernelSlot<OscMode07Fn> OscMode07;                               // 14
  NKernelSlot<OscMode08Fn> OscMode08;                               // 15
  NKernelSlot<OscMode09Fn> OscMode09;                               // 16
  NKernelSlot<OscMode10Fn> OscMode10;                               // 17
  NKernelSlot<OscMode11Fn> OscMode11;                               // 18
  NKernelSlot<OscMode12Fn> OscMode12;                               // 19
  NKernelSlot<OscMode13Fn> OscMode13;                               // 20
  NKernelSlot<OscMode14Fn> OscMode14;                               // 21
  NKernelSlot<OscMode15Fn> OscMode15;                               // 22
  NKernelSlot<OscMode16Fn> OscMode16;                               // 23
  NKernelSlot<OscMode17Fn> OscMode17;                               // 24
  NKernelSlot<OscMode18Fn> OscMode18;                               // 25
  NKernelSlot<OscMode19Fn> OscMode19;                               // 26
  NKernelSlot<OscMode20Fn> OscMode20;                               // 27
  NKernelSlot<OscMode21Fn> OscMode21;                               // 28
  NKernelSlot<OscMode22Fn> OscMode22;                               // 29
  NKernelSlot<OscMode23Fn> OscMode23;                               // 30
  NKernelSlot<OscMode24Fn> OscMode24;                               // 31
  NKernelSlot<OscMode25Fn> OscMode25;                               // 32
  NKernelSlot<OscMode26Fn> OscMode26;                               // 33
  NKernelSlot<OscMode27Fn> OscMode27;                               // 34
  NKernelSlot<OscMode28Fn> OscMode28;                               // 35
  NKernelSlot<OscMode29Fn> OscMode29;                               // 36
  NKernelSlot<VecFindAbsAboveFn> VecFindAbsAbove;                   // 37
  NKernelSlot<VecNegateFn> VecNegate;                               // 38
  NKernelSlot<VecAbsWithSignFn> VecAbsWithSign;                     // 39
  NKernelSlot<VecApplySignFn> VecApplySign;                         // 40
  NKernelSlot<VecRampFn> VecRamp;                                   // 41
  NKernelSlot<VecRampClampedFn> VecRampClamped;                     // 42
  NKernelSlot<VecFracFn> VecFrac;                                   // 43
  NKernelSlot<VecSubFromFn> VecSubFrom;                             // 44
  NKernelSlot<VecClampFn> VecClamp;                                 // 45
  NKernelSlot<VecDeinterleave2Fn> VecDeinterleave2;                 // 46
  NKernelSlot<VecGatherStridedFn> VecGatherStrided;                 // 47
  NKernelSlot<VecAddStridedFn> VecAddStrided;                       // 48
  NKernelSlot<VecMulRampFn> VecMulRamp;                             // 49
  NKernelSlot<VecMulAddFn> VecMulAdd;                               // 50
  NKernelSlot<VecMulAddRampFn> VecMulAddRamp;                       // 51
  NKernelSlot<VecAddMulFn> VecAddMul;                               // 52
  NKernelSlot<VecAddMulClampFn> VecAddMulClamp;                     // 53
  NKernelSlot<VecScaleOffsetFn> VecScaleOffset;                     // 54
  NKernelSlot<VecScaleTo2Fn> VecScaleTo2;                           // 55
  NKernelSlot<VecScaleAddTo2Fn> VecScaleAddTo2;                     // 56
  NKernelSlot<VecMulTo2Fn> VecMulTo2;                               // 57
  NKernelSlot<VecMulAddTo2Fn> VecMulAddTo2;                         // 58
  NKernelSlot<VecMulMulScalarFn> VecMulMulScalar;                   // 59
  NKernelSlot<VecMulMulAddScalarFn> VecMulMulAddScalar;             // 60
  NKernelSlot<VecLinCombFn> VecLinComb;                             // 61
  NKernelSlot<VecLinCombInPlaceFn> VecLinCombInPlace;               // 62
  NKernelSlot<VecWeightedSumFn> VecWeightedSum;                     // 63
  NKernelSlot<VecLinCombRampFn> VecLinCombRamp;                     // 64
  NKernelSlot<VecLerpFn> VecLerp;                                   // 65
  NKernelSlot<VecComplexMulConjFn> VecComplexMulConj;               // 66
  NKernelSlot<VecCubeFn> VecCube;                                   // 67
  NKernelSlot<VecPow4Fn> VecPow4;                                   // 68
  NKernelSlot<VecPowerSum2Fn> VecPowerSum2;                         // 69
  NKernelSlot<VecPowerSumScaledFn> VecPowerSumScaled;               // 70
  NKernelSlot<VecAddFn> VecAdd;                                     // 71
  NKernelSlot<VecAddToDoubleFn> VecAddToDouble;                     // 72
  NKernelSlot<VecMidSideHalfFn> VecMidSideHalf;                     // 73
  NKernelSlot<VecMidSideFn> VecMidSide;                             // 74
  NKernelSlot<VecStereoPanoramaFn> VecStereoPanorama;               // 75
  NKernelSlot<VecStereoPanoramaRampFn> VecStereoPanoramaRamp;       // 76
  NKernelSlot<VecStereoPanoramaLawFn> VecStereoPanoramaLaw;         // 77
  NKernelSlot<VecStereoPanoramaLawRampFn> VecStereoPanoramaLawRamp; // 78
  NKernelSlot<VecStereoCrossPanoramaFn> VecStereoCrossPanorama;     // 79
  NKernelSlot<VecStereoCrossFn> VecStereoCross;                     // 80
  NKernelSlot<VecStereoCrossRampFn> VecStereoCrossRamp;             // 81
  NKernelSlot<VecSwapFn> VecSwap;                                   // 82
  NKernelSlot<VecMovingAverageFn> VecMovingAverage;                 // 83
  NKernelSlot<VecMulExpRampFn> VecMulExpRamp;                       // 84
  NKernelSlot<VecMergeAddConstFn> VecMergeAddConst;                 // 85
  NKernelSlot<VecMergeSubConstFn> VecMergeSubConst;                 // 86
  NKernelSlot<VecMergeMaxConstFn> VecMergeMaxConst;                 // 87
  NKernelSlot<VecMergeMinConstFn> VecMergeMinConst;                 // 88
  NKernelSlot<VecMergeMulFn> VecMergeMul;                           // 89
  NKernelSlot<VecMergeAddFn> VecMergeAdd;                           // 90
  NKernelSlot<VecMergeSubFn> VecMergeSub;                           // 91
  NKernelSlot<VecMergeMaxFn> VecMergeMax;                           // 92
  NKernelSlot<VecMergeMinFn> VecMergeMin;                           // 93
  NKernelSlot<CurveLinearRampFn> CurveLinearRamp;                   // 94
  NKernelSlot<CurveLinearArrayFn> CurveLinearArray;                 // 95
  NKernelSlot<CurveQuadraticRampFn> CurveQuadraticRamp;             // 96
  NKernelSlot<CurveQuadraticArrayFn> CurveQuadraticArray;           // 97
  NKernelSlot<CurveSqrtRampFn> CurveSqrtRamp;                       // 98
  NKernelSlot<CurveSqrtArrayFn> CurveSqrtArray;                     // 99
  NKernelSlot<CurveCubicRampFn> CurveCubicRamp;                     // 100
  NKernelSlot<CurveCubicArrayFn> CurveCubicArray;                   // 101
  NKernelSlot<CurveQuarticRampFn> CurveQuarticRamp;                 // 102
  NKernelSlot<CurveQuarticArrayFn> CurveQuarticArray;               // 103
  NKernelSlot<CurvePiecewiseArrayFn> CurvePiecewiseArray;           // 104
  NKernelSlot<CurvePowerRampFn> CurvePowerRamp;                     // 105
  NKernelSlot<CurvePowerArrayFn> CurvePowerArray;                   // 106
  NKernelSlot<CurvePowerSplitArrayFn> CurvePowerSplitArray;         // 107
  NKernelSlot<CurveStairRampFn> CurveStairRamp;                     // 108
  NKernelSlot<CurveStairArrayFn> CurveStairArray;                   // 109
  NKernelSlot<CurveSquareRampFn> CurveSquareRamp;                   // 110
  NKernelSlot<CurveSquareArrayFn> CurveSquareArray;                 // 111
  NKernelSlot<CurveSawRampFn> CurveSawRamp;                         // 112
  NKernelSlot<CurveSawArrayFn> CurveSawArray;                       // 113
  NKernelSlot<CurveTriangleRampFn> CurveTriangleRamp;               // 114
  NKernelSlot<CurveTriangleArrayFn> CurveTriangleArray;             // 115
  NKernelSlot<CurveSineRampFn> CurveSineRamp;                       // 116
  NKernelSlot<CurveSineArrayFn> CurveSineArray;                     // 117
  NKernelSlot<VecRampDFn> VecRampD;                                 // 118
  NKernelSlot<VecFracDFn> VecFracD;                                 // 119
  NKernelSlot<VecClampDFn> VecClampD;                               // 120
  NKernelSlot<VecAddMulDFn> VecAddMulD;                             // 121
  NKernelSlot<VecScaleOffsetDFn> VecScaleOffsetD;                   // 122
  NKernelSlot<VecNormalizePairsDFn> VecNormalizePairsD;             // 123
  NKernelSlot<VecPerpendicularPairsDFn> VecPerpendicularPairsD;     // 124
  NKernelSlot<VecCubeDFn> VecCubeD;                                 // 125
  NKernelSlot<VecPow4DFn> VecPow4D;                                 // 126
  NKernelSlot<CurveLinearRampDFn> CurveLinearRampD;                 // 127
  NKernelSlot<CurveLinearArrayDFn> CurveLinearArrayD;               // 128
  NKernelSlot<CurveQuadraticRampDFn> CurveQuadraticRampD;           // 129
  NKernelSlot<CurveQuadraticArrayDFn> CurveQuadraticArrayD;         // 130
  NKernelSlot<CurveSqrtRampDFn> CurveSqrtRampD;                     // 131
  NKernelSlot<CurveSqrtArrayDFn> CurveSqrtArrayD;                   // 132
  NKernelSlot<CurveCubicRampDFn> CurveCubicRampD;                   // 133
  NKernelSlot<CurveCubicArrayDFn> CurveCubicArrayD;                 // 134
  NKernelSlot<CurveQuarticRampDFn> CurveQuarticRampD;               // 135
  NKernelSlot<CurveQuarticArrayDFn> CurveQuarticArrayD;             // 136
  NKernelSlot<CurvePiecewiseArrayDFn> CurvePiecewiseArrayD;         // 137
  NKernelSlot<CurvePowerRampDFn> CurvePowerRampD;                   // 138
  NKernelSlot<CurvePowerArrayDFn> CurvePowerArrayD;                 // 139
  NKernelSlot<CurvePowerSplitArrayDFn> CurvePowerSplitArrayD;       // 140
  NKernelSlot<CurveStairRampDFn> CurveStairRampD;                   // 141
  NKernelSlot<CurveStairArrayDFn> CurveStairArrayD;                 // 142
  NKernelSlot<CurveSquareRampDFn> CurveSquareRampD;                 // 143
  NKernelSlot<CurveSquareArrayDFn> CurveSquareArrayD;               // 144
  NKernelSlot<CurveSawRampDFn> CurveSawRampD;                       // 145
  NKernelSlot<CurveSawArrayDFn> CurveSawArrayD;                     // 146
  NKernelSlot<CurveTriangleRampDFn> CurveTriangleRampD;             // 147
  NKernelSlot<CurveTriangleArrayDFn> CurveTriangleArrayD;           // 148
  NKernelSlot<CurveSineRampDFn> CurveSineRampD;                     // 149
  NKernelSlot<CurveSineArrayDFn> CurveSineArrayD;                   // 150
  NKernelSlot<VecRampFixed64Fn> VecRampFixed64;                     // 151
  NKernelSlot<VecResampleCubicFn> VecResampleCubic;                 // 152
  NKernelSlot<VecPowGainFn> VecPowGain;                             // 153
  NKernelSlot<ScrambleBytesFn> ScrambleBytes;                       // 154
  NKernelSlot<ShaperSelectFn> ShaperSelect;                         // 155
  // The filter section and cascade kernels (dsp/kernels/filter/NBiquadFilter.h).
  NKernelSlot<BiquadProcessDFn> BiquadProcessD;                             // 156
  NKernelSlot<BiquadProcessFFn> BiquadProcessF;                             // 157
  NKernelSlot<OnePoleProcessFn> OnePoleProcess;                             // 158
  NKernelSlot<Iir4ProcessFn> Iir4Process;                                   // 159
  NKernelSlot<Iir4FromBiquadsFn> Iir4FromBiquads;                           // 160
  NKernelSlot<BiquadPrepareFn> BiquadPrepare;                               // 161
  NKernelSlot<Iir4PrepareFn> Iir4Prepare;                                   // 162
  NKernelSlot<BiquadCascadeProcessFn> BiquadCascadeProcess;                 // 163
  NKernelSlot<BiquadCascadeProcessIndirectFn> BiquadCascadeProcessIndirect; // 164
  // The values' block forms: the exponential of a scaled block (logarithmic
  // values) and the scaled fourth power and square (the fourth-root and
  // square-root curves).
  NKernelSlot<VecExpScaleOffsetFn> VecExpScaleOffset;         // 165
  NKernelSlot<VecExpScaleOffsetDFn> VecExpScaleOffsetD;       // 166
  NKernelSlot<VecPow4ScaleOffsetFn> VecPow4ScaleOffset;       // 167
  NKernelSlot<VecSquareScaleOffsetFn> VecSquareScaleOffset;   // 168
  NKernelSlot<VecPow4ScaleOffsetDFn> VecPow4ScaleOffsetD;     // 169
  NKernelSlot<VecSquareScaleOffsetDFn> VecSquareScaleOffsetD; // 170
};

inline constexpr int32_t kSimdKernelSlotCount = 171;
static_assert(sizeof(NSimdKernelTable) == kSimdKernelSlotCount * sizeof(void*),
              "every slot is one pointer");

// The table. Constant-initialised, so it is valid before any constructor runs.
extern NSimdKernelTable gSimdKernels;

// For tests: which variant the resolvers choose at an instruction-set level.
enum class KernelIsa : int32_t { kSse2 = 0, kAvx2 = 1, kAvx512 = 2 };
KernelIsa KernelIsaForLevel(int32_t level);

// For tests: what one slot holds and can hold. Pointers are type-erased; cast
// them back to the slot's signature before calling.
using AnyKernel = void (*)();
struct NSimdKernelInfo {
  const char* name = nullptr;
  int32_t slot = -1;
  AnyKernel resolver = nullptr;
  AnyKernel variants[3] = {};       // by KernelIsa, shared variants included
  AnyKernel (*bind)() = nullptr;    // the resolver's choice and store, without a call
  AnyKernel (*current)() = nullptr; // what the slot holds now
};
const NSimdKernelInfo& SimdKernelInfo(int32_t slot);
// For tests: binds every built slot for the level GetInstructionSetLevel gives
// now. After ResetInstructionSetLevel with a processor of a lower level, every
// slot then runs that level's variants (and again the machine's after a reset
// to the real processor). Call it while no other thread calls a kernel.
void BindAllSimdKernels();
// nullptr when no slot has that name.
const NSimdKernelInfo* FindSimdKernel(const char* name);
