/*
 * Checks the bitmap's basic state: its size, memory, clip rectangle, palette, changed mark and
 * copies. Much of it concerns how these stay in step, for instance that a failed or zero size
 * leaves no stale width, and that memory is kept when the size does not change. Clip rectangles
 * include their right and bottom edges, and the clipping calls return true when nothing is left to
 * draw. The mark and the memory address are noted before a call so that the test can tell real
 * work from a shortcut.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "graphics/bitmap/NBitmap.h"

namespace {

// A palette-mode bitmap whose entry i is grey i with alpha 255 - i and
// whose indices count up from 0.
void MakeGreyPalette(NBitmap& bitmap, int32_t width, int32_t height) {
  // The size has to be set first, since that is what provides the palette and the indices filled
  // below. Indices start again at 0 after 256 pixels.
  bitmap.SetSizePalette(width, height);
  for (int32_t i = 0; i < NBitmap::kPaletteSize; ++i)
    bitmap.PaletteColors[i] = uint32_t(255 - i) << 24 | uint32_t(i) * 0x010101u;
  for (int64_t i = 0; i < bitmap.Area(); ++i)
    bitmap.Indices[i] = static_cast<uint8_t>(i);
}

TEST(NBitmapTest, SetSizeMakesOpaqueWhitePixelsAndKeepsThemForTheSameSize) {
  NBitmap bitmap;
  EXPECT_TRUE(bitmap.ScalesWithDisplay());
  EXPECT_EQ(bitmap.PixelScale, 1);
  bitmap.SetSize(100, 50);
  ASSERT_TRUE(bitmap.HasPixels());
  for (int64_t i = 0; i < 5000; ++i)
    ASSERT_EQ(bitmap.Pixels[i], 0xFFFFFFFFu) << i;
  EXPECT_EQ(bitmap.Clip, (NRect{0, 0, 99, 49}));
  EXPECT_TRUE(bitmap.IsChanged());

  *bitmap.Pixel(3, 4) = 0x11223344u;
  const uint32_t* memory = bitmap.Pixels.Items();
  bitmap.ClearChanged();
  // Setting the same size keeps memory and content but still marks the bitmap as changed, so
  // callers cannot count on getting fresh white pixels.
  bitmap.SetSize(100, 50);
  EXPECT_EQ(bitmap.Pixels.Items(), memory);
  EXPECT_EQ(*bitmap.Pixel(3, 4), 0x11223344u);
  EXPECT_TRUE(bitmap.IsChanged());
}

TEST(NBitmapTest, ASideOfZeroLeavesTheBitmapEmptyAndClipsEverything) {
  NBitmap bitmap(4, 4);
  // One side of zero clears both, so the height of 10 is not kept.
  bitmap.SetSize(0, 10);
  EXPECT_EQ(bitmap.Width, 0);
  EXPECT_EQ(bitmap.Height, 0);
  EXPECT_EQ(bitmap.Pixels.Count(), 0);
  EXPECT_EQ(bitmap.Clip, NRect());
  // The first rectangle covers exactly pixel (0, 0), as its edges are inclusive. An empty bitmap
  // has to turn down even that one.
  for (NRect r : {NRect{0, 0, 0, 0}, NRect{-5, -5, 100, 100}}) {
    EXPECT_TRUE(bitmap.ClipRect(r));
  }
  bitmap.SetSizePalette(5, 0);
  EXPECT_FALSE(bitmap.PaletteMode);
  EXPECT_EQ(bitmap.Width, 0);
}

TEST(NBitmapTest, SizesOf2To31PixelsAreRefusedBeforeAnyMemoryIsTaken) {
  NBitmap bitmap(2, 2);
  // 65536 x 32768 is 2147483648, one more than int32_t can hold. The old 2 x 2 picture is already
  // gone when the exception arrives, so the bitmap ends up empty but consistent.
  EXPECT_THROW(bitmap.SetSize(65536, 32768), std::bad_alloc);
  EXPECT_EQ(bitmap.Width, 0);
  EXPECT_FALSE(bitmap.HasPixels());
  EXPECT_THROW(bitmap.SetSizePalette(1 << 16, 1 << 15), std::bad_alloc);
  EXPECT_FALSE(bitmap.PaletteMode);
}

TEST(NBitmapTest, SetClipRectKeepsTheClipInsideTheBitmap) {
  NBitmap bitmap(100, 50);
  bitmap.SetClipRect({-5, -5, 1000, 1000});
  EXPECT_EQ(bitmap.Clip, (NRect{0, 0, 99, 49}));
  bitmap.SetClipRect({10, 5, 20, 6});
  NRect r{0, 0, 15, 40};
  EXPECT_FALSE(bitmap.ClipRect(r));
  EXPECT_EQ(r, (NRect{10, 5, 15, 6}));
  // Starts one column to the right of the clip's last column, 20, so nothing remains.
  r = {21, 0, 30, 40};
  EXPECT_TRUE(bitmap.ClipRect(r));
}

TEST(NBitmapTest, ClipBlitMovesTheSourcePositionWithTheClippedDestination) {
  NBitmap target(100, 100);
  NBitmap source(8, 8);
  struct Case {
    NRect destination;
    NPoint position;
    bool empty;
    NRect clipped;
    NPoint clippedPosition;
  };
  // In the second case the source position (-2, -1) lies before the source, so the destination
  // starts 2 columns and 1 row later, at (7, 6), and its eight columns end at 14. Position 8 in
  // the fourth case is one past the last source column. The last two cases have widths or offsets
  // near the limits of int32_t, where a 32-bit sum or difference could overflow.
  const Case cases[] = {
      {{-3, 2, 10, 5}, {0, 0}, false, {0, 2, 4, 5}, {3, 0}},
      {{5, 5, 20, 20}, {-2, -1}, false, {7, 6, 14, 13}, {0, 0}},
      {{90, 95, 120, 120}, {0, 0}, false, {90, 95, 97, 99}, {0, 0}},
      {{0, 0, 3, 3}, {8, 0}, true, {}, {}},
      {{0, 0, 3, 3}, {0, 9}, true, {}, {}},
      {{4, 4, 3, 9}, {0, 0}, true, {}, {}},
      {{-2147483647, 0, 2147483647, 3}, {2147483647, 0}, true, {}, {}},
      {{-2147483647 - 1, 0, -2147483647, 3}, {0, 0}, true, {}, {}},
  };
  for (const Case& c : cases) {
    NRect r = c.destination;
    NPoint p = c.position;
    EXPECT_EQ(target.ClipBlit(r, source, p), c.empty) << c.destination.Left;
    // When nothing is left, the rectangle and the position are not checked, so callers should not
    // use them.
    if (c.empty) continue;
    EXPECT_EQ(r, c.clipped) << c.destination.Left;
    EXPECT_EQ(p, c.clippedPosition) << c.destination.Left;
  }
}

TEST(NBitmapTest, PaletteAlphaConvertsIntoEveryPixel) {
  NBitmap bitmap;
  MakeGreyPalette(bitmap, 3, 2);
  ASSERT_TRUE(bitmap.HasIndices());
  EXPECT_EQ(bitmap.Clip, (NRect{0, 0, 2, 1}));
  // In palette mode alpha lives in the 256 entries, so those are rewritten and the indices stay as
  // they are.
  bitmap.SetAlpha(0x40);
  for (int32_t i = 0; i < NBitmap::kPaletteSize; ++i)
    ASSERT_EQ(bitmap.PaletteColors[i], 0x40000000u | uint32_t(i) * 0x010101u);
  EXPECT_EQ(bitmap.Indices[5], 5);

  bitmap.ClearChanged();
  // Each pixel takes the colour its index points at, with the alpha just set, so index 5 becomes
  // 0x40050505.
  bitmap.ConvertToTrueColor();
  EXPECT_FALSE(bitmap.PaletteMode);
  ASSERT_TRUE(bitmap.HasPixels());
  EXPECT_TRUE(bitmap.IsChanged());
  EXPECT_EQ(bitmap.Clip, (NRect{0, 0, 2, 1}));
  for (int64_t i = 0; i < 6; ++i)
    EXPECT_EQ(bitmap.Pixels[i], 0x40000000u | uint32_t(i) * 0x010101u);
  bitmap.SetAlpha(0x80);
  EXPECT_EQ(bitmap.Pixels[2], 0x80020202u);
}

TEST(NBitmapTest, CopiesHoldTheirOwnMemoryAndTheirOwnFlags) {
  NBitmap palette;
  MakeGreyPalette(palette, 3, 2);
  palette.SetClipRect({1, 1, 1, 1});
  NBitmap copy(palette);
  ASSERT_TRUE(copy.HasIndices());
  EXPECT_NE(copy.Indices.Items(), palette.Indices.Items());
  EXPECT_NE(copy.PaletteColors.Items(), palette.PaletteColors.Items());
  EXPECT_EQ(std::memcmp(copy.Indices.Items(), palette.Indices.Items(), 6), 0);
  EXPECT_EQ(copy.PaletteColors[7], palette.PaletteColors[7]);
  // The copy starts with a clip of the whole picture, not with the single pixel set on the
  // original.
  EXPECT_EQ(copy.Clip, (NRect{0, 0, 2, 1}));

  NBitmap colour(2, 2);
  colour.Fill(0x80102030u);
  colour.PixelScale = 2;
  colour.Flags &= ~NBitmapBase::kScaleWithDisplay;
  NBitmap target(7, 7);
  target.ClearChanged();
  // Takes over size and pixels only. The pixel scale and the display flag remain the target's own,
  // which is why they were changed in the source beforehand.
  target.Assign(colour);
  EXPECT_EQ(target.Width, 2);
  EXPECT_EQ(target.Pixels[3], 0x80102030u);
  EXPECT_TRUE(target.IsChanged());
  EXPECT_EQ(target.PixelScale, 1);
  EXPECT_TRUE(target.ScalesWithDisplay());
  // Assigning a bitmap to itself must not free the pixels before they are read.
  target.Assign(target);
  EXPECT_EQ(target.Pixels[3], 0x80102030u);
}

TEST(NBitmapTest, ABitmapWithoutItsPixelsIsEmptyToEveryRoutine) {
  NBitmap header;
  // Sets the sides by hand without any memory behind them. Routines must therefore go by HasPixels
  // and not by the size, or Fill would write through a missing buffer.
  header.Width = 40;
  header.Height = 30;
  EXPECT_FALSE(header.HasPixels());
  header.Fill(0x12345678u);
  header.SetAlpha(7);
  NBitmap copy(header);
  EXPECT_EQ(copy.Width, 0);
  EXPECT_FALSE(copy.HasPixels());
  header.SetSize(40, 30); // the same size, but memory is missing
  ASSERT_TRUE(header.HasPixels());
  EXPECT_EQ(header.Pixels[1199], 0xFFFFFFFFu);
}

TEST(NBitmapTest, FreeTwiceAndResetLeaveNothingBehind) {
  NBitmap bitmap(5, 5);
  bitmap.Texture = std::make_unique<NOpenGLTexture>();
  bitmap.Free();
  EXPECT_EQ(bitmap.Texture, nullptr);
  EXPECT_TRUE(bitmap.IsChanged()); // kept for the texture's next upload
  // A second call finds nothing to release and must do no harm.
  bitmap.Free();
  EXPECT_EQ(bitmap.Width, 0);

  MakeGreyPalette(bitmap, 4, 4);
  // Differs from Free in keeping the width, so a nonzero size afterwards is no proof that pixels
  // exist.
  bitmap.Reset();
  EXPECT_FALSE(bitmap.PaletteMode);
  EXPECT_EQ(bitmap.Width, 4); // the size stays without memory
  EXPECT_FALSE(bitmap.HasIndices());
  EXPECT_FALSE(bitmap.HasPixels());
}

} // namespace
