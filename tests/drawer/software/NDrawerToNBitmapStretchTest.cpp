#include <gtest/gtest.h>

#include <climits>

#include "drawer/software/NDrawerToNBitmap.h"
#include "StretchPictures.h"

namespace {

using namespace stretch_pictures;

// Opaque, each channel a line over the column, so that mixes are told apart.
uint32_t Ramp(int32_t c) {
  return 0xFF000000u | uint32_t(7 * c + 3) << 16 | uint32_t(200 - 20 * c) << 8 | uint32_t(20 * c);
}

// right x t + left x (255 - t), shifted by 8, in every channel.
uint32_t Mixed(uint32_t left, uint32_t right, uint32_t t) {
  uint32_t result = 0;
  for (int32_t shift = 0; shift < 32; shift += 8)
    result |= (((right >> shift & 255) * t + (left >> shift & 255) * (255 - t)) >> 8) << shift;
  return result;
}

NBitmap RampBitmap(int32_t width, int32_t height) {
  NBitmap bitmap(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      *bitmap.Pixel(x, y) = Ramp(x);
  return bitmap;
}

TEST(NDrawerToNBitmapStretch, TwoColumnsOntoThreeMixTheMiddleAtWeight254) {
  NBitmap source(2, 2);
  for (int32_t y = 0; y < 2; ++y) {
    *source.Pixel(0, y) = 0xFF000000u;
    *source.Pixel(1, y) = 0xFFFFFFFFu;
  }
  NBitmap target(3, 2), copied(3, 2);
  target.Fill(0x80404040u);
  NDrawerToNBitmap(&target).StretchBlt(NRect{0, 0, 2, 1}, source, {0, 0, 1, 1}, 255,
                                 BlendMode::AlphaBlend);
  // The middle sample is 127 with alpha 254, so it blends instead of copying.
  EXPECT_EQ(*target.Pixel(0, 1), 0x80000000u);
  EXPECT_EQ(*target.Pixel(1, 1), 0x807E7E7Eu);
  EXPECT_EQ(*target.Pixel(2, 1), 0x80FFFFFFu);
  NDrawerToNBitmap(&copied).StretchBlt(NRect{0, 0, 2, 1}, source, {0, 0, 1, 1}, 255, BlendMode::Copy);
  EXPECT_EQ(*copied.Pixel(1, 0), 0xFE7F7F7Fu);
  EXPECT_EQ(*copied.Pixel(2, 0), 0xFFFFFFFFu);
}

TEST(NDrawerToNBitmapStretch, ClippingAndSourceEdgesCutThePictureWithoutRescaling) {
  const NBitmap source = NumberedBitmap(20, 2), narrow = NumberedBitmap(10, 2);
  struct Case {
    const char* what;
    const NBitmap& source;
    NRect destination, sourceRect;
    int32_t firstDrawn, lastDrawn, firstColumnShown;
  };
  const Case cases[] = {
      // Step 0.5 from ten columns left of the clip: the clip edge shows 5.
      {"left of the clip", source, {-10, 0, 8, 0}, {0, 0, 9, 0}, 0, 8, 5},
      // Step 2 from -4: the first column moves right by 2 and shows 0.
      {"source left of 0", source, {0, 0, 9, 0}, {-4, 0, 14, 0}, 2, 9, 0},
      // Reaching past the source's last column ends at the column showing it.
      {"past the source", narrow, {0, 0, 19, 0}, {0, 0, 19, 0}, 0, 9, 0},
  };
  for (const Case& c : cases) {
    NBitmap target(20, 1);
    NDrawerToNBitmap(&target).StretchBlt(c.destination, c.source, c.sourceRect, 255,
                                   BlendMode::AlphaBlend);
    for (int32_t x = 0; x < 20; ++x) {
      const bool drawn = x >= c.firstDrawn && x <= c.lastDrawn;
      EXPECT_EQ(*target.Pixel(x, 0) != kWhite, drawn) << c.what << " column " << x;
    }
    EXPECT_EQ(*target.Pixel(c.firstDrawn, 0), Numbered(c.firstColumnShown, 0)) << c.what;
  }
}

TEST(NDrawerToNBitmapStretch, SamplesStayInsideTheSource) {
  const NBitmap source = NumberedBitmap(10, 10), column = NumberedBitmap(1, 4);
  NBitmap target(8, 8);
  NDrawerToNBitmap drawer(&target);
  // Step 0 from beyond the last column and row takes the corner pixel.
  drawer.StretchBlt(NRect{0, 0, 0, 0}, source, {50, 50, 50, 50}, 255, BlendMode::AlphaBlend);
  EXPECT_EQ(*target.Pixel(0, 0), Numbered(9, 9));
  // A destination one column wide shows sx0 in every row.
  drawer.StretchBlt(NRect{3, 0, 3, 3}, source, {2, 0, 7, 3}, 255, BlendMode::AlphaBlend);
  for (int32_t y = 0; y < 4; ++y)
    EXPECT_EQ(*target.Pixel(3, y), Numbered(2, y)) << y;
  // One pixel wide: nearest rows, halves to even (0, 0.5, 1, 1.5, 2, 2.5, 3).
  drawer.StretchBlt(NRect{5, 0, 5, 6}, column, {0, 0, 0, 3}, 255, BlendMode::AlphaBlend);
  const int32_t rows[] = {0, 0, 1, 2, 2, 2, 3};
  for (int32_t y = 0; y < 7; ++y)
    EXPECT_EQ(*target.Pixel(5, y), Numbered(0, rows[y])) << y;
}

TEST(NDrawerToNBitmapStretch, GlobalAlphaZeroWritesOnlyUnderCopyOverlayAndAverage) {
  const NBitmap source = NumberedBitmap(4, 4);
  for (BlendMode mode : {BlendMode::AlphaBlend, BlendMode::Copy, BlendMode::Overlay,
                         BlendMode::Average, BlendMode::Add}) {
    NBitmap target(4, 2);
    *target.Pixel(1, 0) = 0x00123456u;
    NDrawerToNBitmap(&target).StretchBlt(NRect{0, 0, 3, 1}, source, {0, 0, 3, 1}, 0, mode);
    const bool writesTransparent =
        mode == BlendMode::Copy || mode == BlendMode::Overlay || mode == BlendMode::Average;
    EXPECT_EQ(*target.Pixel(1, 0), writesTransparent ? Numbered(1, 0) & 0x00FFFFFFu : 0x00123456u)
        << int(mode);
    EXPECT_EQ(*target.Pixel(2, 1), mode == BlendMode::Copy ? Numbered(2, 1) & 0x00FFFFFFu : kWhite)
        << int(mode);
  }
}

TEST(NDrawerToNBitmapStretch, TheDoubleRectangleRoundsHalvesToEven) {
  const NBitmap source = NumberedBitmap(4, 4);
  for (double left : {10.5, 11.5}) {
    NBitmap target(16, 1);
    NDrawerToNBitmap(&target).StretchBlt(NRectD{left, 0, 14, 0}, source, {0, 0, 3, 0}, 255,
                                   BlendMode::AlphaBlend);
    const int32_t first = left == 10.5 ? 10 : 12;
    EXPECT_EQ(*target.Pixel(first - 1, 0), kWhite) << left;
    EXPECT_EQ(*target.Pixel(first, 0), Numbered(0, 0)) << left;
  }
}

TEST(NDrawerToNBitmapStretchH, StepsOf4Over9MixNeighbouringColumns) {
  const NBitmap source = RampBitmap(8, 8);
  NBitmap target(10, 1);
  NDrawerToNBitmap(&target).StretchBltH({0, 0, 9, 0}, source, {0, 0, 4, 0}, 255, BlendMode::Copy);
  EXPECT_EQ(*target.Pixel(0, 0), Ramp(0));
  EXPECT_EQ(*target.Pixel(9, 0), Ramp(4));
  // The mixed alpha 254 under global alpha 255 stays 254.
  EXPECT_EQ(*target.Pixel(1, 0), Mixed(Ramp(0), Ramp(1), 113));
  EXPECT_EQ(*target.Pixel(3, 0), Mixed(Ramp(1), Ramp(2), 85));

  // From -1 at step 2/3: column 0 stays, then positions 0, 2/3 and 4/3.
  NBitmap shifted(4, 1);
  NDrawerToNBitmap(&shifted).StretchBltH({0, 0, 3, 0}, source, {-1, 0, 1, 0}, 255, BlendMode::Copy);
  EXPECT_EQ(*shifted.Pixel(0, 0), kWhite);
  EXPECT_EQ(*shifted.Pixel(1, 0), Ramp(0));
  EXPECT_EQ(*shifted.Pixel(2, 0), Mixed(Ramp(0), Ramp(1), 170));
  EXPECT_EQ(*shifted.Pixel(3, 0), Mixed(Ramp(1), Ramp(2), 85));
}

TEST(NDrawerToNBitmapStretchH, RowsRepeatFromTheUnclippedTop) {
  const NBitmap source = NumberedBitmap(10, 10), wide = NumberedBitmap(3, 1);
  struct Case {
    const char* what;
    const NBitmap& source;
    NRect destination, sourceRect, clip;
    // Destination (x, y) shows source (column, row).
    int32_t x, y, column, row;
  };
  const NRect all{0, 0, 39, 39};
  const Case cases[] = {
      {"band repeats", source, {0, 10, 0, 29}, {0, 0, 0, 7}, all, 0, 18, 0, 0},
      {"band's fourth row", source, {0, 10, 0, 29}, {0, 0, 0, 7}, all, 0, 29, 0, 3},
      {"clipped above", source, {0, 10, 0, 29}, {0, 0, 0, 7}, {0, 13, 39, 39}, 0, 13, 0, 3},
      {"band held to the source", source, {0, 0, 0, 9}, {0, 5, 0, 100}, all, 0, 7, 0, 7},
      {"band held, repeated", source, {0, 0, 0, 9}, {0, 5, 0, 100}, all, 0, 6, 0, 6},
      {"band wraps", source, {0, 0, 0, 9}, {0, 5, 0, 100}, all, 0, 5, 0, 5},
      {"band from row 0", source, {0, 0, 0, 9}, {0, -2, 0, 3}, all, 0, 0, 0, 0},
      {"band from row 0 wraps", source, {0, 0, 0, 9}, {0, -2, 0, 3}, all, 0, 4, 0, 0},
      {"source from -3", source, {0, 0, 9, 0}, {-3, 0, 6, 0}, all, 3, 0, 0, 0},
      {"nearest halves to even", wide, {0, 0, 4, 0}, {0, 0, 2, 0}, all, 1, 0, 0, 0},
      {"nearest 1.5", wide, {0, 0, 4, 0}, {0, 0, 2, 0}, all, 3, 0, 2, 0},
      {"nearest 1", wide, {0, 0, 4, 0}, {0, 0, 2, 0}, all, 2, 0, 1, 0},
  };
  for (const Case& c : cases) {
    NBitmap target(40, 40);
    NDrawerToNBitmap drawer(&target);
    drawer.SetClipRect(c.clip);
    drawer.StretchBltH(c.destination, c.source, c.sourceRect, 255, BlendMode::Copy);
    EXPECT_EQ(*target.Pixel(c.x, c.y), Numbered(c.column, c.row)) << c.what;
    // The same call with the axes exchanged shows the transposed pixel.
    NBitmap turned(40, 40);
    const NBitmap turnedSource = Transposed(c.source);
    NDrawerToNBitmap down(&turned);
    down.SetClipRect(Transposed(c.clip));
    down.StretchBltV(Transposed(c.destination), turnedSource, Transposed(c.sourceRect), 255,
                     BlendMode::Copy);
    EXPECT_EQ(*turned.Pixel(c.y, c.x), *turnedSource.Pixel(c.row, c.column)) << c.what;
  }
}

TEST(NDrawerToNBitmapStretchH, RunsAndBandsOutsideTheSourceDrawNothing) {
  const NBitmap source = NumberedBitmap(10, 10);
  NBitmap target(20, 20);
  NDrawerToNBitmap drawer(&target);
  // Past the last column at step 1: columns 10..19 stay; -3..6 leaves 0..2.
  drawer.StretchBltH({0, 0, 19, 0}, source, {0, 0, 19, 0}, 255, BlendMode::Copy);
  drawer.StretchBltH({0, 1, 9, 1}, source, {-3, 0, 6, 0}, 255, BlendMode::Copy);
  for (int32_t x = 10; x < 20; ++x)
    EXPECT_EQ(*target.Pixel(x, 0), kWhite) << x;
  EXPECT_EQ(*target.Pixel(9, 0), Numbered(9, 0));
  EXPECT_EQ(*target.Pixel(2, 1), kWhite);
  // Rows or columns wholly outside the source: an empty band.
  NBitmap untouched(20, 20);
  NDrawerToNBitmap(&untouched).StretchBltH({0, 0, 19, 19}, source, {0, 20, 9, 30}, 255, BlendMode::Copy);
  NDrawerToNBitmap(&untouched).StretchBltV({0, 0, 19, 19}, source, {-9, 0, -1, 9}, 255, BlendMode::Copy);
  NDrawerToNBitmap(&untouched).StretchBltH({0, 0, 19, 19}, source, {12, 0, 30, 9}, 255, BlendMode::Copy);
  EXPECT_EQ(Differing(untouched, NBitmap(20, 20)), 0);
}

TEST(NDrawerToNBitmapStretch, EveryEntryIgnoresBadModesEmptySourcesAndNoTarget) {
  const NBitmap source = NumberedBitmap(6, 6);
  NBitmap empty, flat(4, 0);
  const NRect all{0, 0, 7, 7}, whole{0, 0, 5, 5};
  auto drawAll = [&](NDrawer& drawer, const NBitmap& from, BlendMode mode) {
    drawer.StretchBlt(all, from, whole, 255, mode);
    drawer.StretchBlt(NRectD{0, 0, 7, 7}, from, whole, 255, mode);
    drawer.StretchBltH(all, from, whole, 255, mode);
    drawer.StretchBltV(all, from, whole, 255, mode);
    drawer.RotatedBlt(all, from, whole, 0.3f, 255, mode);
    drawer.StretchBltArc(all, from, whole, 0, 7, 255, mode);
  };
  NBitmap target(8, 8);
  NDrawerToNBitmap drawer(&target);
  for (int32_t mode : {0, 27, -1, INT_MIN})
    drawAll(drawer, source, BlendMode(mode));
  for (int32_t mode = 1; mode <= 26; ++mode) {
    drawAll(drawer, empty, BlendMode(mode));
    drawAll(drawer, flat, BlendMode(mode));
  }
  EXPECT_EQ(Differing(target, NBitmap(8, 8)), 0);
  NDrawerToNBitmap measuring(nullptr);
  drawAll(measuring, source, BlendMode::AlphaBlend);
}

} // namespace
