/*
 * Turns one segment of a curve into a parameter record plus a pointer to a constant table of
 * functions: one value, four renders (float or double, evenly spaced x or an array of x) and the
 * slopes to the left and right. An Init clears the record, sets the class and precomputes the
 * coefficients; later calls go through the class pointer and read nothing but the record. The
 * scalar Value functions spell out the formulas here, while nearly all renders hand the same
 * parameters to gSimdKernels. A change to a formula or to the meaning of a parameter must
 * therefore be matched in the kernels.
 */
#include "signal/envelope/ShapeCurve.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "dsp/kernels/table/NSimdKernelTable.h"
#include "platform/ipp/NIppVector.h"

namespace {

// The x distance of the difference slopes.
constexpr double kSlopeDelta = 1e-10;
// The reciprocal of kSlopeDelta, to be changed together with it, since the differences multiply by
// it instead of dividing.
constexpr double kInverseSlopeDelta = 1e10;

// floor rather than trunc keeps the result in 0 .. 1 for negative u as well: -0.25 gives 0.75, so
// a cycle continues unbroken to the left of its origin.
double Fraction(double u) {
  return u - std::floor(u);
}

// The slope seen from the left: both samples lie at or before x, so at a corner the segment's
// course after x has no influence. Rounding errors are multiplied by 1e10 too, so for values near
// 1 the result is good to about 1e-6.
template <class C>
double DifferenceLeft(const ShapeCurve& s, double x) {
  return (C::Value(s, x) - C::Value(s, x - kSlopeDelta)) * kInverseSlopeDelta;
}

// The counterpart that looks forward. At the peak of a triangle it gives the falling slope where
// DifferenceLeft gives the rising one.
template <class C>
double DifferenceRight(const ShapeCurve& s, double x) {
  return (C::Value(s, x + kSlopeDelta) - C::Value(s, x)) * kInverseSlopeDelta;
}

// Serves both sides of the constant, stair and square classes: their levels are flat, and the
// jumps between levels are not reported as slopes.
double Flat(const ShapeCurve&, double) {
  return 0;
}

// The kernel slots of a class, in the order of its renders.
template <auto Ramp, auto RampD, auto Array, auto ArrayD>
struct Kernels {
  // These are pointers to members of the table, not kernel addresses. The kernel is looked up in
  // gSimdKernels at each render, so the class constants do not depend on when the table is filled.
  static constexpr auto kRamp = Ramp;
  static constexpr auto kRampD = RampD;
  static constexpr auto kArray = Array;
  static constexpr auto kArrayD = ArrayD;
};
using Table = NSimdKernelTable;

// The four renders of a class whose kernels take C::Params(s) as it is.
template <class C>
void KernelRamp(const ShapeCurve& s, float* out, double start, double step, int32_t count) {
  (gSimdKernels.*C::kRamp)(C::Params(s), out, start, step, count);
}
template <class C>
void KernelRampD(const ShapeCurve& s, double* out, double start, double step, int32_t count) {
  (gSimdKernels.*C::kRampD)(C::Params(s), out, start, step, count);
}
template <class C>
void KernelArray(const ShapeCurve& s, float* out, const float* x, int32_t count) {
  (gSimdKernels.*C::kArray)(C::Params(s), out, x, count);
}
template <class C>
void KernelArrayD(const ShapeCurve& s, double* out, const double* x, int32_t count) {
  (gSimdKernels.*C::kArrayD)(C::Params(s), out, x, count);
}

// A class rendered by its kernels.
template <class C, auto Left, auto Right>
constexpr ShapeCurveClass KernelClass() {
  // Filled by position: value, float ramp, double ramp, float array, double array, left slope,
  // right slope. OwnClass uses the same order.
  return {&C::Value, &KernelRamp<C>, &KernelRampD<C>, &KernelArray<C>, &KernelArrayD<C>,
          Left,      Right};
}

struct Constant {
  static double Value(const ShapeCurve& s, double) { return s.Block.Value; }
  static void Ramp(const ShapeCurve& s, float* out, double, double, int32_t count) {
    // IPP reports a size error for a length below 1, so an empty render is skipped before the
    // call.
    if (count > 0) ippsSet_32f(static_cast<float>(s.Block.Value), out, count);
  }
  static void RampD(const ShapeCurve& s, double* out, double, double, int32_t count) {
    if (count > 0) ippsSet_64f(s.Block.Value, out, count);
  }
  static void Array(const ShapeCurve& s, float* out, const float*, int32_t count) {
    // Ramp ignores start and step, so the zeros are mere placeholders.
    Ramp(s, out, 0, 0, count);
  }
  static void ArrayD(const ShapeCurve& s, double* out, const double*, int32_t count) {
    RampD(s, out, 0, 0, count);
  }
};

struct Stair : Kernels<&Table::CurveStairRamp, &Table::CurveStairRampD, &Table::CurveStairArray,
                       &Table::CurveStairArrayD> {
  static const StairCurveParams* Params(const ShapeCurve& s) { return &s.Stair; }
  static double Value(const ShapeCurve& s, double x) {
    const StairCurveParams& p = s.Stair;
    // The step number is the count of whole widths since x0. With x0 = 0, rate = 4 and stepHeight
    // = 0.2, x = 0.6 gives trunc(2.4) = 2 and so offset + 0.4. A step begins exactly at its left
    // edge.
    return std::trunc((x - p.x0) * p.rate) * p.stepHeight + p.offset;
  }
};

struct Square : Kernels<&Table::CurveSquareRamp, &Table::CurveSquareRampD, &Table::CurveSquareArray,
                        &Table::CurveSquareArrayD> {
  static const SquareCurveParams* Params(const ShapeCurve& s) { return &s.Square; }
  static double Value(const ShapeCurve& s, double x) {
    const SquareCurveParams& p = s.Square;
    // Comparing with 0 instead of 1 matters left of x0, where fmod keeps the sign and an odd count
    // gives -1. With rate = 4, a distance of 0.3 from x0 gives trunc(1.2) = 1, the second level.
    const bool odd = std::fmod(std::trunc((x - p.x0) * p.rate), 2.0) != 0;
    return p.levels[odd ? 1 : 0];
  }
};

// The cyclic shapes of u = (x - x0) rate.
template <class Shape>
struct Cyclic : Shape {
  static const CyclicCurveParams* Params(const ShapeCurve& s) { return &s.Cyclic; }
  static double Value(const ShapeCurve& s, double x) {
    const CyclicCurveParams& p = s.Cyclic;
    // Shape::Of supplies the bare wave, and scale and offset map it to y. The kernel slots are
    // inherited from Shape, so a new shape needs just its Of and its four kernels.
    return Shape::Of((x - p.x0) * p.rate) * p.scale + p.offset;
  }
};

struct SawShape : Kernels<&Table::CurveSawRamp, &Table::CurveSawRampD, &Table::CurveSawArray,
                          &Table::CurveSawArrayD> {
  // Rises from 0 towards 1 and drops back at each whole u, so 1 itself is not reached: u = 0.96
  // gives 0.96, u = 1 gives 0.
  static double Of(double u) { return Fraction(u); }
};

struct TriangleShape : Kernels<&Table::CurveTriangleRamp, &Table::CurveTriangleRampD,
                               &Table::CurveTriangleArray, &Table::CurveTriangleArrayD> {
  // 0 at whole u and 1 halfway between: u = 0.25 and u = 0.75 both give 0.5.
  static double Of(double u) { return 1 - std::abs(2 * Fraction(u) - 1); }
};

struct SineShape : Kernels<&Table::CurveSineRamp, &Table::CurveSineRampD, &Table::CurveSineArray,
                           &Table::CurveSineArrayD> {
  // Here u is in radians, unlike the saw and triangle, whose cycle is 1 long. The shift by a
  // quarter wave starts the sine at its lowest value, -1 at u = 0, and puts the peak at u = pi.
  static double Of(double u) { return std::sin(u - std::numbers::pi / 2); }
};

using Saw = Cyclic<SawShape>;
using Triangle = Cyclic<TriangleShape>;
using Sine = Cyclic<SineShape>;

struct Linear : Kernels<&Table::CurveLinearRamp, &Table::CurveLinearRampD, &Table::CurveLinearArray,
                        &Table::CurveLinearArrayD> {
  static const LinearCurveParams* Params(const ShapeCurve& s) { return &s.Linear; }
  static double Value(const ShapeCurve& s, double x) {
    return x * s.Linear.slope + s.Linear.intercept;
  }
  static double Slope(const ShapeCurve& s, double) { return s.Linear.slope; }
};

// The coefficients are powers of x itself, not of the distance from the segment's start.
double QuadraticValue(const QuadraticCurveParams& p, double x) {
  return (p.c2 * x + p.c1) * x + p.c0;
}

struct Quadratic : Kernels<&Table::CurveQuadraticRamp, &Table::CurveQuadraticRampD,
                           &Table::CurveQuadraticArray, &Table::CurveQuadraticArrayD> {
  static const QuadraticCurveParams* Params(const ShapeCurve& s) { return &s.Block.Quadratic; }
  static double Value(const ShapeCurve& s, double x) {
    return QuadraticValue(s.Block.Quadratic, x);
  }
  static double Slope(const ShapeCurve& s, double x) {
    return 2 * s.Block.Quadratic.c2 * x + s.Block.Quadratic.c1;
  }
};

// The coefficients are powers of u = x + shift, so c0 is the value at x = -shift. The shift has to
// be applied before any coefficient is used.
double QuarticValue(const QuarticCurveParams& p, double x) {
  const double u = x + p.shift;
  return (p.c4 * u * u + p.c3 * u + p.c2) * (u * u) + (p.c1 * u + p.c0);
}

// The derivative of QuarticValue by x; the shift adds no factor because du/dx is 1.
double QuarticSlope(const QuarticCurveParams& p, double x) {
  const double u = x + p.shift;
  return ((4 * p.c4 * u + 3 * p.c3) * u + 2 * p.c2) * u + p.c1;
}

struct Quartic : Kernels<&Table::CurveQuarticRamp, &Table::CurveQuarticRampD,
                         &Table::CurveQuarticArray, &Table::CurveQuarticArrayD> {
  static const QuarticCurveParams* Params(const ShapeCurve& s) { return &s.Block.Quartic; }
  static double Value(const ShapeCurve& s, double x) { return QuarticValue(s.Block.Quartic, x); }
  static double Slope(const ShapeCurve& s, double x) { return QuarticSlope(s.Block.Quartic, x); }
};

double PowerValue(const PowerCurveParams& p, double x) {
  const double t = (x + p.inputOffset) * p.inputScale;
  // Rounding can put t a little above 1 at the segment's end. The rest would then be negative and
  // its fractional power NaN, so it is held at 0, which gives the end value.
  const double rest = std::max(0.0, 1 - std::pow(t, p.innerExponent));
  return p.outputOffset + p.outputScale * (1 - std::pow(rest, p.outerExponent));
}

struct Power : Kernels<&Table::CurvePowerRamp, &Table::CurvePowerRampD, &Table::CurvePowerArray,
                       &Table::CurvePowerArrayD> {
  static const PowerCurveParams* Params(const ShapeCurve& s) { return &s.Block.Power; }
  static double Value(const ShapeCurve& s, double x) { return PowerValue(s.Block.Power, x); }
};

struct Cubic : Kernels<&Table::CurveCubicRamp, &Table::CurveCubicRampD, &Table::CurveCubicArray,
                       &Table::CurveCubicArrayD> {
  static const CubicCurveParams* Params(const ShapeCurve& s) { return &s.Block.Cubic; }
  static double Value(const ShapeCurve& s, double x) {
    const CubicCurveParams& p = s.Block.Cubic;
    return ((p.c3 * x + p.c2) * x + p.c1) * x + p.c0;
  }
  static double Slope(const ShapeCurve& s, double x) {
    const CubicCurveParams& p = s.Block.Cubic;
    return (3 * p.c3 * x + 2 * p.c2) * x + p.c1;
  }
};

// The Bezier curve: the square-root kernels, or the quadratic ones when x is
// linear in the curve parameter.
struct Sqrt {
  static const SqrtCurveParams* Params(const ShapeCurve& s) { return &s.Block.Sqrt; }
  static double Value(const ShapeCurve& s, double x) {
    const SqrtCurveParams& p = s.Block.Sqrt;
    // Finds the curve parameter t that belongs to x by solving the quadratic x(t); y is then a
    // quadratic in t. With plainQuadratic the coefficients already apply to x, and no root is
    // taken.
    const double t =
        p.plainQuadratic
            ? x
            : std::sqrt(x * p.radicandScale + p.radicandOffset) * p.rootScale + p.rootOffset;
    return (p.c2 * t + p.c1) * t + p.c0;
  }
  static void Ramp(const ShapeCurve& s, float* out, double start, double step, int32_t count) {
    // The quadratic kernels read Block.Quadratic although Block.Sqrt was written. This works
    // because the records share storage and both begin with c2, c1, c0, an order that must be kept
    // in both.
    if (s.Block.Sqrt.plainQuadratic)
      KernelRamp<Quadratic>(s, out, start, step, count);
    else
      gSimdKernels.CurveSqrtRamp(&s.Block.Sqrt, out, start, step, count);
  }
  static void RampD(const ShapeCurve& s, double* out, double start, double step, int32_t count) {
    if (s.Block.Sqrt.plainQuadratic)
      KernelRampD<Quadratic>(s, out, start, step, count);
    else
      gSimdKernels.CurveSqrtRampD(&s.Block.Sqrt, out, start, step, count);
  }
  static void Array(const ShapeCurve& s, float* out, const float* x, int32_t count) {
    if (s.Block.Sqrt.plainQuadratic)
      KernelArray<Quadratic>(s, out, x, count);
    else
      gSimdKernels.CurveSqrtArray(&s.Block.Sqrt, out, x, count);
  }
  static void ArrayD(const ShapeCurve& s, double* out, const double* x, int32_t count) {
    if (s.Block.Sqrt.plainQuadratic)
      KernelArrayD<Quadratic>(s, out, x, count);
    else
      gSimdKernels.CurveSqrtArrayD(&s.Block.Sqrt, out, x, count);
  }
};

// The samples of a ramp that go through the lower half: those below the
// split, and all of them for a ramp that does not rise.
int32_t LowerHalfCount(double split, double start, double step, int32_t count) {
  // A start at or past the split leaves nothing to the lower half, matching Value, which gives the
  // breakpoint to the upper one.
  if (count <= 0 || !(start < split)) return 0;
  if (!(step > 0)) return count;
  // With split = 0.5, start = 0 and step = 0.2 this is trunc(2.5) + 1 = 3: the samples 0, 0.2 and
  // 0.4. A later sample exactly on the split still counts as lower, which is harmless as the
  // halves meet there. The minimum is taken in double, before the cast, because a tiny step can
  // give a quotient beyond int32_t.
  return static_cast<int32_t>(std::min<double>(count, std::trunc((split - start) / step) + 1));
}

// The two-half classes: each half's ramp kernel renders its samples.
template <class Out, class Params, class Render>
void SplitRamp(const Params& lower, const Params& upper, double split, Out* out, double start,
               double step, int32_t count, Render render) {
  const int32_t e = LowerHalfCount(split, start, step, count);
  if (e > 0) render(&lower, out, start, step, e);
  // The upper kernel starts afresh at the x of sample e, so the two calls fill out without a gap
  // or overlap. Either call is dropped when its part is empty.
  if (count - e > 0) render(&upper, out + e, start + e * step, step, count - e);
}

// The two-half classes: Member is the record in the block, Half the value of
// one half, the ramp slots each half's kernel, the array slots the kernels
// that pick the half per element.
template <auto Member, auto Half, auto RampSlot, auto RampDSlot, auto ArraySlot, auto ArrayDSlot>
struct TwoHalves {
  static const auto& Params(const ShapeCurve& s) { return s.Block.*Member; }
  static double Value(const ShapeCurve& s, double x) {
    const auto& p = Params(s);
    // The breakpoint itself belongs to the upper half. Each half is fitted to its own x range and
    // is not meant to be evaluated beyond it.
    return Half(x >= p.breakpoint ? p.upper : p.lower, x);
  }
  static void Ramp(const ShapeCurve& s, float* out, double start, double step, int32_t count) {
    const auto& p = Params(s);
    // The slot is a template argument, so the lambda needs no capture; it resolves the kernel in
    // gSimdKernels when called, once per half.
    SplitRamp(p.lower, p.upper, p.breakpoint, out, start, step, count,
              [](auto... args) { (gSimdKernels.*RampSlot)(args...); });
  }
  static void RampD(const ShapeCurve& s, double* out, double start, double step, int32_t count) {
    const auto& p = Params(s);
    SplitRamp(p.lower, p.upper, p.breakpoint, out, start, step, count,
              [](auto... args) { (gSimdKernels.*RampDSlot)(args...); });
  }
  static void Array(const ShapeCurve& s, float* out, const float* x, int32_t count) {
    (gSimdKernels.*ArraySlot)(&Params(s), out, x, count);
  }
  static void ArrayD(const ShapeCurve& s, double* out, const double* x, int32_t count) {
    (gSimdKernels.*ArrayDSlot)(&Params(s), out, x, count);
  }
};

using Piecewise =
    TwoHalves<&ShapeCurveBlock::Piecewise, &QuarticValue, &NSimdKernelTable::CurveQuarticRamp,
              &NSimdKernelTable::CurveQuarticRampD, &NSimdKernelTable::CurvePiecewiseArray,
              &NSimdKernelTable::CurvePiecewiseArrayD>;
using PowerSplit =
    TwoHalves<&ShapeCurveBlock::PowerSplit, &PowerValue, &NSimdKernelTable::CurvePowerRamp,
              &NSimdKernelTable::CurvePowerRampD, &NSimdKernelTable::CurvePowerSplitArray,
              &NSimdKernelTable::CurvePowerSplitArrayD>;

// A class with renders of its own.
template <class C, auto Left, auto Right>
constexpr ShapeCurveClass OwnClass() {
  return {&C::Value, &C::Ramp, &C::RampD, &C::Array, &C::ArrayD, Left, Right};
}

// E for which ((1 + c) / 2)^E = 1/2.
double HalfwayExponent(double c) {
  // c = 0 gives 1, a straight line; c = 0.5 gives ln 2 / ln(1 / 0.75), about 2.41; c = -0.5 gives
  // 0.5. The inner limit avoids dividing by 0 at c = -1, the outer one avoids it at c = 1, where
  // the logarithm is 0; the exponent then becomes huge but stays finite.
  return std::log(2.0) / std::max(std::log(1 / std::max((1 + c) / 2, 1e-10)), 1e-10);
}

NCurvePoint Midpoint(const NCurvePoint& p, const NCurvePoint& q) {
  return {(p.x + q.x) / 2, (p.y + q.y) / 2};
}

// A record of cls from zero, so that no parameter keeps bytes of an earlier
// class.
void Start(ShapeCurve& segment, const ShapeCurveClass& cls) {
  // This wipes the whole record, so Start has to come before the end and the parameters are
  // written. The class is a static constant that the segment merely points to.
  segment = {};
  segment.Class = &cls;
}

// The braces fill SqrtCurveParams by position, so the order of its fields and of this list must
// change together.
void StoreBezier(ShapeCurve& segment, const NQuadraticBezierSegment& bezier) {
  SqrtCurveParams& p = segment.Block.Sqrt;
  p = {bezier.c2,      bezier.c1,   bezier.c0, bezier.direct,
       bezier.tOffset, bezier.disc, bezier.g,  bezier.gInverse};
}

} // namespace

