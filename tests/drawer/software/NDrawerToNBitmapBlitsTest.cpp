/*
 * Exercises the unscaled blits, the tiled PatBlt and the mask fills of the software drawer: mode
 * range, source offsets, clipping, the changed flag and empty input. Each test builds a fresh
 * Pictures, draws through a drawer on its target, then reads pixels or asks TargetUnchanged.
 * Source pixels encode their own position, so an expected value tells which source pixel arrived.
 */
#include <gtest/gtest.h>

#include <climits>

#include "drawer/software/NDrawerToNBitmap.h"
#include "graphics/bitmap/NAlphaMask.h"
#include "graphics/bitmap/NBitmap.h"

namespace drawertonbitmapblitstest {

constexpr uint32_t kWhite = 0xFFFFFFFFu;

// Opaque, red x and green y + 1.
uint32_t Numbered(int32_t x, int32_t y) {
  // Blue stays 0, so no numbered pixel can be mistaken for the white of an untouched target.
  return 0xFF000000u | uint32_t(x) << 16 | uint32_t(y + 1) << 8;
}

struct Pictures {
  Pictures() : source(8, 6), target(12, 10) {
    for (int32_t y = 0; y < 6; ++y)
      for (int32_t x = 0; x < 8; ++x)
        *source.Pixel(x, y) = Numbered(x, y);
    mask.Create(8, 6);
    mask.Fill(200);
    // Clears the flag last, so that IsChanged afterwards reports what the test's own calls did.
    target.ClearChanged();
  }
  // Looks at the pixels and the changed flag, so a call that marks the target without altering a
  // pixel fails too.
  bool TargetUnchanged() const {
    for (int32_t y = 0; y < target.Height; ++y)
      for (int32_t x = 0; x < target.Width; ++x)
        if (*target.Pixel(x, y) != kWhite) return false;
    return !target.IsChanged();
  }
  NBitmap source;
  NBitmap target;
  NAlphaMask mask;
};

TEST(NDrawerToNBitmapBlits, ModesOutsideTheListDrawNothing) {
  // 0 and 27 lie directly outside the range of drawing modes, 1 to 26.
  for (int32_t mode : {0, 27, -1, 1000, INT_MIN}) {
    Pictures p;
    NDrawerToNBitmap drawer(&p.target);
    const NRect all{0, 0, 11, 9};
    drawer.BitBlt(all, p.source, {0, 0}, 255, BlendMode(mode));
    drawer.BitBlt2(all, p.source, {0, 0}, 255, BlendMode(mode));
    drawer.PatBlt(all, p.source, {0, 0, 7, 5}, 255, BlendMode(mode));
    drawer.AlphaMask(all, p.mask, {0, 0}, NColor(0xFF000000u), BlendMode(mode));
    drawer.AlphaMask2(all, p.mask, {0, 0}, NColor(0xFF000000u), BlendMode(mode));
    EXPECT_TRUE(p.TargetUnchanged()) << mode;
  }
}

TEST(NDrawerToNBitmapBlits, NegativeSourcePointsLeaveTheFirstColumnsOut) {
  Pictures p;
  NDrawerToNBitmap drawer(&p.target);
  // Target column x takes source column x - 3, so columns 0 to 2 have no source and column 9 takes
  // column 6.
  drawer.BitBlt({0, 0, 9, 9}, p.source, {-3, 0}, 255, BlendMode::AlphaBlend);
  for (int32_t x = 0; x < 3; ++x)
    EXPECT_EQ(*p.target.Pixel(x, 0), kWhite) << x;
  EXPECT_EQ(*p.target.Pixel(3, 0), Numbered(0, 0));
  EXPECT_EQ(*p.target.Pixel(9, 5), Numbered(6, 5));

  // The mask from (-2, -1): column x0 + 2 and row y0 + 1 take mask byte (0, 0).
  Pictures q;
  NDrawerToNBitmap masking(&q.target);
  q.mask.Row(0)[0] = 77;
  masking.AlphaMask({1, 1, 11, 9}, q.mask, {-2, -1}, NColor(0xFF102030u), BlendMode::Copy);
  EXPECT_EQ(*q.target.Pixel(2, 2), kWhite);
  // Copy stores the mask byte as the alpha: 77 is 0x4D here, and the next pixel has the fill of
  // 200, 0xC8.
  EXPECT_EQ(*q.target.Pixel(3, 2), 0x4D102030u);
  EXPECT_EQ(*q.target.Pixel(4, 2), 0xC8102030u);
  EXPECT_EQ(*q.target.Pixel(3, 1), kWhite);
}

TEST(NDrawerToNBitmapBlits, PatBltKeepsItsPhaseUnderTheDrawersClip) {
  Pictures p;
  NDrawerToNBitmap drawer(&p.target);
  // The tiles are counted from the destination's corner (1, 0), not from the clip's. At (5, 3) the
  // row is 3 mod 2 = 1, so source pixel (2 + 1, 1 + 1) appears; counting from the clip would give
  // (2, 1).
  drawer.SetClipRect(NRect{5, 3, 11, 9});
  // Tiles of 3 x 2 from (2, 1), laid from (1, 0): x 5 is column 4 mod 3 = 1.
  drawer.PatBlt({1, 0, 11, 9}, p.source, {2, 1, 4, 2}, 255, BlendMode::AlphaBlend);
  EXPECT_EQ(*p.target.Pixel(4, 3), kWhite);
  EXPECT_EQ(*p.target.Pixel(5, 3), Numbered(3, 2));
  EXPECT_EQ(*p.target.Pixel(6, 3), Numbered(4, 2));
  EXPECT_EQ(*p.target.Pixel(7, 3), Numbered(2, 2));
  EXPECT_EQ(*p.target.Pixel(5, 4), Numbered(3, 1));
  EXPECT_EQ(*p.target.Pixel(5, 2), kWhite);
}

TEST(NDrawerToNBitmapBlits, CopyBlitMarksTheTargetAndTheBlendingOnesDoNot) {
  Pictures p;
  NDrawerToNBitmap drawer(&p.target);
  drawer.BitBlt({0, 0, 3, 3}, p.source, {0, 0}, 255, BlendMode::Screen);
  EXPECT_FALSE(p.target.IsChanged());
  // A weight of 0 does not hold Copy back: the source pixels are still written and the target is
  // marked.
  drawer.BitBlt({0, 0, 3, 3}, p.source, {0, 0}, 0, BlendMode::Copy);
  EXPECT_TRUE(p.target.IsChanged());
  EXPECT_EQ(*p.target.Pixel(3, 3), Numbered(3, 3));
}

TEST(NDrawerToNBitmapBlits, WithoutTargetOrSourcePixelsNothingIsDrawn) {
  Pictures p;
  // A drawer may have no target; these three calls have to return without touching a bitmap.
  NDrawerToNBitmap measuring(nullptr);
  measuring.BitBlt({0, 0, 3, 3}, p.source, {0, 0}, 255, BlendMode::Copy);
  measuring.PatBlt({0, 0, 3, 3}, p.source, {0, 0, 3, 3}, 255, BlendMode::Copy);
  measuring.AlphaMask({0, 0, 3, 3}, p.mask, {0, 0}, NColor(0xFF000000u), BlendMode::Copy);

  NDrawerToNBitmap drawer(&p.target);
  NBitmap empty;
  NAlphaMask noMask;
  drawer.PatBlt({0, 0, 11, 9}, empty, {0, 0, 3, 3}, 255, BlendMode::Copy);
  // The right edge 2 lies left of the left edge 3, so the tile has no columns.
  drawer.PatBlt({0, 0, 11, 9}, p.source, {3, 0, 2, 5}, 255, BlendMode::Copy);
  drawer.BitBlt({0, 0, 11, 9}, empty, {0, 0}, 255, BlendMode::AlphaBlend);
  drawer.AlphaMask({0, 0, 11, 9}, noMask, {0, 0}, NColor(0xFF000000u), BlendMode::Copy);
  // Column 8 is one past the mask's last column, so no mask byte falls on the target.
  drawer.AlphaMask({0, 0, 11, 9}, p.mask, {8, 0}, NColor(0xFF000000u), BlendMode::Copy);
  EXPECT_TRUE(p.TargetUnchanged());
}

} // namespace drawertonbitmapblitstest
