// The bitmap layouts, the nine-part border, the centred stretch and the
// width fit, watched as the blits they hand to a recording drawer.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/containers/NException.h"
#include "drawer/NDrawer.h"
#include "drawer/RecordingDrawer.h"
#include "graphics/bitmap/NBitmap.h"

namespace {

using Calls = std::vector<std::string>;

// The recorded calls with the bitmap's address replaced by "B".
Calls Named(const RecordingDrawer& drawer, const NBitmap& bitmap) {
  // The address is written through a stream so that it has the same text as in the recorded calls.
  // The replacement works on a copy, and a call without the address stays as it is.
  std::ostringstream address;
  address << &bitmap;
  Calls calls = drawer.calls;
  for (std::string& call : calls)
    if (const size_t at = call.find(address.str()); at != std::string::npos)
      call.replace(at, address.str().size(), "B");
  return calls;
}

// Only the size is set, no pixel is written: these tests look at the rectangles of the blits, not
// at what the bitmap holds.
NBitmap Sized(int32_t width, int32_t height) {
  NBitmap bitmap;
  bitmap.SetSize(width, height);
  return bitmap;
}

TEST(NDrawerBitmapLayoutsTest, EachLayoutDrawsWithItsBlitAndBitTwoDrawsNothing) {
  const NBitmap bitmap = Sized(10, 10);
  // The low two bits choose among the four blits. Bit two wins over the rest: 5 to 7 draw nothing
  // whatever their low bits say, and 0xfc draws nothing although it also has the higher bits that
  // otherwise make a layout invalid.
  const struct {
    uint8_t layout;
    Calls expected;
  } cases[] = {
      {0, {"StretchBlt (0,0,24,9) B (0,0,9,9) 200 m1"}},
      {1, {"StretchBltV (0,0,24,9) B (0,0,9,9) 200 m1"}},
      {2, {"StretchBltH (0,0,24,9) B (0,0,9,9) 200 m1"}},
      {3, {"PatBlt (0,0,24,9) B (0,0,9,9) 200 m1"}},
      {4, {}},
      {5, {}},
      {6, {}},
      {7, {}},
      {0xfc, {}},
  };
  for (const auto& c : cases) {
    RecordingDrawer drawer;
    drawer.PaintBitmap({0, 0, 24, 9}, bitmap, {0, 0, 9, 9}, BitmapLayout(c.layout), 200,
                       BlendMode::AlphaBlend);
    EXPECT_EQ(Named(drawer, bitmap), c.expected) << int{c.layout};
  }
}

TEST(NDrawerBitmapLayoutsTest, AnInvalidLayoutRaisesButAnEmptyBitmapDrawsNothingFirst) {
  RecordingDrawer drawer;
  const NBitmap bitmap = Sized(10, 10);
  // All three have bit two clear and a higher bit set: bit three in 8 and 9, bit four in 0x13. The
  // valid low bits of 9 and 0x13 do not save them.
  for (const uint8_t layout : {8, 9, 0x13}) {
    try {
      drawer.PaintBitmap({0, 0, 9, 9}, bitmap, {0, 0, 9, 9}, BitmapLayout(layout), 255,
                         BlendMode::AlphaBlend);
      // Without this line a layout that raised nothing would pass unnoticed. It records the
      // failure and lets the loop go on.
      ADD_FAILURE() << "layout " << int{layout} << " raised nothing";
    } catch (const NException& exception) {
      EXPECT_EQ(exception.GetMessage(),
                NString("Invalid bitmap layout flags specified for processing."));
      EXPECT_EQ(exception.GetCode(), 0);
    }
  }
  // Layout 8 raised just above, so the silence here shows that the bitmap's size is looked at
  // before the layout. One empty side is enough.
  for (const NBitmap& empty : {Sized(0, 10), Sized(10, 0)}) {
    drawer.PaintBitmap({0, 0, 9, 9}, empty, {0, 0, 9, 9}, BitmapLayout(8), 255,
                       BlendMode::AlphaBlend);
    EXPECT_EQ(drawer.PaintBitmapBorder({0, 0, 29, 29}, empty, {0, 0, 9, 9}, {4, 4}, BitmapLayout(8),
                                       BitmapLayout(8), BitmapLayout(8), 255, BlendMode::AlphaBlend,
                                       1.0),
              1.0);
  }
  // The same drawer served the raising calls, so this also shows that they drew nothing before
  // they raised.
  EXPECT_EQ(drawer.calls, Calls{});
}

TEST(NDrawerBitmapLayoutsTest, ABorderOfTheSourcesSizeIsOneBlitWhenItsCornersNeedNoScale) {
  const NBitmap bitmap = Sized(40, 40);
  // Source and destination are both 20 x 30. Corners of no size make the scale irrelevant, even
  // 2.5, and the result is still 1.0. With real corners the scale has to be 1, where a difference
  // of 1e-11 still counts as equal.
  const struct {
    NPoint corner;
    double scale;
  } cases[] = {{{0, 0}, 1.0}, {{0, 0}, 2.5}, {{6, 6}, 1.0}, {{6, 6}, 1.0 + 1e-11}};
  for (const auto& c : cases) {
    RecordingDrawer drawer;
    // The invalid layouts are a probe: drawing any edge or the centre would raise, so the single
    // blit must be chosen before the layouts are used.
    EXPECT_EQ(drawer.PaintBitmapBorder({5, 6, 24, 35}, bitmap, {10, 0, 29, 29}, c.corner,
                                       BitmapLayout(8), BitmapLayout(8), BitmapLayout(8), 90,
                                       BlendMode::Add, c.scale),
              1.0);
    EXPECT_EQ(Named(drawer, bitmap), Calls{"BitBlt (5,6,24,35) B (10,0) 90 m15"});
  }
}

TEST(NDrawerBitmapLayoutsTest, CornersTooWideForTheDestinationAreScaledAndTheScaleReturned) {
  // 10-pixel corners of a 40 x 40 bitmap into 15 x 100: 14 / 20 = 0.7, so
  // the corners become 7 x 7. The edges and the centre take their layouts.
  const NBitmap bitmap = Sized(40, 40);
  RecordingDrawer drawer;
  // The scale applies to both axes, so the corners become 7 rows high although 100 rows leave
  // plenty of room. The layouts are given for the centre, then the top and bottom edges, then the
  // sides; a VPattern edge is recorded as StretchBltH and an HPattern one as StretchBltV.
  EXPECT_DOUBLE_EQ(drawer.PaintBitmapBorder({0, 0, 14, 99}, bitmap, {0, 0, 39, 39}, {10, 10},
                                            BitmapLayout::Stretch, BitmapLayout::VPattern,
                                            BitmapLayout::HPattern, 255, BlendMode::AlphaBlend,
                                            1.0),
                   0.7);
  // Corners at columns 0..6 and 8..14 leave only column 7 for the top and bottom edges and the
  // centre. The order is fixed as well: top and bottom, four corners, two sides, centre.
  EXPECT_EQ(Named(drawer, bitmap), (Calls{
                                       "StretchBltH (7,0,7,6) B (10,0,29,9) 255 m1",
                                       "StretchBltH (7,93,7,99) B (10,30,29,39) 255 m1",
                                       "StretchBlt (0,0,6,6) B (0,0,9,9) 255 m1",
                                       "StretchBlt (0,93,6,99) B (0,30,9,39) 255 m1",
                                       "StretchBlt (8,0,14,6) B (30,0,39,9) 255 m1",
                                       "StretchBlt (8,93,14,99) B (30,30,39,39) 255 m1",
                                       "StretchBltV (0,7,6,92) B (0,10,9,29) 255 m1",
                                       "StretchBltV (8,7,14,92) B (30,10,39,29) 255 m1",
                                       "StretchBlt (7,7,7,92) B (10,10,29,29) 255 m1",
                                   }));
}

TEST(NDrawerBitmapLayoutsTest, CornersAreClampedToTheBitmapAndDrawnUnscaled) {
  // (8, 8) on a 10 x 10 bitmap leaves (4, 4): the middle pixels are the edges'.
  const NBitmap bitmap = Sized(10, 10);
  RecordingDrawer drawer;
  EXPECT_EQ(drawer.PaintBitmapBorder({0, 0, 29, 19}, bitmap, {0, 0, 9, 9}, {8, 8},
                                     BitmapLayout::Pattern, BitmapLayout::Pattern,
                                     BitmapLayout::Pattern, 255, BlendMode::Copy, 1.0),
            1.0);
  // The source splits into 4 + 2 + 4 pixels each way, so its edges and centre come from pixels
  // 4..5. The corners are 4 x 4 on both sides and go through BitBlt, where a scaled corner uses
  // StretchBlt.
  EXPECT_EQ(Named(drawer, bitmap), (Calls{
                                       "PatBlt (4,0,25,3) B (4,0,5,3) 255 m12",
                                       "PatBlt (4,16,25,19) B (4,6,5,9) 255 m12",
                                       "BitBlt (0,0,3,3) B (0,0) 255 m12",
                                       "BitBlt (0,16,3,19) B (0,6) 255 m12",
                                       "BitBlt (26,0,29,3) B (6,0) 255 m12",
                                       "BitBlt (26,16,29,19) B (6,6) 255 m12",
                                       "PatBlt (0,4,3,15) B (0,4,3,5) 255 m12",
                                       "PatBlt (26,4,29,15) B (6,4,9,5) 255 m12",
                                       "PatBlt (4,4,25,15) B (4,4,5,5) 255 m12",
                                   }));
}

TEST(NDrawerBitmapLayoutsTest, CornersOfNoHeightLeaveTheSideEdgesTheFullHeight) {
  const NBitmap bitmap = Sized(10, 10);
  RecordingDrawer drawer;
  // Corners without height have no rows to draw, and neither do the top and bottom edges. Six of
  // the nine parts drop out, and the sides and the centre run over all 20 rows.
  drawer.PaintBitmapBorder({0, 0, 29, 19}, bitmap, {0, 0, 9, 9}, {4, 0}, BitmapLayout::Stretch,
                           BitmapLayout::Stretch, BitmapLayout::Stretch, 255, BlendMode::AlphaBlend,
                           1.0);
  EXPECT_EQ(Named(drawer, bitmap), (Calls{
                                       "StretchBlt (0,0,3,19) B (0,0,3,9) 255 m1",
                                       "StretchBlt (26,0,29,19) B (6,0,9,9) 255 m1",
                                       "StretchBlt (4,0,25,19) B (4,0,5,9) 255 m1",
                                   }));
}

TEST(NDrawerBitmapLayoutsTest, ABorderStopsAtAnInvalidLayoutAfterWhatItDrew) {
  const NBitmap bitmap = Sized(10, 10);
  RecordingDrawer drawer;
  // Only the sides' layout is invalid. It is met when the first side is to be drawn, and the parts
  // drawn before that stay drawn.
  EXPECT_THROW(drawer.PaintBitmapBorder({0, 0, 29, 29}, bitmap, {0, 0, 9, 9}, {4, 4},
                                        BitmapLayout::Stretch, BitmapLayout::Stretch,
                                        BitmapLayout(8), 255, BlendMode::AlphaBlend, 1.0),
               NException);
  // The top and bottom edges and the four corners.
  EXPECT_EQ(drawer.calls.size(), 6u);
}

TEST(NDrawerBitmapLayoutsTest, AScaleThatIsNotANumberDrawsNoCorners) {
  const NBitmap bitmap = Sized(10, 10);
  RecordingDrawer drawer;
  drawer.PaintBitmapBorder({0, 0, 29, 29}, bitmap, {0, 0, 9, 9}, {4, 4}, BitmapLayout::Stretch,
                           BitmapLayout::Stretch, BitmapLayout::Stretch, 255, BlendMode::AlphaBlend,
                           std::numeric_limits<double>::quiet_NaN());
  // The corners shrink to nothing in the destination, so the centre covers all of it. The source
  // is still cut by the unscaled corners, which leaves its pixels 4..5.
  EXPECT_EQ(Named(drawer, bitmap), Calls{"StretchBlt (0,0,29,29) B (4,4,5,5) 255 m1"});
}

TEST(NDrawerBitmapLayoutsTest, ACentredStretchTakesTheWholeBitmap) {
  const NBitmap bitmap = Sized(7, 3);
  RecordingDrawer drawer;
  // The top left is the centre minus half the size, halves rounded down: 10 - 5 / 2 = 8 across and
  // 10 - 4 / 2 = 8 down. Five columns then end at 12 and four rows at 11. The second call does the
  // same on the negative side, from -12 to -8.
  drawer.StretchBltCentred({10, 10}, bitmap, {5, 4}, 77, BlendMode::Screen);
  drawer.StretchBltCentred({-10, -10}, bitmap, {5, 5}, 77, BlendMode::Screen);
  EXPECT_EQ(Named(drawer, bitmap), (Calls{"StretchBlt (8,8,12,11) B (0,0,6,2) 77 m4",
                                          "StretchBlt (-12,-12,-8,-8) B (0,0,6,2) 77 m4"}));
}

TEST(NDrawerBitmapLayoutsTest, AWidthFitFillsOrStretchesTheBottomRowsBelowTheBitmap) {
  const NBitmap bitmap = Sized(100, 50);
  const NColor fill(0xc8102030u);
  const struct {
    // A fill without alpha is not asked for. With 10 bottom rows the other 40 source rows become
    // 80, and the rest stretches from row 80 to the end in place of the fill. A destination
    // shorter than the fitted 100 rows does not cut the blit. One without width, 10..9, gives a
    // fitted height of zero and so a bottom of -1.
    NRect destination;
    int32_t bottomRows;
    NColor fill;
    Calls expected;
  } cases[] = {
      // 50 rows at twice the width are 100; the fill's alpha 200 at 128 is 100.
      {{0, 0, 199, 299},
       0,
       fill,
       {"StretchBlt (0,0,199,99) B (0,0,99,49) 128 m3",
        "FillRectangle (0,100,199,299) 64102030 m3"}},
      {{0, 0, 199, 299}, 0, NColor(0x00102030u), {"StretchBlt (0,0,199,99) B (0,0,99,49) 128 m3"}},
      // The last 10 source rows are 20 fitted rows, stretched to the bottom.
      {{0, 0, 199, 299},
       10,
       fill,
       {"StretchBlt (0,0,199,79) B (0,0,99,39) 128 m3",
        "StretchBlt (0,80,199,299) B (0,40,99,49) 128 m3"}},
      {{0, 0, 199, 60}, 0, fill, {"StretchBlt (0,0,199,99) B (0,0,99,49) 128 m3"}},
      {{10, 0, 9, 60}, 0, fill, {"StretchBlt (10,0,9,-1) B (0,0,99,49) 128 m3"}},
  };
  for (const auto& c : cases) {
    RecordingDrawer drawer;
    drawer.PaintBitmapFitWidth(c.destination, bitmap, c.bottomRows, c.fill, 128,
                               BlendMode::Modulate);
    EXPECT_EQ(Named(drawer, bitmap), c.expected) << c.destination;
  }
}

TEST(NDrawerBitmapLayoutsTest, AWidthFitOfABitmapWithoutPixelsDrawsNothing) {
  RecordingDrawer drawer;
  // A bitmap without width gives no ratio to fit by. The opaque fill is left out too, so nothing
  // at all is painted in place of the missing bitmap.
  for (const NBitmap& empty : {Sized(0, 50), Sized(100, 0), NBitmap()})
    drawer.PaintBitmapFitWidth({0, 0, 199, 299}, empty, 0, NColor(0xff000000u), 255,
                               BlendMode::AlphaBlend);
  EXPECT_EQ(drawer.calls, Calls{});
}

TEST(NDrawerBitmapLayoutsTest, HostileNumbersWrapInsteadOfOverflowing) {
  const NBitmap bitmap = Sized(100, 50);
  RecordingDrawer drawer;
  // The span from INT32_MIN to INT32_MAX is 2^32 pixels, which wraps to 0 in 32 bits. Signed
  // overflow is undefined in C++, so such sums must not be done in plain int32_t arithmetic.
  drawer.PaintBitmapFitWidth({INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, bitmap, INT32_MAX,
                             NColor(0xff000000u), 255, BlendMode::AlphaBlend);
  drawer.StretchBltCentred({INT32_MAX, INT32_MIN}, bitmap, {INT32_MIN, INT32_MAX}, 255,
                           BlendMode::AlphaBlend);
  drawer.PaintBitmapBorder({INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, bitmap,
                           {INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX}, {INT32_MAX, INT32_MAX},
                           BitmapLayout::Stretch, BitmapLayout::Stretch, BitmapLayout::Stretch, 255,
                           BlendMode::AlphaBlend, 1e300);
  // Which rectangles come out is not fixed here; the calls have to return and something has to be
  // recorded.
  EXPECT_FALSE(drawer.calls.empty());
}

} // namespace
