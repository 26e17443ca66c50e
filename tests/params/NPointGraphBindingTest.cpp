#include "params/NPointGraphBinding.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/NCriticalSection.h"

namespace {

class NPointGraphBindingPoints : public ::testing::Test {
protected:
  void SetUp() override {
    graph.xMin = 0;
    graph.xMax = 10;
    graph.yMin = -1;
    graph.yMax = 1;
    graph.lock = &lock;
    for (double x : {1.0, 5.0, 9.0}) {
      NGraphPoint point;
      point.x = x;
      graph.points.Add(point);
    }
    binding.SetCount(1);
  }

  NCriticalSection lock;
  NPointGraph graph;
  NPointGraphBinding binding{graph};
};

} // namespace

TEST_F(NPointGraphBindingPoints, WritingRule) {
  binding.SetValue(4, 0.3); // x of point 1
  EXPECT_DOUBLE_EQ(graph.points[1].x, 3);
  binding.SetValue(4, 0.95); // beyond the next point
  EXPECT_DOUBLE_EQ(graph.points[1].x, 9 - NPointGraphBinding::kMinimumGap);
  binding.SetValue(4, 0);
  EXPECT_DOUBLE_EQ(graph.points[1].x, 1 + NPointGraphBinding::kMinimumGap);
  binding.SetValue(0, 0); // the first point has no neighbour below
  EXPECT_EQ(graph.points[0].x, 0);
  binding.SetValue(5, 0.75);
  EXPECT_DOUBLE_EQ(graph.points[1].y, 0.5);
  binding.SetValue(6, 0.25);
  EXPECT_DOUBLE_EQ(graph.points[1].curvature, -0.5);
  binding.SetValue(7, 0.4);
  EXPECT_EQ(graph.points[1].further[0], 0.4);
  EXPECT_EQ(graph.points[1].further[1], 0.4);
  EXPECT_EQ(graph.version, 7);
  binding.SetValue(12, 0.5); // no point 3
  binding.SetValue(-1, 0.5);
  EXPECT_EQ(graph.version, 7);
}

TEST_F(NPointGraphBindingPoints, FlagsBlockWrites) {
  graph.points[2].flags = NGraphPoint::kFixedX;
  binding.SetValue(8, 0.5);
  binding.SetValue(9, 1);
  EXPECT_EQ(graph.points[2].x, 9);
  EXPECT_EQ(graph.points[2].y, 1);
  graph.points[2].flags = NGraphPoint::kFixedY;
  binding.SetValue(9, 0);
  EXPECT_EQ(graph.points[2].y, 1);
  graph.points[2].flags = NGraphPoint::kLocked;
  binding.SetValue(10, 1);
  EXPECT_EQ(graph.points[2].curvature, 0);
}

TEST_F(NPointGraphBindingPoints, InactiveBindingWritesNothing) {
  binding.SetCount(0);
  binding.SetValue(5, 1);
  EXPECT_EQ(graph.points[1].y, 0);
  EXPECT_EQ(graph.version, 0);
}

TEST_F(NPointGraphBindingPoints, VersionRestartsAtZero) {
  graph.version = std::numeric_limits<int32_t>::max();
  binding.SetValue(5, 1);
  EXPECT_EQ(graph.version, 0);
  graph.version = -7;
  binding.SetValue(5, 1);
  EXPECT_EQ(graph.version, 0);
}
