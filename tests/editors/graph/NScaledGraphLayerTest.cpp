/*
 * Checks how a graph layer turns values into pixels under a control's zoom, and what a plain layer
 * does about colour, input, attachments and its own destruction. A fake control supplies the graph
 * area and the zoom; Update reads both, together with the layer's ranges, and leaves the scales
 * and origins that the pixel conversions are checked against. Ranges changed later count only
 * after another Update. A fake drawer supplies one style colour, and the fake control notes which
 * layers ask to be removed.
 */
#include "drawer/NGraphLayer.h"

#include <gtest/gtest.h>

#include <vector>

#include "NullDrawer.h"

namespace {

// A control of a fixed graph area and zoom that records what layers ask.
class AreaControl : public NGraphControl {
public:
  // The area's right and bottom are the last column and row inside it, while this rectangle ends
  // one past them: x 10 to 110 gives 10 and 111.
  NDrawRect GetRect() const override {
    return {area.Left, area.Top, area.Right + 1, area.Bottom + 1};
  }
  NRect GetGraphArea() const override { return area; }
  NGraphView GetView() const override { return view; }
  NGraphValueRange GetHorizontalRange() const override { return {}; }
  NGraphValueRange GetVerticalRange() const override { return {}; }
  void RepaintLayer(NGraphLayer&) override {}
  // Keeps the bare address for comparison only; the call comes from a layer that is being
  // destroyed, so the pointer must not be followed later.
  void RemoveLayer(NGraphLayer& layer) override { removed.push_back(&layer); }

  NRect area{10, 20, 110, 70};
  NGraphView view;
  std::vector<NGraphLayer*> removed;
};

class StyleDrawer : public NullDrawer {
public:
  // Answers the same colour for any index and notes the index, so a test can check which one the
  // layer asked for. The note is mutable because the method is const.
  uint32_t GetColor(int32_t index) const override {
    asked = index;
    return style;
  }
  uint32_t style = 0xC0204060u;
  mutable int32_t asked = -1;
};

constexpr uint32_t kFollowBoth =
    NGraphLayer::kHorizontalRangeFromControl | NGraphLayer::kVerticalRangeFromControl;

// Worked case, a quarter to three quarters with X from 0 to 4: the 100 pixels show half the range,
// 2 units, so a unit takes 50 pixels. Value 1 sits at the left edge, x 10, which puts 0 at -40 and
// 4 at 160. For the upper half of Y, 50 pixels show 0.5, so 0 lies 100 pixels below 1: at 120
// against 20.
TEST(NScaledGraphLayerTest, MapsItsRangesOntoTheGraphAreaUnderTheZoom) {
  struct Case {
    const char* what;
    uint32_t follow;
    NGraphView view;
    double xMin, xMax, yMin, yMax;
    // Pixels of (xMin, yMin) and (xMax, yMax).
    double left, bottom, right, top;
  };
  // The area runs from x 10 to 110 and from y 70 (bottom) up to 20.
  const Case cases[] = {
      {"whole range", kFollowBoth, {}, 0, 1, 0, 1, 10, 70, 110, 20},
      {"X end 0.5: the maximum at twice the width",
       kFollowBoth,
       {0, 0.5, 0, 1},
       0,
       1,
       0,
       1,
       10,
       70,
       210,
       20},
      {"zoom not followed", 0, {0, 0.5, 0.5, 1}, 0, 1, 0, 1, 10, 70, 110, 20},
      {"a quarter to three quarters",
       kFollowBoth,
       {0.25, 0.75, 0, 1},
       0,
       4,
       0,
       1,
       -40,
       70,
       160,
       20},
      {"upper half of Y only",
       NGraphLayer::kVerticalRangeFromControl,
       {0.25, 0.75, 0.5, 1},
       0,
       1,
       0,
       1,
       10,
       120,
       110,
       20},
      {"own ranges", kFollowBoth, {}, -2, 2, -60, 0, 10, 70, 110, 20},
  };
  AreaControl control;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NScaledGraphLayer layer;
    // Replaces just the two follow bits, so the layer's other default flags stay as they are.
    layer.flags = (layer.flags & ~kFollowBoth) | c.follow;
    layer.xMin = c.xMin, layer.xMax = c.xMax, layer.yMin = c.yMin, layer.yMax = c.yMax;
    control.view = c.view;
    layer.Update(control);
    EXPECT_DOUBLE_EQ(layer.ToPixelX(c.xMin), c.left);
    EXPECT_DOUBLE_EQ(layer.ToPixelY(c.yMin), c.bottom);
    EXPECT_DOUBLE_EQ(layer.ToPixelX(c.xMax), c.right);
    EXPECT_DOUBLE_EQ(layer.ToPixelY(c.yMax), c.top);
    // And back; Y grows upwards.
    EXPECT_DOUBLE_EQ(layer.FromPixelX(c.right), c.xMax);
    EXPECT_DOUBLE_EQ(layer.FromPixelY(c.top), c.yMax);
    EXPECT_LT(layer.yScale, 0);
    EXPECT_LT(layer.yInverseScale, 0);
    EXPECT_DOUBLE_EQ(layer.xScale * layer.xInverseScale, 1);
    // The origin is the edge of the graph area, not the pixel of the minimum: it stays 10 even
    // where the zoom moves xMin to -40.
    EXPECT_DOUBLE_EQ(layer.xOrigin, 10);
    EXPECT_DOUBLE_EQ(layer.yOrigin, 70);
    // The reciprocals depend on the layer's range alone; the zoom doesn't enter them.
    EXPECT_DOUBLE_EQ(layer.xReciprocal, 1 / (c.xMax - c.xMin));
    EXPECT_DOUBLE_EQ(layer.yReciprocal, 1 / (c.yMax - c.yMin));
  }
}

