/*
 * Checks which pixels StretchBltArc draws between two angles, which source pixel each of them
 * takes, and what several blend modes make of a transparent sample. Drawn renders one call as a
 * text picture, which the angle cases compare with expected rows; the other tests compare single
 * target pixels with known source values. Rectangles include their last column and row, so {0, 0,
 * 4, 4} covers 5 x 5 pixels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "StretchPictures.h"
#include "drawer/software/NDrawerToNBitmap.h"

namespace {

using namespace stretch_pictures;

constexpr double kPi = 3.141592653589793, kThreeQuarters = 4.71238898038469,
                 kFullTurn = 6.283185307179586;

// The pixels of a 5 x 5 destination that the angles draw, row by row: '#'
// drawn. The apex is the centre pixel (2, 2).
std::string Drawn(double first, double second) {
  const NBitmap source = NumberedBitmap(5, 5);
  NBitmap target(5, 5);
  NDrawerToNBitmap(&target).StretchBltArc({0, 0, 4, 4}, source, {0, 0, 4, 4}, first, second, 255,
                                          BlendMode::AlphaBlend);
  std::string rows;
  for (int32_t y = 0; y < 5; ++y) {
    // The target starts out white, so a pixel counts as drawn once it differs from white.
    for (int32_t x = 0; x < 5; ++x)
      rows += *target.Pixel(x, y) == kWhite ? '.' : '#';
    rows += y < 4 ? "/" : "";
  }
  return rows;
}

// In radians, left is pi / 2, up is pi and right is 3 pi / 2. Both limits belong to the sector.
// Pixels straight below the apex count as 2 pi, not 0, so 0 to pi leaves them out, and the apex
// itself counts as 3 pi / 2. Negative limits are not wrapped: from -1 to 0.5, pixel (1, 4) at
// about 0.46 is drawn, but (3, 4) at about 5.82 is not.
TEST(NDrawerToNBitmapArc, AnglesRunClockwiseFromStraightDown) {
  struct Case {
    const char* what;
    double first, second;
    const char* drawn;
  };
  const Case cases[] = {
      {"the whole turn", 0, kFullTurn, "#####/#####/#####/#####/#####"},
      {"swapped", kFullTurn, 0, "#####/#####/#####/#####/#####"},
      {"left and straight up, not down", 0, kPi, "###../###../##.../##.../##..."},
      {"right, up, down and the apex", kPi, kFullTurn, "..###/..###/..###/..###/..###"},
      {"equal angles: straight up only", kPi, kPi, "..#../..#../...../...../....."},
      {"the apex and straight right", kThreeQuarters, kThreeQuarters,
       "...../...../..###/...../....."},
      {"just clockwise of down", -1, 0.5, "...../...../...../...../.#..."},
      {"straight down is 2 pi, above adds nothing", kFullTurn, 7, "...../...../...../..#../..#.."},
      {"not a number", NAN, kFullTurn, "...../...../...../...../....."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Drawn(c.first, c.second), c.drawn) << c.what;
}

TEST(NDrawerToNBitmapArc, SamplesByTruncationAndCopyWritesTheSampleWhole) {
  NBitmap source = NumberedBitmap(2, 2);
  *source.Pixel(1, 0) = 0x40A0B0C0u;
  NBitmap target(4, 4), copied(4, 4);
  // The half alpha shows that AlphaBlend takes an opaque sample's colour but keeps the target's
  // alpha, hence the 0x80 in the expected values.
  target.Fill(0x80101010u);
  NDrawerToNBitmap(&target).StretchBltArc({0, 0, 3, 3}, source, {0, 0, 1, 1}, 0, kFullTurn, 255,
                                          BlendMode::AlphaBlend);
  // Positions 0, 1/3, 2/3 and 1 truncate to columns 0, 0, 0, 1.
  for (int32_t x = 0; x < 3; ++x)
    EXPECT_EQ(*target.Pixel(x, 3), (Numbered(0, 1) & 0x00FFFFFFu) | 0x80000000u) << x;
  EXPECT_EQ(*target.Pixel(3, 3), (Numbered(1, 1) & 0x00FFFFFFu) | 0x80000000u);
  NDrawerToNBitmap(&copied).StretchBltArc({0, 0, 3, 3}, source, {0, 0, 1, 1}, 0, kFullTurn, 255,
                                          BlendMode::Copy);
  // Column 3 samples source column 1, and Copy brings that pixel's alpha of 0x40 along.
  EXPECT_EQ(*copied.Pixel(3, 0), 0x40A0B0C0u);
  EXPECT_EQ(*copied.Pixel(0, 0), Numbered(0, 0));
}

TEST(NDrawerToNBitmapArc, ATransparentSampleChangesOnlyWhatItsModeWritesIntoTransparency) {
  struct Case {
    BlendMode mode;
    uint32_t target;
    uint32_t expected;
  };
  const Case cases[] = {
      {BlendMode::AlphaBlend, 0xFF101010u, 0xFF101010u},
      {BlendMode::Modulate, 0xFF101010u, 0xFF101010u},
      {BlendMode::Copy, 0xFF101010u, 0x00FF0000u},
      // Overlay and Average colour a transparent pixel whatever the weight.
      {BlendMode::Overlay, 0x00000000u, 0x00FF0000u},
      {BlendMode::Average, 0x00000000u, 0x00FF0000u},
  };
  for (const Case& c : cases) {
    // Source and target are the same size, so target pixel (0, 0) takes exactly the transparent
    // red one.
    NBitmap source(2, 2);
    *source.Pixel(0, 0) = 0x00FF0000u;
    NBitmap target(2, 2);
    target.Fill(c.target);
    NDrawerToNBitmap(&target).StretchBltArc({0, 0, 1, 1}, source, {0, 0, 1, 1}, 0, kFullTurn, 255,
                                            c.mode);
    EXPECT_EQ(*target.Pixel(0, 0), c.expected) << static_cast<int>(c.mode);
  }
}

} // namespace
