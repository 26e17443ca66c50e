// Stepped and periodic curves of u = (x - x0) rate: staircase, square wave,
// sawtooth and triangle, over ramps and arrays, with float and double
// outputs. Compiled once per instruction set; see NSimdVector.h. Float
// kernels round their parameters to float once and compute in float.

#include <cmath>

#include "dsp/kernels/curve/NCurveLoops.h"
#include "dsp/kernels/table/NKernelVariants.h"
#include "platform/ipp/NIppVector.h"
#if defined(__FMA__)
#include "dsp/kernels/table/NSineApprox.h"
#endif

namespace N_KERNEL_NAMESPACE {

namespace {

// u = (x - x0) rate: the difference rounded, then the product.
template <typename X, typename T>
X Scaled(X x, T x0, T rate) {
  // Splat gives the scalar parameter the shape of x, so the same body takes a vector group or a
  // single element. With x0 = 1 and rate = 2, x = 2.75 gives 3.5.
  return Mul(Sub(x, Splat(x, x0)), Splat(x, rate));
}

// Every variant truncates through the 32-bit conversion.
template <typename T>
auto StairCurve(const StairCurveParams& p) {
  const T x0 = static_cast<T>(p.x0), rate = static_cast<T>(p.rate),
          height = static_cast<T>(p.stepHeight), offset = static_cast<T>(p.offset);
  // The captures are copies, so the returned function no longer needs the record. Its auto
  // argument lets the loops pass vector groups and the remaining single elements alike.
  return [=](auto x) {
    // Truncation goes toward zero, so u from above -1 to below 1 is all step 0, a tread twice as
    // wide as the others. With stepHeight 0.5 and offset 10, u = 3.5 gives 3 and 11.5, while u =
    // -0.5 gives 10.
    return Fma(TruncateToInt32(Scaled(x, x0, rate)), Splat(x, height), Splat(x, offset));
  };
}

template <typename T>
auto SquareCurve(const SquareCurveParams& p) {
  const T x0 = static_cast<T>(p.x0), rate = static_cast<T>(p.rate),
          even = static_cast<T>(p.levels[0]), odd = static_cast<T>(p.levels[1]);
  return [=](auto x) {
    const auto bit = TruncatedLowBit(Scaled(x, x0, rate));
    // The bit arrives as the number 0 or 1, and comparing it with 0.5 turns it into the selection
    // mask. u = 3.5 truncates to 3, an odd step, and takes levels[1]; u = -0.5 truncates to 0 and
    // takes levels[0].
    return Select(Less(Splat(x, T(0.5)), bit), Splat(x, odd), Splat(x, even));
  };
}

// f = u - floor(u), in [0, 1] (1 for tiny negative u, the subtraction rounding).
template <typename X, typename T>
X Fraction(X x, T x0, T rate) {
  const X u = Scaled(x, x0, rate);
  // Floor, unlike the staircase's truncation, keeps the period intact below x0: u = -0.25 gives
  // -0.25 - (-1) = 0.75. The same rounded u must enter both operands.
  return Sub(u, Floor(u));
}

template <typename T>
auto SawCurve(const SawCurveParams& p) {
  const T x0 = static_cast<T>(p.x0), rate = static_cast<T>(p.rate), scale = static_cast<T>(p.scale),
          offset = static_cast<T>(p.offset);
  // Climbs from offset toward offset + scale and drops back at each whole u. With scale 2 and
  // offset -1, u = 3.25 gives 0.25 * 2 - 1 = -0.5.
  return [=](auto x) { return Fma(Fraction(x, x0, rate), Splat(x, scale), Splat(x, offset)); };
}

template <typename T>
auto TriangleCurve(const TriangleCurveParams& p) {
  const T x0 = static_cast<T>(p.x0), rate = static_cast<T>(p.rate), scale = static_cast<T>(p.scale),
          offset = static_cast<T>(p.offset);
  return [=](auto x) {
    // |2f - 1| is 1 at both ends of the period and 0 in the middle, so 1 - rise peaks at f = 0.5.
    // f = 0.25 gives |-0.5| = 0.5 and a height of 0.5 before scaling. A fraction rounded up to 1
    // gives the same height as 0, so it causes no jump here.
    const auto rise = Abs(Fma(Splat(x, T(2)), Fraction(x, x0, rate), Splat(x, T(-1))));
    return Fma(Sub(Splat(x, T(1)), rise), Splat(x, scale), Splat(x, offset));
  };
}

// Ramp inputs in float (rounded) or double: the lane scheme of RampLanes.
template <typename F>
void LaneRamp(float* values, int32_t count, double start, double step, F f) {
  ForEachRampFloat(count, start, step,
                   [values, f](int32_t at, auto x) { Store(values + at, f(x)); });
}

template <typename F>
void LaneRamp(double* values, int32_t count, double start, double step, F f) {
  // RampCurve returns at once for count <= 0, so the double sawtooth and triangle ramps need no
  // check of their own.
  RampCurve(values, count, start, step, f);
}

// The square wave's ramp positions. Without fusion they are summed element
// by element; with it the groups take start + i step from the index in one
// rounding and the last elements restart there and add step.
template <typename T, typename F>
void SquareRamp(T* values, int32_t count, double start, double step, F f) {
  // i and x carry over from the grouped loop to the element loop; without fusion the element loop
  // starts at 0 and covers the whole array.
  int32_t i = 0;
  double x = start;
#if defined(__FMA__)
  constexpr int kLanes = sizeof(T) == sizeof(float) ? kFloatLanes : kDoubleLanes;
  for (; i + kLanes <= count; i += kLanes) {
    // Taking each position from its index keeps rounding errors from adding up along the ramp.
    // With four lanes, i = 8, start = 1 and step = 0.5, the lanes are 5, 5.5, 6 and 6.5.
    const VD low = Fma(IndicesLike(i, VD{}), Splat(VD{}, step), Splat(VD{}, start));
    if constexpr (sizeof(T) == sizeof(float)) {
      // One float vector needs two double vectors of positions. They are narrowed only after the
      // ramp arithmetic, so a position is rounded to float once, before f computes in float.
      const VD high =
          Fma(IndicesLike(i + kDoubleLanes, VD{}), Splat(VD{}, step), Splat(VD{}, start));
      Store(values + i, f(NarrowToFloats(low, high)));
    } else {
      Store(values + i, f(low));
    }
  }
  // Must follow the groups, since i now marks the first element they left: 8 for count = 11 in
  // groups of four. If no group fitted, i is 0 and x is start again.
  x = Fma(static_cast<double>(i), step, start);
#endif
  // x stays in double while step is added; the cast rounds just the value passed to f. A count of
  // 0 or less falls through both loops and writes nothing.
  for (; i < count; ++i, x += step)
    values[i] = f(static_cast<T>(x));
}

// The sine curve's parameters in the working type, read once per call.
template <typename T>
struct SineSet {
  T x0, rate, offset, scale;
};

template <typename T>
SineSet<T> ReadSine(const SineCurveParams& p) {
  // The initializers follow the member order of SineSet, which differs from the record's order
  // (offset, scale, rate); reordering either side would silently swap parameters.
  return {static_cast<T>(p.x0), static_cast<T>(p.rate), static_cast<T>(p.offset),
          static_cast<T>(p.scale)};
}

// pi/2 in the working type.
constexpr float HalfPi(float) {
  // The unused argument selects the overload by type, so callers write HalfPi(T{}).
  return 1.5707964f;
}
constexpr double HalfPi(double) {
  return 1.5707963267948966;
}

// sin((x - x0) rate - pi/2) scale + offset for one element, by the run time.
template <typename T>
T SineAt(T x, const SineSet<T>& s) {
  // The quarter-turn shift starts the curve at its trough for a positive scale: x = x0 gives
  // sin(-pi/2) = -1 and offset - scale. Rate is in radians per unit of x here, so with scale and
  // offset both 0.5 the result rises from 0 at x0 to 1 where (x - x0) rate reaches pi.
  const T arg = Fma(x - s.x0, s.rate, -HalfPi(T{}));
  if constexpr (sizeof(T) == sizeof(float))
    return Fma(sinf(arg), s.scale, s.offset);
  else
    return Fma(sin(arg), s.scale, s.offset);
}

#if defined(__FMA__)
template <typename L>
void SineGroup(typename L::T* values, const typename L::T* inputs,
               const SineSet<typename L::T>& s) {
  using T = typename L::T;
  // The same expression as SineAt, one group at a time. The inputs are loaded in full before the
  // store, which is what allows values and inputs to be the same array.
  const auto arg =
      L::Fma(L::Sub(L::Load(inputs), L::Set(s.x0)), L::Set(s.rate), L::Set(-HalfPi(T{})));
  typename L::V sine;
  if constexpr (sizeof(T) == sizeof(float))
    sine = SineApprox<L::kLanes>(arg);
  else
    sine = SineApproxD<L::kLanes>(arg);
  L::Store(values, L::Fma(sine, L::Set(s.scale), L::Set(s.offset)));
}

#endif

// The shared bodies of the Ramp and Array forms; values may be inputs. The
// last count mod 4 floats or count mod 2 doubles take the run time's sine.
void CurveSineBody(float* values, const float* inputs, int32_t count, const SineSet<float>& s) {
  int32_t i = 0;
#if defined(__FMA__)
  // ForEachGroup advances i past what it handled. If the widest group is 16, count = 31 runs
  // groups of 16, 8 and 4 and leaves 3 elements to SineAt.
  ForEachGroup<kWideGroup, 4>(
      count, &i, [&]<int W>(int32_t at) { SineGroup<FloatLanes<W>>(values + at, inputs + at, s); });
#endif
  for (; i < count; ++i)
    values[i] = SineAt(inputs[i], s);
}

void CurveSineBodyD(double* values, const double* inputs, int32_t count, const SineSet<double>& s) {
  int32_t i = 0;
#if defined(__FMA__)
  // Pairs are the narrowest group here, so at most one double is left to the loop below.
  ForEachGroup<kWideGroupD, 2>(count, &i, [&]<int W>(int32_t at) {
    SineGroup<DoubleLanes<W>>(values + at, inputs + at, s);
  });
#endif
  for (; i < count; ++i)
    values[i] = SineAt(inputs[i], s);
}

} // namespace

void CurveStairRamp(const StairCurveParams* params, float* values, double start, double step,
                    int32_t count) {
  // Returns before params is read and before FillRamp passes count on to the ramp or set routine.
  if (count <= 0) return;
  // FillRamp flattens a step smaller than 1e-10 in magnitude to a constant start; SquareRamp has
  // no such threshold and applies any step.
  FillRamp(values, count, start, step);
  Map1(values, values, count, StairCurve<float>(*params));
}

void CurveStairArray(const StairCurveParams* params, float* values, const float* inputs,
                     int32_t count) {
  // The record is read even when count is 0, so params must point to a valid one, unlike in the
  // ramp form.
  Map1(values, inputs, count, StairCurve<float>(*params));
}

void CurveSquareRamp(const SquareCurveParams* params, float* values, double start, double step,
                     int32_t count) {
  SquareRamp(values, count, start, step, SquareCurve<float>(*params));
}

void CurveSquareArray(const SquareCurveParams* params, float* values, const float* inputs,
                      int32_t count) {
  Map1(values, inputs, count, SquareCurve<float>(*params));
}

void CurveSawRamp(const SawCurveParams* params, float* values, double start, double step,
                  int32_t count) {
  LaneRamp(values, count, start, step, SawCurve<float>(*params));
}

void CurveSawArray(const SawCurveParams* params, float* values, const float* inputs,
                   int32_t count) {
  Map1(values, inputs, count, SawCurve<float>(*params));
}

void CurveTriangleRamp(const TriangleCurveParams* params, float* values, double start, double step,
                       int32_t count) {
  LaneRamp(values, count, start, step, TriangleCurve<float>(*params));
}

void CurveTriangleArray(const TriangleCurveParams* params, float* values, const float* inputs,
                        int32_t count) {
  Map1(values, inputs, count, TriangleCurve<float>(*params));
}

void CurveSineRamp(const SineCurveParams* params, float* values, double start, double step,
                   int32_t count) {
  if (count <= 0) return;
  FillRamp(values, count, start, step);
  // Evaluates in place over the ramp just written, so no scratch buffer is needed, but the fill
  // has to come first.
  CurveSineBody(values, values, count, ReadSine<float>(*params));
}

void CurveSineArray(const SineCurveParams* params, float* values, const float* inputs,
                    int32_t count) {
  CurveSineBody(values, inputs, count, ReadSine<float>(*params));
}

void CurveStairRampD(const StairCurveParams* params, double* values, double start, double step,
                     int32_t count) {
  if (count <= 0) return;
  FillRamp(values, count, start, step);
  Map1(values, values, count, StairCurve<double>(*params));
}

void CurveStairArrayD(const StairCurveParams* params, double* values, const double* inputs,
                      int32_t count) {
  Map1(values, inputs, count, StairCurve<double>(*params));
}

void CurveSquareRampD(const SquareCurveParams* params, double* values, double start, double step,
                      int32_t count) {
  // No ramp is stored first: SquareRamp computes the positions as it goes, and its loops already
  // handle an empty count.
  SquareRamp(values, count, start, step, SquareCurve<double>(*params));
}

void CurveSquareArrayD(const SquareCurveParams* params, double* values, const double* inputs,
                       int32_t count) {
  Map1(values, inputs, count, SquareCurve<double>(*params));
}

void CurveSawRampD(const SawCurveParams* params, double* values, double start, double step,
                   int32_t count) {
  LaneRamp(values, count, start, step, SawCurve<double>(*params));
}

void CurveSawArrayD(const SawCurveParams* params, double* values, const double* inputs,
                    int32_t count) {
  Map1(values, inputs, count, SawCurve<double>(*params));
}

void CurveTriangleRampD(const TriangleCurveParams* params, double* values, double start,
                        double step, int32_t count) {
  LaneRamp(values, count, start, step, TriangleCurve<double>(*params));
}

void CurveTriangleArrayD(const TriangleCurveParams* params, double* values, const double* inputs,
                         int32_t count) {
  Map1(values, inputs, count, TriangleCurve<double>(*params));
}

void CurveSineRampD(const SineCurveParams* params, double* values, double start, double step,
                    int32_t count) {
  if (count <= 0) return;
  FillRamp(values, count, start, step);
  // The parameters stay in double throughout, as do the ramp and the sine.
  CurveSineBodyD(values, values, count, ReadSine<double>(*params));
}

void CurveSineArrayD(const SineCurveParams* params, double* values, const double* inputs,
                     int32_t count) {
  CurveSineBodyD(values, inputs, count, ReadSine<double>(*params));
}

} // namespace N_KERNEL_NAMESPACE
