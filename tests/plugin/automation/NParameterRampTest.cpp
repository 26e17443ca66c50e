/*
 * Checks a ramp of (position, value) points that a parameter follows as samples go by, and the
 * linked lists such ramps move between. Some tests build a ramp with Start and AddPoint; others
 * write the points directly and then call PointsChanged before they read a value. PlainAdvance is
 * the simple model for the two ways of moving time on: after Advance the points themselves must
 * match it, while after Pass they are compared once Settle or AddPoint has run. Positions count
 * from the present, so they shrink as samples pass.
 */
#include "plugin/automation/NParameterRamp.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Expected {
  int32_t position;
  double value;
};

// The count is an ASSERT, which leaves this helper before the loop could compare points that are
// not in the ramp. It does not end the calling test, which carries on with its next statement.
void ExpectPoints(const NParameterRamp& ramp, const std::vector<Expected>& expected) {
  ASSERT_EQ(ramp.pointCount, static_cast<int>(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(ramp.points[i].position, expected[i].position) << "point " << i;
    EXPECT_DOUBLE_EQ(ramp.points[i].value, expected[i].value) << "point " << i;
  }
}

// The ramp holds {0, 0.1} and {10, 0.4}; the tests below add their points to these two.
NParameterRamp StartedRamp() {
  NParameterRamp ramp;
  ramp.Start(3, 0.1, 10, 0.4, false);
  return ramp;
}

TEST(NParameterRampTest, AnEarlierChangeReplacesTheLaterPoints) {
  NParameterRamp ramp = StartedRamp();
  ramp.AddPoint(20, 0.5);
  ExpectPoints(ramp, {{0, 0.1}, {10, 0.4}, {20, 0.5}});
  // 15 lies before the last point at 20, so that point goes and 15 becomes the new end.
  ramp.AddPoint(15, 0.7);
  ExpectPoints(ramp, {{0, 0.1}, {10, 0.4}, {15, 0.7}});
}

TEST(NParameterRampTest, AChangeAtAnInnerPointsPositionFollowsIt) {
  NParameterRamp ramp = StartedRamp();
  ramp.AddPoint(20, 0.5);
  // The point at 20 is later and is dropped, but the one at 10 stays, which leaves two points at
  // 10: the value steps there from 0.4 to 0.8.
  ramp.AddPoint(10, 0.8);
  ExpectPoints(ramp, {{0, 0.1}, {10, 0.4}, {10, 0.8}});
  // At the last point's position the newer value takes its place.
  ramp.AddPoint(10, 0.9);
  ExpectPoints(ramp, {{0, 0.1}, {10, 0.4}, {10, 0.9}});
}

TEST(NParameterRampTest, AnEndOfBlockChangeLeavesTwoSortedPoints) {
  NParameterRamp ramp = StartedRamp();
  ramp.AddPoint(20, 0.5);
  // A change for the end of the block drops the points at 10 and 20 as well, so a single segment
  // runs from the start to kEndOfBlock.
  ramp.AddPoint(NParameterRamp::kEndOfBlock, 0.6);
  ExpectPoints(ramp, {{0, 0.1}, {NParameterRamp::kEndOfBlock, 0.6}});
}

TEST(NParameterRampTest, AFullRampReplacesItsLastPointOnlyByALaterOne) {
  NParameterRamp ramp = StartedRamp();
  for (int32_t position = 20; ramp.pointCount < NParameterRamp::kMaxPoints; position += 10)
    ramp.AddPoint(position, 0.5);
  // Point k sits at position 10 * k, so the 64th point is at 630 and the one before it at 620.
  // Adding at 730 overwrites the 64th and leaves 620 alone.
  const int32_t last = ramp.points[63].position;
  ramp.AddPoint(last + 100, 0.9);
  EXPECT_EQ(ramp.pointCount, 64);
  EXPECT_EQ(ramp.points[63].position, last + 100);
  EXPECT_DOUBLE_EQ(ramp.points[63].value, 0.9);
  EXPECT_EQ(ramp.points[62].position, last - 10);
  // An earlier point cuts the ramp there, so the points stay sorted.
  ramp.AddPoint(25, 0.3);
  ExpectPoints(ramp, {{0, 0.1}, {10, 0.4}, {20, 0.5}, {25, 0.3}});
}

TEST(NParameterRampTest, TheValueFollowsTheFirstSegment) {
  NParameterRamp ramp;
  ramp.Start(0, 0.2, 100, 0.6, false);
  EXPECT_DOUBLE_EQ(ramp.ValueNow(), 0.2);
  // A quarter of the segment has passed: 0.2 + 0.4 * 25 / 100 = 0.3, with 75 samples left to the
  // next point.
  EXPECT_FALSE(ramp.Advance(25));
  EXPECT_DOUBLE_EQ(ramp.ValueNow(), 0.3);
  EXPECT_EQ(ramp.NextBreakpoint(), 75);
  EXPECT_TRUE(ramp.Advance(75));
  EXPECT_DOUBLE_EQ(ramp.ValueNow(), 0.6);
}

TEST(NParameterRampTest, ValuesAreLimitedAndSegmentsWithoutLengthTakeTheLaterValue) {
  NParameterRamp ramp;
  ramp.Start(0, 0.9, 10, 1.5, false);
  // Unlimited, the value would be 0.9 + 0.6 * 8 / 10 = 1.38; ValueNow stops at 1.
  ramp.Advance(8);
  EXPECT_DOUBLE_EQ(ramp.ValueNow(), 1.0);
  // Not yet started: the first point's value, unlimited.
  ramp.points[0] = {5, 1.5};
  ramp.PointsChanged();
  EXPECT_DOUBLE_EQ(ramp.ValueNow(), 1.5);
  // Both points lie at the same past position, so there is no length to divide by and the second
  // value, 0.7, holds.
  ramp.points[0] = {-3, 0.2};
  ramp.points[1] = {-3, 0.7};
  ramp.PointsChanged();
  EXPECT_DOUBLE_EQ(ramp.ValueNow(), 0.7);
}

// The plain form of Advance: move every point, then drop the segments passed.
std::vector<Expected> PlainAdvance(std::vector<Expected> points, int32_t samples) {
  for (Expected& point : points)
    point.position -= samples;
  // At least two points remain, so a finished ramp still has an end value. The path -30, 10, 10,
  // 50, 200 moved by 10 becomes -40, 0, 0, 40, 190, and the loop cuts it to 0, 40, 190.
  while (points.size() > 2 && points[1].position <= 0)
    points.erase(points.begin());
  return points;
}

TEST(NParameterRampTest, AdvanceMovesAndDropsPointsAsThePlainFormDoes) {
  const std::vector<std::vector<Expected>> paths = {
      {{0, 0.1}, {64, 0.9}},
      {{-30, 0.1}, {10, 0.4}, {10, 0.8}, {50, 0.2}, {200, 0.6}},
      {{5, 0.3}, {5, 0.5}, {6, 0.7}},
      {{0, 0.2}, {16, 0.4}, {32, 0.6}, {48, 0.8}, {64, 1.0}, {80, 0.0}, {96, 0.5}, {112, 0.3}},
  };
  for (const auto& path : paths)
    for (const int32_t samples : {0, 1, 5, 10, 16, 40, 64, 100, 500}) {
      NParameterRamp ramp;
      ramp.pointCount = static_cast<int8_t>(path.size());
      for (size_t i = 0; i < path.size(); ++i)
        ramp.points[i] = {path[i].position, path[i].value};
      // The points were written past Start and AddPoint, so whatever the ramp derives from them
      // must be brought up to date before it moves.
      ramp.PointsChanged();
      const bool complete = ramp.Advance(samples);
      const std::vector<Expected> expected = PlainAdvance(path, samples);
      SCOPED_TRACE(testing::Message() << path.size() << " points, " << samples << " samples");
      ExpectPoints(ramp, expected);
      // A ramp is complete once its last segment's end is reached: {0, 64} moved by 64 gives {-64,
      // 0}, which counts, while a move by 40 leaves 24 samples to go.
      EXPECT_EQ(complete, expected.size() <= 2 && expected[1].position <= 0);
      // The slope follows the new first segment.
      NParameterRamp fresh = ramp;
      fresh.PointsChanged();
      EXPECT_DOUBLE_EQ(ramp.ValueNow(), fresh.ValueNow());
    }
}

// A block's sub-blocks pass a ramp in steps; its value, next breakpoint and
// end follow the plain form at every step, and settled (or given a further
// point) it holds the plain form's points.
TEST(NParameterRampTest, SubBlockPassesFollowThePlainForm) {
  const std::vector<Expected> path = {{0, 0.2},  {16, 0.4}, {32, 0.6}, {33, 0.1},
                                      {48, 0.8}, {64, 1.0}, {80, 0.0}, {96, 0.5}};
  for (const int32_t step : {1, 3, 7, 16, 40}) {
    NParameterRamp ramp;
    ramp.pointCount = static_cast<int8_t>(path.size());
    for (size_t i = 0; i < path.size(); ++i)
      ramp.points[i] = {path[i].position, path[i].value};
    ramp.PointsChanged();
    std::vector<Expected> plain = path;
    // The last point is at 96, so each step size passes it before 120 and the break below ends the
    // loop; step 40 gets there on its third pass.
    for (int32_t done = 0; done < 120; done += step) {
      SCOPED_TRACE(testing::Message() << "step " << step << ", at " << done + step);
      const bool complete = ramp.Pass(step);
      plain = PlainAdvance(plain, step);
      NParameterRamp reference;
      reference.pointCount = static_cast<int8_t>(plain.size());
      for (size_t i = 0; i < plain.size(); ++i)
        reference.points[i] = {plain[i].position, plain[i].value};
      reference.PointsChanged();
      EXPECT_EQ(complete, reference.IsComplete());
      EXPECT_DOUBLE_EQ(ramp.ValueNow(), reference.ValueNow());
      EXPECT_EQ(ramp.NextBreakpoint(), reference.NextBreakpoint());
      EXPECT_DOUBLE_EQ(ramp.LastValue(), reference.LastValue());
      // Settle works on a copy, so the ramp under test goes on through its passes unsettled.
      NParameterRamp settled = ramp;
      settled.Settle();
      ExpectPoints(settled, plain);
      NParameterRamp extended = ramp;
      // 90 counts from the present. After one pass of 1 the last point is at 95 and gets replaced;
      // after seven it is at 89 and the new point is appended.
      extended.AddPoint(90, 0.7);
      reference.AddPoint(90, 0.7);
      ASSERT_EQ(extended.pointCount, reference.pointCount);
      for (int32_t i = 0; i < reference.pointCount; ++i)
        EXPECT_EQ(extended.points[i].position, reference.points[i].position) << "point " << i;
      if (complete) break;
    }
  }
}

TEST(NParameterRampTest, ListsMoveRampsAndKeepTheirOrder) {
  NParameterRampList active;
  NParameterRampList spare;
  spare.Reserve(3);
  EXPECT_EQ(spare.Count(), 3);
  for (int32_t index = 0; index < 3; ++index) {
    NParameterRamp* ramp = spare.PopFront();
    ramp->parameterIndex = index;
    // Pushing to the front reverses the order, so active reads 2, 1, 0.
    active.PushFront(ramp);
  }
  EXPECT_EQ(active.Head()->parameterIndex, 2);
  NParameterRamp* middle = active.Find(1);
  active.Unlink(middle);
  spare.PushFront(middle);
  // Spare holds 1 and active 2, 0 by now. AppendAll puts them behind in their own order, giving 1,
  // 2, 0, and leaves active empty.
  spare.AppendAll(active);
  EXPECT_TRUE(active.IsEmpty());
  std::vector<int32_t> order;
  for (NParameterRamp* ramp = spare.Head(); ramp; ramp = ramp->next)
    order.push_back(ramp->parameterIndex);
  EXPECT_EQ(order, (std::vector<int32_t>{1, 2, 0}));
  EXPECT_EQ(spare.Find(7), nullptr);
}

} // namespace
