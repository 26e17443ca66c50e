/*
 * Checks graph layers and meter sets against fakes: the overlap of two rectangles, a layer leaving
 * its owner when destroyed, the control a marker asks to repaint, and the source of meter sets.
 * The fake controls and the fake creator keep lists of what reached them, and the tests assert on
 * those lists, so nothing has to be drawn.
 */
#include "drawer/NGraphLayer.h"

#include <gtest/gtest.h>

#include "FakeGraphDrawer.h"
#include "FakeMeters.h"
#include "modules/frame/NValueMarkerLayer.h"

TEST(NGraphLayerTest, RectanglesIntersectAndEmptyOnesAreSeen) {
  const NDrawRect a{0, 0, 100, 50}, b{80, 40, 200, 90};
  const NDrawRect both = a.Intersect(b);
  EXPECT_EQ(both.left, 80);
  EXPECT_EQ(both.top, 40);
  EXPECT_EQ(both.right, 100);
  EXPECT_EQ(both.bottom, 50);
  EXPECT_FALSE(both.IsEmpty());
  // The second rectangle starts at x = 100, exactly where a ends. The overlap has no width, so
  // touching edges count as empty.
  EXPECT_TRUE(a.Intersect({100, 0, 120, 50}).IsEmpty());
}

TEST(NGraphLayerTest, ADestroyedLayerLeavesItsControl) {
  FakeGraphControl control;
  NGraphLayer* address = nullptr;
  {
    NGraphLayer layer;
    layer.owner = &control;
    address = &layer;
  }
  ASSERT_EQ(control.removed.size(), 1u);
  EXPECT_EQ(control.removed[0], address);
}

TEST(NGraphLayerTest, AMarkerRepaintGoesToItsOwnerElseToTheAttachedDisplay) {
  FakeGraphControl owner, display;
  NValueMarkerLayer marker;
  EXPECT_FLOAT_EQ(marker.alphaFactor, 0.5f);
  EXPECT_EQ(marker.GetMarkerValue(), 0.0);
  marker.RequestRepaint(nullptr); // neither: nothing to ask
  marker.RequestRepaint(&display);
  EXPECT_EQ(display.repainted.size(), 1u);
  marker.owner = &owner;
  marker.RequestRepaint(&display);
  EXPECT_EQ(owner.repainted.size(), 1u);
  // Still 1 from the earlier call: with an owner set, the display passed in is not asked.
  EXPECT_EQ(display.repainted.size(), 1u);
  marker.owner = nullptr;
}

TEST(NGraphLayerTest, MeterSetsComeFromTheInstalledCreatorOnly) {
  EXPECT_EQ(CreateMeters(), nullptr);
  {
    FakeMetersScope scope;
    auto meters = CreateMeters();
    ASSERT_NE(meters, nullptr);
    EXPECT_EQ(scope.made.size(), 1u);
    // Every meter set holds its four bar layers: two fixed yellow, two in
    // the style's colour.
    for (int32_t i = 0; i < NMeterBarLayers::kLayers; ++i)
      EXPECT_EQ(meters->barLayers.layers[i].color, i < 2 ? 0xFFFFFF00u : 0x00FFFF00u) << i;
  }
  EXPECT_EQ(CreateMeters(), nullptr);
}
