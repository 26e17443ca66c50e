/*
 * Checks the coefficient builders for three kinds of curve segment, mostly by evaluating the
 * finished segments. Cubic and quadratic Bezier segments are built from points, the cubic also
 * from slopes, while FitQuarticSegment rescales a shape already held in the segment and changes
 * the points passed to it. Expected values come from worked coefficients or from separate formulas
 * such as Slope and Bezier.
 */
#include "core/containers/NCurveSegment.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// The coefficients are expanded to powers of x, so values carry rounding of
// the order of the largest expanded term times the machine epsilon.
constexpr double kTolerance = 1e-9;

TEST(CubicSegmentCoefficients, UnitSegmentGivesTheExpandedHermiteCubic) {
  NCubicSegment cubic;
  CubicSegmentCoefficients(cubic, {0, 0}, 2, {1, 1}, 3);
  // With s0 = 2, s1 = 3 and a chord slope of 1, c3 = 2 + 3 - 2 * 1 = 3 and c2 = 3 * 1 - 2 * 2 - 3
  // = -4. At x = 1 this gives 3 - 4 + 2 = 1 with slope 9 - 8 + 2 = 3.
  EXPECT_DOUBLE_EQ(cubic.c3, 3);
  EXPECT_DOUBLE_EQ(cubic.c2, -4);
  EXPECT_DOUBLE_EQ(cubic.c1, 2);
  EXPECT_DOUBLE_EQ(cubic.c0, 0);
}

double Slope(const NCubicSegment& c, double x) {
  return (3 * c.c3 * x + 2 * c.c2) * x + c.c1;
}

struct CubicCase {
  NCurvePoint p0;
  double s0;
  NCurvePoint p1;
  double s1;
};

TEST(CubicSegmentCoefficients, CurveMeetsBothPointsWithTheirSlopes) {
  const CubicCase cases[] = {
      {{0, 0}, 2, {1, 1}, 3},         {{2, 1}, -1, {5, -2}, 0.5}, {{-3, 4}, 0, {-1, 4}, 0}, // flat
      {{4, 1}, 1, {1, -2}, 1},        // right to left
      {{100, 0.5}, 0, {101, 1.5}, 0}, // far from the origin
  };
  for (const CubicCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "from (" << c.p0.x << ", " << c.p0.y << ") to (" << c.p1.x
                                    << ", " << c.p1.y << ")");
    // In the case starting at x = 100 the constant term is 0.5 + 3 * 100^2 + 2 * 100^3 =
    // 2030000.5, so large terms cancel to values near 1.
    NCubicSegment cubic;
    CubicSegmentCoefficients(cubic, c.p0, c.s0, c.p1, c.s1);
    EXPECT_NEAR(cubic.Value(c.p0.x), c.p0.y, kTolerance);
    EXPECT_NEAR(cubic.Value(c.p1.x), c.p1.y, kTolerance);
    EXPECT_NEAR(Slope(cubic, c.p0.x), c.s0, kTolerance);
    EXPECT_NEAR(Slope(cubic, c.p1.x), c.s1, kTolerance);
  }
}

TEST(CubicSegmentCoefficients, StraightLineHasNoCurvature) {
  NCubicSegment cubic;
  // Both slopes equal the chord slope (-2 - 1) / (1 - 4) = 1, so the cubic collapses to y = x - 3.
  CubicSegmentCoefficients(cubic, {4, 1}, 1, {1, -2}, 1);
  EXPECT_NEAR(cubic.c3, 0, kTolerance);
  EXPECT_NEAR(cubic.c2, 0, kTolerance);
  EXPECT_NEAR(cubic.c1, 1, kTolerance);
  EXPECT_NEAR(cubic.c0, -3, kTolerance);
}

TEST(QuadraticBezierCoefficients, CurvedXIsSolvedForTheCurveParameter) {
  NQuadraticBezierSegment bezier;
  QuadraticBezierCoefficients(bezier, {0, 0}, {1, 0.6}, {1, 1});
  // Here x = 2t - t^2, so g = 0 - 2 * 1 + 1 = -1 and t = 1 - sqrt(1 - x). At x = 1 this gives t =
  // 1 and so y = 1.
  EXPECT_EQ(bezier.direct, 0);
  EXPECT_DOUBLE_EQ(bezier.g, -1);
  EXPECT_DOUBLE_EQ(bezier.gInverse, -1);
  EXPECT_DOUBLE_EQ(bezier.tOffset, 1);
  EXPECT_DOUBLE_EQ(bezier.disc, 1);
  EXPECT_NEAR(bezier.Value(1), 1, kTolerance);
  EXPECT_NEAR(bezier.Value(0), 0, kTolerance);
}

TEST(QuadraticBezierCoefficients, ControlPointHalfwayInXGivesAQuadraticInX) {
  NQuadraticBezierSegment bezier;
  bezier.tOffset = 7;
  bezier.disc = 8;
  bezier.g = 9;
  bezier.gInverse = 10;
  QuadraticBezierCoefficients(bezier, {0, 0}, {0.5, 1}, {1, 0});
  EXPECT_EQ(bezier.direct, 1);
  // Since x = t here, y = 2t(1 - t) becomes 2x - 2x^2.
  EXPECT_DOUBLE_EQ(bezier.c2, -2);
  EXPECT_DOUBLE_EQ(bezier.c1, 2);
  EXPECT_DOUBLE_EQ(bezier.c0, 0);
  // Only the solution for t is left as it was.
  EXPECT_EQ(bezier.tOffset, 7);
  EXPECT_EQ(bezier.disc, 8);
  EXPECT_EQ(bezier.g, 9);
  EXPECT_EQ(bezier.gInverse, 10);
}

