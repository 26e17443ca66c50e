#pragma once
// The signature of every built kernel slot, shared by the slot, its resolver
// and its three variants. Kernel sources include this, so it holds types only.

#include <cstdint>

#include "dsp/kernels/curve/NCurveParams.h"
#include "dsp/kernels/shaper/NShaperKernel.h"

// Signatures, destinations first, then sources, the count, then scalars.
// A count of zero or less writes nothing (a ramp then returns its start).
// The oscillator kernels (dsp/kernels/oscillator/): `table` is the wavetable
// record; phases are cycles. The readers may run with out equal to phase.
struct NOscTable;
using OscWavetableReadFn = void (*)(const NOscTable* table, float* out, const float* phase,
                                    int32_t count);
using OscWavetableReadDFn = void (*)(const NOscTable* table, double* out, const float* phase,
                                     int32_t count);
using OscWavetableReadCubicFn = OscWavetableReadFn;
// The ramps return the phase after the last sample, to start the next call.
using OscPhaseRampFn = double (*)(float* out, double startPhase, double phaseStep, int32_t count);
using OscWavetablePhaseFn = double (*)(const NOscTable* table, float* out, double startPhase,
                                       double phaseStep, int32_t count);
using OscWavetableClampedRampDFn = double (*)(const NOscTable* table, double* out,
                                              double startPhase, double phaseStep, int32_t count,
                                              double limit);
using OscWavetablePhaseCubicFn = OscWavetablePhaseFn;
using OscWavetablePhaseDFn = double (*)(const NOscTable* table, double* out, double startPhase,
                                        double phaseStep, int32_t count);
// A modifier mode: out and phase are distinct buffers of count floats; sample
// i takes depth[i >> depthShift] (depth[i] for 0); cubic nonzero reads cubic.
using OscModeFn = void (*)(const NOscTable* table, float* out, const float* phase,
                           const float* depth, int32_t depthShift, int32_t count, uint8_t cubic);
using OscMode01Fn = OscModeFn;
using OscMode02Fn = OscModeFn;
using OscMode03Fn = OscModeFn;
using OscMode04Fn = OscModeFn;
using OscMode05Fn = OscModeFn;
using OscMode06Fn = OscModeFn;
using OscMode07Fn = OscModeFn;
using OscMode08Fn = OscModeFn;
using OscMode09Fn = OscModeFn;
using OscMode10Fn = OscModeFn;
using OscMode11Fn = OscModeFn;
using OscMode12Fn = OscModeFn;
using OscMode13Fn = OscModeFn;
using OscMode14Fn = OscModeFn;
using OscMode15Fn = OscModeFn;
using OscMode16Fn = OscModeFn;
using OscMode17Fn = OscModeFn;
using OscMode18Fn = OscModeFn;
using OscMode19Fn = OscModeFn;
using OscMode20Fn = OscModeFn;
using OscMode21Fn = OscModeFn;
using OscMode22Fn = OscModeFn;
using OscMode23Fn = OscModeFn;
using OscMode24Fn = OscModeFn;
using OscMode25Fn = OscModeFn;
using OscMode26Fn = OscModeFn;
using OscMode27Fn = OscModeFn;
using OscMode28Fn = OscModeFn;
using OscMode29Fn = OscModeFn;

using VecFindAbsAboveFn = bool (*)(const float* src, int32_t count, float level);
using VecNegateFn = void (*)(float* buffer, int32_t count);
using VecAbsWithSignFn = void (*)(uint8_t* flags, float* magnitudes, const float* src,
                                  int32_t count);
using VecApplySignFn = void (*)(float* dst, const float* src, const uint8_t* flags, int32_t count);
using VecRampFn = double (*)(float* dst, int32_t count, double start, double step);
using VecRampClampedFn = double (*)(float* dst, int32_t count, double start, double step,
                                    double limit);
using VecFracFn = void (*)(float* dst, const float* src, int32_t count);
using VecSubFromFn = void (*)(float* dst, const float* src, int32_t count, float c);
using VecClampFn = void (*)(float* dst, const float* src, int32_t count, float lo, float hi);
// count is the number of interleaved source floats, twice the frames.
using VecDeinterleave2Fn = void (*)(float* first, float* second, const float* src, int32_t count);
using VecGatherStridedFn = void (*)(float* dst, const float* src, int32_t count, int32_t stride);
using VecAddStridedFn = void (*)(float* dst, const float* src, int32_t count, int32_t stride);
using VecMulRampFn = double (*)(float* dst, const float* src, int32_t count, double gainStart,
                                double gainStep);
