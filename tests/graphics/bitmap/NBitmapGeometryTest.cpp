/*
 * Checks what the bitmap's fill, copy, flip, turn, halving, resize, rotated copy and line overlay
 * leave behind, on pictures small enough to work out by hand. Numbered gives each pixel a colour
 * made from its own position and At rebuilds that colour, so an expectation names the source pixel
 * that must have landed there. Rectangles include their right and bottom edges, and fills and
 * copies hand back the clipped part through the caller's own variable. Several tests clear the
 * changed mark first, because it is part of the result they check.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graphics/bitmap/NBitmap.h"

namespace {

// A bitmap whose pixel (x, y) is opaque with red x and green y.
NBitmap Numbered(int32_t width, int32_t height) {
  // Sides must stay at 256 or less: y 256 would spill into red, and x 256 would vanish in the
  // alpha byte, so two pixels would look alike.
  NBitmap bitmap(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      *bitmap.Pixel(x, y) = 0xFF000000u | uint32_t(x) << 16 | uint32_t(y) << 8;
  return bitmap;
}

// Must use the same formula as Numbered, or the expectations built on it compare against the wrong
// pixel.
uint32_t At(int32_t x, int32_t y) {
  return 0xFF000000u | uint32_t(x) << 16 | uint32_t(y) << 8;
}

TEST(NBitmapGeometryTest, FillRectAndCopyRectClipAndReportWhatTheyWrote) {
  NBitmap target(100, 100);
  target.ClearChanged();
  NRect outside{200, 0, 300, 5};
  target.FillRect(outside, 0);
  EXPECT_TRUE(outside.IsEmpty());
  EXPECT_FALSE(target.IsChanged());
  // Columns -5 to 2 start at 0 and rows 98 to 120 stop at 99, the last row of the bitmap.
  NRect r{-5, 98, 2, 120};
  target.FillRect(r, 0x11223344u);
  EXPECT_EQ(r, (NRect{0, 98, 2, 99}));
  EXPECT_EQ(*target.Pixel(2, 99), 0x11223344u);
  EXPECT_EQ(*target.Pixel(3, 99), 0xFFFFFFFFu);
  EXPECT_TRUE(target.IsChanged());

  const NBitmap source = Numbered(8, 8);
  // Left moves from -3 to 0, so the source column moves from 0 to 3. Only columns 3 to 7 of the
  // source's eight are left, five pixels, which pulls the right edge in from 10 to 4.
  NRect d{-3, 2, 10, 5};
  NPoint p{0, 0};
  target.CopyRect(d, source, p);
  EXPECT_EQ(d, (NRect{0, 2, 4, 5}));
  EXPECT_EQ(p, (NPoint{3, 0}));
  for (int32_t x = 0; x <= 4; ++x)
    EXPECT_EQ(*target.Pixel(x, 2), At(x + 3, 0)) << x;
  EXPECT_EQ(*target.Pixel(4, 5), At(7, 3));
  EXPECT_EQ(*target.Pixel(5, 2), 0xFFFFFFFFu);
}

TEST(NBitmapGeometryTest, CopyRectWithinOnePictureMovesOverlappingBlocksWhole) {
  // Source and destination overlap in each of these moves, so no single copying order suits them
  // all. Moving by (0, 2) from the top down would overwrite row 3 with row 1 before row 3 had been
  // read. The 3 x 3 block stays inside the 6 x 6 picture, so nothing is clipped.
  for (NPoint move : {NPoint{1, 1}, NPoint{-1, -1}, NPoint{2, 0}, NPoint{0, -1}, NPoint{0, 2}}) {
    NBitmap bitmap = Numbered(6, 6);
    NRect d{1 + move.X, 1 + move.Y, 3 + move.X, 3 + move.Y};
    NPoint p{1, 1};
    bitmap.CopyRect(d, bitmap, p);
    for (int32_t y = 0; y < 3; ++y)
      for (int32_t x = 0; x < 3; ++x)
        ASSERT_EQ(*bitmap.Pixel(1 + move.X + x, 1 + move.Y + y), At(1 + x, 1 + y))
            << move.X << "," << move.Y;
  }
}

TEST(NBitmapGeometryTest, FlipsAndTurns) {
  NBitmap line = Numbered(4, 1);
  line.ClearChanged();
  // Flipping a single row moves no pixel, yet the bitmap still counts as changed.
  line.FlipVertical();
  EXPECT_EQ(line.Pixels[2], At(2, 0));
  EXPECT_TRUE(line.IsChanged());

  NBitmap flipped = Numbered(2, 3);
  flipped.FlipVertical();
  EXPECT_EQ(*flipped.Pixel(1, 0), At(1, 2));
  EXPECT_EQ(*flipped.Pixel(0, 1), At(0, 1));

  NBitmap turned = Numbered(3, 2);
  // Pixel (x, y) of the result comes from (y, 1 - x) of the 3 x 2 source: the bottom left corner
  // goes to the top left, and the sides and the clip rectangle swap with it.
  turned.RotateClockwise();
  ASSERT_EQ(turned.Width, 2);
  ASSERT_EQ(turned.Height, 3);
  EXPECT_EQ(turned.Pixels[0], At(0, 1));
  EXPECT_EQ(turned.Pixels[1], At(0, 0));
  EXPECT_EQ(*turned.Pixel(1, 2), At(2, 0));
  EXPECT_EQ(turned.Clip, (NRect{0, 0, 1, 2}));

  NBitmap palette;
  palette.SetSizePalette(3, 2);
  for (int64_t i = 0; i < 6; ++i)
    palette.Indices[i] = uint8_t(i);
  // Indices turn like pixels: rows 0 1 2 / 3 4 5 become 3 0 / 4 1 / 5 2, and the flip below then
  // brings 5 to the front.
  palette.RotateClockwise();
  ASSERT_TRUE(palette.HasIndices());
  EXPECT_EQ(palette.Width, 2);
  EXPECT_EQ(palette.Indices[0], 3);
  EXPECT_EQ(palette.Indices[1], 0);
  palette.FlipVertical();
  EXPECT_EQ(palette.Indices[0], 5);
}

TEST(NBitmapGeometryTest, HalfSizeAveragesByAlpha) {
  // Odd sides on purpose: the fifth column and the third row have no partner and drop out, which
  // leaves 2 x 1.
  NBitmap source(5, 3);
  source.Pixels[0] = 0xFF402010u;
  source.Pixels[1] = 0x00FFFFFFu;
  source.Pixels[5] = 0x00FFFFFFu;
  source.Pixels[6] = 0x00FFFFFFu;
  source.Pixels[2] = 0x00102030u; // a transparent block
  source.Pixels[3] = 0x00FFFFFFu;
  source.Pixels[7] = 0x00FFFFFFu;
  source.Pixels[8] = 0x00FFFFFFu;
  NBitmap half;
  half.HalfSizeFrom(source);
  ASSERT_EQ(half.Width, 2);
  ASSERT_EQ(half.Height, 1);
  // Alpha is 255 >> 2 = 63 (0x3F). The colour is that of the one opaque pixel, because the
  // transparent whites carry no weight and so cannot bleed into it.
  EXPECT_EQ(half.Pixels[0], 0x3F402010u);
  // With a total alpha of 0 there is nothing to weigh by, so the block's first pixel supplies the
  // colour.
  EXPECT_EQ(half.Pixels[1], 0x00102030u);

  NBitmap opaque(2, 2);
  const uint32_t greys[4] = {0xFF000000u, 0xFF010101u, 0xFF020202u, 0xFF030303u};
  for (int32_t i = 0; i < 4; ++i)
    opaque.Pixels[i] = greys[i];
  half.HalfSizeFrom(opaque);
  EXPECT_EQ(half.Pixels[0], 0xFF010101u); // 6 >> 2
  NBitmap mixed(2, 2);
  mixed.Pixels[0] = 0x80FF0000u;
  mixed.Pixels[1] = 0x40000000u;
  mixed.Pixels[2] = 0x00000000u;
  mixed.Pixels[3] = 0x40000000u;
  half.HalfSizeFrom(mixed);
  EXPECT_EQ(half.Pixels[0], 0x407F0000u); // 255 x 128 / 256, alpha 256 >> 2
}

TEST(NBitmapGeometryTest, ResizeKeepsTheSameSizeHalvesByBlocksAndEnlargesBilinearly) {
  NBitmap bitmap = Numbered(4, 4);
  bitmap.ClearChanged();
  const uint32_t* memory = bitmap.Pixels.Items();
  // The same size must return early: a new block of memory or a set mark would mean needless work
  // for whoever watches the bitmap.
  bitmap.Resize(4, 4, kFilterNearest);
  EXPECT_EQ(bitmap.Pixels.Items(), memory);
  EXPECT_FALSE(bitmap.IsChanged());

  for (int32_t filter : {kFilterNearest, kFilterBicubic}) {
    NBitmap half = Numbered(4, 4);
    half.Resize(2, 2, filter);
    EXPECT_EQ(half.Pixels[3], 0xFF020200u) << "(2 + 3 + 2 + 3) >> 2 in red and green";
  }
  NBitmap ramp(2, 2);
  ramp.Pixels[0] = ramp.Pixels[2] = 0xFF000000u;
  ramp.Pixels[1] = ramp.Pixels[3] = 0xFF0000FEu;
  ramp.PixelScale = 2;
  // The alpha of the middle column shows the mixing: 255 x 255 / 256 gives 254 (0xFE), where a
  // copied pixel would have kept 0xFF.
  ramp.Resize(3, 2, kFilterNearest);
  EXPECT_EQ(ramp.Pixels[1], 0xFE00007Fu) << "bilinear half-way, not a copied neighbour";
  EXPECT_EQ(ramp.PixelScale, 2);
  EXPECT_TRUE(ramp.IsChanged());
  ramp.Resize(0, 0, kFilterBilinear);
  EXPECT_EQ(ramp.Width, 0);
  EXPECT_FALSE(ramp.HasPixels());
}

TEST(NBitmapGeometryTest, RotatedCopyAtAngleZeroCopiesAndClipsLikeTheWhole) {
  const NBitmap source = Numbered(6, 5);
  NBitmap whole(6, 5), clipped(6, 5);
  NRect a{0, 0, 5, 4};
  whole.RotatedCopy(a, source, 0, 0, 5, 4, 0, 0xFFFFFFFFu);
  EXPECT_EQ(std::vector<uint32_t>(whole.Pixels.Items(), whole.Pixels.Items() + 30),
            std::vector<uint32_t>(source.Pixels.Items(), source.Pixels.Items() + 30));
  clipped.SetClipRect({2, 0, 5, 4});
  NRect b{0, 0, 5, 4};
  clipped.RotatedCopy(b, source, 0, 0, 5, 4, 0, 0xFFFFFFFFu);
  EXPECT_EQ(b, (NRect{2, 0, 5, 4}));
  EXPECT_EQ(*clipped.Pixel(2, 3), At(2, 3));
  EXPECT_EQ(*clipped.Pixel(1, 3), 0xFFFFFFFFu);

  NBitmap turned(6, 6);
  NRect c{0, 0, 5, 5};
  const NBitmap square = Numbered(6, 6);
  // Half a turn brings the far corner (5, 5) to (0, 0). The last argument scales alpha to 128, so
  // the colour is compared without the alpha byte, which gets its own check.
  turned.RotatedCopy(c, square, 0, 0, 5, 5, float(M_PI), 0x80FFFFFFu);
  EXPECT_EQ(*turned.Pixel(0, 0) & 0x00FFFF00u, At(5, 5) & 0x00FFFF00u) << "half a turn";
  EXPECT_EQ(*turned.Pixel(0, 0) >> 24, 128u);

  // One pixel wide: no position passes the test.
  NBitmap single(3, 3);
  NRect line{1, 0, 1, 2};
  single.RotatedCopy(line, square, 2, 2, 2, 4, 0, 0xFFFFFFFFu);
  EXPECT_EQ(*single.Pixel(1, 0), 0xFFFFFFFFu);
  EXPECT_EQ(*single.Pixel(1, 2), 0xFFFFFFFFu);

  // Rounding puts the last column and row of an unturned 8 x 8 region a hair
  // beyond it; the test's slack keeps them.
  const NBitmap eight = Numbered(8, 8);
  NBitmap copy(8, 8);
  NRect all{0, 0, 7, 7};
  copy.RotatedCopy(all, eight, 0, 0, 7, 7, 0, 0xFFFFFFFFu);
  EXPECT_EQ(*copy.Pixel(7, 7), *eight.Pixel(7, 7));
  EXPECT_EQ(*copy.Pixel(7, 0), *eight.Pixel(7, 0));
}

TEST(NBitmapGeometryTest, VerticalLineOverlayAddsAlphaAndMixesColour) {
  NBitmap bitmap(2, 4);
  bitmap.Fill(0);
  *bitmap.Pixel(0, 1) = 0xC8000000u | 0x000010u;
  bitmap.SetClipRect({0, 0, 1, 2});
  // The ends come in reverse order, 3 before 0, and the line must still be drawn. The clip
  // rectangle stops it at row 2.
  bitmap.VerticalLineOverlay(0, 3, 0, 0xFFFF0000u);
  EXPECT_EQ(*bitmap.Pixel(0, 0), 0xFFFF0000u) << "over a transparent pixel";
  EXPECT_EQ(*bitmap.Pixel(0, 1), 0xFFFF0000u);
  EXPECT_EQ(*bitmap.Pixel(0, 3), 0u) << "below the clip rectangle";

  *bitmap.Pixel(1, 0) = 0xC8000010u;
  // Red becomes 255 x 128 / 256 = 127 (0x7F), and the old blue keeps 16 x 127 / 256 = 7.
  bitmap.VerticalLineOverlay(1, 0, 0, 0x80FF0000u);
  // weight (128 x 255 + 255) >> 8 = 128: alpha 128 + 200 held at 255.
  EXPECT_EQ(*bitmap.Pixel(1, 0), 0xFF7F0007u);
  // Column 7 lies outside the two columns of the bitmap. No expectation follows, as the call only
  // has to return.
  bitmap.VerticalLineOverlay(7, 0, 2, 0xFFFFFFFFu);
}

} // namespace
