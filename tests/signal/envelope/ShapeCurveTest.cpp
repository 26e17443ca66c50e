/*
 * Checks each segment shape against a formula written out independently in the test. A table pairs
 * the call that fills a ShapeCurve with its closed form and tolerances, and the main test runs
 * each entry through single values, ramps, arrays and slopes. The other tests cover what a table
 * of samples misses: end points, exact slopes, settings that must give a straight line, the
 * control point of the Bezier form, and ramps crossing a split. The shapes share one record type,
 * so the same calls work whichever Init filled it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "signal/envelope/ShapeCurve.h"

namespace {

// Neither point is at the origin, so an Init that forgets to add x0 or y0 fails. Both dx and dy
// are about 0.7.
constexpr NCurvePoint kP{0.2, 0.1};
constexpr NCurvePoint kQ{0.9, 0.8};
constexpr double kDx = kQ.x - kP.x;
constexpr double kDy = kQ.y - kP.y;
constexpr double kPi = std::numbers::pi;

double Frac(double u) {
  return u - std::floor(u);
}

// t = (x - x0) / dx over the test points.
double T(double x) {
  return (x - kP.x) / kDx;
}

// The straight line t plus c times a bend that is 0 at both ends. A positive c sags below the
// line, with its flat part at the start. A negative c uses the mirrored bend and bulges above it.
// For c = 0.5 and t = 0.5 this gives 0.5 + 0.5 * (0.0625 - 0.5) = 0.28125.
double QuarticShape(double x, const NCurvePoint& p, const NCurvePoint& q, double c) {
  const double t = (x - p.x) / (q.x - p.x);
  const double g = c > 0 ? std::pow(t, 4) - t : std::pow(1 - t, 4) - (1 - t);
  return p.y + (q.y - p.y) * (t + c * g);
}

// An exponent of 1 gives the straight line, since 1 - (1 - t) = t. Larger exponents stay low for
// longer and then rise ever more steeply towards the end.
double PowerShape(double x, const NCurvePoint& p, const NCurvePoint& q, double e) {
  const double t = (x - p.x) / (q.x - p.x);
  // Rounding can bring t just above 1, and a negative base with a fractional exponent would give
  // NaN, hence the limit at 0.
  return p.y + (q.y - p.y) * (1 - std::pow(std::max(0.0, 1 - std::pow(t, e)), 1 / e));
}

// The tolerances apply to ramps and arrays measured against ValueAt. Sine and power shapes get
// wider ones than the polynomials. ValueAt itself is held to 1e-12 for each case.
struct ClassCase {
  const char* name;
  std::function<void(ShapeCurve&)> init;
  std::function<double(double)> value; // the closed form
  bool flat;                           // slopes are 0 by definition
  double floatTolerance = 2e-6;
  double doubleTolerance = 1e-12;
};

std::vector<ClassCase> Cases() {
  const NCurvePoint m{(kP.x + kQ.x) / 2, (kP.y + kQ.y) / 2};
  const double c = 0.4;
  // The stair has four treads of width dx / 4, at about 0.1, 0.275, 0.45 and 0.625, so it does not
  // reach the y of the end point. The triangle runs 2.5 cycles and therefore ends on a peak, at
  // the y of kQ, while the three whole teeth of the saw end on a drop.
  return {
      {"constant", [](ShapeCurve& s) { s.Init(kQ.x, 0.3); }, [](double) { return 0.3; }, true},
      {"stair", [](ShapeCurve& s) { ShapeCurveStair::Init(s, kQ.x, kP.x, kP.y, kDx / 4, kDy / 4); },
       [](double x) { return std::trunc((x - kP.x) / (kDx / 4)) * (kDy / 4) + kP.y; }, true},
      {"square", [](ShapeCurve& s) { ShapeCurveSquare::Init(s, kQ.x, kP.x, kQ.y, kP.y, kDx / 8); },
       [](double x) {
         // Each level lasts dx / 8. Even stretches are high and odd ones low, so the square starts
         // high and makes four pulses.
         return static_cast<int64_t>(std::trunc((x - kP.x) / (kDx / 8))) % 2 ? kP.y : kQ.y;
       },
       true},
      {"saw", [](ShapeCurve& s) { ShapeCurveSaw::Init(s, kQ.x, kP.x, kP.y, kDy, 3 / kDx); },
       [](double x) { return Frac((x - kP.x) * 3 / kDx) * kDy + kP.y; }, false},
      {"triangle",
       [](ShapeCurve& s) { ShapeCurveTriangle::Init(s, kQ.x, kP.x, kP.y, kDy, 2.5 / kDx); },
       [](double x) { return (1 - std::abs(2 * Frac((x - kP.x) * 2.5 / kDx) - 1)) * kDy + kP.y; },
       false},
      {"sine",
       [](ShapeCurve& s) {
         // The phase runs 5 pi across the segment from -pi / 2, which is two and a half cycles.
         // The amplitude is negative, so the sine starts at the y of kQ and ends at that of kP.
         ShapeCurveSine::Init(s, kQ.x, kP.x, (kP.y + kQ.y) / 2, -kDy / 2, (6 * kPi - kPi) / kDx);
       },
       [](double x) {
         return std::sin((x - kP.x) * 5 * kPi / kDx - kPi / 2) * (-kDy / 2) + (kP.y + kQ.y) / 2;
       },
       false, 1e-5, 1e-9},
      {"linear", [](ShapeCurve& s) { ShapeCurveLinear::Init(s, kQ.x, 0.25, -1.5); },
       [](double x) { return x * -1.5 + 0.25; }, false},
      {"quadratic", [c](ShapeCurve& s) { ShapeCurveQuadratic::Init(s, kP, kQ, c); },
       [c](double x) {
         const double u = x - kP.x;
         // In terms of t this is (1 - c) * t + c * t * t, so the slope at the start is 1 - c and
         // at the end 1 + c times that of the straight line.
         return kP.y + (1 - c) * kDy / kDx * u + c * kDy / (kDx * kDx) * u * u;
       },
       false},
      {"quartic, c > 0", [c](ShapeCurve& s) { ShapeCurveQuartic::Init(s, kP, kQ, c); },
       [c](double x) { return QuarticShape(x, kP, kQ, c); }, false},
      {"quartic, c < 0", [c](ShapeCurve& s) { ShapeCurveQuartic::Init(s, kP, kQ, -c); },
       [c](double x) { return QuarticShape(x, kP, kQ, -c); }, false},
      {"piecewise", [c](ShapeCurve& s) { ShapeCurvePiecewise::Init(s, kP, kQ, c); },
       [c, m](double x) {
         // The halves use opposite signs of c. Both have 1 + 3c times the straight slope at the
         // middle, 2.2 for c = 0.4, so they join without a corner.
         return x >= m.x ? QuarticShape(x, m, kQ, -c) : QuarticShape(x, kP, m, c);
       },
       false},
      {"power", [c](ShapeCurve& s) { ShapeCurvePower::Init(s, kP, kQ, c); },
       [c](double x) { return PowerShape(x, kP, kQ, std::exp(3 * c)); }, false, 1e-5, 1e-9},
      {"power split", [c](ShapeCurve& s) { ShapeCurvePowerSplit::Init(s, kP, kQ, c); },
       [c, m](double x) {
         // ((1 + c) / 2)^e1 = 1/2 and ((1 - c) / 2)^e2 = 1/2.
         const double e1 = std::log(0.5) / std::log((1 + c) / 2);
         // For c = 0.4, e1 is about 1.94 and e2 about 0.58. With c = 0 both are 1 and the two
         // halves are straight.
         const double e2 = std::log(0.5) / std::log((1 - c) / 2);
         return x >= m.x ? PowerShape(x, m, kQ, e2) : PowerShape(x, kP, m, e1);
       },
       false, 1e-5, 1e-9},
      {"cubic", [](ShapeCurve& s) { ShapeCurveCubic::Init(s, kP, 2, kQ, -1); },
       [](double x) {
         // Hermite basis on t.
         const double t = T(x), t2 = t * t, t3 = t2 * t;
         // The end slopes 2 and -1 are per unit of x. The basis works on t, so they are multiplied
         // by dx.
         return (2 * t3 - 3 * t2 + 1) * kP.y + (t3 - 2 * t2 + t) * kDx * 2 +
                (-2 * t3 + 3 * t2) * kQ.y + (t3 - t2) * kDx * -1;
       },
       false},
  };
}

// The slope of the closed form by a central difference.
double Derivative(const std::function<double(double)>& f, double x) {
  // A smaller step would lose digits in the subtraction, and a larger one would show the
  // curvature. The method says nothing useful across a jump, which is why flat cases are compared
  // with 0 instead.
  const double h = 1e-6;
  return (f(x + h) - f(x - h)) / (2 * h);
}

} // namespace

TEST(ShapeCurve, EveryClassMatchesItsClosedFormInEveryForm) {
  constexpr int32_t n = 37;
  // The samples stay 0.0031 inside both ends, so the difference quotient does not reach outside
  // the segment. They are symmetric: sample 18 lies at 0.2031 + 0.3469 = 0.55, up to rounding,
  // where the two halves of the split shapes join.
  const double start = kP.x + 0.0031, step = (kDx - 0.0062) / (n - 1);
  for (const ClassCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    ShapeCurve segment;
    c.init(segment);
    EXPECT_EQ(segment.End(), kQ.x);
    std::vector<double> xs(n), ramp(n);
    std::vector<float> xf(n), rampF(n), arrayF(n);
    std::vector<double> arrayD(n);
    for (int32_t i = 0; i < n; ++i) {
      xs[i] = start + i * step;
      xf[i] = static_cast<float>(xs[i]);
    }
    segment.RenderRampD(ramp.data(), start, step, n);
    segment.RenderRamp(rampF.data(), start, step, n);
    segment.RenderArray(arrayF.data(), xf.data(), n);
    segment.RenderArrayD(arrayD.data(), xs.data(), n);
    for (int32_t i = 0; i < n; ++i) {
      const double x = xs[i], v = segment.ValueAt(x);
      EXPECT_NEAR(v, c.value(x), 1e-12) << x;
      EXPECT_NEAR(ramp[i], v, c.doubleTolerance) << x;
      EXPECT_NEAR(arrayD[i], v, c.doubleTolerance) << x;
      EXPECT_NEAR(rampF[i], v, c.floatTolerance) << x;
      // Compared at the rounded float x and not at the double one. Otherwise the rounding of x,
      // multiplied by a steep slope, would count as an error of the renderer.
      EXPECT_NEAR(arrayF[i], segment.ValueAt(xf[i]), c.floatTolerance) << x;
      const double slope = c.flat ? 0 : Derivative(c.value, x);
      if (std::abs(slope) > 100) continue; // near a vertical tangent: no difference is exact
      EXPECT_NEAR(segment.SlopeLeft(x), slope, 1e-4 * (1 + std::abs(slope))) << x;
      EXPECT_NEAR(segment.SlopeRight(x), slope, 1e-4 * (1 + std::abs(slope))) << x;
    }
  }
}

TEST(ShapeCurve, EveryClassRunsFromItsPoints) {
  for (const ClassCase& c : Cases()) {
    // Flat shapes stop short of an end point or start at the other level, and the linear case has
    // an offset and slope of its own, unrelated to kP and kQ.
    if (c.flat || std::string(c.name) == "linear") continue;
    SCOPED_TRACE(c.name);
    ShapeCurve segment;
    c.init(segment);
    // The sine falls from kQ.y to kP.y, so its expected ends are swapped.
    const double y0 = std::string(c.name) == "sine" ? kQ.y : kP.y;
    const double y1 = std::string(c.name) == "sine" ? kP.y : kQ.y;
    EXPECT_NEAR(segment.ValueAt(kP.x), y0, 1e-12);
    // At the very end the third tooth wraps, so the saw is back at kP.y there.
    if (std::string(c.name) != "saw") {
      EXPECT_NEAR(segment.ValueAt(kQ.x), y1, 1e-9);
    }
  }
}

TEST(ShapeCurve, PolynomialSlopesAreExact) {
  ShapeCurve quadratic, cubic;
  // With c = 1 the curve is t * t, with slope 0 at the start and 2 at the end. With c = -1 it is
  // 2t - t * t, which has the same slopes in reverse.
  ShapeCurveQuadratic::Init(quadratic, {0, 0}, {1, 1}, 1);
  EXPECT_EQ(quadratic.SlopeRight(0), 0) << "c = 1 starts flat";
  EXPECT_DOUBLE_EQ(quadratic.SlopeLeft(1), 2);
  ShapeCurveQuadratic::Init(quadratic, {0, 0}, {1, 1}, -1);
  EXPECT_EQ(quadratic.SlopeLeft(1), 0) << "c = -1 ends flat";
  ShapeCurveCubic::Init(cubic, kP, 2, kQ, -1);
  EXPECT_NEAR(cubic.SlopeRight(kP.x), 2, 1e-12);
  EXPECT_NEAR(cubic.SlopeLeft(kQ.x), -1, 1e-12);
}

TEST(ShapeCurve, StraightForms) {
  struct Case {
    const char* name;
    std::function<void(ShapeCurve&)> init;
  };
  const Case cases[] = {
      {"quadratic c = 0", [](ShapeCurve& s) { ShapeCurveQuadratic::Init(s, kP, kQ, 0); }},
      {"quartic c = 0", [](ShapeCurve& s) { ShapeCurveQuartic::Init(s, kP, kQ, 0); }},
      {"power c = 0", [](ShapeCurve& s) { ShapeCurvePower::Init(s, kP, kQ, 0); }},
      {"Free 1 cx = c = 0", [](ShapeCurve& s) { ShapeCurveSqrt::Init(s, kP, kQ, 0, 0); }},
      {"Double 2 c = 0", [](ShapeCurve& s) { ShapeCurvePowerSplit::Init(s, kP, kQ, 0); }},
  };
  for (const Case& c : cases) {
    ShapeCurve segment;
    c.init(segment);
    for (double x = kP.x; x <= kQ.x; x += 0.05)
      EXPECT_NEAR(segment.ValueAt(x), kP.y + kDy * T(x), 1e-12) << c.name << " " << x;
  }
  ShapeCurve free;
  ShapeCurveSqrt::Init(free, kP, kQ, 0, 0);
  // With cx = 0 the control point lies halfway in x, so x = x0 + s * dx and the parameter s
  // follows without a square root.
  EXPECT_EQ(free.Block.Sqrt.plainQuadratic, 1) << "x linear in the curve parameter";
}

TEST(ShapeCurve, QuarticExamples) {
  ShapeCurve segment;
  ShapeCurveQuartic::Init(segment, {0, 0}, {1, 1}, 0.5);
  EXPECT_DOUBLE_EQ(segment.ValueAt(0.5), 0.28125);
  ShapeCurveQuartic::Init(segment, {0, 0}, {1, 1}, -0.5);
  EXPECT_DOUBLE_EQ(segment.ValueAt(0.5), 0.71875);
}

TEST(ShapeCurve, BezierFollowsItsControlPoint) {
  // Curved in both axes: the points of the Bezier curve lie on the segment.
  const double cx = 0.6, c = -0.4;
  ShapeCurve segment;
  ShapeCurveSqrt::Init(segment, kP, kQ, cx, c);
  EXPECT_EQ(segment.Block.Sqrt.plainQuadratic, 0);
  // For cx = 0.6 and c = -0.4 the control point is about (0.76, 0.31). cx and c run from -1 to 1
  // across the box spanned by the end points.
  const NCurvePoint control{kP.x + (cx / 2 + 0.5) * kDx, kP.y + (c + 1) / 2 * kDy};
  // Steps of 0.125 are exact in binary, so s = 1 is reached. The point is computed from s while
  // the segment gets only x, so it has to recover s by itself.
  for (double s = 0; s <= 1; s += 0.125) {
    const double x = (1 - s) * (1 - s) * kP.x + 2 * s * (1 - s) * control.x + s * s * kQ.x;
    const double y = (1 - s) * (1 - s) * kP.y + 2 * s * (1 - s) * control.y + s * s * kQ.y;
    EXPECT_NEAR(segment.ValueAt(x), y, 1e-12) << s;
  }
}

TEST(ShapeCurve, SplitRampsMeetAtTheSplit) {
  // Ramps starting on either side of the split, stepping onto it, and down.
  for (int kind = 0; kind < 2; ++kind) {
    ShapeCurve segment;
    if (kind == 0)
      ShapeCurvePiecewise::Init(segment, kP, kQ, 0.7);
    else
      ShapeCurvePowerSplit::Init(segment, kP, kQ, 0.7);
    const double split = (kP.x + kQ.x) / 2;
    // The split is at 0.55. The first ramp steps by 0.07 and lands there at sample 5, the second
    // starts on it, the third stays to the right, and the last runs down from 0.549 without
    // meeting it.
    const struct {
      double start, step;
    } ramps[] = {{kP.x, kDx / 10}, {split, 0.01}, {split + 0.01, 0.02}, {split - 0.001, -0.01}};
    for (const auto& r : ramps) {
      std::vector<double> out(11);
      segment.RenderRampD(out.data(), r.start, r.step, 11);
      for (int32_t i = 0; i < 11; ++i) {
        const double x = r.start + i * r.step;
        EXPECT_NEAR(out[i], segment.ValueAt(x), 1e-9) << kind << " " << r.start << " " << i;
      }
    }
  }
}

TEST(ShapeCurve, RecordsAreBytewiseCopies) {
  ShapeCurve a;
  ShapeCurvePowerSplit::Init(a, kP, kQ, 0.3);
  // Plain assignment is enough to copy a segment: Class points to a static object that both
  // records share, and the numbers lie inside the record.
  ShapeCurve b = a;
  EXPECT_EQ(b.ValueAt(0.4), a.ValueAt(0.4));
  EXPECT_EQ(b.Class, &ShapeCurvePowerSplit::kClass);
}