const ShapeCurveClass ShapeCurve::kClass = OwnClass<Constant, &Flat, &Flat>();
const ShapeCurveClass ShapeCurveStair::kClass = KernelClass<Stair, &Flat, &Flat>();
const ShapeCurveClass ShapeCurveSquare::kClass = KernelClass<Square, &Flat, &Flat>();
const ShapeCurveClass ShapeCurveSaw::kClass =
    KernelClass<Saw, &DifferenceLeft<Saw>, &DifferenceRight<Saw>>();
const ShapeCurveClass ShapeCurveTriangle::kClass =
    KernelClass<Triangle, &DifferenceLeft<Triangle>, &DifferenceRight<Triangle>>();
const ShapeCurveClass ShapeCurveSine::kClass =
    KernelClass<Sine, &DifferenceLeft<Sine>, &DifferenceRight<Sine>>();
// The polynomial classes pass one exact derivative for both sides, as a single polynomial has no
// corner inside its segment.
const ShapeCurveClass ShapeCurveLinear::kClass =
    KernelClass<Linear, &Linear::Slope, &Linear::Slope>();
const ShapeCurveClass ShapeCurveQuadratic::kClass =
    KernelClass<Quadratic, &Quadratic::Slope, &Quadratic::Slope>();
const ShapeCurveClass ShapeCurveQuartic::kClass =
    KernelClass<Quartic, &Quartic::Slope, &Quartic::Slope>();
