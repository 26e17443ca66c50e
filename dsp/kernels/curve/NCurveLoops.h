#pragma once
// Loop drivers of the curve kernels, in the namespace of the build that
// includes them (see NSimdVector.h): a curve function of double lanes over a
// ramp or an input array, with float or double outputs.

#include <cmath>

#include "dsp/kernels/table/NKernelLoops.h"
#include "dsp/kernels/table/NKernelVariants.h"
#include "dsp/kernels/table/NSimdMask.h"
#include "platform/ipp/NIppVector.h"

namespace N_KERNEL_NAMESPACE {

// values[i] = f(start + i step) with the ramp in double lanes (see
// RampLanes); float outputs round each double result once.
template <typename F>
inline void RampCurve(double* values, int32_t count, double start, double step, F f) {
  if (count <= 0) return;
  RampLanes<kDoubleStep> ramp(start, step);
  int32_t i = 0;
  for (; i + kDoubleStep <= count; i += kDoubleStep) {
    for (int g = 0; g < kUnroll; ++g)
      Store(values + i + g * kDoubleLanes, f(ramp.Doubles(g)));
    ramp.Advance();
  }
  for (double x = ramp.At(i); i < count; ++i, x += step)
    values[i] = f(x);
}

template <typename F>
inline void RampCurve(float* values, int32_t count, double start, double step, F f) {
  if (count <= 0) return;
  RampLanes<kFloatStep> ramp(start, step);
  int32_t i = 0;
  for (; i + kFloatStep <= count; i += kFloatStep) {
    for (int u = 0; u < kUnroll; ++u)
      Store(values + i + u * kFloatLanes,
            NarrowToFloats(f(ramp.Doubles(2 * u)), f(ramp.Doubles(2 * u + 1))));
    ramp.Advance();
  }
  for (double x = ramp.At(i); i < count; ++i, x += step)
    values[i] = static_cast<float>(f(x));
}

// values[i] = f(inputs[i]) in double; float inputs are widened and each
// result rounded once. A vector group is read before it is written.
template <typename F>
inline void ArrayCurve(double* values, const double* inputs, int32_t count, F f) {
  Map1(values, inputs, count, f);
}

template <typename F>
inline void ArrayCurve(float* values, const float* inputs, int32_t count, F f) {
  int32_t i = 0;
  for (; i + kFloatLanes <= count; i += kFloatLanes) {
    const VD low = LoadAsDoubles(inputs + i), high = LoadAsDoubles(inputs + i + kDoubleLanes);
    Store(values + i, NarrowToFloats(f(low), f(high)));
  }
  for (; i < count; ++i)
    values[i] = static_cast<float>(f(static_cast<double>(inputs[i])));
}

// The position-dependent groups of the sine and power kernels: groups of
// Widest while they fit from *at on, then one each of the narrower widths
// down to Narrowest where it fits; op.template operator()<W>(at) handles one.
template <int Widest, int Narrowest, typename Op>
inline void ForEachGroup(int32_t count, int32_t* at, Op op) {
  for (; *at + Widest <= count; *at += Widest)
    op.template operator()<Widest>(*at);
  if constexpr (Widest / 2 >= Narrowest) {
    if (*at + Widest / 2 <= count) {
      op.template operator()<Widest / 2>(*at);
      *at += Widest / 2;
    }
  }
  if constexpr (Widest / 4 >= Narrowest) {
    if (*at + Widest / 4 <= count) {
      op.template operator()<Widest / 4>(*at);
      *at += Widest / 4;
    }
  }
}

// The inputs of the filled Ramp forms, written into values: the same level's
// ramp kernel, or start everywhere where |step| < 1e-10 or step is NaN.
inline void FillRamp(float* values, int32_t count, double start, double step) {
  if (std::fabs(step) >= 1e-10)
    VecRamp(values, count, start, step);
  else
    ippsSet_32f(static_cast<float>(start), values, count);
}

inline void FillRamp(double* values, int32_t count, double start, double step) {
  if (std::fabs(step) >= 1e-10)
    VecRampD(values, count, start, step);
  else
    ippsSet_64f(start, values, count);
}

} // namespace N_KERNEL_NAMESPACE
