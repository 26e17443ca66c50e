#pragma once
// The segments of a compiled envelope curve. A segment is one fixed-size
// record: its class's operation table, its End x and the class's parameter
// block (the curve kernels' record of its kind, see dsp/kernels/curve/NCurveParams.h).
// Records own nothing and are copied bytewise. Segment k of a curve covers x
// from the previous segment's End (minus infinity for the first) up to, not
// including, its own End.
//
// The fourteen classes are ShapeCurve (constant) and the ShapeCurve... types
// below; each offers Init and its operation table. Operations take no lock,
// allocate and throw nothing; renders go through the kernel table.

#include <cstdint>
#include <type_traits>

#include "core/containers/NCurveSegment.h"
#include "dsp/kernels/curve/NCurveParams.h"

struct ShapeCurve;

// The class's operations, in the order of its table.
struct ShapeCurveClass {
  double (*ValueAt)(const ShapeCurve& segment, double x);
  void (*RenderRamp)(const ShapeCurve& segment, float* out, double start, double step,
                     int32_t count);
  void (*RenderRampD)(const ShapeCurve& segment, double* out, double start, double step,
                      int32_t count);
  void (*RenderArray)(const ShapeCurve& segment, float* out, const float* x, int32_t count);
  void (*RenderArrayD)(const ShapeCurve& segment, double* out, const double* x, int32_t count);
  double (*SlopeLeft)(const ShapeCurve& segment, double x);
  double (*SlopeRight)(const ShapeCurve& segment, double x);
};

// End, then the parameter block of the classes whose kernels read from the
// first parameter.
struct ShapeCurveBlock {
  double End;
  union {
    double Value; // the constant
    QuadraticCurveParams Quadratic;
    SqrtCurveParams Sqrt;
    CubicCurveParams Cubic;
    QuarticCurveParams Quartic;
    PiecewiseCurveParams Piecewise;
    PowerCurveParams Power;
    PowerCurveSplitParams PowerSplit;
  };
};

// The segment record; as a class of its own, the constant segment.
struct ShapeCurve {
  // The constant segment; the float forms write the value in single precision.
  void Init(double end, double value);

  double ValueAt(double x) const { return Class->ValueAt(*this, x); }
  void RenderRamp(float* out, double start, double step, int32_t count) const {
    Class->RenderRamp(*this, out, start, step, count);
  }
  void RenderRampD(double* out, double start, double step, int32_t count) const {
    Class->RenderRampD(*this, out, start, step, count);
  }
  void RenderArray(float* out, const float* x, int32_t count) const {
    Class->RenderArray(*this, out, x, count);
  }
  void RenderArrayD(double* out, const double* x, int32_t count) const {
    Class->RenderArrayD(*this, out, x, count);
  }
  double SlopeLeft(double x) const { return Class->SlopeLeft(*this, x); }
  double SlopeRight(double x) const { return Class->SlopeRight(*this, x); }

  double End() const { return Block.End; }
  void SetEnd(double end) { Block.End = end; }

  static const ShapeCurveClass kClass;

  const ShapeCurveClass* Class;
  // Every member starts with End (segmentEnd), so End reads alike through each.
  union {
    ShapeCurveBlock Block;
    LinearCurveParams Linear;
    StairCurveParams Stair;
    SquareCurveParams Square;
    CyclicCurveParams Cyclic; // saw, triangle, sine
  };
};
static_assert(std::is_trivially_copyable_v<ShapeCurve>);
static_assert(sizeof(ShapeCurve) == 120, "operation table, End and thirteen parameters");

// trunc((x - x0) / width) steps of height, from y0.
struct ShapeCurveStair {
  static void Init(ShapeCurve& segment, double end, double x0, double y0, double width,
                   double height);
  static const ShapeCurveClass kClass;
};

// first for an even count of half periods since x0, second for an odd one.
struct ShapeCurveSquare {
  static void Init(ShapeCurve& segment, double end, double x0, double first, double second,
                   double half);
  static const ShapeCurveClass kClass;
};

// frac((x - x0) frequency) scale + offset.
struct ShapeCurveSaw {
  static void Init(ShapeCurve& segment, double end, double x0, double offset, double scale,
                   double frequency);
  static const ShapeCurveClass kClass;
};

// (1 - |2 frac((x - x0) frequency) - 1|) scale + offset.
struct ShapeCurveTriangle {
  static void Init(ShapeCurve& segment, double end, double x0, double offset, double scale,
                   double frequency);
  static const ShapeCurveClass kClass;
};

// sin((x - x0) frequency - pi/2) amplitude + mid.
struct ShapeCurveSine {
  static void Init(ShapeCurve& segment, double end, double x0, double mid, double amplitude,
                   double frequency);
  static const ShapeCurveClass kClass;
};

// x slope + intercept.
struct ShapeCurveLinear {
  static void Init(ShapeCurve& segment, double end, double intercept, double slope);
  static const ShapeCurveClass kClass;
};

// Through p and q with the slope (1 - c) dy / dx at p.
struct ShapeCurveQuadratic {
  static void Init(ShapeCurve& segment, const NCurvePoint& p, const NCurvePoint& q, double c);
  static const ShapeCurveClass kClass;
};

// y0 + dy (t + c g(t)) over t = (x - x0) / dx, g(t) = t^4 - t for c > 0 and
// (1 - t)^4 - (1 - t) otherwise.
struct ShapeCurveQuartic {
  static void Init(ShapeCurve& segment, const NCurvePoint& p, const NCurvePoint& q, double c);
  static void InitBlock(QuarticCurveParams& block, const NCurvePoint& p, const NCurvePoint& q,
                        double c);
  static const ShapeCurveClass kClass;
};

// Two quartics meeting at the midpoint, the second with -c.
struct ShapeCurvePiecewise {
  static void Init(ShapeCurve& segment, const NCurvePoint& p, const NCurvePoint& q, double c);
  static const ShapeCurveClass kClass;
};

// Two power curves meeting at the midpoint.
struct ShapeCurvePowerSplit {
  static void Init(ShapeCurve& segment, const NCurvePoint& p, const NCurvePoint& q, double c);
  static const ShapeCurveClass kClass;
};

// y0 + dy (1 - max(0, 1 - t^E)^(1/E)) over t = (x - x0) / dx, E = exp(3c).
struct ShapeCurvePower {
  static void Init(ShapeCurve& segment, const NCurvePoint& p, const NCurvePoint& q, double c);
  static void InitBlock(PowerCurveParams& block, const NCurvePoint& p, const NCurvePoint& q,
                        double exponent);
  static const ShapeCurveClass kClass;
};

// The quadratic Bezier curve read as y over x.
struct ShapeCurveSqrt {
  // From p to q with the control point (x0 + (cx + 1) dx / 2, y0 + (c + 1) dy / 2).
  static void Init(ShapeCurve& segment, const NCurvePoint& p, const NCurvePoint& q, double cx,
                   double c);
  // From p to q with the control point given.
  static void InitBezier(ShapeCurve& segment, const NCurvePoint& p, const NCurvePoint& control,
                         const NCurvePoint& q);
  static const ShapeCurveClass kClass;
};

// ((c3 x + c2) x + c1) x + c0.
struct ShapeCurveCubic {
  // From (p, slopeP) to (q, slopeQ).
  static void Init(ShapeCurve& segment, const NCurvePoint& p, double slopeP, const NCurvePoint& q,
                   double slopeQ);
  static const ShapeCurveClass kClass;
};
