/*
 * Checks RotatedBlt by its angle: none, a quarter turn, an eighth turn, and calls that must draw
 * nothing. The numbered source pixels tell where each target pixel came from, and white marks
 * target pixels that were not drawn. Angles are in radians, and the picture turns about the centre
 * of the region.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "drawer/software/NDrawerToNBitmap.h"
#include "StretchPictures.h"

namespace {

using namespace stretch_pictures;

constexpr float kQuarterTurn = 1.5707964f;

TEST(NDrawerToNBitmapRotated, UnturnedRegionsArriveWholeLastRowAndColumnIncluded) {
  // Both sides are even, so the centre falls between pixels; an angle of 0 must still copy each
  // pixel to its own place, edges included.
  for (int32_t side : {10, 8}) {
    const NBitmap source = NumberedBitmap(12, 12);
    for (BlendMode mode : {BlendMode::Copy, BlendMode::AlphaBlend}) {
      NBitmap target(side, side);
      NDrawerToNBitmap(&target).RotatedBlt({0, 0, side - 1, side - 1}, source, {0, 0, side - 1, side - 1},
                                     0, 255, mode);
      for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x)
          ASSERT_EQ(*target.Pixel(x, y), Numbered(x, y))
              << side << " " << int(mode) << " at " << x << ", " << y;
    }
  }
}

// The centre of the 9 x 9 region is (4, 4). What lay below it moves to its right, and what lay
// right of it moves above.
TEST(NDrawerToNBitmapRotated, AQuarterTurnTurnsCounterClockwise) {
  const NBitmap source = NumberedBitmap(9, 9);
  NBitmap target(9, 9);
  NDrawerToNBitmap(&target).RotatedBlt({0, 0, 8, 8}, source, {0, 0, 8, 8}, kQuarterTurn, 255,
                                 BlendMode::AlphaBlend);
  EXPECT_EQ(*target.Pixel(5, 4), Numbered(4, 5)) << "right of the centre shows below it";
  EXPECT_EQ(*target.Pixel(4, 3), Numbered(5, 4)) << "above the centre shows right of it";

  // A wide region turned upright covers only a band about as wide as it is
  // high, around the centre, full height.
  const NBitmap wide = NumberedBitmap(100, 20);
  NBitmap band(100, 20);
  NDrawerToNBitmap(&band).RotatedBlt({0, 0, 99, 19}, wide, {0, 0, 99, 19}, kQuarterTurn, 255,
                               BlendMode::AlphaBlend);
  // These starting values make the width check fail if no column is complete, as last - first is
  // then -101.
  int32_t first = 100, last = -1;
  for (int32_t x = 0; x < 100; ++x) {
    bool column = true;
    for (int32_t y = 0; y < 20; ++y)
      column = column && *band.Pixel(x, y) != kWhite;
    // A column counts when all 20 of its rows are drawn. The ideal band is columns 40 to 59; the
    // limits below allow two more on either side and ask for a first and last column at least 16
    // apart.
    if (column) first = std::min(first, x), last = std::max(last, x);
  }
  EXPECT_GE(first, 38);
  EXPECT_LE(last, 61);
  EXPECT_GE(last - first, 16);
  EXPECT_EQ(*band.Pixel(10, 10), kWhite);
}

TEST(NDrawerToNBitmapRotated, AnEighthTurnLeavesTheCornersAndDegenerateCallsDrawNothing) {
  const NBitmap source = NumberedBitmap(16, 16);
  NBitmap target(16, 16);
  NDrawerToNBitmap drawer(&target);
  drawer.RotatedBlt({0, 0, 15, 15}, source, {0, 0, 15, 15}, 0.7853982f, 255, BlendMode::AlphaBlend);
  // Along the diagonals the turned square reaches half its side, about 7.5 pixels from the centre,
  // while the target's corners are about 10.6 away.
  for (NPoint corner : {NPoint{0, 0}, NPoint{15, 0}, NPoint{0, 15}, NPoint{15, 15}})
    EXPECT_EQ(*target.Pixel(corner.X, corner.Y), kWhite) << corner.X << ", " << corner.Y;
  EXPECT_NE(*target.Pixel(8, 8), kWhite);

  NBitmap untouched(16, 16);
  NDrawerToNBitmap other(&untouched);
  for (BlendMode mode : {BlendMode::Copy, BlendMode::Screen}) {
    other.RotatedBlt({3, 0, 3, 15}, source, {0, 0, 15, 15}, 0, 255, mode); // one pixel wide
    other.RotatedBlt({0, 3, 15, 3}, source, {0, 0, 15, 15}, 0, 255, mode); // one pixel high
    other.RotatedBlt({0, 0, 15, 15}, source, {9, 0, 2, 15}, 0, 255, mode); // reversed
    other.RotatedBlt({0, 0, 15, 15}, source, {0, 0, 15, 15}, NAN, 255, mode);
  }
  // Comparing with a fresh bitmap after all eight calls shows that none of them changed a pixel.
  EXPECT_EQ(Differing(untouched, NBitmap(16, 16)), 0);
}

} // namespace
