#include "core/containers/NCurveSegment.h"

#include <algorithm>
#include <cmath>

namespace {

// Below this the x polynomial of a Bezier curve counts as linear in t.
constexpr double kLinearBezierLimit = 1e-10;
// The narrowest width a quartic shape is stretched onto.
constexpr double kMinimumQuarticWidth = 1e-5;

} // namespace

double NQuadraticBezierSegment::Value(double x) const {
  if (direct) return (c2 * x + c1) * x + c0;
  const double t = std::sqrt(g * x + disc) * gInverse + tOffset;
  return (c2 * t + c1) * t + c0;
}

double NQuarticSegment::Value(double x) const {
  const double h = x + shift;
  return (((a4 * h + a3) * h + a2) * h + a1) * h + a0;
}

void CubicSegmentCoefficients(NCubicSegment& out, const NCurvePoint& p0, double s0,
                              const NCurvePoint& p1, double s1) {
  // Hermite form in (x - x0): y = A d^3 + B d^2 + s0 d + y0, expanded to powers of x.
  const double x0 = p0.x;
  const double h = p1.x - x0;
  const double dy = p1.y - p0.y;
  const double b = (3 * dy - (2 * s0 + s1) * h) / (h * h);
  const double a = (dy - (b * h * h + s0 * h)) / (h * h * h);
  out.c3 = a;
  out.c2 = b - 3 * a * x0;
  out.c1 = 3 * a * x0 * x0 - 2 * b * x0 + s0;
  out.c0 = b * x0 * x0 + p0.y - (a * x0 * x0 + s0) * x0;
}

void QuadraticBezierCoefficients(NQuadraticBezierSegment& out, const NCurvePoint& p0,
                                 const NCurvePoint& p1, const NCurvePoint& p2) {
  // y as a polynomial in t.
  const double c = p0.y - 2 * p1.y + p2.y;
  const double b = 2 * (p1.y - p0.y);
  const double y0 = p0.y;
  const double x0 = p0.x;
  const double g = x0 - 2 * p1.x + p2.x;
  if (std::abs(g) >= kLinearBezierLimit) {
    out.c2 = c;
    out.c1 = b;
    out.c0 = y0;
    out.direct = 0;
    out.tOffset = (x0 - p1.x) / g;
    out.disc = p1.x * p1.x - x0 * p2.x;
    out.g = g;
    out.gInverse = 1 / g;
    return;
  }
  // t = (x - x0) f, substituted into the t polynomial.
  const double f = 1 / (p2.x - x0);
  out.c2 = f * f * c;
  out.c1 = f * b - 2 * x0 * out.c2;
  out.c0 = y0 - x0 * (f * b - x0 * out.c2);
  out.direct = 1;
}

void FitQuarticSegment(NQuarticSegment& shape, NCurvePoint& p0, NCurvePoint& p1) {
  const double x0 = p0.x;
  const double x1 = p1.x;
  shape.shift = -x0;
  p0.x = 0;
  p1.x = x1 - x0;
  const double h = std::max(x1 - x0, kMinimumQuarticWidth);
  const double dy = p1.y - p0.y;
  shape.a4 = shape.a4 * dy / (h * h * h * h);
  shape.a3 = shape.a3 * dy / (h * h * h);
  shape.a2 = shape.a2 * dy / (h * h);
  shape.a1 = shape.a1 * dy / h;
  shape.a0 = p0.y + shape.a0 * dy;
}