const ShapeCurveClass ShapeCurvePiecewise::kClass =
    OwnClass<Piecewise, &DifferenceLeft<Piecewise>, &DifferenceRight<Piecewise>>();
const ShapeCurveClass ShapeCurvePowerSplit::kClass =
    OwnClass<PowerSplit, &DifferenceLeft<PowerSplit>, &DifferenceRight<PowerSplit>>();
// The exact slope grows without bound at the segment's end when the exponent is above 1; a
// difference over a fixed distance stays finite there.
const ShapeCurveClass ShapeCurvePower::kClass =
    KernelClass<Power, &DifferenceLeft<Power>, &DifferenceRight<Power>>();
const ShapeCurveClass ShapeCurveSqrt::kClass =
    OwnClass<Sqrt, &DifferenceLeft<Sqrt>, &DifferenceRight<Sqrt>>();
const ShapeCurveClass ShapeCurveCubic::kClass = KernelClass<Cubic, &Cubic::Slope, &Cubic::Slope>();

void ShapeCurve::Init(double end, double value) {
  Start(*this, kClass);
  Block.End = end;
  Block.Value = value;
}

void ShapeCurveStair::Init(ShapeCurve& segment, double end, double x0, double y0, double width,
                           double height) {
  Start(segment, kClass);
  // The rate is stored beside the width so that evaluation multiplies instead of dividing; width
  // must not be 0. Records outside Block take their end as the first entry, while the Block
  // classes set Block.End separately.
  segment.Stair = {end, x0, y0, width, 1 / width, height};
}