TEST(NScaledGraphLayerTest, DragsClampAgainstTheRangesTheLastUpdateApplied) {
  AreaControl control;
  NScaledGraphLayer layer;
  layer.xMin = 20, layer.xMax = 20000, layer.yMin = -60, layer.yMax = 6;
  layer.Update(control);
  layer.xMax = 1000; // not applied until the next Update
  EXPECT_EQ(layer.appliedXMin, 20);
  EXPECT_EQ(layer.appliedXMax, 20000);
  EXPECT_EQ(layer.appliedYMin, -60);
  EXPECT_EQ(layer.appliedYMax, 6);
  layer.Update(control);
  EXPECT_EQ(layer.appliedXMax, 1000);
}

TEST(NGraphLayerBaseTest, StartsInteractiveVisibleAndFollowingTheZoomWithNeutralOperations) {
  NGraphLayer layer;
  EXPECT_EQ(layer.flags, 0x73u);
  EXPECT_EQ(layer.styleColorIndex, 1);
  EXPECT_EQ(layer.color, 0x00FFFFFFu);
  EXPECT_FLOAT_EQ(layer.alphaFactor, 1.0f);
  EXPECT_TRUE(layer.caption.IsEmpty());
  EXPECT_EQ(layer.owner, nullptr);
  EXPECT_EQ(layer.host, nullptr);
  // Filled with 9 so that an output GetRange leaves unwritten can't pass for a default; the sizes
  // below start at 5 for the same reason.
  double range[4] = {9, 9, 9, 9};
  layer.GetRange(range[0], range[1], range[2], range[3]);
  EXPECT_EQ(std::vector<double>(range, range + 4), (std::vector<double>{0, 1, 0, 1}));
  AreaControl control;
  int32_t width = 5, height = 5;
  layer.GetMinimalSize(width, height, control);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
  EXPECT_EQ(layer.GetCursor(control, {1, 1}), -1);
  EXPECT_TRUE(layer.TakesInput());
  layer.flags &= ~NGraphLayer::kVisible;
  EXPECT_FALSE(layer.TakesInput());
}

// An own colour with alpha 0 stands for the style's colour, alpha included. Otherwise the own red,
// green and blue stay, and the own alpha, times the factor, is scaled by the style's. The added 1
// keeps a full alpha neutral: 256 * 192 >> 8 is 192, where 255 would give 191. The result's alpha
// is held between 1 and 255.
TEST(NGraphLayerBaseTest, ColourTakesTheStyleWithoutAnOwnAlphaAndIsNeverTransparent) {
  struct Case {
    uint32_t own, style;
    float factor;
    uint32_t expected;
  };
  const Case cases[] = {
      {0x00FFFFFFu, 0xC0204060u, 1.0f, 0xC0204060u}, // the style's colour
      {0xFF112233u, 0xC0204060u, 1.0f, 0xC0112233u}, // (255 + 1) * 192 >> 8
      {0x80112233u, 0xC0204060u, 0.5f, 0x30112233u}, // (64 + 1) * 192 >> 8 = 48
      {0x00FFFFFFu, 0xC0204060u, 2.0f, 0xFF204060u}, // clamped to 255
      {0x00FFFFFFu, 0x00204060u, 1.0f, 0x01204060u}, // style alpha 0 still gives 1
      {0xFF112233u, 0xC0204060u, 0.0f, 0x01112233u}, // (0 + 1) * 192 >> 8 = 0, then 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    NGraphLayer layer;
    layer.color = c.own;
    layer.alphaFactor = c.factor;
    // Differs from the default index 1, so the check on asked can't pass by accident.
    layer.styleColorIndex = 3;
    StyleDrawer drawer;
    drawer.style = c.style;
    EXPECT_EQ(layer.GetColor(drawer), c.expected);
    EXPECT_EQ(drawer.asked, 3);
  }
}

// Counts its living instances in a counter it only refers to, so the counter must outlive each
// instance.
struct Counted : NGraphLayerAttachment {
  explicit Counted(int32_t& alive) : alive(alive) { ++alive; }
  ~Counted() override { --alive; }
  int32_t& alive;
};

TEST(NGraphLayerBaseTest, DeletesOnlyAnOwnedAttachmentAndLeavesItsControlWhenDestroyed) {
  int32_t alive = 0;
  Counted kept(alive);
  AreaControl control;
  uintptr_t address = 0;
  {
    NGraphLayer layer;
    // Taken as a number while the layer lives, because the comparison happens after its
    // destruction.
    address = reinterpret_cast<uintptr_t>(&layer);
    // The destructor reports to this owner, so the control is declared outside the block and
    // outlives the layer.
    layer.owner = &control;
    layer.SetAttachment(new Counted(alive), NGraphLayer::kOwnedAttachment);
    EXPECT_EQ(alive, 2);
    layer.SetAttachment(&kept, 1); // the owned one goes
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(layer.GetAttachment(), &kept);
    // Leaves an owned attachment in place at the end of the block, so the layer's destructor has
    // to delete it. The count of 1 afterwards is kept, which lives on the stack and must not be
    // deleted.
    layer.SetAttachment(new Counted(alive), NGraphLayer::kOwnedAttachment);
  }
  EXPECT_EQ(alive, 1);
  ASSERT_EQ(control.removed.size(), 1u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(control.removed[0]), address);
}

} // namespace