using VecMulAddFn = void (*)(float* acc, const float* src, int32_t count, float c);
using VecMulAddRampFn = void (*)(float* acc, const float* src, int32_t count, double gainStart,
                                 double gainStep);
using VecAddMulFn = void (*)(float* dst, const float* src, int32_t count, float a, float b);
using VecAddMulClampFn = void (*)(float* dst, const float* src, int32_t count, float a, float b,
                                  float lo, float hi);
using VecScaleOffsetFn = void (*)(float* dst, const float* src, int32_t count, float a, float b);
using VecScaleTo2Fn = void (*)(float* first, float* second, const float* src, int32_t count,
                               float c);
using VecScaleAddTo2Fn = void (*)(float* first, float* second, const float* src, int32_t count,
                                  float c);
using VecMulTo2Fn = void (*)(float* first, float* second, const float* a, const float* b,
                             int32_t count);
using VecMulAddTo2Fn = void (*)(float* first, float* second, const float* a, const float* b,
                                int32_t count);
using VecMulMulScalarFn = void (*)(float* dst, const float* a, const float* b, int32_t count,
                                   float c);
using VecMulMulAddScalarFn = void (*)(float* acc, const float* a, const float* b, int32_t count,
                                      float c);
using VecLinCombFn = void (*)(float* dst, const float* a, const float* b, int32_t count,
                              float gainA, float gainB);
using VecLinCombInPlaceFn = void (*)(float* dst, const float* src, int32_t count, float gainDst,
                                     float gainSrc);
using VecWeightedSumFn = void (*)(float* dst, const float* src, int32_t count,
                                  const float* weightsDst, const float* weightsSrc);
using VecLinCombRampFn = void (*)(float* dst, const float* a, const float* b, int32_t count,
                                  double gainStartA, double gainStepA, double gainStartB,
                                  double gainStepB);
using VecLerpFn = void (*)(float* dst, const float* a, const float* b, int32_t count,
                           const float* t);
// count is the number of interleaved (real, imaginary) pairs.
using VecComplexMulConjFn = void (*)(float* dst, const float* x, const float* y, int32_t count);
using VecCubeFn = void (*)(float* dst, const float* src, int32_t count);
using VecPow4Fn = void (*)(float* dst, const float* src, int32_t count);
// channels holds channelCount (at least 1) blocks of count floats; dst may be
// channel 0's block but no other channel's.
using VecPowerSum2Fn = void (*)(float* dst, const float* const* channels, int32_t channelCount,
                                int32_t count);
using VecPowerSumScaledFn = void (*)(float* dst, const float* const* channels, int32_t channelCount,
                                     int32_t count, float scale);
using VecAddFn = void (*)(float* dst, const float* src, int32_t count);
using VecAddToDoubleFn = void (*)(double* dst, const float* src, int32_t count);
// Stereo pairs: outputs left then right, inputs left then right. The outputs
// may be the inputs. `add` accumulates into the outputs; `gains`, when not
// null, scales both inputs of sample i by gains[i] first.
using VecMidSideHalfFn = void (*)(float* out1, float* out2, const float* in1, const float* in2,
                                  int32_t count);
using VecMidSideFn = void (*)(float* out1, float* out2, const float* in1, const float* in2,
                              int32_t count);
using VecStereoPanoramaFn = void (*)(float* outLeft, float* outRight, const float* inLeft,
                                     const float* inRight, int32_t count, float gain, float pan,
                                     bool add, const float* gains);
using VecStereoPanoramaRampFn = void (*)(float* outLeft, float* outRight, const float* inLeft,
                                         const float* inRight, int32_t count, float gainStart,
                                         float gainStep, float panStart, float panStep, bool add,
                                         const float* gains);
using VecStereoPanoramaLawFn = void (*)(float* outLeft, float* outRight, const float* inLeft,
                                        const float* inRight, int32_t count, float gain, float pan,
                                        float law, bool add, const float* gains);
using VecStereoPanoramaLawRampFn = void (*)(float* outLeft, float* outRight, const float* inLeft,
                                            const float* inRight, int32_t count, float gainStart,
                                            float gainStep, float panStart, float panStep,
                                            float lawStart, float lawStep, bool add,
                                            const float* gains);