void ShapeCurveSquare::Init(ShapeCurve& segment, double end, double x0, double first, double second,
                            double half) {
  Start(segment, kClass);
  // half is the length of one level, so a full cycle takes 2 half, beginning with first at x0. It
  // must not be 0.
  segment.Square = {end, x0, {first, second}, half, 1 / half};
}

void ShapeCurveSaw::Init(ShapeCurve& segment, double end, double x0, double offset, double scale,
                         double frequency) {
  Start(segment, kClass);
  // frequency counts cycles per unit of x. The value at x0 is offset, and a negative scale makes
  // the teeth fall from there.
  segment.Cyclic = {end, x0, offset, scale, frequency};
}

void ShapeCurveTriangle::Init(ShapeCurve& segment, double end, double x0, double offset,
                              double scale, double frequency) {
  Start(segment, kClass);
  segment.Cyclic = {end, x0, offset, scale, frequency};
}

void ShapeCurveSine::Init(ShapeCurve& segment, double end, double x0, double mid, double amplitude,
                          double frequency) {
  Start(segment, kClass);
  // frequency is in radians per unit of x: n waves over a width w need 2 pi n / w. The value at x0
  // is mid - amplitude.
  segment.Cyclic = {end, x0, mid, amplitude, frequency};
}

void ShapeCurveLinear::Init(ShapeCurve& segment, double end, double intercept, double slope) {
  Start(segment, kClass);
  segment.Linear = {end, intercept, slope};
}

