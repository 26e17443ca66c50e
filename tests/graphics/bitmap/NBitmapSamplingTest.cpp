/*
 * Checks how single positions are sampled and how stretched copies and mask resizes pick their
 * source pixels, down to the rounding of each channel. The expected values rest on fixed-point
 * mixing, so many comparisons are exact, and those that allow a lost step mask out the lowest bit.
 * Later tests pass source rectangles and positions that lie far outside the picture or are not
 * finite. They use a plain green source on a white target, so that a pixel read or written in the
 * wrong place shows by its colour.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "graphics/bitmap/NAlphaMask.h"
#include "graphics/bitmap/NBitmap.h"

namespace {

// A width x 1 bitmap of opaque greys 0, 10, 20, ...
NBitmap GreyRamp(int32_t width) {
  // The width may go up to 26: column 25 is grey 250, while column 26 would give 260 and carry
  // into the next channel.
  NBitmap bitmap(width, 1);
  for (int32_t x = 0; x < width; ++x)
    bitmap.Pixels[x] = 0xFF000000u | uint32_t(10 * x) * 0x010101u;
  return bitmap;
}

// The bitmap must hold its pixels and y must be one of its rows, since Width pixels are read from
// there on.
std::vector<uint32_t> Row(const NBitmap& bitmap, int32_t y) {
  return std::vector<uint32_t>(bitmap.Pixel(0, y), bitmap.Pixel(0, y) + bitmap.Width);
}

TEST(NBitmapSamplingTest, BilinearMixesInStepsOf255AndDividesBy256) {
  NBitmap white(2, 2);
  // Half-way between two whites each channel gives 255 x 255 / 256 = 254, alpha included. At a
  // whole position, as in the next check, the pixel must come back without that loss.
  EXPECT_EQ(white.SampleBilinear(0.5f, 0), 0xFEFEFEFEu);
  EXPECT_EQ(white.SampleBilinear(1, 1), 0xFFFFFFFFu);
  const NBitmap ramp = GreyRamp(5);
  EXPECT_EQ(ramp.SampleBilinear(3, 0), ramp.Pixels[3]);
  EXPECT_EQ(ramp.SampleBilinear(4, 0), ramp.Pixels[4]) << "the last cell at weight 255";
  // Outside the bitmap the weight is held at the edge instead of wrapping.
  EXPECT_EQ(ramp.SampleBilinear(9.5f, 0), ramp.Pixels[4]);
  EXPECT_EQ(ramp.SampleBilinear(-3, 0), ramp.Pixels[0]);
  EXPECT_EQ(NBitmap().SampleBilinear(0, 0), 0u);
}

TEST(NBitmapSamplingTest, BicubicKeepsAUniformColourAndHoldsOvershoots) {
  NBitmap uniform(4, 4);
  uniform.Fill(0x80402010u);
  // Unlike the bilinear mix, a uniform colour must survive fractional positions exactly.
  for (float x : {0.0f, 0.3f, 1.7f, 3.0f})
    EXPECT_EQ(uniform.SampleBicubic(x, x * 0.5f), 0x80402010u) << x;
  NBitmap up(4, 1), down(4, 1);
  // Position 1.5 lies between two equal pixels, but the outer two count with a negative weight.
  // The 0 on the left therefore lifts the sum above 255, and in the mirrored row the lone 255
  // pulls it below 0. Without the limits the channel would wrap or spill into its neighbour.
  const uint32_t levels[4] = {0, 255, 255, 255};
  for (int32_t x = 0; x < 4; ++x) {
    up.Pixels[x] = levels[x] * 0x01010101u;
    down.Pixels[x] = (255 - levels[x]) * 0x01010101u;
  }
  EXPECT_EQ(up.SampleBicubic(1.5f, 0), 0xFFFFFFFFu) << "above 255 is held at 255";
  EXPECT_EQ(down.SampleBicubic(1.5f, 0), 0u) << "below 0 is held at 0";
}

TEST(NBitmapSamplingTest, NearestStretchStepsThroughTheSource) {
  const NBitmap ramp = GreyRamp(5);
  NBitmap target(10, 1);
  NRect r{0, 0, 9, 0};
  target.StretchCopy(r, ramp, 0, 0, 4, 0, 0xFFFFFFFFu, kFilterNearest);
  // The step is 5 / 10, counting pixels on both sides, and the position is cut down to a whole
  // column. A step of 4 / 9 would put target column 8 at 3.56 and read column 3 instead of 4.
  const int32_t columns[10] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4};
  for (int32_t x = 0; x < 10; ++x)
    EXPECT_EQ(target.Pixels[x], ramp.Pixels[columns[x]]) << x;
}

TEST(NBitmapSamplingTest, AOnePixelSourceIsAlwaysNearestAndAlphaScalesTheCopy) {
  NBitmap column(1, 3);
  column.Pixels[0] = 0x10203040u;
  column.Pixels[1] = 0xFF000000u;
  column.Pixels[2] = 0x00FFFFFFu;
  // With a single column there is no neighbour to mix with, so the smooth filters must give the
  // stored values back unchanged, even those of low alpha that a mix would round down.
  for (int32_t filter : {kFilterBilinear, kFilterBicubic}) {
    NBitmap target(4, 3);
    NRect r{0, 0, 3, 2};
    target.StretchCopy(r, column, 0, 0, 0, 2, 0xFFFFFFFFu, filter);
    EXPECT_EQ(Row(target, 0), std::vector<uint32_t>(4, 0x10203040u)) << filter;
    EXPECT_EQ(Row(target, 2), std::vector<uint32_t>(4, 0x00FFFFFFu)) << filter;
  }
  NBitmap alphas(256, 1), copy(256, 1);
  // Each alpha occurs once, so a rounding error at any one of them shows in the row comparison.
  for (uint32_t a = 0; a < 256; ++a)
    alphas.Pixels[a] = a << 24 | 0x123456u;
  NRect r{0, 0, 255, 0};
  copy.StretchCopy(r, alphas, 0, 0, 255, 0, 0xFF000000u, kFilterNearest);
  EXPECT_EQ(Row(copy, 0), Row(alphas, 0)) << "alpha 255 keeps every alpha";
  // Writes over the result of the first copy. The value below holds only because a stretch
  // replaces the target pixel and does not blend with it.
  copy.StretchCopy(r, alphas, 0, 0, 255, 0, 0x80000000u, kFilterNearest);
  EXPECT_EQ(copy.Pixels[255], 0x80123456u); // (256 x 128) >> 8
}

TEST(NBitmapSamplingTest, AClippedStretchShowsTheSamePartAsTheWholeOne) {
  NBitmap source(7, 5);
  // 11 is odd, so the 35 pixels get 35 different blues and a shift by a single source pixel cannot
  // go unnoticed.
  for (int64_t i = 0; i < source.Area(); ++i)
    source.Pixels[i] = 0xFF000000u | uint32_t(i * 37 % 256) << 8 | uint32_t(i * 11 % 256);
  for (int32_t filter : {kFilterNearest, kFilterBilinear, kFilterBicubic}) {
    NBitmap whole(20, 12), clipped(20, 12);
    NRect a{0, 0, 19, 11};
    whole.StretchCopy(a, source, 0.5f, 0, 6, 4, 0xFFFFFFFFu, filter);
    // Clipping skips 6 columns and 3 rows of the target, so the source position has to start that
    // many steps further on. Starting again from the rectangle's corner would show a different
    // part of the picture.
    clipped.SetClipRect({6, 3, 15, 9});
    NRect b{0, 0, 19, 11};
    clipped.StretchCopy(b, source, 0.5f, 0, 6, 4, 0xFFFFFFFFu, filter);
    EXPECT_EQ(b, (NRect{6, 3, 15, 9}));
    for (int32_t y = 3; y <= 9; ++y)
      for (int32_t x = 6; x <= 15; ++x)
        ASSERT_EQ(*clipped.Pixel(x, y), *whole.Pixel(x, y)) << filter << " " << x << "," << y;
    EXPECT_EQ(*clipped.Pixel(5, 3), 0xFFFFFFFFu) << "outside the clip rectangle";
  }
}

TEST(NBitmapSamplingTest, SourceRectanglesBeyondTheSourceStopAtItsEdge) {
  NBitmap source(4, 4);
  source.Fill(0xFF00FF00u);
  struct Case {
    float x1, y1, x2, y2;
  };
  // 1e30 fits no integer type used for columns, and converting it unchecked is undefined in C++,
  // so the rectangle has to be limited while it is still in floating point.
  for (Case c : {Case{0, 0, 100, 100}, Case{-50, -50, 3, 3}, Case{2, 2, 1e30f, 5}}) {
    for (int32_t filter : {kFilterNearest, kFilterBilinear, kFilterBicubic}) {
      NBitmap target(16, 16);
      NRect r{0, 0, 15, 15};
      target.StretchCopy(r, source, c.x1, c.y1, c.x2, c.y2, 0xFFFFFFFFu, filter);
      // Only source pixels are read (a mix of two greens at a fractional
      // weight loses one step to the division by 256).
      for (int32_t y = r.Top; y <= r.Bottom; ++y)
        for (int32_t x = r.Left; x <= r.Right; ++x)
          ASSERT_EQ(*target.Pixel(x, y) & 0xFEFFFEFFu, 0xFE00FE00u) << x << "," << y;
    }
  }
}

TEST(NBitmapSamplingTest, HostileRectanglesAndPositionsWriteOnlyInsideTheClip) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  NBitmap source(4, 4);
  source.Fill(0xFF00FF00u);
  struct Case {
    NRect destination;
    float x1, y1, x2, y2;
  };
  // NaN makes every ordered comparison false, so a limit written as a plain comparison can let it
  // through. The last rectangle is 2 to the power of 32 pixels wide, more than 32 bits can count.
  const Case cases[] = {
      {{0, 0, 15, 15}, nan, 0, 3, 3},
      {{0, 0, 15, 15}, 0, 0, inf, 3},
      {{0, 0, 15, 15}, -inf, 0, 3, 3},
      {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, 0, 0, 3, 3},
  };
  for (const Case& c : cases)
    for (int32_t filter : {kFilterNearest, kFilterBilinear, kFilterBicubic}) {
      NBitmap target(16, 16);
      target.SetClipRect({2, 2, 13, 13});
      // The calls rewrite their rectangle, so each gets a fresh copy of the case.
      NRect r = c.destination;
      target.StretchCopy(r, source, c.x1, c.y1, c.x2, c.y2, 0xFFFFFFFFu, filter);
      NRect turned = c.destination;
      target.RotatedCopy(turned, source, c.x1, c.y1, c.x2, c.y2, nan, 0xFFFFFFFFu);
      for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x)
          if (x < 2 || y < 2 || x > 13 || y > 13) {
            ASSERT_EQ(*target.Pixel(x, y), 0xFFFFFFFFu);
          }
    }
  for (float position : {nan, inf, -inf, 1e30f}) {
    // Green and alpha are masked out because mixing may cost them a step. Red and blue are 0
    // throughout the source, so anything else there was read from elsewhere.
    EXPECT_EQ(source.SampleBilinear(position, position) & 0x00FF00FFu, 0u);
    EXPECT_EQ(source.SampleBicubic(position, 1) & 0x00FF00FFu, 0u);
  }
}

TEST(NBitmapSamplingTest, MasksResizeBilinearlyWhenEnlargingAndNearestWhenShrinking) {
  NAlphaMask mask;
  mask.Create(13, 13);
  for (int32_t y = 0; y < 13; ++y)
    for (int32_t x = 0; x < 13; ++x)
      mask.Row(y)[x] = uint8_t(10 * x);
  const uint8_t* memory = mask.Coverage.Items();
  mask.ClearChanged();
  mask.Resize(13, 13, kFilterNearest);
  EXPECT_EQ(mask.Coverage.Items(), memory);
  EXPECT_FALSE(mask.IsChanged());

  NAlphaMask larger, smaller;
  // Asks for nearest but enlarges, so it is mixed all the same. Column 1 lies at 12 / 25 = 0.48,
  // which gives 4.8, cut to 4.
  larger.ResizeFrom(mask, 26, 26, kFilterNearest);
  EXPECT_EQ(larger.Row(5)[1], 4) << "0.48 of the way to 10";
  EXPECT_EQ(larger.Row(5)[25], 120);
  // Column 1 lies at 12 / 5 = 2.4. Mixing would give 24, and the nearest column gives 20.
  smaller.ResizeFrom(mask, 6, 6, kFilterNearest);
  EXPECT_EQ(smaller.Row(2)[1], 20) << "2.4 taken to 2";

  mask.PixelScale = 2;
  // Resizing in place resets the clip to the whole new mask but keeps the pixel scale.
  mask.Resize(6, 6, kFilterBilinear);
  EXPECT_EQ(mask.Width, 6);
  EXPECT_EQ(mask.Clip, (NRect{0, 0, 5, 5}));
  EXPECT_EQ(mask.PixelScale, 2);
  EXPECT_TRUE(mask.IsChanged());
  mask.Resize(0, 0, kFilterBilinear);
  EXPECT_FALSE(mask.HasCoverage());
}

} // namespace
