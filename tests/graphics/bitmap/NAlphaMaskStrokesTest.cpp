// Lines and discs added into alpha masks: the samples' weights, saturation,
// intensity, and clipping to the clip rectangle and the mask's bounds.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "graphics/bitmap/NAlphaMask.h"

namespace {

using Pixels = std::vector<uint8_t>;

// Strokes add to what the mask holds, so a test needs known zeros to start from; one that wants a
// narrower clip sets it after this call.
void MakeEmpty(NAlphaMask& mask, int32_t width, int32_t height) {
  mask.Create(width, height);
  mask.Fill(0);
  mask.ClipToWhole();
}

// Copies the coverage as one run of rows without padding, the same layout that Expected builds, so
// the two compare directly.
Pixels PixelsOf(const NAlphaMask& mask) {
  return Pixels(mask.Coverage.Items(), mask.Coverage.Items() + mask.Area());
}

// A mask of width x height with the given pixels set and the others 0.
struct Set {
  int32_t x, y;
  uint8_t value;
};
// The pixel (2, 3) of a mask 10 wide lands at index 3 x 10 + 2 = 32. Positions are not checked, so
// they must lie within the given size.
Pixels Expected(int32_t width, int32_t height, std::initializer_list<Set> set) {
  Pixels pixels(static_cast<size_t>(width * height), 0);
  for (const Set& p : set)
    pixels[static_cast<size_t>(p.y * width + p.x)] = p.value;
  return pixels;
}

TEST(NAlphaMaskStrokesTest, LinesPutTheirSamplesOnePixelApart) {
  // Ordered comparisons with NaN are false, so a test for "outside" alone would not stop such a
  // line.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    NPointD first, second;
    uint8_t intensity;
    Pixels expected;
  };
  // The intensity factor is one more than the intensity: 255 gives (256 x 255) >> 8 = 255, so full
  // coverage stays full, and 0 gives (1 x 255) >> 8 = 0.
  const Case cases[] = {
      {"a horizontal line on pixel corners covers exactly its pixels",
       {2, 3},
       {6, 3},
       255,
       Expected(10, 8, {{2, 3, 255}, {3, 3, 255}, {4, 3, 255}, {5, 3, 255}, {6, 3, 255}})},
      {"drawn from the other end, the same",
       {6, 3},
       {2, 3},
       255,
       Expected(10, 8, {{2, 3, 255}, {3, 3, 255}, {4, 3, 255}, {5, 3, 255}, {6, 3, 255}})},
      {"an upright line is stepped along y either way",
       {4, 5},
       {4, 2},
       255,
       Expected(10, 8, {{4, 2, 255}, {4, 3, 255}, {4, 4, 255}, {4, 5, 255}})},
      // fy = 127: (256 x 128) >> 8 above, (256 x 127) >> 8 below.
      {"half a pixel down shares each sample between two rows",
       {2, 3.5},
       {4, 3.5},
       255,
       Expected(10, 8,
                {{2, 3, 128}, {3, 3, 128}, {4, 3, 128}, {2, 4, 127}, {3, 4, 127}, {4, 4, 127}})},
      // ((128 + 1) x 255) >> 8 = 128.
      {"the intensity scales the coverage",
       {2, 3},
       {3, 3},
       128,
       Expected(10, 8, {{2, 3, 128}, {3, 3, 128}})},
      {"intensity 0 adds nothing", {2, 3}, {6, 3}, 0, Expected(10, 8, {})},
      {"a point is one sample", {7, 1}, {7, 1}, 255, Expected(10, 8, {{7, 1, 255}})},
      {"a line outside the mask draws nothing", {-9, -2}, {-1, -2}, 255, Expected(10, 8, {})},
      {"a line with no number draws nothing", {nan, 1}, {5, 1}, 255, Expected(10, 8, {})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh mask for each case, since strokes left from the case before would add up.
    NAlphaMask mask;
    MakeEmpty(mask, 10, 8);
    mask.DrawLine(c.first, c.second, c.intensity);
    EXPECT_EQ(PixelsOf(mask), c.expected);
  }
}

TEST(NAlphaMaskStrokesTest, OverlappingStrokesSaturateInsteadOfWrapping) {
  NAlphaMask mask;
  MakeEmpty(mask, 12, 12);
  mask.DrawLine({2, 3}, {6, 3}, 200);
  EXPECT_EQ(mask.Row(3)[4], 200);
  // 200 + 200 = 400 must stop at 255; kept in one byte by wrapping it would be 144.
  mask.DrawLine({2, 3}, {6, 3}, 200);
  EXPECT_EQ(mask.Row(3)[4], 255);
  // The pixel (4, 1) lies 2 above the centre, exactly on the radius, so it has full coverage and
  // takes the whole intensity, (201 x 255) >> 8 = 200. The line in row 3 never touched it.
  mask.FillCircle({4, 3}, 2, 200);
  EXPECT_EQ(mask.Row(3)[4], 255);
  EXPECT_EQ(mask.Row(1)[4], 200) << "only the disc reaches there";
  mask.FillCircle({4, 3}, 2, 200);
  EXPECT_EQ(mask.Row(1)[4], 255);
  EXPECT_TRUE(mask.IsChanged());
}

TEST(NAlphaMaskStrokesTest, LinesAreCutToTheClipRectangle) {
  NAlphaMask mask;
  MakeEmpty(mask, 10, 10);
  // The clip's edges are inclusive: columns 2 to 6 and rows 3 to 7, five each way.
  mask.Clip = {2, 3, 6, 7};
  mask.DrawLine({-5, 3}, {15, 3}, 255);
  EXPECT_EQ(PixelsOf(mask),
            Expected(10, 10, {{2, 3, 255}, {3, 3, 255}, {4, 3, 255}, {5, 3, 255}, {6, 3, 255}}))
      << "cut at the clip's edges, the samples start on them";
  // A slanted line samples from where it enters; nothing lands outside.
  const NRect clips[] = {{2, 3, 6, 7}, {-20, -20, 40, 40}};
  // The second clip is larger than the mask, so there the mask's own bounds have to cut the line.
  for (const NRect& clip : clips) {
    mask.Fill(0);
    mask.Clip = clip;
    // This is the line y = x + 1. In the first clip it runs through the five pixels from (2, 3) to
    // (6, 7), which is why more than 4 must be covered.
    mask.DrawLine({-5, -4}, {15, 16}, 255);
    int32_t covered = 0;
    for (int32_t y = 0; y < 10; ++y)
      for (int32_t x = 0; x < 10; ++x) {
        const bool inside = x >= clip.Left && x <= clip.Right && y >= clip.Top && y <= clip.Bottom;
        if (!inside) {
          EXPECT_EQ(mask.Row(y)[x], 0) << x << "," << y;
        }
        covered += mask.Row(y)[x] != 0;
      }
    EXPECT_GT(covered, 4);
  }
}

// The disc of radius 3 around (5, 5) in an 11 x 11 mask, by the rim rule
// min(r - distance + 1, 1) x 255 at the ends of each row.
TEST(NAlphaMaskStrokesTest, ADiscIsFullInsideAndGradedAtItsRim) {
  NAlphaMask mask;
  MakeEmpty(mask, 11, 11);
  mask.FillCircle({5, 5}, 3, 255);
  EXPECT_EQ(mask.Row(5)[5], 255);
  EXPECT_EQ(mask.Row(2)[5], 255) << "the top row, on the radius";
  // The distance is 3.606, so the rim rule gives 0.394 x 255 = 100.6, rounded to 101; for the next
  // check 3.162 gives 0.838 x 255 = 213.6, rounded to 214.
  EXPECT_EQ(mask.Row(2)[7], 101) << "(2, -3): 1 - (sqrt 13 - 3)";
  EXPECT_EQ(mask.Row(4)[8], 214) << "(3, -1): 1 - (sqrt 10 - 3)";
  EXPECT_EQ(mask.Row(5)[8], 255);
  // At distance 4 the rule gives 3 - 4 + 1 = 0, so the disc ends one pixel past its radius.
  EXPECT_EQ(mask.Row(5)[9], 0) << "past the row's reach";
  EXPECT_EQ(mask.Row(1)[5], 0);
  // With the centre in the middle of the mask, each pixel must equal its mirror image in both
  // directions, which extends the few values checked above to the other quarters.
  for (int32_t y = 0; y < 11; ++y)
    for (int32_t x = 0; x < 11; ++x) {
      EXPECT_EQ(mask.Row(y)[x], mask.Row(10 - y)[x]) << x << "," << y;
      EXPECT_EQ(mask.Row(y)[x], mask.Row(y)[10 - x]) << x << "," << y;
    }
}

TEST(NAlphaMaskStrokesTest, AClippedDiscIsTheWholeDiscCutToTheClip) {
  NAlphaMask whole;
  MakeEmpty(whole, 11, 11);
  // The reference disc spans 1 to 9 both ways, so the mask's bounds take nothing from it and
  // differences can come only from the clip.
  whole.FillCircle({5, 5}, 4, 255);
  const NRect clips[] = {{0, 0, 4, 10},  {5, 0, 10, 10}, {0, 0, 10, 5},
                         {0, 6, 10, 10}, {3, 3, 6, 6},   {-20, -20, 30, 30}};
  // Four clips cut the disc at or next to its centre lines, one lies within it, and the last
  // reaches beyond the mask and must change nothing.
  for (const NRect& clip : clips) {
    SCOPED_TRACE(testing::Message()
                 << clip.Left << "," << clip.Top << "," << clip.Right << "," << clip.Bottom);
    NAlphaMask mask;
    MakeEmpty(mask, 11, 11);
    mask.Clip = clip;
    mask.FillCircle({5, 5}, 4, 255);
    for (int32_t y = 0; y < 11; ++y)
      for (int32_t x = 0; x < 11; ++x) {
        const bool inside = x >= clip.Left && x <= clip.Right && y >= clip.Top && y <= clip.Bottom;
        EXPECT_EQ(mask.Row(y)[x], inside ? whole.Row(y)[x] : 0) << x << "," << y;
      }
  }
}

TEST(NAlphaMaskStrokesTest, DiscsAtAndBeyondTheEdgesOfTheMask) {
  NAlphaMask mask;
  MakeEmpty(mask, 11, 11);
  // The square around this disc spans columns -7 to -1; one step to the right it ends at column 0.
  mask.FillCircle({-4, 5}, 3, 255);
  EXPECT_EQ(PixelsOf(mask), Expected(11, 11, {})) << "its square ends left of the clip";
  // Column 0 is now 3 from the centre, so the rows 5, 4 and 3 lie at distances 3, sqrt 10 and sqrt
  // 13 and get the rim values of the disc test above.
  mask.FillCircle({-3, 5}, 3, 255);
  EXPECT_EQ(PixelsOf(mask),
            Expected(11, 11, {{0, 3, 101}, {0, 4, 214}, {0, 5, 255}, {0, 6, 214}, {0, 7, 101}}))
      << "its square touches the clip: the column of the rows' ends";
  mask.Fill(0);
  mask.FillCircle({5, 5}, 3, 0);
  mask.FillCircle({5, 5}, -1, 255);
  EXPECT_EQ(PixelsOf(mask), Expected(11, 11, {})) << "intensity 0, negative radius";
  // The rows and columns are those of the mask, however large the radius.
  mask.FillCircle({5, 5}, std::numeric_limits<int32_t>::max(), 255);
  // The centre plus this radius does not fit in 32 bits, so a reach that wrapped would show here
  // as uncovered pixels.
  EXPECT_EQ(PixelsOf(mask), Pixels(121, 255));
}

} // namespace