void ShapeCurveQuadratic::Init(ShapeCurve& segment, const NCurvePoint& p, const NCurvePoint& q,
                               double c) {
  Start(segment, kClass);
  segment.Block.End = q.x;
  const double dx = q.x - p.x, dy = q.y - p.y;
  // The curve leaves p with (1 - c) times the straight line's slope, and a is then chosen so that
  // it reaches q, where the slope is (1 + c) times the line's. q.x must differ from p.x.
  const double s = (1 - c) * dy / dx;
  const double a = (dy - s * dx) / (dx * dx);
  // Expands p.y + s (x - p.x) + a (x - p.x)^2 into powers of x. For p = (1, 0), q = (2, 1) and c =
  // 0.5, s and a are 0.5 and the result is 0.5 x^2 - 0.5 x, which is 0 at 1 and 1 at 2.
  segment.Block.Quadratic = {a, s - 2 * a * p.x, p.y + a * p.x * p.x - s * p.x};
}

void ShapeCurveQuartic::InitBlock(QuarticCurveParams& block, const NCurvePoint& p,
                                  const NCurvePoint& q, double c) {
  // The shape on the unit square: t + c g(t) in powers of t.
  NQuarticSegment shape;
  // For c > 0, g is t^4 - t, otherwise its mirror image (1 - t)^4 - (1 - t). Both vanish at 0 and
  // 1, so the ends stay put for any c. At t = 0.5, c = 1 gives 0.0625 and c = -1 gives 0.9375.
  shape.a4 = c;
  shape.a3 = c > 0 ? 0 : -4 * c;
  shape.a2 = c > 0 ? 0 : 6 * c;
  shape.a1 = 1 - (c > 0 ? c : 3 * c);
  shape.a0 = 0;
  // The fit gets local copies, so the caller's points stay as they are; this matters to the
  // piecewise class, which uses its midpoint for two fits.
  NCurvePoint from = p, to = q;
  FitQuarticSegment(shape, from, to);
  block = {shape.shift, shape.a4, shape.a3, shape.a2, shape.a1, shape.a0};
}

