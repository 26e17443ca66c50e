/*
 * Paints a history curve of four points into a recording drawer and compares the drawing calls as
 * text. The fixture sets the curve's scales by hand in place of an Update, so pixels follow
 * directly from the ring's values. Line, area and dots each have an opacity, and the tests set the
 * others to 0 to look at one part at a time.
 */
#include "editors/meters/NHistoryGraphLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawer/RecordingDrawer.h"

namespace {

struct FakeGraph : NGraphControl {
  NDrawRect GetRect() const override { return {0, 0, 31, 11}; }
  NGraphValueRange GetHorizontalRange() const override { return {}; }
  NGraphValueRange GetVerticalRange() const override { return {}; }
  void RepaintLayer(NGraphLayer&) override {}
  void RemoveLayer(NGraphLayer&) override {}
};

// Style colour 1 opaque black, so the layer's own colour shows as it is.
struct Drawer : RecordingDrawer {
  uint32_t GetColor(int32_t) const override { return 0xFF000000u; }
  // Keeps the calls that begin with prefix, in drawing order; "Fill" therefore finds both
  // rectangles and circles.
  std::vector<std::string> Calls(const char* prefix) const {
    std::vector<std::string> found;
    for (const std::string& call : calls)
      if (call.rfind(prefix, 0) == 0) found.push_back(call);
    return found;
  }
};

class NHistoryGraphLayerTest : public testing::Test {
protected:
  void SetUp() override {
    curve.points = ring;
    curve.pointCount = 4;
    curve.startPosition = 2; // the oldest point: 0.25
    curve.color = 0xFF102030u;
    // x 0..1 over 30 pixels, y 0..1 over 10 pixels upwards from 10.
    curve.xScale = 30;
    curve.yScale = -10;
    curve.yOrigin = 10;
  }
  // Clears the record first, so Calls sees the latest paint only.
  std::vector<std::string> Paint() {
    drawer.calls.clear();
    curve.Paint(graph, drawer);
    return drawer.calls;
  }

  // Read from index 2 and wrapped around, this gives 0.25, 0.5, 0.75, 1. With y = 10 - 10 * value
  // the line passes 7.5, 5, 2.5 and 0.
  float ring[4] = {0.75f, 1.0f, 0.25f, 0.5f};
  NHistoryGraphLayer curve;
  FakeGraph graph;
  Drawer drawer;
};

TEST_F(NHistoryGraphLayerTest, TheLineRunsThroughTheRingOldestFirst) {
  curve.fillOpacity = 0;
  Paint();
  EXPECT_EQ(drawer.Calls("LineToF"),
            (std::vector<std::string>{
                "LineToF (0,7.5) pen ff102030 1 m1", "LineToF (10,5) pen ff102030 1 m1",
                "LineToF (20,2.5) pen ff102030 1 m1", "LineToF (30,0) pen ff102030 1 m1"}));
  EXPECT_TRUE(drawer.Calls("Fill").empty()); // no area, no dots at size 0
  // A wider line is scaled by the drawer; no line at opacity 0.
  curve.lineWidth = 2;
  Paint();
  EXPECT_EQ(drawer.Calls("LineToF").front(), "LineToF (0,7.5) pen ff102030 4 m1");
  curve.lineOpacity = 0;
  Paint();
  EXPECT_TRUE(drawer.Calls("LineToF").empty());
}

// Each rectangle stops one pixel before the next point, and the last is a single column. The tops
// 7.5 and 2.5 round to 8 and 3, and opacity 0.5 gives alpha 127, 0x7f.
TEST_F(NHistoryGraphLayerTest, TheAreaReachesTheBaseLineOrTheUpperSeries) {
  curve.lineOpacity = 0;
  curve.fillOpacity = 0.5f;
  curve.baseLine = 0;
  Paint();
  EXPECT_EQ(drawer.Calls("FillRectangle"),
            (std::vector<std::string>{"FillRectangle (0,8,9,10) 7f102030 m1",
                                      "FillRectangle (10,5,19,10) 7f102030 m1",
                                      "FillRectangle (20,3,29,10) 7f102030 m1",
                                      "FillRectangle (30,0,30,10) 7f102030 m1"}));
  // The upper series shares the ring's start: its oldest value is the 0.5 at index 2, so the first
  // area runs from y 5 down to the curve at 8.
  const float upper[4] = {1.0f, 1.0f, 0.5f, 1.0f};
  curve.upperPoints = upper;
  Paint();
  EXPECT_EQ(drawer.Calls("FillRectangle").front(), "FillRectangle (0,5,9,8) 7f102030 m1");
}

TEST_F(NHistoryGraphLayerTest, DotsMarkThePointsOffTheBaseLine) {
  curve.fillOpacity = curve.lineOpacity = 0;
  curve.dotSize = 2;
  Paint();
  EXPECT_TRUE(drawer.Calls("FillCircle").empty()); // no dot opacity
  curve.dotOpacity = 1;
  // The second oldest point is exactly 0.5 and gets no dot, which leaves three.
  curve.baseLine = 0.5;
  Paint();
  EXPECT_EQ(
      drawer.Calls("FillCircle"),
      (std::vector<std::string>{"FillCircle (0,8) 2 ff102030 m1", "FillCircle (20,3) 2 ff102030 m1",
                                "FillCircle (30,0) 2 ff102030 m1"}));
  curve.flags &= ~NGraphLayer::kVisible;
  EXPECT_TRUE(Paint().empty());
}

} // namespace