struct BezierCase {
  NCurvePoint p0;
  NCurvePoint p1;
  NCurvePoint p2;
  int32_t direct;
};

double Bezier(double a, double b, double c, double t) {
  return (1 - t) * (1 - t) * a + 2 * t * (1 - t) * b + t * t * c;
}

TEST(QuadraticBezierCoefficients, ValueAtEachPointOfTheCurveIsItsY) {
  const BezierCase cases[] = {
      {{0, 0}, {1, 0.6}, {1, 1}, 0},         {{1, 2}, {2, 0}, {4, 3}, 0}, // g > 0
      {{0, 1}, {3, 2}, {4, 0}, 0},                                        // g < 0
      {{2, 1}, {3, -1}, {4, 3}, 1},                                       // linear in t
      {{4, 1}, {3, -1}, {2, 3}, 1},          // linear in t, right to left
      {{0, 0}, {0.5 + 1e-12, 1}, {1, 0}, 1}, // g below 1e-10 counts as linear
  };
  for (const BezierCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "from (" << c.p0.x << ", " << c.p0.y << ") over (" << c.p1.x
                                    << ", " << c.p1.y << ")");
    NQuadraticBezierSegment bezier;
    QuadraticBezierCoefficients(bezier, c.p0, c.p1, c.p2);
    EXPECT_EQ(bezier.direct, c.direct);
    // The curve point is computed from t, but Value only gets its x and has to arrive at the y of
    // the same t, which takes the right root when g is not near zero.
    for (const double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
      const double x = Bezier(c.p0.x, c.p1.x, c.p2.x, t);
      EXPECT_NEAR(bezier.Value(x), Bezier(c.p0.y, c.p1.y, c.p2.y, t), kTolerance) << "t " << t;
    }
  }
}

TEST(FitQuarticSegment, ShapeIsStretchedOntoTheSegment) {
  NQuarticSegment shape;
  shape.a4 = 0.9;
  shape.a1 = 0.1;
  NCurvePoint p0{0.5, 0.5};
  NCurvePoint p1{1, 1};
  FitQuarticSegment(shape, p0, p1);
  EXPECT_DOUBLE_EQ(shape.shift, -0.5);
  // Width and height are both 0.5, so a4 = 0.5 * 0.9 / 0.5^4 = 7.2, a1 = 0.5 * 0.1 / 0.5 = 0.1 and
  // a0 is p0.y.
  EXPECT_DOUBLE_EQ(shape.a4, 7.2);
  EXPECT_DOUBLE_EQ(shape.a3, 0);
  EXPECT_DOUBLE_EQ(shape.a2, 0);
  EXPECT_DOUBLE_EQ(shape.a1, 0.1);
  EXPECT_DOUBLE_EQ(shape.a0, 0.5);
  EXPECT_NEAR(shape.Value(1), 1, kTolerance);
  EXPECT_NEAR(shape.Value(0.5), 0.5, kTolerance);
  // Both points are shifted by -0.5 in x and keep their y, so a caller that still needs the old x
  // must copy it first.
  EXPECT_EQ(p0.x, 0);
  EXPECT_EQ(p0.y, 0.5);
  EXPECT_EQ(p1.x, 0.5);
  EXPECT_EQ(p1.y, 1);
}

struct QuarticCase {
  NCurvePoint p0;
  NCurvePoint p1;
  double width; // the width the shape is stretched onto
};

TEST(FitQuarticSegment, ValueIsTheShapeScaledToTheSegment) {
  // The five add up to 1, so the curve reaches p1.y at the right edge; a0 = 0.15 makes it start
  // away from p0.y.
  const double v[] = {0.3, -0.2, 0.5, 0.25, 0.15}; // a4 .. a0 on the unit square
  const QuarticCase cases[] = {
      {{0.5, 0.5}, {1, 1}, 0.5},
      {{-2, 3}, {6, -1}, 8},
      {{2, 1}, {2, 3}, 1e-5}, // no width
      {{2, 1}, {1, 3}, 1e-5}, // negative width
  };
  for (const QuarticCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "from (" << c.p0.x << ", " << c.p0.y << ") to (" << c.p1.x
                                    << ", " << c.p1.y << ")");
    NQuarticSegment shape{0, v[0], v[1], v[2], v[3], v[4]};
    NCurvePoint p0 = c.p0;
    NCurvePoint p1 = c.p1;
    FitQuarticSegment(shape, p0, p1);
    EXPECT_EQ(p0.x, 0);
    // p1.x keeps the true difference, 0 or -1, even where 1e-5 is used as the width.
    EXPECT_EQ(p1.x, c.p1.x - c.p0.x);
    const double dy = c.p1.y - c.p0.y;
    for (const double u : {0.0, 0.25, 0.5, 1.0}) {
      const double shapeValue = (((v[0] * u + v[1]) * u + v[2]) * u + v[3]) * u + v[4];
      EXPECT_NEAR(shape.Value(c.p0.x + u * c.width), c.p0.y + dy * shapeValue, kTolerance)
          << "u " << u;
    }
  }
}

} // namespace