void ShapeCurveQuartic::Init(ShapeCurve& segment, const NCurvePoint& p, const NCurvePoint& q,
                             double c) {
  Start(segment, kClass);
  segment.Block.End = q.x;
  InitBlock(segment.Block.Quartic, p, q, c);
}

void ShapeCurvePiecewise::Init(ShapeCurve& segment, const NCurvePoint& p, const NCurvePoint& q,
                               double c) {
  Start(segment, kClass);
  segment.Block.End = q.x;
  const NCurvePoint m = Midpoint(p, q);
  PiecewiseCurveParams& block = segment.Block.Piecewise;
  ShapeCurveQuartic::InitBlock(block.lower, p, m, c);
  // The opposite sign turns the S shape around the midpoint and keeps it smooth there: for c = 0.5
  // the lower half arrives with 2.5 times the straight slope, and the upper one leaves with the
  // same.
  ShapeCurveQuartic::InitBlock(block.upper, m, q, -c);
  block.breakpoint = m.x;
}

void ShapeCurvePower::InitBlock(PowerCurveParams& block, const NCurvePoint& p, const NCurvePoint& q,
                                double exponent) {
  // The negated p.x and the reciprocal width make t 0 at p and 1 at q. The two exponents must stay
  // reciprocal for the curve to be symmetric about the other diagonal of its box, and neither the
  // width nor the exponent may be 0.
  block = {-p.x, 1 / (q.x - p.x), p.y, q.y - p.y, exponent, 1 / exponent};
}