using VecStereoCrossPanoramaFn = void (*)(float* outLeft, float* outRight, const float* inLeft,
                                          const float* inRight, int32_t count, float gain,
                                          float pan, float width, bool add, const float* gains);
using VecStereoCrossFn = void (*)(float* outLeft, float* outRight, const float* inLeft,
                                  const float* inRight, int32_t count, float width, bool normalise);
using VecStereoCrossRampFn = void (*)(float* outLeft, float* outRight, const float* inLeft,
                                      const float* inRight, int32_t count, double widthStart,
                                      double widthStep, bool normalise);
// The buffers must not overlap partially; a buffer swapped with itself stays.
using VecSwapFn = void (*)(float* a, float* b, int32_t count);
// window >= 1; dst must not overlap src.
using VecMovingAverageFn = void (*)(float* dst, const float* src, int32_t count, int32_t window,
                                    bool clampNegatives);
using VecMulExpRampFn = void (*)(float* dst, const float* src, int32_t count, double ratio);
// Merges move block[i] toward op(block[i], operand) by amount, in place.
using VecMergeAddConstFn = void (*)(float* block, int32_t count, float c, float amount);
using VecMergeSubConstFn = void (*)(float* block, int32_t count, float c, float amount);
using VecMergeMaxConstFn = void (*)(float* block, int32_t count, float c, float amount);
using VecMergeMinConstFn = void (*)(float* block, int32_t count, float c, float amount);
using VecMergeMulFn = void (*)(float* block, const float* src, int32_t count, float amount);
using VecMergeAddFn = void (*)(float* block, const float* src, int32_t count, float amount);
using VecMergeSubFn = void (*)(float* block, const float* src, int32_t count, float amount);
using VecMergeMaxFn = void (*)(float* block, const float* src, int32_t count, float amount);
using VecMergeMinFn = void (*)(float* block, const float* src, int32_t count, float amount);
// Curves y = f(x): the Ramp forms over x_i = start + i step, the Array forms
// over inputs (which may be values).
using CurveLinearRampFn = void (*)(const LinearCurveParams* params, float* values, double start,
                                   double step, int32_t count);
using CurveLinearArrayFn = void (*)(const LinearCurveParams* params, float* values,
                                    const float* inputs, int32_t count);
using CurveQuadraticRampFn = void (*)(const QuadraticCurveParams* params, float* values,
                                      double start, double step, int32_t count);
using CurveQuadraticArrayFn = void (*)(const QuadraticCurveParams* params, float* values,
                                       const float* inputs, int32_t count);
using CurveSqrtRampFn = void (*)(const SqrtCurveParams* params, float* values, double start,
                                 double step, int32_t count);
using CurveSqrtArrayFn = void (*)(const SqrtCurveParams* params, float* values, const float* inputs,
                                  int32_t count);
using CurveCubicRampFn = void (*)(const CubicCurveParams* params, float* values, double start,
                                  double step, int32_t count);
using CurveCubicArrayFn = void (*)(const CubicCurveParams* params, float* values,
                                   const float* inputs, int32_t count);
using CurveQuarticRampFn = void (*)(const QuarticCurveParams* params, float* values, double start,
                                    double step, int32_t count);
using CurveQuarticArrayFn = void (*)(const QuarticCurveParams* params, float* values,
                                     const float* inputs, int32_t count);
using CurvePiecewiseArrayFn = void (*)(const PiecewiseCurveParams* params, float* values,
                                       const float* inputs, int32_t count);
using CurvePowerRampFn = void (*)(const PowerCurveParams* params, float* values, double start,
                                  double step, int32_t count);
using CurvePowerArrayFn = void (*)(const PowerCurveParams* params, float* values,
                                   const float* inputs, int32_t count);
using CurvePowerSplitArrayFn = void (*)(const PowerCurveSplitParams* params, float* values,
                                        const float* inputs, int32_t count);
using CurveStairRampFn = void (*)(const StairCurveParams* params, float* values, double start,
                                  double step, int32_t count);
using CurveStairArrayFn = void (*)(const StairCurveParams* params, float* values,
                                   const float* inputs, int32_t count);
using CurveSquareRampFn = void (*)(const SquareCurveParams* params, float* values, double start,
                                   double step, int32_t count);
using CurveSquareArrayFn = void (*)(const SquareCurveParams* params, float* values,
                                    const float* inputs, int32_t count);
using CurveSawRampFn = void (*)(const SawCurveParams* params, float* values, double start,
                                double step, int32_t count);
