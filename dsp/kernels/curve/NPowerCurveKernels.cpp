// Power curves y = outputOffset + outputScale (1 - (1 - u^a)^b) with the base
// u = (x + inputOffset) inputScale. Compiled once per instruction set; see
// NSimdVector.h. The AVX2 and AVX-512 builds of the plain kernels take both
// powers from the vector approximation (NPowerApprox.h) in groups of 16, 8
// and 4 floats or 8, 4 and 2 doubles and from the C run time on the last few
// elements; everything else calls the run time's pow per element.

#include <cmath>

#include "dsp/kernels/curve/NCurveLoops.h"
#include "dsp/kernels/table/NKernelVariants.h"
#include "dsp/kernels/table/NSimdMask.h"
#include "platform/ipp/NIppVector.h"
#if defined(__FMA__)
#include "dsp/kernels/table/NPowerApprox.h"
#endif

namespace N_KERNEL_NAMESPACE {

namespace {

// The parameters in the working type, read once per call.
template <typename T>
struct PowerSet {
  T inputOffset, inputScale, outputOffset, outputScale, innerExponent, outerExponent;
};

template <typename T>
PowerSet<T> ReadSet(const PowerCurveParams& p) {
  return {static_cast<T>(p.inputOffset),   static_cast<T>(p.inputScale),
          static_cast<T>(p.outputOffset),  static_cast<T>(p.outputScale),
          static_cast<T>(p.innerExponent), static_cast<T>(p.outerExponent)};
}

float RuntimePow(float x, float y) {
  return powf(x, y);
}
double RuntimePow(double x, double y) {
  return pow(x, y);
}

// One element through the C run time. `keepNan` lets a NaN complement pass
// the clamp; otherwise it becomes 0 like every value not above 0.
template <typename T>
T RuntimeCurve(T x, const PowerSet<T>& s, bool keepNan) {
  const T u = (x + s.inputOffset) * s.inputScale;
  T c = T(1) - RuntimePow(u, s.innerExponent);
  c = keepNan ? (T(0) > c ? T(0) : c) : (c > T(0) ? c : T(0));
  const T w = RuntimePow(c, s.outerExponent);
  return Fma(T(1) - w, s.outputScale, s.outputOffset);
}

#if defined(__FMA__)
// One group of lanes L through the approximation; a NaN complement stays.
template <typename L, typename T>
void ApproxGroup(T* values, const T* inputs, const PowerSet<T>& s) {
  const auto u = L::Mul(L::Add(L::Load(inputs), L::Set(s.inputOffset)), L::Set(s.inputScale));
  const auto c = L::Max(L::Set(T(0)), L::Sub(L::Set(T(1)), GroupPow<L>(u, s.innerExponent)));
  const auto w = GroupPow<L>(c, s.outerExponent);
  L::Store(values, L::Fma(L::Sub(L::Set(T(1)), w), L::Set(s.outputScale), L::Set(s.outputOffset)));
}

#endif

// The shared bodies of the Ramp and Array forms; values may be inputs. The
// last count mod 4 floats or count mod 2 doubles take the C run time.
void CurvePowerBody(float* values, const float* inputs, int32_t count, const PowerSet<float>& s) {
  int32_t i = 0;
#if defined(__FMA__)
  ForEachGroup<kWideGroup, 4>(count, &i, [&]<int W>(int32_t at) {
    ApproxGroup<FloatLanes<W>>(values + at, inputs + at, s);
  });
#endif
  for (; i < count; ++i)
    values[i] = RuntimeCurve(inputs[i], s, false);
}

void CurvePowerBodyD(double* values, const double* inputs, int32_t count,
                     const PowerSet<double>& s) {
  int32_t i = 0;
#if defined(__FMA__)
  ForEachGroup<kWideGroupD, 2>(count, &i, [&]<int W>(int32_t at) {
    ApproxGroup<DoubleLanes<W>>(values + at, inputs + at, s);
  });
#endif
  for (; i < count; ++i)
    values[i] = RuntimeCurve(inputs[i], s, false);
}

// Per element: x below the breakpoint takes lower, anything else (NaN too)
// upper. The clamp keeps a NaN only in the AVX2 build's last count mod 4
// elements.
template <typename T>
void SplitBody(const PowerCurveSplitParams& params, T* values, const T* inputs, int32_t count) {
  const PowerSet<double> lower = ReadSet<double>(params.lower),
                         upper = ReadSet<double>(params.upper);
  const int32_t grouped = count / kDoubleLanes * kDoubleLanes;
  for (int32_t i = 0; i < count; ++i) {
    const double x = inputs[i];
#if defined(__AVX2__) && !defined(__AVX512F__)
    const bool keepNan = i >= grouped;
#else
    const bool keepNan = false;
    (void)grouped;
#endif
    values[i] = static_cast<T>(RuntimeCurve(x, x < params.breakpoint ? lower : upper, keepNan));
  }
}

} // namespace

// The ramp is written into values first and then evaluated in place.
void CurvePowerRamp(const PowerCurveParams* params, float* values, double start, double step,
                    int32_t count) {
  if (count <= 0) return;
  FillRamp(values, count, start, step);
  CurvePowerBody(values, values, count, ReadSet<float>(*params));
}

void CurvePowerArray(const PowerCurveParams* params, float* values, const float* inputs,
                     int32_t count) {
  CurvePowerBody(values, inputs, count, ReadSet<float>(*params));
}

void CurvePowerSplitArray(const PowerCurveSplitParams* params, float* values, const float* inputs,
                          int32_t count) {
  SplitBody(*params, values, inputs, count);
}

void CurvePowerRampD(const PowerCurveParams* params, double* values, double start, double step,
                     int32_t count) {
  if (count <= 0) return;
  FillRamp(values, count, start, step);
  CurvePowerBodyD(values, values, count, ReadSet<double>(*params));
}

void CurvePowerArrayD(const PowerCurveParams* params, double* values, const double* inputs,
                      int32_t count) {
  CurvePowerBodyD(values, inputs, count, ReadSet<double>(*params));
}

void CurvePowerSplitArrayD(const PowerCurveSplitParams* params, double* values,
                           const double* inputs, int32_t count) {
  SplitBody(*params, values, inputs, count);
}

} // namespace N_KERNEL_NAMESPACE
