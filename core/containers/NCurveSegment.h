#pragma once
// Polynomial coefficients of one curve segment between two points, so that the
// curve can be evaluated cheaply for many x: a cubic with given end slopes, a
// quadratic Bezier curve read as y over x, and a unit-square quartic shape
// stretched onto the segment.

#include <cstdint>

struct NCurvePoint {
  double x = 0;
  double y = 0;
};

// y = ((c3 x + c2) x + c1) x + c0.
struct NCubicSegment {
  double c3 = 0;
  double c2 = 0;
  double c1 = 0;
  double c0 = 0;

  double Value(double x) const { return ((c3 * x + c2) * x + c1) * x + c0; }
};

// With direct 1 the coefficients are in x. With direct 0 they are in the curve
// parameter t, found from x by t = sqrt(g x + disc) / g + tOffset.
struct NQuadraticBezierSegment {
  double c2 = 0;
  double c1 = 0;
  double c0 = 0;
  int32_t direct = 0;
  double tOffset = 0;
  double disc = 0;
  double g = 0;
  double gInverse = 0;

  double Value(double x) const;
};

// With H = x + shift: y = a4 H^4 + a3 H^3 + a2 H^2 + a1 H + a0.
struct NQuarticSegment {
  double shift = 0;
  double a4 = 0;
  double a3 = 0;
  double a2 = 0;
  double a1 = 0;
  double a0 = 0;

  double Value(double x) const;
};

// The cubic through p0 with slope s0 and through p1 with slope s1.
// p1.x must differ from p0.x.
void CubicSegmentCoefficients(NCubicSegment& out, const NCurvePoint& p0, double s0,
                              const NCurvePoint& p1, double s1);

// The curve from p0 to p2 with control point p1. When x is (nearly) linear in t
// the result is direct; otherwise tOffset, disc, g and gInverse are set, and a
// direct result leaves them as they were. p2.x must differ from p0.x; a curved
// x is solved for the curve's own y only when p0.x <= p1.x <= p2.x.
void QuadraticBezierCoefficients(NQuadraticBezierSegment& out, const NCurvePoint& p0,
                                 const NCurvePoint& p1, const NCurvePoint& p2);

// On entry a4 .. a0 of shape hold a shape v on the unit square; on return
// shape gives y = p0.y + (p1.y - p0.y) v((x - p0.x) / width) for the old x,
// the width being at least 1e-5. Moves p0.x to 0 and p1.x to the old width.
void FitQuarticSegment(NQuarticSegment& shape, NCurvePoint& p0, NCurvePoint& p1);