using CurveSawArrayFn = void (*)(const SawCurveParams* params, float* values, const float* inputs,
                                 int32_t count);
using CurveTriangleRampFn = void (*)(const TriangleCurveParams* params, float* values, double start,
                                     double step, int32_t count);
using CurveTriangleArrayFn = void (*)(const TriangleCurveParams* params, float* values,
                                      const float* inputs, int32_t count);
using CurveSineRampFn = void (*)(const SineCurveParams* params, float* values, double start,
                                 double step, int32_t count);
using CurveSineArrayFn = void (*)(const SineCurveParams* params, float* values, const float* inputs,
                                  int32_t count);
using VecRampDFn = double (*)(double* dst, int32_t count, double start, double step);
using VecFracDFn = void (*)(double* dst, const double* src, int32_t count);
using VecClampDFn = void (*)(double* dst, const double* src, int32_t count, double lo, double hi);
using VecAddMulDFn = void (*)(double* dst, const double* src, int32_t count, double a, double b);
using VecScaleOffsetDFn = void (*)(double* dst, const double* src, int32_t count, double a,
                                   double b);
// count is the number of interleaved (x, y) pairs.
using VecNormalizePairsDFn = void (*)(double* dst, const double* src, int32_t count);
using VecPerpendicularPairsDFn = void (*)(double* dst, const double* src, int32_t count);
using VecCubeDFn = void (*)(double* dst, const double* src, int32_t count);
using VecPow4DFn = void (*)(double* dst, const double* src, int32_t count);
using CurveLinearRampDFn = void (*)(const LinearCurveParams* params, double* values, double start,
                                    double step, int32_t count);
using CurveLinearArrayDFn = void (*)(const LinearCurveParams* params, double* values,
                                     const double* inputs, int32_t count);
using CurveQuadraticRampDFn = void (*)(const QuadraticCurveParams* params, double* values,
                                       double start, double step, int32_t count);
using CurveQuadraticArrayDFn = void (*)(const QuadraticCurveParams* params, double* values,
                                        const double* inputs, int32_t count);
using CurveSqrtRampDFn = void (*)(const SqrtCurveParams* params, double* values, double start,
                                  double step, int32_t count);
using CurveSqrtArrayDFn = void (*)(const SqrtCurveParams* params, double* values,
                                   const double* inputs, int32_t count);
using CurveCubicRampDFn = void (*)(const CubicCurveParams* params, double* values, double start,
                                   double step, int32_t count);
using CurveCubicArrayDFn = void (*)(const CubicCurveParams* params, double* values,
                                    const double* inputs, int32_t count);
using CurveQuarticRampDFn = void (*)(const QuarticCurveParams* params, double* values, double start,
                                     double step, int32_t count);
using CurveQuarticArrayDFn = void (*)(const QuarticCurveParams* params, double* values,
                                      const double* inputs, int32_t count);
using CurvePiecewiseArrayDFn = void (*)(const PiecewiseCurveParams* params, double* values,
                                        const double* inputs, int32_t count);
using CurvePowerRampDFn = void (*)(const PowerCurveParams* params, double* values, double start,
                                   double step, int32_t count);
using CurvePowerArrayDFn = void (*)(const PowerCurveParams* params, double* values,
                                    const double* inputs, int32_t count);
using CurvePowerSplitArrayDFn = void (*)(const PowerCurveSplitParams* params, double* values,
                                         const double* inputs, int32_t count);
using CurveStairRampDFn = void (*)(const StairCurveParams* params, double* values, double start,
                                   double step, int32_t count);
using CurveStairArrayDFn = void (*)(const StairCurveParams* params, double* values,
                                    const double* inputs, int32_t count);
using CurveSquareRampDFn = void (*)(const SquareCurveParams* params, double* values, double start,
                                    double step, int32_t count);
using CurveSquareArrayDFn = void (*)(const SquareCurveParams* params, double* values,
                                     const double* inputs, int32_t count);
using CurveSawRampDFn = void (*)(const SawCurveParams* params, double* values, double start,
                                 double step, int32_t count);
using CurveSawArrayDFn = void (*)(const SawCurveParams* params, double* values,
                                  const double* inputs, int32_t count);
using CurveTriangleRampDFn = void (*)(const TriangleCurveParams* params, double* values,
                                      double start, double step, int32_t count);
using CurveTriangleArrayDFn = void (*)(const TriangleCurveParams* params, double* values,
                                       const double* inputs, int32_t count);
