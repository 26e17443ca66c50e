/*
 * Checks how a curve is built from an envelope's points and how it is evaluated. SetCurvePoints
 * fills the envelope and bumps its version, Build turns the points into a row of segments ordered
 * by their end x, and ValueAt, Evaluate and RenderRamp find the segment for an x and compute its
 * value. Build compares the envelope and its version with those of the last build, so a point
 * changed directly needs BumpVersion before the next Build. ValueAt continues from the segment and
 * x it last used, which is why At resets both for an independent answer. The last tests measure
 * allocations and compare Evaluate bit by bit with a plain loop.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/containers/NException.h"
#include "core/threads/NLockable.h"
#include "signal/envelope/NEnvelope.h"
#include "signal/envelope/NEnvelopeCurve.h"
#include "tests/AllocationCounter.h"
#include "tests/TestText.h"

namespace {

// The field order is that of the brace lists in the tests: {0.5, 1, kPointMode2, 0, 0.5} is x, y,
// type, curvature and smoothing.
struct Spec {
  double x;
  double y;
  int32_t type = kPointMode2;
  double c = 0;
  double smooth = 0; // SmoothX1 (LockSides makes it both sides)
  int32_t smoothing = kSmoothingMode1;
  uint8_t flags = kDefaultPointFlags;
};

// Replaces all points of the envelope. The fields are written straight into the points, so the
// slots are refreshed after them and the version is bumped at the end; before that a curve built
// earlier could take the envelope for unchanged.
void SetCurvePoints(NEnvelope& envelope, const std::vector<Spec>& specs) {
  while (envelope.PointCount() > 0)
    envelope.RemovePoint(0, false, true);
  for (const Spec& s : specs) {
    NEnvelopePoint* point = envelope.AddPoint(new NEnvelopePoint(s.x, s.y, s.c));
    point->Type = s.type;
    point->SmoothX1 = s.smooth;
    point->SmoothingType = s.smoothing;
    point->PointFlags = s.flags;
  }
  envelope.RefreshPointSlots();
  // A version below -1 bumps to 0, which rebuilds on every call.
  if (envelope.Version < 1) envelope.Version = 1;
  envelope.BumpVersion();
}

// A segment stores just its end and begins where the one before it ends, so this list describes
// the whole division of the x axis.
std::vector<double> Ends(const NEnvelopeCurve& curve) {
  std::vector<double> ends;
  for (int32_t k = 0; k < curve.Segments.Count(); ++k)
    ends.push_back(curve.Segments[k].End());
  return ends;
}

// The curve's value at x by a fresh sequential search.
double At(NEnvelopeCurve& curve, double x) {
  // Clears the search position an earlier call left, so the result doesn't depend on the order of
  // calls.
  curve.SegmentIndex = 0;
  curve.LastX = -kCurveInfinity;
  return curve.ValueAt(x);
}

// Records how it is taken.
class RecordingLock : public NLockable {
public:
  // Succeeds at once and writes down the request; a shared, waiting take is recorded as "acquire
  // wait".
  bool Acquire(bool wait, bool exclusive, bool) override {
    calls.push_back(std::string("acquire") + (wait ? " wait" : "") +
                    (exclusive ? " exclusive" : ""));
    return true;
  }
  void Release(bool exclusive) override {
    calls.push_back(exclusive ? "release exclusive" : "release");
  }
  std::vector<std::string> calls;
};

} // namespace

TEST(NEnvelopeCurve, BuildHoldsTheEnvelopeLockShared) {
  NEnvelope envelope;
  RecordingLock lock;
  envelope.Lock = &lock;
  SetCurvePoints(envelope, {{0, 0}, {1, 1, 13}, {2, 0}});
  NEnvelopeCurve curve;
  // Type 13 is not valid, so the first build throws. The second finds the same version and returns
  // false, but it has to take the lock as well to look at it.
  EXPECT_THROW(curve.Build(envelope, false, false), NException);
  EXPECT_FALSE(curve.Build(envelope, false, false));
  const std::vector<std::string> once = {"acquire wait", "release"};
  EXPECT_EQ(lock.calls,
            (std::vector<std::string>{"acquire wait", "release", "acquire wait", "release"}))
      << "released by the exception too";
  // Cleared so that the list holds just what the envelope's own ValueAt does: one shared take and
  // its release.
  lock.calls.clear();
  envelope.Point(1).Type = kPointMode2;
  EXPECT_DOUBLE_EQ(envelope.ValueAt(0.5), 0.5);
  EXPECT_EQ(lock.calls, once);
}

TEST(NEnvelopeCurve, TwoPointsGiveThreeSegments) {
  NEnvelope envelope;
  SetCurvePoints(envelope, {{0, 0}, {1, 1}});
  NEnvelopeCurve curve;
  ASSERT_TRUE(curve.Build(envelope, false, false));
  // A constant up to the first point, the line from 0 to 1, and a constant from the last point to
  // infinity. In general n points without smoothed corners or repeated shapes give n + 1 segments.
  EXPECT_EQ(Ends(curve), (std::vector<double>{0, 1, kCurveInfinity}));
  EXPECT_EQ(curve.Segments[1].Class, &ShapeCurveLinear::kClass);
  EXPECT_EQ(curve.ValueAt(-5), 0);
  EXPECT_EQ(curve.ValueAt(7), 1);
  EXPECT_DOUBLE_EQ(curve.ValueAt(0.3), 0.3);
  // Infinity means that the curve has no stretch of zeros running to its end.
  EXPECT_EQ(curve.ZeroTailX, kCurveInfinity);
}

TEST(NEnvelopeCurve, FewerThanTwoPointsGiveOneConstant) {
  NEnvelope envelope;
  envelope.MinY = 1;
  envelope.MaxY = 3;
  NEnvelopeCurve curve;
  curve.Build(envelope, false, false);
  EXPECT_EQ(Ends(curve), (std::vector<double>{kCurveInfinity}));
  // Without points the curve is the middle of the y range: (1 + 3) / 2 = 2.
  EXPECT_EQ(curve.ValueAt(0.5), 2);
  SetCurvePoints(envelope, {{0.5, 2.5}});
  // The slot's y is set to 1.5, apart from the point's 2.5, so the result shows which of the two
  // was read.
  envelope.EnvelopeFlags |= kEnvelopePointParametersBound;
  envelope.PointSlots[0].Y = 1.5;
  curve.Build(envelope, false, false);
  EXPECT_EQ(curve.ValueAt(-3), 2.5) << "the point's own y, never a slot's";
}

TEST(NEnvelopeCurve, BuildsOnlyWhenSomethingChanged) {
  NEnvelope envelope, other;
  envelope.MinX = -1;
  SetCurvePoints(envelope, {{0, 0}, {1, 1}});
  SetCurvePoints(other, {{0, 0}, {1, 1}});
  NEnvelopeCurve curve;
  EXPECT_TRUE(curve.Build(envelope, false, false));
  curve.ValueAt(0.7);
  EXPECT_FALSE(curve.Build(envelope, false, false));
  EXPECT_EQ(curve.SegmentIndex, 0) << "every call restarts the sequential search";
  // The search restarts at the envelope's MinX, which was set to -1 above so that it differs from
  // a zero default.
  EXPECT_EQ(curve.LastX, -1);
  EXPECT_TRUE(curve.Build(envelope, false, true)) << "forced";
  // Equal version numbers on two envelopes must not be mistaken for an unchanged one, so the
  // identity of the envelope counts too.
  other.Version = envelope.Version;
  EXPECT_TRUE(curve.Build(other, false, false)) << "another envelope";
  envelope.BumpVersion();
  EXPECT_TRUE(curve.Build(envelope, false, false));
  envelope.Version = 0;
  EXPECT_TRUE(curve.Build(envelope, false, false));
  EXPECT_TRUE(curve.Build(envelope, false, false)) << "version 0 always rebuilds";
  EXPECT_EQ(curve.BuiltVersion, 0);

  NEnvelopeCurve copy;
  copy.CopyFrom(curve);
  // A copy takes the segments but not the record of their source, so it can be evaluated straight
  // away and is still rebuilt by the next Build.
  EXPECT_EQ(copy.BuiltFrom, nullptr);
  EXPECT_EQ(copy.BuiltVersion, -1);
  EXPECT_DOUBLE_EQ(copy.ValueAt(0.25), 0.25) << "the copy evaluates like its source";
  // Moves away from version 0, which would rebuild regardless and hide whether the copy's own
  // record works.
  envelope.Version = 5;
  ASSERT_TRUE(copy.Build(envelope, false, false));
  EXPECT_TRUE(copy.Build(envelope, false, false) == false);
  copy.CopyFrom(curve);
  EXPECT_TRUE(copy.Build(envelope, false, false)) << "a copy always rebuilds";
}

TEST(NEnvelopeCurve, CloserThanTheToleranceIsAJump) {
  NEnvelope envelope;
  // The two middle points are 5e-9 apart, too close for a slope. The value at 0.5 is still 0, and
  // from the right point on it is 1.
  SetCurvePoints(envelope, {{0, 0}, {0.5, 0}, {0.5 + 5e-9, 1}, {1, 1}});
  NEnvelopeCurve curve;
  curve.Build(envelope, false, false);
  EXPECT_EQ(curve.Segments[3].Class, &ShapeCurve::kClass);
  EXPECT_EQ(At(curve, 0.5), 0);
  EXPECT_EQ(At(curve, 0.5 + 5e-9), 1);
}

TEST(NEnvelopeCurve, MultiShapeTypes) {
  NEnvelope envelope;
  NEnvelopeCurve curve;
  // Stairs with N = 1: constant, then the jump at the next point.
  SetCurvePoints(envelope, {{0, 0, kPointStairs, 0.1}, {1, 1}});
  curve.Build(envelope, false, false);
  EXPECT_EQ(At(curve, 0.99), 0);
  EXPECT_EQ(At(curve, 1), 1);
  // Four stairs of height 1/4.
  SetCurvePoints(envelope, {{0, 0, kPointStairs, 0.25}, {1, 1}});
  curve.Build(envelope, false, false);
  // Each stair is a quarter wide: 0.3 lies on the second, at 1/4, and 0.99 on the fourth, at 3/4.
  // The rest of the rise is the jump at the next point.
  EXPECT_EQ(At(curve, 0.1), 0);
  EXPECT_EQ(At(curve, 0.3), 0.25);
  EXPECT_EQ(At(curve, 0.99), 0.75);
  // Pulses, N = 4: eight half periods starting at the next point's y.
  SetCurvePoints(envelope, {{0, 0, kPointPulses, 0.25}, {1, 1}});
  curve.Build(envelope, false, false);
  // Samples the middle of each half period, (h + 0.5) / 8, to stay clear of the jumps between 1
  // and 0.
  for (int32_t h = 0; h < 8; ++h)
    EXPECT_EQ(At(curve, (h + 0.5) / 8), h % 2 ? 0 : 1) << h;
  // Saw: N teeth rising from the start, or falling with a negative curvature.
  SetCurvePoints(envelope, {{0, 0, kPointSaw, 0.25}, {1, 1}});
  curve.Build(envelope, false, false);
  // A tooth is 0.25 wide, so 0.125 is halfway up the first one.
  EXPECT_DOUBLE_EQ(At(curve, 0.125), 0.5);
  EXPECT_NEAR(At(curve, 0.25), 0, 1e-12);
  SetCurvePoints(envelope, {{0, 0, kPointSaw, -0.25}, {1, 1}});
  curve.Build(envelope, false, false);
  // 0.0625 is a quarter of the way down a falling tooth, so the value has dropped from 1 to 0.75.
  EXPECT_DOUBLE_EQ(At(curve, 0.0625), 1 - 0.25);
  // Triangles end on a peak at the next point's y.
  SetCurvePoints(envelope, {{0, 0, kPointTriangles, 0.25}, {1, 1}});
  curve.Build(envelope, false, false);
  // The segment is asked directly, because a search for x = 1 would already land in the constant
  // that follows it.
  EXPECT_NEAR(curve.Segments[1].ValueAt(1), 1, 1e-12);
  EXPECT_NEAR(At(curve, 0), 0, 1e-12);
  // Sines from w to o.
  SetCurvePoints(envelope, {{0, 0.25, kPointSines, 0.25}, {1, 0.75}});
  curve.Build(envelope, false, false);
  EXPECT_NEAR(At(curve, 0), 0.25, 1e-12);
  EXPECT_NEAR(curve.Segments[1].ValueAt(1), 0.75, 1e-12);
  SetCurvePoints(envelope, {{0, 0.25, kPointSines, -0.25}, {1, 0.75}});
  curve.Build(envelope, false, false);
  // A negative curvature swaps the two ends: the wave starts at the next point's y and finishes at
  // its own.
  EXPECT_NEAR(At(curve, 0), 0.75, 1e-12);
  EXPECT_NEAR(curve.Segments[1].ValueAt(1), 0.25, 1e-12);
}

TEST(NEnvelopeCurve, CurvedTypesAndFlatStretches) {
  struct Case {
    int32_t type;
    const ShapeCurveClass* cls;
  };
  const Case cases[] = {{kPointMode1, &ShapeCurveQuadratic::kClass},
                        {kPointMode2, &ShapeCurveQuartic::kClass},
                        {kPointMode3, &ShapeCurvePower::kClass},
                        {kPointFree1, &ShapeCurveSqrt::kClass},
                        {kPointDouble1, &ShapeCurvePiecewise::kClass},
                        {kPointDouble2, &ShapeCurvePowerSplit::kClass}};
  NEnvelope envelope;
  NEnvelopeCurve curve;
  for (const Case& c : cases) {
    // The same type is used twice, once rising from 0 to 1 and once between two points at y = 1.
    // The flat stretch becomes a plain constant whatever its type and curvature.
    SetCurvePoints(envelope, {{0, 0, c.type, 0.5}, {1, 1}, {2, 1, c.type, 0.5}, {3, 1}});
    curve.Build(envelope, false, false);
    EXPECT_EQ(curve.Segments[1].Class, c.cls) << c.type;
    EXPECT_EQ(curve.Segments[3].Class, &ShapeCurve::kClass) << "flat stretch " << c.type;
  }
  // Free 1 is curved by its x curvature alone.
  SetCurvePoints(envelope, {{0, 0, kPointFree1, 0}, {1, 1}});
  envelope.Point(0).CurvatureX = 0.5;
  // The field was written directly, so without this the next Build would keep the old segments.
  envelope.BumpVersion();
  curve.Build(envelope, false, false);
  EXPECT_EQ(curve.Segments[1].Class, &ShapeCurveSqrt::kClass);
  envelope.Point(0).CurvatureX = 0;
  envelope.BumpVersion();
  curve.Build(envelope, false, false);
  EXPECT_EQ(curve.Segments[1].Class, &ShapeCurveLinear::kClass);
}

TEST(NEnvelopeCurve, Smooth2TangentsFromTheNeighbouringPoints) {
  NEnvelope envelope;
  SetCurvePoints(envelope, {{0, 0}, {1, 1, kPointSmooth2}, {2, 3}, {3, 2}});
  NEnvelopeCurve curve;
  curve.Build(envelope, false, false);
  const ShapeCurve& cubic = curve.Segments[2];
  ASSERT_EQ(cubic.Class, &ShapeCurveCubic::kClass);
  EXPECT_EQ(cubic.End(), 2);
  // The chords have slopes 1, 2 and -1, so the tangents are (1 + 2) / 2 = 1.5 at (1, 1) and (2 -
  // 1) / 2 = 0.5 at (2, 3).
  EXPECT_NEAR(cubic.SlopeRight(1), (1 + 2) / 2.0, 1e-12) << "mean of the chords around (1, 1)";
  EXPECT_NEAR(cubic.SlopeLeft(2), (2 - 1) / 2.0, 1e-12) << "mean of the chords around (2, 3)";
  EXPECT_NEAR(cubic.ValueAt(1), 1, 1e-12);
  EXPECT_NEAR(cubic.ValueAt(2), 3, 1e-12);

  // A point not above the lower neighbour, and the clamped ends, get flat tangents.
  SetCurvePoints(envelope, {{0, 1, kPointSmooth2}, {1, 0}, {2, 3}});
  curve.Build(envelope, false, false);
  EXPECT_NEAR(curve.Segments[1].SlopeRight(0), 0, 1e-12);
  EXPECT_NEAR(curve.Segments[1].SlopeLeft(1), 0, 1e-12);
}

TEST(NEnvelopeCurve, Smooth1TangentsFromTheNeighbouringSegments) {
  NEnvelope envelope;
  // With no curvature the first stretch is a straight line of slope 2, and the last one falls by
  // 0.5. The cubic between them takes these slopes over, so the curve has no kink at either end.
  SetCurvePoints(envelope, {{0, 0, kPointMode1, 0}, {1, 2, kPointSmooth1}, {2, 3}, {3, 2.5}});
  NEnvelopeCurve curve;
  curve.Build(envelope, false, false);
  const ShapeCurve& cubic = curve.Segments[2];
  ASSERT_EQ(cubic.Class, &ShapeCurveCubic::kClass);
  EXPECT_NEAR(cubic.SlopeRight(1), 2, 1e-5) << "the line before";
  EXPECT_NEAR(cubic.SlopeLeft(2), -0.5, 1e-5) << "the line after";
  // Two smooth stretches in a row: the first sees a placeholder after it.
  SetCurvePoints(envelope, {{0, 0}, {1, 2, kPointSmooth1}, {2, 3, kPointSmooth1}, {3, 2.5}});
  curve.Build(envelope, false, false);
  EXPECT_NEAR(curve.Segments[2].SlopeLeft(2), 0, 1e-12);
  EXPECT_NEAR(curve.Segments[3].SlopeRight(2), 0, 1e-5) << "the completed cubic before";
  EXPECT_NEAR(curve.Segments[3].SlopeLeft(3), 0, 1e-12) << "the final constant";
}

TEST(NEnvelopeCurve, SmoothedCornerInBothModes) {
  NEnvelope envelope;
  NEnvelopeCurve curve;
  for (int32_t mode : {kSmoothingMode1, kSmoothingMode2}) {
    SetCurvePoints(envelope, {{0, 0}, {0.5, 1, kPointMode2, 0, 0.5, mode}, {1, 0}});
    curve.Build(envelope, false, false);
    double left = 0, right = 0;
    curve.GetSmoothingRange(1, left, right);
    // The smoothing reaches at most half the gap to the neighbour: 0.5 of 0.25 is 0.125 on either
    // side of the point at 0.5.
    EXPECT_DOUBLE_EQ(left, 0.375);
    EXPECT_DOUBLE_EQ(right, 0.625);
    EXPECT_EQ(Ends(curve), (std::vector<double>{0, 0.375, 0.625, 1, kCurveInfinity}));
    const ShapeCurve& corner = curve.Segments[2];
    EXPECT_EQ(corner.Class,
              mode == kSmoothingMode1 ? &ShapeCurveSqrt::kClass : &ShapeCurveCubic::kClass);
    // The corner must leave and meet the two lines with their own slopes, 2 and -2, and at their
    // own height, 0.75, so that value and slope are both continuous.
    EXPECT_NEAR(corner.SlopeRight(0.375), 2, 1e-5);
    EXPECT_NEAR(corner.SlopeLeft(0.625), -2, 1e-5);
    EXPECT_NEAR(corner.ValueAt(0.375), 0.75, 1e-12);
    EXPECT_NEAR(corner.ValueAt(0.625), 0.75, 1e-12);
    if (mode == kSmoothingMode1) {
      // The quadratic Bezier curve with the control point (0.5, 1).
      EXPECT_NEAR(At(curve, 0.5), 0.875, 1e-12);
    } else {
      // 0.75 + 0.25 - 0.125 is 0.875, the same height in the middle as in the other mode.
      EXPECT_NEAR(At(curve, 0.5), 0.75 + 2 * 0.125 - (2 * 0.125) / 2, 1e-12);
    }
  }
}

TEST(NEnvelopeCurve, SmoothingRanges) {
  NEnvelope envelope;
  const uint8_t plain = kPointIntegralCurvature;
  SetCurvePoints(envelope, {{0, 0, kPointMode2, 0, 0.5, 0, plain},
                            {0.2, 1, kPointMode2, 0, 1, 0, kDefaultPointFlags},
                            {1, 0, kPointMode2, 0, 0.5, 0, plain}});
  // The outer points don't lock their sides, so SmoothX2 gives them a right side that differs from
  // the 0.5 on the left.
  envelope.Point(0).SmoothX2 = 1;
  envelope.Point(2).SmoothX2 = 1;
  envelope.BumpVersion();
  NEnvelopeCurve curve;
  curve.Build(envelope, false, false);
  double left = 0, right = 0;
  curve.GetSmoothingRange(0, left, right); // halves of the gaps, mirrored at the ends
  // The gap of 0.2 has a half of 0.1. The left side takes 0.5 of it, mirrored beyond the first
  // point, and the right side takes all of it.
  EXPECT_DOUBLE_EQ(left, -0.05);
  EXPECT_DOUBLE_EQ(right, 0.1);
  curve.GetSmoothingRange(1, left, right); // the smaller side, on both sides
  // The halves are 0.1 on the left and 0.4 on the right. With locked sides the smaller one is used
  // for both, giving 0.1 to 0.3.
  EXPECT_DOUBLE_EQ(left, 0.1);
  EXPECT_DOUBLE_EQ(right, 0.3);
  curve.GetSmoothingRange(2, left, right);
  // Half the gap of 0.8 is 0.4: the left side takes 0.5 of it, down to 0.8, and the right side all
  // of it, up to 1.4.
  EXPECT_DOUBLE_EQ(left, 0.8);
  EXPECT_DOUBLE_EQ(right, 1.4);
}

TEST(NEnvelopeCurve, ZeroTail) {
  NEnvelope envelope;
  NEnvelopeCurve curve;
  SetCurvePoints(envelope, {{0, 1}, {0.5, 0}, {1, 0}});
  curve.Build(envelope, false, false);
  // From the second point on the curve stays at 0, so the tail begins there and not at the last
  // point.
  EXPECT_EQ(curve.ZeroTailX, 0.5);
  SetCurvePoints(envelope, {{0, 1}, {0.5, 0}, {1, 0.5}});
  curve.Build(envelope, false, false);
  EXPECT_EQ(curve.ZeroTailX, kCurveInfinity);
  // A smoothed first zero point: the tail starts where its smoothing ends.
  SetCurvePoints(envelope, {{0, 1}, {0.5, 0, kPointMode2, 0, 0.5}, {1, 0}});
  curve.Build(envelope, false, false);
  // The rounded corner is above zero up to 0.5 + 0.5 * 0.25 = 0.625.
  EXPECT_DOUBLE_EQ(curve.ZeroTailX, 0.625);
}

TEST(NEnvelopeCurve, BoundSlotsThatCrossStillSort) {
  NEnvelope envelope;
  SetCurvePoints(envelope, {{0, 0}, {0.3, 0.3}, {0.6, 0.6}, {1, 1}});
  envelope.EnvelopeFlags |= kEnvelopePointParametersBound;
  // Slots can move freely while the points keep their order, so Build has to sort what it reads
  // from them.
  envelope.PointSlots[1].X = 0.8; // past its right neighbour
  envelope.PointSlots[1].Y = 0.1;
  envelope.BumpVersion();
  NEnvelopeCurve curve;
  curve.Build(envelope, false, false);
  EXPECT_EQ(Ends(curve), (std::vector<double>{0, 0.6, 0.8, 1, kCurveInfinity}));
  // After sorting, 0.7 lies midway between (0.6, 0.6) and (0.8, 0.1): (0.6 + 0.1) / 2 = 0.35.
  EXPECT_DOUBLE_EQ(At(curve, 0.7), 0.35);
  // The first flag makes Build read the points instead of the slots; the second forces the build,
  // since the version has not changed.
  curve.Build(envelope, true, true); // editors see the points
  EXPECT_EQ(Ends(curve), (std::vector<double>{0, 0.3, 0.6, 1, kCurveInfinity}));

  // Beyond the 32 slots the copies keep the points' positions.
  std::vector<Spec> many;
  for (int32_t i = 0; i < 40; ++i)
    many.push_back({i / 39.0, i / 39.0});
  SetCurvePoints(envelope, many);
  // The last slot moves past points 32 to 35, which have no slot, so the two sources have to be
  // sorted together.
  envelope.PointSlots[31].X = 35.5 / 39.0;
  envelope.BumpVersion();
  curve.Build(envelope, false, false);
  for (int32_t k = 1; k < curve.Segments.Count(); ++k)
    EXPECT_LE(curve.Segments[k - 1].End(), curve.Segments[k].End()) << k;
}

TEST(NEnvelopeCurve, InvalidTypeLeavesAnEvaluableCurve) {
  NEnvelope envelope;
  // The stretch before the invalid point is smooth, so its cubic is still waiting for a following
  // segment when the build fails.
  SetCurvePoints(envelope, {{0, 0}, {0.2, 0.5, kPointSmooth1}, {0.4, 0.2, 13}, {0.8, 1}, {1, 0}});
  NEnvelopeCurve curve;
  try {
    curve.Build(envelope, false, false);
    ADD_FAILURE() << "no exception";
  } catch (const NException& e) {
    EXPECT_EQ(Printable(e.GetMessage()), "Invalid control point type.");
    EXPECT_EQ(e.GetCode(), 0);
    EXPECT_EQ(Printable(e.GetContext()), "");
  }
  // The version is recorded in spite of the exception; otherwise the same failure would be thrown
  // again at the next Build.
  EXPECT_EQ(curve.BuiltVersion, envelope.Version);
  EXPECT_EQ(Ends(curve), (std::vector<double>{0, 0.2, 0.4, 0.8, kCurveInfinity}));
  std::vector<float> xs = {-1, 0.1f, 0.3f, 0.5f, 0.9f, 5}, out(xs.size());
  curve.Evaluate(out.data(), xs.data(), static_cast<int32_t>(xs.size()));
  // The first line is intact, so 0.1 gives 0.25. After it the unfinished stretches hold the y of
  // their left point: 0.5 at x = 0.3, 0.2 at x = 0.5 and 1 from 0.8 on.
  EXPECT_EQ(out, (std::vector<float>{0, 0.25f, 0.5f, 0.2f, 1, 1}));
  EXPECT_FALSE(curve.Build(envelope, false, false)) << "not rebuilt until the envelope changes";
  envelope.Point(2).Type = kPointMode2;
  envelope.BumpVersion();
  EXPECT_TRUE(curve.Build(envelope, false, false));
}

TEST(NEnvelopeCurve, EvaluateInAnyOrderEqualsSingleValues) {
  NEnvelope envelope;
  SetCurvePoints(envelope, {{0, 0.2, kPointMode3, 0.6},
                            {0.3, 0.9, kPointDouble1, -0.4, 0.3},
                            {0.7, 0.1, kPointSines, 0.3},
                            {1, 0.6}});
  NEnvelopeCurve curve;
  curve.Build(envelope, false, false);
  // Mixes jumps in both directions, values beyond both ends and short neighbouring runs, so the
  // segment search has to step back as well as forward.
  std::vector<float> xs = {0.9f, 0.1f, 0.5f, -2, 0.55f, 0.56f, 0.57f, 3, 0.2f, 0.21f, 0.8f};
  std::vector<float> out(xs.size());
  curve.Evaluate(out.data(), xs.data(), static_cast<int32_t>(xs.size()));
  for (size_t i = 0; i < xs.size(); ++i)
    EXPECT_NEAR(out[i], At(curve, xs[i]), 2e-6) << xs[i];
}

TEST(NEnvelopeCurve, SequentialValuesSearchBothWays) {
  NEnvelope envelope;
  SetCurvePoints(envelope, {{0, 0}, {0.25, 1}, {0.5, 0}, {0.75, 1}, {1, 0}});
  NEnvelopeCurve curve;
  curve.Build(envelope, false, false);
  for (double x : {0.1, 0.6, 0.9, 0.3, -1.0, 2.0, 0.05}) {
    // A newly built curve has no search history, so it shows what the value should be without the
    // steps before.
    NEnvelopeCurve fresh;
    fresh.Build(envelope, false, false);
    EXPECT_DOUBLE_EQ(curve.ValueAt(x), fresh.ValueAt(x)) << x;
    EXPECT_EQ(curve.LastX, x);
  }
}

TEST(NEnvelopeCurve, RenderRampCrossesEverySegmentAndTheSplit) {
  NEnvelope envelope;
  SetCurvePoints(envelope, {{0.1, 0.2, kPointDouble2, 0.5},
                            {0.4, 0.9, kPointStairs, 0.25},
                            {0.6, 0.3, kPointDouble1, -0.7},
                            {0.9, 0.7}});
  NEnvelopeCurve curve;
  curve.Build(envelope, false, false);
  constexpr int32_t n = 64;
  // The ramp starts before the first point and ends near 1.14, past the last one at 0.9, so it
  // passes through both outer constants.
  const double start = -0.1003, step = 0.0197;
  std::vector<float> out(n);
  const int32_t k = curve.RenderRamp(out.data(), start, step, n);
  EXPECT_EQ(k, curve.Segments.Count() - 1);
  // The position left behind is one step past the last sample, where a following ramp would start.
  EXPECT_DOUBLE_EQ(curve.LastX, start + n * step);
  for (int32_t i = 0; i < n; ++i)
    EXPECT_NEAR(out[i], At(curve, start + i * step), 2e-6) << i;
  EXPECT_EQ(out[0], 0.2f) << "the outer parts hold the end values";
  EXPECT_EQ(out[n - 1], 0.7f);
  // Starting inside: the result is the segment the ramp ended in.
  EXPECT_EQ(curve.RenderRamp(out.data(), 0.15, 0.01, 5), 1);
}

TEST(NEnvelopeCurve, EvaluationAllocatesNothing) {
  NEnvelope envelope;
  std::vector<Spec> specs;
  // Runs through type numbers 0 to 12 with 6 replaced by kPointMode2, so the count covers many
  // segment kinds and smoothed corners at once.
  for (int32_t i = 0; i < 20; ++i)
    specs.push_back({i / 19.0, (i % 3) / 2.0, i % 13 == 6 ? kPointMode2 : i % 13, 0.3, 0.2});
  SetCurvePoints(envelope, specs);
  NEnvelopeCurve curve;
  curve.Build(envelope, false, false);
  envelope.BumpVersion();
  curve.Build(envelope, false, false); // the second build reuses the blocks of the first
  std::vector<float> xs(512), out(512);
  // 37 and 512 share no factor, so i * 37 % 512 hits each number from 0 to 511 once in scattered
  // order. The largest x is 1.022, just past the curve.
  for (int32_t i = 0; i < 512; ++i)
    xs[i] = static_cast<float>((i * 37 % 512) / 500.0);
  const int64_t blocks = allocationtest::AllocationsDuring([&] {
    curve.Evaluate(out.data(), xs.data(), 512);
    curve.RenderRamp(out.data(), -0.1, 0.003, 512);
    for (int32_t i = 0; i < 512; ++i)
      out[i] = static_cast<float>(curve.ValueAt(xs[i]));
    // Covers both outcomes of Build: unchanged here, and a real rebuild after the bump.
    curve.Build(envelope, false, false);
    envelope.BumpVersion();
    curve.Build(envelope, false, false);
  });
  // A count of 0 proves something only where the counter sees all blocks.
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(blocks, 0);
  }
}

// A curve rebuilt from fewer points and then from more again stays inside
// the storage the larger one left.
TEST(NEnvelopeCurve, RebuildsWithinEarlierStorageAllocateNothing) {
  if (!allocationtest::CountsEveryBlock()) GTEST_SKIP();
  NEnvelope small, large;
  SetCurvePoints(small, {{0, 0, 0, 0, 0}, {1, 1, 0, 0, 0}});
  std::vector<Spec> specs;
  for (int32_t i = 0; i < 12; ++i)
    specs.push_back({i / 11.0, (i % 3) / 2.0, 0, 0, 0});
  SetCurvePoints(large, specs);
  NEnvelopeCurve curve;
  // The larger build runs before the counting starts, so its storage is already there when the
  // sizes alternate.
  curve.Build(large, true, true);
  const int64_t blocks = allocationtest::AllocationsDuring([&] {
    for (int32_t k = 0; k < 4; ++k) {
      curve.Build(small, true, true);
      curve.Build(large, true, true);
    }
  });
  EXPECT_EQ(blocks, 0);
}

// Storage reserved for a size serves a first build of that size, smoothed
// corners at every inner point included.
TEST(NEnvelopeCurve, ReservedStorageServesTheFirstBuild) {
  if (!allocationtest::CountsEveryBlock()) GTEST_SKIP();
  std::vector<Spec> specs;
  for (int32_t i = 0; i < 12; ++i)
    specs.push_back({i / 11.0, (i % 3) / 2.0, kPointMode2, 0, 0.4});
  NEnvelope envelope;
  SetCurvePoints(envelope, specs);
  NEnvelopeCurve curve;
  // Reserve is given the number of points, not of segments, and must leave room for the extra
  // corner segments itself.
  curve.Reserve(12);
  EXPECT_EQ(allocationtest::AllocationsDuring([&] { curve.Build(envelope, true, true); }), 0);
  // Twelve points alone give 11 stretches and 2 outer constants, 13 segments; more than that means
  // that corners were added.
  EXPECT_GT(curve.Segments.Count(), 13) << "the corners were smoothed";
}

namespace {

// Evaluate as a plain loop: each run grows one sample at a time while the
// next x lies in its segment's [start, end).
void EvaluateSampleBySample(const NEnvelopeCurve& curve, float* out, const float* x,
                            int32_t count) {
  const int32_t last = curve.Segments.Count() - 1;
  const ShapeCurve* segments = curve.Segments.Items();
  // The segment index carries over from run to run, so the search starts near the previous sample
  // and can go either way.
  int32_t k = 0;
  for (int32_t i = 0; i < count;) {
    const double first = x[i];
    // NaN fails both comparisons, so it stays with the segment of the run before.
    while (k > 0 && first < segments[k - 1].End())
      --k;
    while (k < last && first >= segments[k].End())
      ++k;
    const double hi = segments[k].End();
    // The first segment has no predecessor, so its run is open to the left.
    const double lo = k > 0 ? segments[k - 1].End() : -std::numeric_limits<double>::infinity();
    // A run has at least one sample. Without that, a NaN, which lies in no range, would stop the
    // loop from moving on.
    int32_t n = 1;
    while (i + n < count && x[i + n] >= lo && x[i + n] < hi)
      ++n;
    segments[k].RenderArray(out + i, x + i, n);
    i += n;
  }
}

} // namespace

// Runs of every length, broken at segment ends (the floats on both sides of
// each), outside the curve, at infinities, NaN and denormals: the same bits
// as the plain loop.
TEST(NEnvelopeCurve, EvaluateRunsMatchThePlainLoopBitForBit) {
  // Straight lines, curved stretches with a smoothed corner, and a single point, which gives one
  // constant segment and therefore no inner ends.
  const std::vector<std::vector<Spec>> shapes = {
      {{0, 0}, {0.2, 0.4}, {0.5, 0.7}, {0.8, 0.9}, {1, 1}},
      {{0, 0.2, kPointMode3, 0.6}, {0.3, 0.9, kPointDouble1, -0.4, 0.3}, {0.7, 0.1}, {1, 0.6}},
      {{0.25, 0.5}},
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float special[] = {nan, inf, -inf, 1e-42f, -1e-42f, 0.0f, -0.0f, 3.0f, -2.0f};
  // The fixed seed makes a failure repeatable.
  std::mt19937 random(11);
  for (const std::vector<Spec>& specs : shapes) {
    NEnvelope envelope;
    SetCurvePoints(envelope, specs);
    NEnvelopeCurve curve;
    curve.Build(envelope, false, false);
    std::vector<float> ends;
    // Leaves out the last segment, whose end is infinite.
    for (int32_t k = 0; k + 1 < curve.Segments.Count(); ++k) {
      // A segment end is a double and may fall between two floats, so the rounded value and its
      // neighbours on both sides are tried to hit either side of the break.
      const auto end = static_cast<float>(curve.Segments[k].End());
      ends.insert(ends.end(), {end, std::nextafter(end, -inf), std::nextafter(end, inf)});
    }
    // Starts at single samples and goes through all lengths to 67, so short runs and uneven
    // remainders are covered too.
    for (int32_t count = 1; count <= 67; ++count) {
      for (int32_t pattern = 0; pattern < 4; ++pattern) {
        std::vector<float> x(count);
        for (int32_t i = 0; i < count; ++i) {
          // Drawn in all four patterns, even where it isn't used, so the random sequence doesn't
          // depend on the pattern.
          const uint32_t r = random();
          if (pattern == 0) // long runs inside one segment
            x[i] = 0.21f + 0.001f * static_cast<float>(i % 50);
          else if (pattern == 1 || ends.empty())
            x[i] = static_cast<float>(r % 1000) / 800.0f - 0.1f;
          else if (pattern == 2)
            x[i] = ends[r % ends.size()];
          else
            x[i] = r % 5 == 0 ? special[r / 5 % std::size(special)] : 0.4f;
        }
        std::vector<float> fast(count), plain(count);
        curve.Evaluate(fast.data(), x.data(), count);
        EvaluateSampleBySample(curve, plain.data(), x.data(), count);
        // Compares the bits, because NaN is unequal to itself as a float and 0 and -0 would pass
        // as equal.
        for (int32_t i = 0; i < count; ++i)
          ASSERT_EQ(std::bit_cast<uint32_t>(fast[i]), std::bit_cast<uint32_t>(plain[i]))
              << "shape " << &specs - shapes.data() << " pattern " << pattern << " count " << count
              << " at " << i;
      }
    }
  }
}
