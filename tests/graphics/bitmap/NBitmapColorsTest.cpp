/*
 * Checks the colour operations of NBitmap on bitmaps small enough to work out by hand. Expected
 * values are either literal channels or come from RgbToHsv, HsvToRgb and ColorizePixel, so those
 * tests check that the bitmap agrees with the helpers, not that the helpers are right. Several
 * tests clear the changed flag first, because some operations must set it and others must leave it
 * alone. The last two tests decode frames stored as differences, where a byte of 128 means no
 * change.
 */
#include <gtest/gtest.h>

#include <vector>

#include "graphics/bitmap/NBitmap.h"
#include "graphics/bitmap/NColorAdjustment.h"
#include "io/streams/NMemoryStream.h"
#include "text/format/NColour.h"

namespace bitmapcolorstest {

// Blue is the lowest byte, so Bgra(0x30, 0x20, 0x10, 0x80) is 0x80102030. Arguments are not
// masked: one above 255 would spill into the next channel.
uint32_t Bgra(uint32_t blue, uint32_t green, uint32_t red, uint32_t alpha) {
  return alpha << 24 | red << 16 | green << 8 | blue;
}

NBitmap OnePixel(uint32_t colour) {
  NBitmap bitmap(1, 1);
  bitmap.Pixels[0] = colour;
  return bitmap;
}

TEST(NBitmapColorsTest, InversionsKeepAlpha) {
  NBitmap colours = OnePixel(Bgra(0x30, 0x20, 0x10, 0x80));
  colours.InvertColors();
  EXPECT_EQ(colours.Pixels[0], Bgra(0xCF, 0xDF, 0xEF, 0x80));

  struct Case {
    uint32_t in, out;
  };
  // The largest channel, 200, becomes 255 - 200 = 55 and the others keep their proportion to it:
  // 100 x 55 / 200 = 27.5 is cut to 27 and 13.75 to 13. Black has no proportions to keep and turns
  // white.
  for (Case c : {Case{Bgra(0, 0, 0, 10), Bgra(255, 255, 255, 10)},
                 Case{Bgra(100, 50, 200, 255), Bgra(27, 13, 55, 255)}}) {
    NBitmap bitmap = OnePixel(c.in);
    bitmap.InvertBrightness();
    EXPECT_EQ(bitmap.Pixels[0], c.out);
  }
  // A palette bitmap is inverted through its palette; the indices must stay, or pixels would point
  // at other entries.
  NBitmap palette;
  palette.SetSizePalette(2, 1);
  palette.PaletteColors[3] = Bgra(1, 2, 3, 4);
  palette.Indices[0] = 3;
  palette.InvertColors();
  EXPECT_EQ(palette.PaletteColors[3], Bgra(254, 253, 252, 4));
  EXPECT_EQ(palette.Indices[0], 3);
}

TEST(NBitmapColorsTest, ContrastAndBrightnessWorkAround127) {
  struct Case {
    double contrast, brightness;
    uint32_t in, out;
  };
  // A channel becomes (value - 127) x contrast + 127 + brightness x 255, limited to 0 to 255.
  // Contrast 2 takes 200 to 273, cut to 255, and 100 to 73; brightness 0.1 adds 25.5, so 200 gives
  // 226 after rounding. Alpha, 9 throughout, is left out.
  const Case cases[] = {
      {1, 0, Bgra(200, 100, 3, 9), Bgra(200, 100, 3, 9)},
      {0, 0, Bgra(200, 100, 3, 9), Bgra(127, 127, 127, 9)},
      {2, 0, Bgra(200, 100, 0, 9), Bgra(255, 73, 0, 9)},
      {1, 0.1, Bgra(200, 250, 0, 9), Bgra(226, 255, 26, 9)},
      {-1, 0, Bgra(0, 127, 255, 9), Bgra(254, 127, 0, 9)},
  };
  for (const Case& c : cases) {
    NBitmap bitmap = OnePixel(c.in);
    bitmap.ClearChanged();
    bitmap.AdjustContrastBrightness(c.contrast, c.brightness);
    EXPECT_EQ(bitmap.Pixels[0], c.out) << c.contrast << " " << c.brightness;
    // The flag is set even by the first case, which changes no pixel.
    EXPECT_TRUE(bitmap.IsChanged());
  }
}

TEST(NBitmapColorsTest, HueShiftsWrapAroundTheCircle) {
  const uint32_t colour = Bgra(40, 200, 90, 77);
  NBitmap unchanged = OnePixel(colour);
  unchanged.AdjustHsv(0, 0, 0);
  EXPECT_EQ(unchanged.Pixels[0], colour);

  uint8_t h, s, v;
  RgbToHsv(colour, h, s, v);
  uint32_t expected = colour;
  // Hue fills a whole byte, so adding 255 and subtracting 1 are the same modulo 256; the cast
  // makes a hue of 0 wrap to 255.
  HsvToRgb(expected, uint8_t(h - 1), s, v);
  NBitmap turned = OnePixel(colour);
  turned.AdjustHsv(1.0, 0, 0);
  EXPECT_EQ(turned.Pixels[0], expected) << "255 steps on is one step back";

  NBitmap grey = OnePixel(colour);
  // Saturation drops to 0 and the value rises by 0.5 x 255, rounded to 128. Unlike the hue, the
  // value stops at 255 and does not wrap.
  grey.AdjustHsv(0, -1.0, 0.5);
  uint32_t greyed = colour;
  HsvToRgb(greyed, h, 0, uint8_t(std::min(v + 128, 255)));
  EXPECT_EQ(grey.Pixels[0], greyed);

  NBitmap saturated = OnePixel(colour);
  saturated.AdjustSaturation(300, 1.0f);
  uint32_t full = colour;
  HsvToRgb(full, h, 255, v);
  EXPECT_EQ(saturated.Pixels[0], full);
}

TEST(NBitmapColorsTest, ColourAdjustmentsTintThenAdjust) {
  const uint32_t grey = Bgra(100, 100, 100, 200);
  NColorAdjustment off;
  // Without ColorizeEnable the contrast is ignored too, and the bitmap does not even count as
  // changed.
  off.AdjustContrast = 3;
  NBitmap bitmap = OnePixel(grey);
  bitmap.ClearChanged();
  bitmap.ApplyColorAdjustment(off);
  EXPECT_EQ(bitmap.Pixels[0], grey);
  EXPECT_FALSE(bitmap.IsChanged());

  NColorAdjustment contrastOnly;
  contrastOnly.ColorizeEnable = true;
  contrastOnly.Colorize = 0x000000FFu; // alpha 0: no tint
  contrastOnly.AdjustContrast = 1.5;
  bitmap.ApplyColorAdjustment(contrastOnly);
  NBitmap expected = OnePixel(grey);
  expected.AdjustContrastBrightness(1.5, 0);
  EXPECT_EQ(bitmap.Pixels[0], expected.Pixels[0]);

  NColorAdjustment tint;
  tint.ColorizeEnable = true;
  tint.Colorize = Bgra(255, 0, 0, 255); // opaque blue
  NBitmap red = OnePixel(Bgra(0, 0, 200, 50));
  red.ApplyColorAdjustment(tint);
  // The variable named ignored takes the outputs that are not needed: the hue comes from the tint,
  // saturation and value from the pixel.
  uint8_t hue, saturation, value, ignored;
  RgbToHsv(tint.Colorize, hue, ignored, ignored);
  RgbToHsv(Bgra(0, 0, 200, 50), ignored, saturation, value);
  uint32_t blue = Bgra(0, 0, 200, 50);
  HsvToRgb(blue, hue, saturation, value);
  EXPECT_EQ(red.Pixels[0], blue) << "the tint's hue, the pixel's own saturation and value";
  EXPECT_EQ(blue & 0xFF, 200u);

  // Half a tint mixes both colours: blue gets 200 x 128 >> 8 = 100 and red keeps 200 x 127 >> 8 =
  // 99.
  tint.Colorize = Bgra(255, 0, 0, 128);
  NBitmap half = OnePixel(Bgra(0, 0, 200, 50));
  half.ApplyColorAdjustment(tint);
  // Each channel (pixel x (255 - 128) + tinted x 128) >> 8.
  EXPECT_EQ(half.Pixels[0],
            Bgra(200 * 128 >> 8, (blue >> 8 & 0xFF) * 128 >> 8, 200 * 127 >> 8, 50));

  tint.Colorize = Bgra(0, 255, 0, 255); // green, its own saturation taken
  tint.ColorizeSaturation = true;
  NBitmap pale = OnePixel(Bgra(150, 150, 200, 9));
  pale.ApplyColorAdjustment(tint);
  // The pixel alone is a pale red; with the tint's full saturation and its own value of 200 it
  // becomes pure green at 200.
  EXPECT_EQ(pale.Pixels[0], Bgra(0, 200, 0, 9));

  // With this flag as well the value no longer comes from the pixel alone, so the expected colour
  // is taken from ColorizePixel.
  tint.ColorizeBrightness = true;
  NBitmap bright = OnePixel(Bgra(150, 150, 200, 9));
  bright.ApplyColorAdjustment(tint);
  uint32_t colorized = Bgra(150, 150, 200, 9);
  ColorizePixel(colorized, tint.Colorize, true, true, 0);
  EXPECT_EQ(bright.Pixels[0], colorized);
}

TEST(NBitmapColorsTest, TransparentPixelsTakeTheirNeighboursColoursInChains) {
  struct Case {
    uint32_t left, right, middle;
  };
  // The neighbour with the higher alpha gives its colour, and the left one wins when they are
  // equal. Pure red is taken over as 254, which keeps it apart from the 0x00FF0000 that pixels end
  // with when no visible one can reach them, as the last check of this test shows.
  const Case cases[] = {
      {Bgra(1, 2, 3, 255), Bgra(7, 8, 9, 255), Bgra(1, 2, 3, 0)},
      {Bgra(1, 2, 3, 100), Bgra(7, 8, 9, 101), Bgra(7, 8, 9, 0)},
      {Bgra(0, 0, 255, 255), Bgra(7, 8, 9, 10), Bgra(0, 0, 254, 0)},
  };
  for (const Case& c : cases) {
    NBitmap bitmap(3, 1);
    bitmap.Pixels[0] = c.left;
    bitmap.Pixels[1] = Bgra(50, 50, 50, 0);
    bitmap.Pixels[2] = c.right;
    bitmap.ClearChanged();
    bitmap.FillTransparentColors();
    EXPECT_EQ(bitmap.Pixels[1], c.middle);
    EXPECT_FALSE(bitmap.IsChanged());
  }

  // A visible pixel in the corner colours a transparent run through the
  // list, each pixel from the one that reached it.
  NBitmap chain(5, 2);
  // Pixel 9 is four columns away from the visible corner, so its colour can only arrive through
  // other transparent pixels.
  chain.Fill(0);
  chain.Pixels[0] = Bgra(9, 8, 7, 255);
  chain.FillTransparentColors();
  for (int64_t i = 1; i < 10; ++i)
    EXPECT_EQ(chain.Pixels[i], Bgra(9, 8, 7, 0)) << i;

  NBitmap empty(4, 4);
  empty.Fill(Bgra(1, 1, 1, 0));
  empty.FillTransparentColors();
  EXPECT_EQ(std::vector<uint32_t>(empty.Pixels.Items(), empty.Pixels.Items() + 16),
            std::vector<uint32_t>(16, 0x00FF0000u));
}

TEST(NBitmapColorsTest, FrameDeltasDecodeAgainstTheDecodedFrameAbove) {
  // Three frames of 64 rows. The fill makes every byte a zero difference, and only row 0 of the
  // first frame, which is stored as it is, gets a colour of its own.
  NBitmap strip(64, 192);
  strip.Fill(0x80808080u);
  for (int32_t x = 0; x < 64; ++x)
    *strip.Pixel(x, 0) = 0x01020304u;
  *strip.Pixel(5, 64) = 0x81818181u;
  *strip.Pixel(5, 128) = 0x7F808182u;
  strip.DecodeFrameDeltas(64);
  EXPECT_EQ(*strip.Pixel(4, 64), 0x01020304u) << "a delta of 128 copies the frame above";
  EXPECT_EQ(*strip.Pixel(5, 64), 0x02030405u);
  // The bytes 7F, 80, 81 and 82 mean -1, 0, +1 and +2, added to the decoded 02, 03, 04 and 05.
  // Frames must therefore be decoded from top to bottom.
  EXPECT_EQ(*strip.Pixel(5, 128), 0x01030507u) << "against the decoded row 64";
  EXPECT_EQ(*strip.Pixel(4, 191), 0x80808080u);

  NBitmap single(64, 64);
  single.Fill(0x12345678u);
  // One frame as high as the bitmap has nothing above it to decode against, and heights of 0 or
  // less must do nothing.
  for (int32_t rows : {64, 0, -3}) {
    single.DecodeFrameDeltas(rows);
    EXPECT_EQ(single.Pixels[4095], 0x12345678u) << rows;
  }
  NBitmap wrap(1, 2);
  wrap.Pixels[0] = 0xFFFFFFFFu;
  wrap.Pixels[1] = 0xFF80FF00u;
  wrap.DecodeFrameDeltas(1);
  // The top byte is 0xFF + 0xFF - 0x80 = 0x17E, kept as 0x7E; the lowest is 0xFF + 0 - 0x80 =
  // 0x7F.
  EXPECT_EQ(wrap.Pixels[1], 0x7EFF7E7Fu) << "each byte modulo 256";
}

TEST(NBitmapColorsTest, TheAlphaPlaneIsCodedAgainstTheFirstFrame) {
  NBitmap bitmap(2, 5);
  bitmap.Fill(0xFF102030u);
  uint8_t stored[10] = {10, 20, 30, 40, 128, 129, 127, 128, 138, 148};
  NMemoryStream stream;
  stream.Attach(stored, sizeof stored);
  bitmap.ReadAlphaPlane(2, stream);
  // With frames of two rows, the first four bytes are plain and the fifth row is an incomplete
  // third frame. Its last byte tells the two schemes apart: 148 means +20, which gives 40 from the
  // first frame's 20 but would give 41 from the second frame's 21.
  const uint8_t expected[10] = {10, 20, 30, 40, 10, 21, 29, 40, 20, 40};
  for (int32_t i = 0; i < 10; ++i) {
    EXPECT_EQ(bitmap.Pixels[i] >> 24, expected[i]) << i;
    EXPECT_EQ(bitmap.Pixels[i] & 0x00FFFFFFu, 0x102030u);
  }

  NBitmap untouched(2, 5);
  untouched.Fill(0xFF102030u);
  NMemoryStream shortStream;
  // Nine bytes are one short of the 2 x 5 plane.
  shortStream.Attach(stored, 9);
  EXPECT_THROW(untouched.ReadAlphaPlane(2, shortStream), NException);
  EXPECT_EQ(untouched.Pixels[0], 0xFF102030u) << "no pixel changes before the plane is whole";
}

} // namespace bitmapcolorstest
