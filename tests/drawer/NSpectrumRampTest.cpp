/*
 * Checks the colours NSpectrumRamp gives along its range from 0 to 1 and how ScaleAlpha changes
 * the alpha of its stops.
 */
#include "drawer/NSpectrumRamp.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

NColor Rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  NColor c;
  c.Red = r, c.Green = g, c.Blue = b, c.Alpha = a;
  return c;
}

TEST(NSpectrumRamp, ColoursAtTheStopsAndBetweenThem) {
  const NSpectrumRamp ramp(200, NColor(0xFF101010u));
  EXPECT_TRUE(ramp.IsUniform());
  EXPECT_EQ(ramp.GetBaseColor(), NColor(0xFF101010u));
  EXPECT_EQ(ramp.GetColorAt(0), Rgba(80, 0, 0, 200));
  EXPECT_EQ(ramp.GetColorAt(1), Rgba(180, 10, 238, 200)) << "the last stop";
  // Stop 4 (23, 184, 47) and stop 5 (2, 220, 248) at weight 128.
  const NColor middle = ramp.GetColorAt(0.5f);
  // The weights 128 and 127 add up to 255 while the shift divides by 256, so even equal alphas
  // lose a step: 200 * 255 >> 8 = 199.
  EXPECT_EQ(middle, Rgba((2 * 128 + 23 * 127) >> 8, (220 * 128 + 184 * 127) >> 8,
                         (248 * 128 + 47 * 127) >> 8, (200 * 128 + 200 * 127) >> 8));
  EXPECT_EQ(ramp.GetColorAt(2.0f / 9), Rgba(255, 118, 0, 200)) << "weight 0: the stop itself";
  // NaN > 1 is false, so NaN is expected to give the colour at 0.
  for (float outside : {-1.0f, 5.0f, NAN})
    EXPECT_EQ(ramp.GetColorAt(outside), ramp.GetColorAt(outside > 1 ? 1.0f : 0.0f)) << outside;
}

TEST(NSpectrumRamp, ScaleAlphaScalesTheStopsOnly) {
  NSpectrumRamp ramp(200, NColor(0x80FFFFFFu));
  // Each call scales the alpha the last one left: 200, 100, 255, then 254.7 cut to 254, so the
  // order of these lines matters.
  EXPECT_EQ(ramp.ScaleAlpha(0.5f), 100);
  EXPECT_EQ(ramp.Stop(0).Alpha, 100);
  EXPECT_EQ(ramp.GetBaseColor().Alpha, 0x80) << "the base colour keeps its alpha";
  EXPECT_EQ(ramp.ScaleAlpha(3.0f), 255) << "limited to 255";
  EXPECT_EQ(ramp.ScaleAlpha(0.999f), 254) << "truncated";
  EXPECT_EQ(ramp.ScaleAlpha(-1.0f), 0);
}

} // namespace
