#pragma once
// The parameter records of the curve kernels: plain structs of the fields in
// memory order, filled by the curve segments and read once per kernel call.

#include <cstdint>

struct LinearCurveParams {
  double segmentEnd; // where the owning segment ends; the kernels do not read it
  double intercept;
  double slope;
};
static_assert(sizeof(LinearCurveParams) == 24);

// y = (c2 x + c1) x + c0.
struct QuadraticCurveParams {
  double c2;
  double c1;
  double c0;
};
static_assert(sizeof(QuadraticCurveParams) == 24);

// y = (c2 t + c1) t + c0 with t = sqrt(max(radicandScale x + radicandOffset, 0))
// rootScale + rootOffset; the first three fields form a QuadraticCurveParams.
struct SqrtCurveParams {
  double c2;
  double c1;
  double c0;
  int32_t plainQuadratic; // the owner takes the quadratic kernels; not read here
  double rootOffset;
  double radicandOffset;
  double radicandScale;
  double rootScale;
};
static_assert(sizeof(SqrtCurveParams) == 64);

struct CubicCurveParams {
  double c3;
  double c2;
  double c1;
  double c0;
};
static_assert(sizeof(CubicCurveParams) == 32);

// The polynomial in X = x + shift.
struct QuarticCurveParams {
  double shift;
  double c4;
  double c3;
  double c2;
  double c1;
  double c0;
};
static_assert(sizeof(QuarticCurveParams) == 48);

// lower below the breakpoint, upper at and above it.
struct PiecewiseCurveParams {
  QuarticCurveParams lower;
  QuarticCurveParams upper;
  double breakpoint;
};
static_assert(sizeof(PiecewiseCurveParams) == 104);

// y = outputOffset + outputScale (1 - (1 - u^innerExponent)^outerExponent)
// with the base u = (x + inputOffset) inputScale.
struct PowerCurveParams {
  double inputOffset;
  double inputScale;
  double outputOffset;
  double outputScale;
  double innerExponent;
  double outerExponent;
};
static_assert(sizeof(PowerCurveParams) == 48);

// lower below the breakpoint, upper at and above it and for NaN.
struct PowerCurveSplitParams {
  PowerCurveParams lower;
  PowerCurveParams upper;
  double breakpoint;
};
static_assert(sizeof(PowerCurveSplitParams) == 104);

// y = trunc((x - x0) rate) stepHeight + offset.
struct StairCurveParams {
  double segmentEnd; // not read by the kernels
  double x0;
  double offset;
  double stepWidth; // kept for the owner; the kernels use rate
  double rate;
  double stepHeight;
};
static_assert(sizeof(StairCurveParams) == 48);

// y = levels[trunc((x - x0) rate) AND 1].
struct SquareCurveParams {
  double segmentEnd; // not read by the kernels
  double x0;
  double levels[2];
  double halfPeriod; // kept for the owner; the kernels use rate
  double rate;
};
static_assert(sizeof(SquareCurveParams) == 48);

// The saw, triangle and sine records: a shape of u = (x - x0) rate, scaled and
// offset.
struct CyclicCurveParams {
  double segmentEnd; // not read by the kernels
  double x0;
  double offset;
  double scale;
  double rate;
};
static_assert(sizeof(CyclicCurveParams) == 40);
using SawCurveParams = CyclicCurveParams;
using TriangleCurveParams = CyclicCurveParams;
using SineCurveParams = CyclicCurveParams;