void ShapeCurvePower::Init(ShapeCurve& segment, const NCurvePoint& p, const NCurvePoint& q,
                           double c) {
  Start(segment, kClass);
  segment.Block.End = q.x;
  // Maps c = 0 to exponent 1, the straight line, and opposite curvatures to reciprocal exponents:
  // 1 gives about 20.1 and -1 about 0.05. The exponent is thus positive for any finite c.
  InitBlock(segment.Block.Power, p, q, std::exp(3 * c));
}

void ShapeCurvePowerSplit::Init(ShapeCurve& segment, const NCurvePoint& p, const NCurvePoint& q,
                                double c) {
  Start(segment, kClass);
  segment.Block.End = q.x;
  const NCurvePoint m = Midpoint(p, q);
  PowerCurveSplitParams& block = segment.Block.PowerSplit;
  // With this exponent a half passes through ((1 + c) / 2, (1 - c) / 2) of its own box. For c =
  // 0.5 that is (0.75, 0.25) in the lower half and, with -c, (0.25, 0.75) in the upper one.
  ShapeCurvePower::InitBlock(block.lower, p, m, HalfwayExponent(c));
  ShapeCurvePower::InitBlock(block.upper, m, q, HalfwayExponent(-c));
  block.breakpoint = m.x;
}

