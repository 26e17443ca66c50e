/*
 * Checks line drawing on two levels. The walkers, WalkLine for whole points and WalkLineF for
 * fractional ones, run against a VisitRecorder, so the pixels and weights they produce can be
 * compared without a bitmap. The kernels then draw into an NBitmap, where the tests read back what
 * a blend mode made of those weights. Two random tests aim lines with extreme ends at a clipped
 * bitmap and look for damage to its border. Clip rectangles include their right and bottom edges.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <vector>

#include "ShapeVisits.h"
#include "drawer/software/NLineKernels.h"

namespace {

using Weights = std::map<std::pair<int32_t, int32_t>, std::vector<uint32_t>>;

// Groups the visits by pixel, so the order in which pixels were reached is lost, but a pixel
// visited twice shows up with two weights and fails a comparison with a single one.
Weights LineWeights(NPoint a, NPoint b, const NRect& clip = {0, 0, 99, 99}) {
  VisitRecorder visits;
  WalkLine(clip, a, b, visits);
  return visits.ByPixel();
}

struct LineCase {
  NPoint a, b;
  Weights weights;
};

// Between the ends the two weights of a step share 255 by distance. On (0, 0)-(3, 1) the line is
// at y = 1/3 in column 1, so row 0 gets 170 and row 1 gets 85. On (0, 0)-(4, 1) a quarter gives
// 191 and 64. Exact diagonals, single points and straight columns need no neighbour and stay at
// 255.
const LineCase kLines[] = {
    {{0, 0},
     {3, 1},
     {{{0, 0}, {255}},
      {{1, 0}, {170}},
      {{1, 1}, {85}},
      {{2, 1}, {170}},
      {{2, 0}, {85}},
      {{3, 1}, {255}}}},
    {{0, 0}, // y-major
     {1, 3},
     {{{0, 0}, {255}},
      {{0, 1}, {170}},
      {{1, 1}, {85}},
      {{1, 2}, {170}},
      {{0, 2}, {85}},
      {{1, 3}, {255}}}},
    {{0, 0}, // at the half-way column the walk is already on row 1
     {4, 1},
     {{{0, 0}, {255}},
      {{1, 0}, {191}},
      {{1, 1}, {64}},
      {{2, 1}, {127}},
      {{2, 0}, {128}},
      {{3, 1}, {191}},
      {{3, 0}, {64}},
      {{4, 1}, {255}}}},
    {{0, 0}, {2, 2}, {{{0, 0}, {255}}, {{1, 1}, {255}}, {{2, 2}, {255}}}},
    {{5, 2}, {5, 2}, {{{5, 2}, {255}}}},
    {{3, 7}, {3, 4}, {{{3, 4}, {255}}, {{3, 5}, {255}}, {{3, 6}, {255}}, {{3, 7}, {255}}}},
};

TEST(WalkLine, SmoothsAcrossTheMajorAxisAndWeighsBothWaysAlike) {
  for (const LineCase& line : kLines) {
    EXPECT_EQ(LineWeights(line.a, line.b), line.weights)
        << PixelText(line.a.X, line.a.Y) << "-" << PixelText(line.b.X, line.b.Y);
    // The same table serves the swapped ends, so rounding may not depend on direction, not even in
    // the 127 and 128 of the half-way column.
    EXPECT_EQ(LineWeights(line.b, line.a), line.weights)
        << PixelText(line.b.X, line.b.Y) << "-" << PixelText(line.a.X, line.a.Y);
  }
}

TEST(WalkLine, AClippedEndIsWalkedAsATrueEnd) {
  // (0, 0)-(6, 2) cut to columns 2 and on starts afresh at (2, 0), the
  // error term too: in the uncut line (2, 0) is the neighbour of (2, 1).
  const Weights cut = LineWeights({0, 0}, {6, 2}, {2, 0, 9, 9});
  EXPECT_EQ(cut, LineWeights({2, 0}, {6, 2}));
  EXPECT_EQ(cut.at({2, 0}), std::vector<uint32_t>{255});
  // Uncut, the line is at y = 2/3 in column 2, which leaves row 0 a third of 255, or 85, where the
  // cut line has a full 255.
  EXPECT_EQ(LineWeights({0, 0}, {6, 2}).at({2, 0}), std::vector<uint32_t>{85});
}

TEST(LineKernel, BlendsTheWeightsAndCopyStoresThemAsAlpha) {
  NBitmap target(6, 3);
  target.Fill(0xFF000000u);
  LineKernel<BlendMode::AlphaBlend>(target, {0, 0}, {3, 1}, 0xFFFFFFFFu);
  // White over black ends one below a partial weight, 170 giving 169 and 85 giving 84, while 255
  // is reached in full.
  const std::map<std::pair<int32_t, int32_t>, uint32_t> grey = {
      {{0, 0}, 255}, {{1, 0}, 169}, {{1, 1}, 84}, {{2, 1}, 169}, {{2, 0}, 84}, {{3, 1}, 255}};
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 6; ++x) {
      // Pixels missing from the table must still be black, so the loop also catches writes beside
      // the line.
      const auto it = grey.find({x, y});
      const uint32_t level = it == grey.end() ? 0 : it->second;
      EXPECT_EQ(*target.Pixel(x, y), 0xFF000000u | level * 0x010101u) << PixelText(x, y);
    }

  target.Fill(0xFF000000u);
  LineKernel<BlendMode::Copy>(target, {0, 0}, {3, 1}, 0xFFFFFFFFu);
  EXPECT_EQ(*target.Pixel(0, 0), 0xFFFFFFFFu);
  // Copy does not mix with the background: the weight 170 becomes alpha 0xAA and 85 becomes 0x55,
  // with the colour channels left whole.
  EXPECT_EQ(*target.Pixel(1, 0), 0xAAFFFFFFu);
  EXPECT_EQ(*target.Pixel(2, 0), 0x55FFFFFFu);
  EXPECT_EQ(*target.Pixel(4, 0), 0xFF000000u);
}

TEST(LineKernel, WritesNothingOutsideTheClip) {
  std::mt19937 random(7);
  // The index range of pick below must match the ten entries here; change both together, or the
  // lookup runs past the end or misses values.
  const int32_t far[] = {INT_MIN, INT_MIN + 1, -1000000, -3, 0, 5, 17, 31, 1000000, INT_MAX};
  std::uniform_int_distribution<int32_t> near(-8, 40), pick(0, 9);
  const auto coordinate = [&] { return random() % 3 == 0 ? far[pick(random)] : near(random); };
  for (int32_t i = 0; i < 3000; ++i) {
    // A fresh bitmap per round ties a failure to the line printed with it. The clip leaves a
    // margin on all sides: columns 0 to 2 and 29 to 31, rows 0 to 3 and 27 to 31.
    NBitmap target = BorderedBitmap(32, 32, {3, 4, 28, 26}, 0xFF000000u);
    const NPoint a{coordinate(), coordinate()}, b{coordinate(), coordinate()};
    LineKernel<BlendMode::Add>(target, a, b, 0xFFFFFFFFu);
    ASSERT_EQ(BrokenBorder(target), "") << PixelText(a.X, a.Y) << "-" << PixelText(b.X, b.Y);
  }
}

// Unlike LineWeights this keeps the order of the visits, so tests built on it compare the sequence
// as well as the weights.
std::vector<Visit> LineFVisits(NPointD a, NPointD b, const NRect& clip = {0, 0, 99, 99}) {
  VisitRecorder visits;
  WalkLineF(clip, a, b, visits);
  return visits.Visits;
}

TEST(WalkLineF, WholePointsTouchSinglePixelsBothEndsIncluded) {
  struct Case {
    NPointD a, b;
    std::vector<Visit> visits;
  };
  const Case cases[] = {
      {{2, 5}, {6, 5}, {{2, 5, 255}, {3, 5, 255}, {4, 5, 255}, {5, 5, 255}, {6, 5, 255}}},
      {{3, 7},
       {3, 2},
       {{3, 2, 255}, {3, 3, 255}, {3, 4, 255}, {3, 5, 255}, {3, 6, 255}, {3, 7, 255}}},
      {{4, 4}, {4, 4}, {{4, 4, 255}}}, // a splat, without a test for equal ends
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LineFVisits(c.a, c.b), c.visits);
    // Swapped ends must give the same sequence, not its reverse: the column from (3, 7) to (3, 2)
    // is listed from row 2 down to row 7 either way.
    EXPECT_EQ(LineFVisits(c.b, c.a), c.visits);
  }
}

TEST(LineFKernel, SpreadsFractionalPointsAndBlendsTheOverlaps) {
  NBitmap target(9, 9);
  target.Fill(0xFF000000u);
  LineFKernel<BlendMode::AlphaBlend>(target, {2.5, 5}, {5.5, 5}, 0xFFFFFFFFu);
  // The levels fit points at x = 2.5, 3.5, 4.5 and 5.5, each split between two columns. Columns 2
  // and 6 are hit once and end near half, columns 3 to 5 are hit twice and reach 0xBE. The outer
  // two differ by one because 255 has no equal halves.
  const uint32_t expected[] = {0, 0, 0x7F, 0xBE, 0xBE, 0xBE, 0x7E, 0, 0};
  for (int32_t x = 0; x < 9; ++x) {
    EXPECT_EQ(*target.Pixel(x, 5), 0xFF000000u | expected[x] * 0x010101u) << x;
    EXPECT_EQ(*target.Pixel(x, 4), 0xFF000000u);
    EXPECT_EQ(*target.Pixel(x, 6), 0xFF000000u);
  }
  // Copy of a transparent colour leaves it, alpha 0, wherever it touches.
  LineFKernel<BlendMode::Copy>(target, {1.25, 1.5}, {6.75, 2.5}, 0x00123456u);
  // The bitmap is not refilled, so row 5 still holds the first line. That does no harm, as the
  // loop asks of the other pixels only that their alpha is still 0xFF.
  int32_t touched = 0;
  for (int32_t y = 0; y < 9; ++y)
    for (int32_t x = 0; x < 9; ++x)
      if (*target.Pixel(x, y) == 0x00123456u)
        ++touched;
      else
        EXPECT_EQ(*target.Pixel(x, y) >> 24, 0xFFu) << PixelText(x, y);
  // Without a lower bound the loop above would also pass if nothing had been drawn.
  EXPECT_GT(touched, 10);
}

TEST(WalkLineF, PaintsTheSameWhicheverEndComesFirst) {
  std::mt19937 random(13);
  std::uniform_real_distribution<double> coordinate(-20, 60);
  for (int32_t i = 0; i < 500; ++i) {
    NPointD a{coordinate(random), coordinate(random)}, b{coordinate(random), coordinate(random)};
    // Every fourth line keeps only a ten-thousandth of its width, at most 0.008 of a pixel, which
    // tries slopes that random ends would hardly produce.
    if (i % 4 == 0) b.x = a.x + (b.x - a.x) * 1e-4; // near vertical
    const NRect clip{2, 3, 40, 37};
    ASSERT_EQ(LineFVisits(a, b, clip), LineFVisits(b, a, clip))
        << a.x << "," << a.y << " " << b.x << "," << b.y;
  }
}

TEST(WalkLineF, AClipOnePixelWideOrHighStillDraws) {
  const std::vector<Visit> column = {{3, 2, 255}, {3, 3, 255}, {3, 4, 255}};
  EXPECT_EQ(LineFVisits({3, 2}, {3, 4}, {3, 0, 3, 9}), column);
  const std::vector<Visit> row = {{1, 6, 255}, {2, 6, 255}};
  EXPECT_EQ(LineFVisits({1, 6}, {2, 6}, {0, 6, 9, 6}), row);
  // Right is one less than Left here, which makes the clip empty; equal edges, as above, still
  // hold one column or row.
  EXPECT_TRUE(LineFVisits({1, 1}, {2, 2}, {5, 5, 4, 9}).empty());
}

TEST(LineFKernel, WritesNothingOutsideTheClipWhateverTheEnds) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Besides values no 32-bit integer can hold, the list has some that sit close to the clip:
  // 2.9999999 is just short of its left column 3, and 28.5 is half a pixel past its right column
  // 28.
  const double far[] = {nan, inf, -inf, 1e300, -1e300, 3e9, -3e9, 2.9999999, 28.5, -0.5};
  std::mt19937 random(17);
  std::uniform_real_distribution<double> near(-8, 40);
  const auto value = [&] { return random() % 3 == 0 ? far[random() % 10] : near(random); };
  for (int32_t i = 0; i < 3000; ++i) {
    NBitmap target = BorderedBitmap(32, 32, {3, 4, 28, 26}, 0xFF000000u);
    const NPointD a{value(), value()}, b{value(), value()};
    LineFKernel<BlendMode::Add>(target, a, b, 0xFFFFFFFFu);
    ASSERT_EQ(BrokenBorder(target), "") << a.x << "," << a.y << " " << b.x << "," << b.y;
  }
  NBitmap target = BorderedBitmap(32, 32, {3, 4, 28, 26}, 0xFF000000u);
  // The other end is finite and inside the clip, so painting the ends independently would show at
  // (20, 5).
  LineFKernel<BlendMode::Add>(target, {nan, 5}, {20, 5}, 0xFFFFFFFFu);
  EXPECT_EQ(*target.Pixel(20, 5), 0xFF000000u) << "a point that is not a number draws nothing";
}

} // namespace