using CurveSineRampDFn = void (*)(const SineCurveParams* params, double* values, double start,
                                  double step, int32_t count);
using CurveSineArrayDFn = void (*)(const SineCurveParams* params, double* values,
                                   const double* inputs, int32_t count);
// 32.32 fixed-point read positions: the index in the upper 32 bits, the
// fraction in the lower.
using VecRampFixed64Fn = int64_t (*)(int64_t* positions, int32_t count, int64_t start, int64_t step,
                                     int64_t limit, int32_t* usable);
// source must be readable from index -1 to sourceLength + 1; start and step in
// samples. Positions past sourceLength give zeros.
using VecResampleCubicFn = void (*)(float* dst, int32_t count, const float* source,
                                    int32_t sourceLength, double start, double step);
// dst[i] = src[i] * max(i scale / (40 count), 1)^(slope log2(10) / 20).
using VecPowGainFn = void (*)(float* dst, const float* src, int32_t count, double slope,
                              double scale);
// dst[i] = src[i]^4 a + b: the fourth power rounded as VecPow4 rounds it, then
// VecScaleOffset's step, in one pass.
using VecPow4ScaleOffsetFn = void (*)(float* dst, const float* src, int32_t count, float a,
                                      float b);
// dst[i] = src[i]^2 a + b: the square rounded, then VecScaleOffset's step.
using VecSquareScaleOffsetFn = void (*)(float* dst, const float* src, int32_t count, float a,
                                        float b);
// The same two in double precision, with VecPow4D's rounding and
// VecScaleOffsetD's step.
using VecPow4ScaleOffsetDFn = void (*)(double* dst, const double* src, int32_t count, double a,
                                       double b);
using VecSquareScaleOffsetDFn = void (*)(double* dst, const double* src, int32_t count, double a,
                                         double b);
// dst[i] = e^(a src[i] + b). The float form scales in double precision and
// takes the exponential in single precision.
using VecExpScaleOffsetFn = void (*)(float* dst, const float* src, int32_t count, double a,
                                     double b);
using VecExpScaleOffsetDFn = void (*)(double* dst, const double* src, int32_t count, double a,
                                      double b);
// Scrambles or unscrambles length bytes in place; *key rolls on and is written back.
using ScrambleBytesFn = void (*)(uint8_t* buffer, int32_t length, uint8_t* key);

// The waveshaper's kernel for a shape type and the antialias, threshold and
// fold flags (any nonzero byte is set); null for a type outside 0 to 8.
using ShaperSelectFn = ShaperKernel (*)(uint8_t antialias, uint8_t threshold, uint8_t fold,
                                        int32_t type);

// The filter kernels take the filter and its state first (dsp/kernels/filter/NBiquadFilter.h).
class NBiquadFilter;
struct NBiquadState;
struct NIir4Section;
struct NIir4State;
// At AVX2 and AVX-512: count a multiple of 4, dst 32-byte aligned, src[-2] and
// src[-1] writable (the kernel puts the input history there).
using BiquadProcessDFn = void (*)(NBiquadFilter* filter, NBiquadState* state, double* src,
                                  double* dst, int32_t count);
using BiquadProcessFFn = void (*)(NBiquadFilter* filter, NBiquadState* state, const float* src,
                                  float* dst, int32_t count);
// y[n] = pole y[n-1] + gain x[n]; returns the last y (y itself for no samples).
using OnePoleProcessFn = double (*)(float* dst, const float* src, int32_t count, double gain,
                                    double pole, double y);
// In place; at AVX2 and AVX-512 the count is a multiple of 4.
using Iir4ProcessFn = void (*)(NIir4Section* section, NIir4State* state, double* samples,
                               int32_t count);
using Iir4FromBiquadsFn = void (*)(NIir4Section* section, const NBiquadFilter* first,
                                   const NBiquadFilter* second);
using BiquadPrepareFn = void (*)(NBiquadFilter* filter);
using Iir4PrepareFn = void (*)(NIir4Section* section);
// dst may be src.
using BiquadCascadeProcessFn = void (*)(NBiquadFilter* filters, NBiquadState* states,
                                        int32_t sectionCount, const float* src, float* dst,
                                        int32_t count, bool allowPairs);
using BiquadCascadeProcessIndirectFn = void (*)(NBiquadFilter* const* filters,
                                                NBiquadState* const* states, int32_t sectionCount,
                                                const float* src, float* dst, int32_t count,
                                                bool allowPairs);