// Takes the control point as given; Init below derives one from the curvatures and ends here too.
void ShapeCurveSqrt::InitBezier(ShapeCurve& segment, const NCurvePoint& p,
                                const NCurvePoint& control, const NCurvePoint& q) {
  Start(segment, kClass);
  segment.Block.End = q.x;
  NQuadraticBezierSegment bezier;
  QuadraticBezierCoefficients(bezier, p, control, q);
  StoreBezier(segment, bezier);
}

void ShapeCurveSqrt::Init(ShapeCurve& segment, const NCurvePoint& p, const NCurvePoint& q,
                          double cx, double c) {
  const double dx = q.x - p.x, dy = q.y - p.y;
  // Maps cx from -1 .. 1 to 0 .. 1 of the width, which keeps the control point between p and q, so
  // x does not turn back and an x has one t. cx = 0.5 and c = -0.5 put it at 0.75 of the width and
  // 0.25 of the height; both 0 put it on the middle of the straight line.
  const double h = (cx / 2 + 0.5) * dx;
  InitBezier(segment, p, {p.x + h, p.y + (c + 1) / 2 * dy}, q);
}

// The cubic is fixed by four conditions, the position and slope at both ends, with slopes given in
// y per unit of x. Neighbouring segments join without a corner when they are given the same slope
// at the shared point.
void ShapeCurveCubic::Init(ShapeCurve& segment, const NCurvePoint& p, double slopeP,
                           const NCurvePoint& q, double slopeQ) {
  Start(segment, kClass);
  segment.Block.End = q.x;
  NCubicSegment cubic;
  CubicSegmentCoefficients(cubic, p, slopeP, q, slopeQ);
  segment.Block.Cubic = {cubic.c3, cubic.c2, cubic.c1, cubic.c0};
}
