// Polynomial curve evaluators: linear, quadratic, square-root, cubic,
// fourth-degree and two-piece fourth-degree, over ramps and arrays, with
// float and double outputs. Compiled once per instruction set; see
// NSimdVector.h. Fma is fused in the AVX2 and AVX-512 builds and rounds twice
// in SSE2, so every variant keeps the grouping of the formulas.

#include "dsp/kernels/curve/NCurveLoops.h"
#include "dsp/kernels/table/NKernelVariants.h"
#include "dsp/kernels/table/NSimdMask.h"

namespace N_KERNEL_NAMESPACE {

namespace {

// Horner form, (c2 x + c1) x + c0, with x also telling Splat which lane type to fill. T is
// separate from X, so the coefficients may be float or double. For c2 = 1, c1 = 2, c0 = 3 and x =
// 2 the inner step gives 4 and the result is 11.
template <typename X, typename T>
X Quadratic(X x, T c2, T c1, T c0) {
  return Fma(Fma(Splat(x, c2), x, Splat(x, c1)), x, Splat(x, c0));
}

// Returns a closure that holds its own copy of the parameters, and whose generic argument lets one
// formula serve single elements and vector groups.
auto SqrtCurve(const SqrtCurveParams& p) {
  return [p](auto x) {
    // A negative radicand is raised to 0 before the root, which would otherwise give NaN. With
    // scale 1 and offset -4, x = 13 gives a root of 3, while x = 3 gives -1, clamped to 0; from
    // there outward the curve stays flat at its value for t = rootOffset.
    const auto r =
        Max(Fma(Splat(x, p.radicandScale), x, Splat(x, p.radicandOffset)), Splat(x, 0.0));
    // The scaled and offset root, not x, is the variable of the quadratic that follows.
    const auto t = Fma(Sqrt(r), Splat(x, p.rootScale), Splat(x, p.rootOffset));
    return Quadratic(t, p.c2, p.c1, p.c0);
  };
}

// Horner form again, one degree higher: three nested Fma steps, starting from c3.
auto CubicCurve(const CubicCurveParams& p) {
  return [p](auto x) {
    return Fma(Fma(Fma(Splat(x, p.c3), x, Splat(x, p.c2)), x, Splat(x, p.c1)), x, Splat(x, p.c0));
  };
}

// y = s B + L with s = X^2, B = (c3 X + c2) + c4 s, L = c1 X + c0. Without
// fusion the single elements after the last group form B as c3 X + (c2 + c4 s).
template <typename X>
X Quartic(X x, X c4, X c3, X c2, X c1, X c0) {
  // With all five coefficients 1 and x = 2: s = 4, B = 2 + 1 + 4 = 7, L = 3, and y = 7 * 4 + 3 =
  // 31, the same as 16 + 8 + 4 + 2 + 1.
  const X s = Mul(x, x);
#if defined(__FMA__)
  const X b = Fma(c4, s, Fma(c3, x, c2));
#else
  // The size of X tells a lone double from a vector group at compile time. The two groupings are
  // equal algebraically but round differently, so swapping them can change the last bits of the
  // result.
  X b;
  if constexpr (sizeof(X) == sizeof(double))
    b = Add(Mul(c3, x), Add(c2, Mul(c4, s)));
  else
    b = Add(Fma(c3, x, c2), Mul(c4, s));
#endif
  return Fma(b, s, Fma(c1, x, c0));
}

// One polynomial for the whole group: each coefficient is spread over all lanes. The piecewise
// curve calls the other overload directly, because its coefficients differ from lane to lane.
template <typename X>
X Quartic(X x, const QuarticCurveParams& p) {
  return Quartic(x, Splat(x, p.c4), Splat(x, p.c3), Splat(x, p.c2), Splat(x, p.c1), Splat(x, p.c0));
}

// Array inputs follow no pattern, so the shift is added to each of them here; QuarticRamp can add
// it once to the start instead.
auto QuarticArrayCurve(const QuarticCurveParams& p) {
  return [p](auto x) { return Quartic(Add(x, Splat(x, p.shift)), p); };
}

// lower where `below`, else upper, per lane.
template <typename M, typename X>
X Pick(M below, X like, double lower, double upper) {
  return Select(below, Splat(like, lower), Splat(like, upper));
}

// The half is chosen per element: x below the breakpoint takes lower.
auto PiecewiseCurve(const PiecewiseCurveParams& p) {
  // The coefficients are blended first and the polynomial is evaluated once, so a group that
  // straddles the breakpoint needs neither a branch nor a second evaluation.
  return [p](auto x) {
    // The comparison is strict: x equal to the breakpoint takes the upper half.
    const auto below = Less(x, Splat(x, p.breakpoint));
    const QuarticCurveParams &lo = p.lower, &up = p.upper;
    // The shift is picked along with the coefficients, since each half has its own origin.
    return Quartic(Add(x, Pick(below, x, lo.shift, up.shift)), Pick(below, x, lo.c4, up.c4),
                   Pick(below, x, lo.c3, up.c3), Pick(below, x, lo.c2, up.c2),
                   Pick(below, x, lo.c1, up.c1), Pick(below, x, lo.c0, up.c0));
  };
}

template <typename Out>
void LinearRamp(const LinearCurveParams* params, Out* values, double start, double step,
                int32_t count) {
  // A line over a ramp is itself a ramp, so only its start and step are transformed and the
  // per-element function is the identity. Slope 2, intercept 1, start 3 and step 0.5 give base 7
  // and step 1, hence 7, 8, 9 for the positions 3, 3.5, 4.
  const double base = Fma(start, params->slope, params->intercept);
  RampCurve(values, count, base, step * params->slope, [](auto y) { return y; });
}

template <typename Out>
void QuarticRamp(const QuarticCurveParams* params, Out* values, double start, double step,
                 int32_t count) {
  // The local copy is what the closure captures, so stores through values cannot change a
  // coefficient during the loop.
  const QuarticCurveParams p = *params;
  // Shifting the start moves every position by the same amount, which spares an addition per
  // element; the closure must therefore not add the shift again.
  RampCurve(values, count, start + p.shift, step, [p](auto x) { return Quartic(x, p); });
}

} // namespace

// The type of values selects the template instance; the ramp's base and step are computed in
// double for either output.
void CurveLinearRamp(const LinearCurveParams* params, float* values, double start, double step,
                     int32_t count) {
  LinearRamp(params, values, start, step, count);
}

#if !defined(__AVX512F__) // the AVX2 variant serves the AVX-512 level too
// The same-level VecScaleOffset in float: slope and intercept rounded once.
void CurveLinearArray(const LinearCurveParams* params, float* values, const float* inputs,
                      int32_t count) {
  VecScaleOffset(values, inputs, count, static_cast<float>(params->slope),
                 static_cast<float>(params->intercept));
}
#endif

// All in float: the ramp value and the coefficients rounded once.
void CurveQuadraticRamp(const QuadraticCurveParams* params, float* values, double start,
                        double step, int32_t count) {
  const float c2 = static_cast<float>(params->c2), c1 = static_cast<float>(params->c1),
              c0 = static_cast<float>(params->c0);
  // at is the index of the group's first element, so each result is stored at the place of its
  // position in the ramp.
  ForEachRampFloat(count, start, step,
                   [=](int32_t at, auto x) { Store(values + at, Quadratic(x, c2, c1, c0)); });
}

void CurveQuadraticArray(const QuadraticCurveParams* params, float* values, const float* inputs,
                         int32_t count) {
  // The coefficients are rounded to float before the loop, as in the ramp form, so both forms
  // evaluate the same polynomial.
  const float c2 = static_cast<float>(params->c2), c1 = static_cast<float>(params->c1),
              c0 = static_cast<float>(params->c0);
  Map1(values, inputs, count, [=](auto x) { return Quadratic(x, c2, c1, c0); });
}

void CurveSqrtRamp(const SqrtCurveParams* params, float* values, double start, double step,
                   int32_t count) {
  RampCurve(values, count, start, step, SqrtCurve(*params));
}

void CurveSqrtArray(const SqrtCurveParams* params, float* values, const float* inputs,
                    int32_t count) {
  // The same closure serves the ramp and array forms, so the clamp on the radicand holds for
  // arbitrary inputs too.
  ArrayCurve(values, inputs, count, SqrtCurve(*params));
}

void CurveCubicRamp(const CubicCurveParams* params, float* values, double start, double step,
                    int32_t count) {
  RampCurve(values, count, start, step, CubicCurve(*params));
}

void CurveCubicArray(const CubicCurveParams* params, float* values, const float* inputs,
                     int32_t count) {
  ArrayCurve(values, inputs, count, CubicCurve(*params));
}

void CurveQuarticRamp(const QuarticCurveParams* params, float* values, double start, double step,
                      int32_t count) {
  // start is passed on unshifted, because QuarticRamp applies the shift itself.
  QuarticRamp(params, values, start, step, count);
}

void CurveQuarticArray(const QuarticCurveParams* params, float* values, const float* inputs,
                       int32_t count) {
  ArrayCurve(values, inputs, count, QuarticArrayCurve(*params));
}

void CurvePiecewiseArray(const PiecewiseCurveParams* params, float* values, const float* inputs,
                         int32_t count) {
  // Each input is compared with the breakpoint on its own, so the inputs need not be sorted.
  ArrayCurve(values, inputs, count, PiecewiseCurve(*params));
}

void CurveLinearRampD(const LinearCurveParams* params, double* values, double start, double step,
                      int32_t count) {
  LinearRamp(params, values, start, step, count);
}

#if !defined(__AVX512F__) // the AVX2 variant serves the AVX-512 level too
void CurveLinearArrayD(const LinearCurveParams* params, double* values, const double* inputs,
                       int32_t count) {
  // Slope and intercept go through in double, without the rounding of the float form.
  VecScaleOffsetD(values, inputs, count, params->slope, params->intercept);
}
#endif

void CurveQuadraticRampD(const QuadraticCurveParams* params, double* values, double start,
                         double step, int32_t count) {
  // Unlike the float version, this one keeps the coefficients in double, so the two outputs can
  // differ by more than the final rounding.
  const QuadraticCurveParams p = *params;
  RampCurve(values, count, start, step, [p](auto x) { return Quadratic(x, p.c2, p.c1, p.c0); });
}

void CurveQuadraticArrayD(const QuadraticCurveParams* params, double* values, const double* inputs,
                          int32_t count) {
  const QuadraticCurveParams p = *params;
  ArrayCurve(values, inputs, count, [p](auto x) { return Quadratic(x, p.c2, p.c1, p.c0); });
}

void CurveSqrtRampD(const SqrtCurveParams* params, double* values, double start, double step,
                    int32_t count) {
  // The closure is the one the float output uses; only the element type of values differs.
  RampCurve(values, count, start, step, SqrtCurve(*params));
}

void CurveSqrtArrayD(const SqrtCurveParams* params, double* values, const double* inputs,
                     int32_t count) {
  ArrayCurve(values, inputs, count, SqrtCurve(*params));
}

void CurveCubicRampD(const CubicCurveParams* params, double* values, double start, double step,
                     int32_t count) {
  RampCurve(values, count, start, step, CubicCurve(*params));
}

void CurveCubicArrayD(const CubicCurveParams* params, double* values, const double* inputs,
                      int32_t count) {
  ArrayCurve(values, inputs, count, CubicCurve(*params));
}

void CurveQuarticRampD(const QuarticCurveParams* params, double* values, double start, double step,
                       int32_t count) {
  QuarticRamp(params, values, start, step, count);
}

void CurveQuarticArrayD(const QuarticCurveParams* params, double* values, const double* inputs,
                        int32_t count) {
  // As in the float form, the closure adds the shift to each input, so callers pass unshifted
  // positions.
  ArrayCurve(values, inputs, count, QuarticArrayCurve(*params));
}

void CurvePiecewiseArrayD(const PiecewiseCurveParams* params, double* values, const double* inputs,
                          int32_t count) {
  ArrayCurve(values, inputs, count, PiecewiseCurve(*params));
}

} // namespace N_KERNEL_NAMESPACE
