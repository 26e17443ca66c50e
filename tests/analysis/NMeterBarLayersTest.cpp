#include "analysis/NMeterBarLayers.h"

#include <gtest/gtest.h>

#include "drawer/software/NDrawerToNBitmap.h"
#include "graphics/bitmap/NBitmap.h"
#include "modules/FakeGraphDrawer.h"

// Two fixed yellow bars and two in the style's colour, all at 0.9 of their
// alpha, over their own 0 .. 1 ranges with value and position cleared.
TEST(MeterBarLayers, ConstructedWithTheirColoursAndRanges) {
  const NMeterBarLayers meters;
  for (int32_t i = 0; i < NMeterBarLayers::kLayers; ++i) {
    SCOPED_TRACE(i);
    const NMeterBarLayer& layer = meters.layers[i];
    EXPECT_EQ(layer.styleColorIndex, 1);
    EXPECT_EQ(layer.color, i < 2 ? 0xFFFFFF00u : 0x00FFFF00u);
    EXPECT_EQ(layer.alphaFactor, 0.9f);
    EXPECT_EQ(layer.horizontal.min, 0);
    EXPECT_EQ(layer.horizontal.max, 1);
    EXPECT_EQ(layer.vertical.min, 0);
    EXPECT_EQ(layer.vertical.max, 1);
    EXPECT_EQ(layer.flags & (NGraphLayer::kHorizontalRangeFromControl |
                             NGraphLayer::kVerticalRangeFromControl),
              0u);
    EXPECT_EQ(layer.value, 0);
    EXPECT_EQ(layer.position, 0);
  }
}

// The bar layers draw nothing of their own: on the software drawer, as on
// a recording one, painting them leaves every pixel and the clip.
TEST(MeterBarLayers, PaintNothingOnTheSoftwareDrawer) {
  NMeterBarLayers meters;
  FakeGraphControl control;
  NBitmap target(40, 30);
  target.Fill(0xFF102030u);
  NDrawerToNBitmap drawer(&target);
  FakeDrawer fake;
  for (NMeterBarLayer& layer : meters.layers) {
    layer.value = 0.5f;
    layer.Update(control);
    layer.Paint(control, drawer);
    layer.Paint(control, fake);
  }
  EXPECT_TRUE(fake.calls.empty());
  EXPECT_TRUE(fake.clipsSet.empty());
  EXPECT_EQ(target.Clip, (NRect{0, 0, 39, 29}));
  for (int32_t y = 0; y < 30; ++y)
    for (int32_t x = 0; x < 40; ++x)
      ASSERT_EQ(*target.Pixel(x, y), 0xFF102030u) << x << "," << y;
}
