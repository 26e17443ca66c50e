#include "analysis/NMeterBarLayers.h"

#include <gtest/gtest.h>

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
