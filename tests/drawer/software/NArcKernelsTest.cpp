/*
 * Checks the walks along circles and rounded rectangles, and the kernels that draw such outlines.
 * A walk hands each outline pixel inside the clip to a visitor together with its coverage; here a
 * VisitRecorder lists these visits, which are compared with worked tables, with their own mirror
 * images and with an unclipped walk filtered by Inside. The kernels run on real bitmaps, where a
 * pixel visited twice is also blended twice. Random inputs come from fixed seeds, so a failure
 * repeats on the next run.
 */
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

#include "ShapeVisits.h"
#include "drawer/software/NArcKernels.h"
#include "drawer/software/NBlendDispatch.h"

namespace arckernelstest {

// Has to hold every outline that is walked without a clip of its own. The largest here has radius
// 500 and a centre at most 100 from the origin, so it reaches 600.
const NRect kWide = {-1000, -1000, 1000, 1000};

VisitRecorder CircleVisits(NPoint centre, int64_t radius, const NRect& clip = kWide) {
  VisitRecorder visits;
  WalkCircle(clip, centre, radius, visits);
  return visits;
}

VisitRecorder RoundRectangleVisits(const NRect& rect, int64_t radius, const NRect& clip = kWide) {
  VisitRecorder visits;
  WalkRoundRectangle(clip, rect, radius, visits);
  return visits;
}

// The visits that lie inside clip, in their order.
std::vector<Visit> Inside(const std::vector<Visit>& visits, const NRect& clip) {
  std::vector<Visit> kept;
  for (const Visit& v : visits)
    if (Contains(clip, v.X, v.Y)) kept.push_back(v);
  return kept;
}

// A pixel relative to the centre. A coverage of 0 is still a visit and has to be listed.
struct Offset {
  int32_t Dx, Dy;
  uint32_t Coverage;
};

struct CircleCase {
  int32_t Radius;
  std::vector<Offset> Quarter; // dx, dy >= 0; the other quarters mirror it
};

// At step dx the curve lies at s = sqrt(r * r - dx * dx), and two pixels share 255 by its
// fraction. Radius 2, dx = 1: s = 1.732, so the outer pixel (1, 2) gets 186 and the inner (1, 1)
// gets 69. Radius 4, dx = 3: s = 2.646 gives the diagonal pixel (3, 3) 164, while (3, 2) keeps the
// 137 it has from the mirrored step 2.
const CircleCase kCircles[] = {
    {1, {{1, 0, 255}, {0, 1, 255}, {1, 1, 0}}},
    {2, {{2, 0, 255}, {0, 2, 255}, {1, 2, 186}, {2, 1, 186}, {1, 1, 69}}},
    {3,
     {{3, 0, 255},
      {0, 3, 255},
      {1, 3, 211},
      {3, 1, 211},
      {1, 2, 44},
      {2, 1, 44},
      {2, 3, 60},
      {3, 2, 60},
      {2, 2, 195}}},
    {4,
     {{4, 0, 255},
      {0, 4, 255},
      {1, 4, 222},
      {4, 1, 222},
      {1, 3, 33},
      {3, 1, 33},
      {2, 4, 118},
      {4, 2, 118},
      {2, 3, 137},
      {3, 2, 137},
      {3, 3, 164}}},
    {5,
     {{5, 0, 255},
      {0, 5, 255},
      {1, 5, 229},
      {5, 1, 229},
      {1, 4, 26},
      {4, 1, 26},
      {2, 5, 148},
      {5, 2, 148},
      {2, 4, 107},
      {4, 2, 107},
      {3, 5, 0}, // the curve runs through (3, 4) and (4, 3)
      {5, 3, 0},
      {3, 4, 255},
      {4, 3, 255},
      {4, 4, 0}}},
};

TEST(WalkCircle, CoversEachOutlinePixelOnceByItsDistanceToTheCurve) {
  const NPoint c{50, 40};
  for (const CircleCase& circle : kCircles) {
    const VisitRecorder visits = CircleVisits(c, circle.Radius);
    // Maps a pixel to the coverages it received, so a list of one also demands a single visit, and
    // comparing whole maps rejects surplus pixels. An offset of 0 mirrors onto itself, and the
    // equal keys fall together.
    std::map<std::pair<int32_t, int32_t>, std::vector<uint32_t>> expected;
    for (const Offset& o : circle.Quarter)
      for (const int32_t sx : {-1, 1})
        for (const int32_t sy : {-1, 1})
          expected[{c.X + sx * o.Dx, c.Y + sy * o.Dy}] = {o.Coverage};
    EXPECT_EQ(visits.ByPixel(), expected) << "radius " << circle.Radius;
  }
}

TEST(WalkCircle, VisitsNoPixelTwiceAndIsSymmetricAtEveryRadius) {
  for (int32_t radius = 1; radius <= 200; ++radius) {
    const VisitRecorder visits = CircleVisits({0, 0}, radius);
    const auto pixels = visits.ByPixel();
    // As many different pixels as visits means that none came twice.
    ASSERT_EQ(pixels.size(), visits.Visits.size()) << "radius " << radius;
    for (const auto& [p, coverage] : pixels) {
      const auto [x, y] = p;
      // Mirrors at both axes and both diagonals. A missing mirror pixel makes at() throw, which
      // fails the test too.
      for (const std::pair<int32_t, int32_t>& mirror :
           {std::pair{-x, y}, std::pair{x, -y}, std::pair{y, x}, std::pair{-y, -x}})
        ASSERT_EQ(pixels.at(mirror), coverage)
            << "radius " << radius << " at " << PixelText(x, y) << " and its mirror";
    }
  }
}

TEST(ArcClosingOffset, IsTheFirstStepThatReachesTheDiagonal) {
  for (int64_t radius = 1; radius <= 3000; ++radius) {
    // Finds the step by plain search. For radius 4 the outer pixel of step 2 lies at 4, and 3 < 4
    // goes on; that of step 3 lies at 3, on the diagonal, and the search ends.
    int64_t v = 1;
    while (v + 1 < ArcStepAt(radius, v).Outer)
      ++v;
    ASSERT_EQ(ArcClosingOffset(radius), v) << "radius " << radius;
  }
}

TEST(WalkCircle, SkipsOnlyTheStepsThatCannotMeetTheClip) {
  std::mt19937 random(3);
  std::uniform_int_distribution<int32_t> corner(-400, 400), size(0, 60);
  for (int32_t i = 0; i < 300; ++i) {
    const int64_t radius = 1 + random() % 500;
    const int32_t left = corner(random), top = corner(random);
    // Both ends belong to the clip, so a size of 0 still leaves one row or column. Many of these
    // clips miss the circle altogether.
    const NRect clip{left, top, left + size(random), top + size(random)};
    // Dividing by 4 keeps the centre within 100 of the origin, so the unclipped walk fits into
    // kWide.
    const NPoint c{corner(random) / 4, corner(random) / 4};
    // The lists are compared in order: clipping may leave visits out but not rearrange them.
    EXPECT_EQ(CircleVisits(c, radius, clip).Visits, Inside(CircleVisits(c, radius).Visits, clip))
        << "radius " << radius;
  }
}

TEST(WalkCircle, AHugeRadiusCostsTheClipNotTheRadius) {
  // Around a small clip, and through it: neither walks a billion steps.
  const NRect clip{0, 0, 99, 99};
  EXPECT_TRUE(CircleVisits({50, 50}, 1000000000, clip).Visits.empty());
  // The centre lies a radius above row 50, so the circle's lowest point is (50, 50), and the curve
  // is almost flat across the clip.
  const VisitRecorder through = CircleVisits({50, 50 - 1000000000}, 1000000000, clip);
  EXPECT_EQ(through.CoverageAt(50, 50), 255); // the lowest axis pixel
  for (const Visit& v : through.Visits)
    ASSERT_TRUE(Contains(clip, v.X, v.Y)) << PixelText(v.X, v.Y);
}

TEST(WalkCircle, TheBoundingSquareIsInclusive) {
  // The circle's rightmost pixel is at -3 + 3 = 0, the clip's first column. One further left, it
  // ends at -1 and nothing is visited.
  EXPECT_EQ(CircleVisits({-3, 5}, 3, {0, 0, 9, 9}).CoverageAt(0, 5), 255);
  EXPECT_TRUE(CircleVisits({-4, 5}, 3, {0, 0, 9, 9}).Visits.empty());
}

// Unlike Offset, this holds a pixel's absolute place in the bitmap.
struct Corner {
  int32_t X, Y;
  uint32_t Coverage;
};

// The top-left corner; the others mirror it.
struct RoundCase {
  NRect Rect;
  int32_t Radius;
  std::vector<Corner> TopLeft;
};

// The corner is a quarter of the circle with the same radius. With left and top 2 and radius 3,
// its centre is (5, 5), so the circle's offset (1, 3) with 211 becomes pixel (4, 2).
const RoundCase kRounds[] = {
    {{2, 2, 14, 10},
     3,
     {{5, 2, 255},
      {2, 5, 255},
      {4, 2, 211},
      {2, 4, 211},
      {4, 3, 44},
      {3, 4, 44},
      {3, 2, 60},
      {2, 3, 60},
      {3, 3, 195}}},
    {{2, 2, 14, 10}, 2, {{3, 2, 186}, {2, 3, 186}, {3, 3, 69}, {4, 2, 255}, {2, 4, 255}}},
    {{0, 0, 30, 30},
     5,
     {{4, 0, 229},
      {4, 1, 26},
      {3, 0, 148},
      {3, 1, 107},
      {2, 0, 0},
      {2, 1, 255},
      {1, 1, 0},
      {0, 4, 229},
      {1, 4, 26},
      {0, 3, 148},
      {1, 3, 107},
      {0, 2, 0},
      {1, 2, 255}}},
    {{2, 2, 14, 10}, 1, {{2, 2, 0}, {3, 2, 255}, {2, 3, 255}}}, // cut corners
};

TEST(WalkRoundRectangle, GradesTheCornersAndMirrorsThem) {
  for (const RoundCase& round : kRounds) {
    const VisitRecorder visits = RoundRectangleVisits(round.Rect, round.Radius);
    // Both edges belong to the rectangle, so x mirrors to Left + Right - x: 5 becomes 2 + 14 - 5 =
    // 11.
    const NRect& r = round.Rect;
    for (const Corner& c : round.TopLeft)
      for (const auto& [x, y] : {std::pair{c.X, c.Y}, std::pair{r.Left + r.Right - c.X, c.Y},
                                 std::pair{c.X, r.Top + r.Bottom - c.Y},
                                 std::pair{r.Left + r.Right - c.X, r.Top + r.Bottom - c.Y}})
        EXPECT_EQ(visits.CoverageAt(x, y), int32_t(c.Coverage))
            << "radius " << round.Radius << " at " << PixelText(x, y);
  }
}

TEST(WalkRoundRectangle, TheRadiusIsLimitedToHalfTheSides) {
  // The sides span 14 - 2 = 12 and 10 - 2 = 8, and half the shorter one is 4.
  const auto four = RoundRectangleVisits({2, 2, 14, 10}, 4).Visits;
  EXPECT_EQ(RoundRectangleVisits({2, 2, 14, 10}, 5).Visits, four);
  EXPECT_EQ(RoundRectangleVisits({2, 2, 14, 10}, 100).Visits, four);
}

TEST(WalkRoundRectangle, CountsVisitsWhereTheOutlineMeetsItself) {
  struct Count {
    NRect Rect;
    int32_t Radius;
    std::vector<std::pair<NPoint, size_t>> Visits;
  };
  // With the radius limited to 0, a pixel is visited once for each edge it lies on. In a single
  // column an end lies on the left, the right and one horizontal edge, which makes three; a single
  // pixel lies on all four.
  const Count counts[] = {
      // Radius 0: the corners twice, by the two edges that meet there.
      {{0, 0, 4, 3},
       0,
       {{{0, 0}, 2}, {{4, 0}, 2}, {{0, 3}, 2}, {{4, 3}, 2}, {{2, 0}, 1}, {{0, 1}, 1}}},
      {{0, 0, 4, 3}, -7, {{{0, 0}, 2}, {{4, 3}, 2}, {{2, 3}, 1}}}, // a negative radius is 0
      // One pixel wide: the column twice, its ends three times.
      {{3, 1, 3, 5}, 6, {{{3, 1}, 3}, {{3, 3}, 2}, {{3, 5}, 3}}},
      {{3, 1, 3, 1}, 2, {{{3, 1}, 4}}},
  };
  for (const Count& count : counts) {
    const auto pixels = RoundRectangleVisits(count.Rect, count.Radius).ByPixel();
    for (const auto& [p, n] : count.Visits)
      EXPECT_EQ(pixels.at({p.X, p.Y}).size(), n)
          << "radius " << count.Radius << " at " << PixelText(p.X, p.Y);
  }
}

TEST(WalkRoundRectangle, OverSizesAndRadiiVisitsOnceMirrorsAndClipsWithoutChange) {
  std::mt19937 random(11);
  for (int32_t width = 1; width <= 24; ++width)
    for (int32_t height = 1; height <= 24; height += 3)
      for (int32_t radius = 0; radius <= 13; ++radius) {
        const NRect rect{10, 20, 10 + width - 1, 20 + height - 1};
        const VisitRecorder visits = RoundRectangleVisits(rect, radius);
        const auto pixels = visits.ByPixel();
        // The limit worked out independently of the walk: a width of 24 allows 23 / 2 = 11, so
        // radii 12 and 13 are cut.
        const int32_t limited = std::min({radius, (width - 1) / 2, (height - 1) / 2});
        const std::string what = std::to_string(width) + " x " + std::to_string(height) +
                                 ", radius " + std::to_string(radius);
        // Radius 0 visits the corners twice, as counted above, so single visits are asked for from
        // 2 on.
        if (limited >= 2) {
          ASSERT_EQ(pixels.size(), visits.Visits.size()) << what;
        }
        for (const auto& [p, coverage] : pixels) {
          ASSERT_TRUE(Contains(rect, p.first, p.second)) << what;
          // The mirror through the middle and the one from left to right together imply the one
          // from top to bottom.
          const std::pair mirror{rect.Left + rect.Right - p.first,
                                 rect.Top + rect.Bottom - p.second};
          ASSERT_EQ(pixels.at(mirror), coverage) << what << " at " << PixelText(p.first, p.second);
          ASSERT_EQ(pixels.at({mirror.first, p.second}), coverage) << what;
        }
        // Starts the clip up to 2 before the rectangle's corner or well past it, so that it cuts
        // the outline in varying places or misses it.
        const int32_t left = 8 + int32_t(random() % 12), top = 18 + int32_t(random() % 20);
        const NRect clip{left, top, left + int32_t(random() % 14), top + int32_t(random() % 14)};
        ASSERT_EQ(RoundRectangleVisits(rect, radius, clip).Visits, Inside(visits.Visits, clip))
            << what;
      }
}

TEST(RoundRectangleKernel, CopyStoresTheColourWithTheCoverageAsAlpha) {
  NBitmap target(24, 24);
  // Opaque white marks untouched pixels: the drawn colour differs from it whatever its alpha.
  target.Fill(0xFFFFFFFFu);
  RoundRectangleKernel<BlendMode::Copy>(target, {2, 2, 20, 20}, 5, 0xFFC86432u);
  // Alpha 0 where s is whole at v = 3 (outer pixels) and at the closing step.
  const std::vector<std::pair<int32_t, int32_t>> clear = {{4, 2},  {18, 2},  {2, 4},  {20, 4},
                                                          {2, 18}, {20, 18}, {4, 20}, {18, 20},
                                                          {3, 3},  {19, 3},  {3, 19}, {19, 19}};
  for (int32_t y = 0; y < 24; ++y)
    for (int32_t x = 0; x < 24; ++x) {
      const uint32_t pixel = *target.Pixel(x, y);
      if (pixel == 0xFFFFFFFFu) continue; // not on the outline
      EXPECT_EQ(pixel & 0x00FFFFFFu, 0xC86432u) << PixelText(x, y);
      const bool isClear = std::find(clear.begin(), clear.end(), std::pair{x, y}) != clear.end();
      // A coverage of 0 still writes the colour, with alpha 0. Such a pixel differs from an
      // untouched one and must appear in the list.
      EXPECT_EQ(pixel >> 24 == 0, isClear) << PixelText(x, y);
    }
}

// Packs the channels with alpha in the highest byte and blue in the lowest.
uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 255) {
  return a << 24 | r << 16 | g << 8 | b;
}

// Twice is the rule applied to the result of Once. Add with 8 takes 16 to 24 and then 32; Invert
// takes 16 to 239 and back to 16.
struct TwiceCase {
  BlendMode Mode;
  uint32_t Colour, Pixel, Once, Twice;
};

// With radius 0 the edges are visited once and the corners twice, so the
// rules show where applying them twice differs.
const TwiceCase kTwice[] = {
    {BlendMode::AlphaBlend, 0x80FFFFFFu, 0xFF000000u, 0xFF7F7F7Fu, 0xFFBEBEBEu},
    {BlendMode::Invert, 0xFF000000u, Rgb(16, 32, 48), Rgb(239, 223, 207), Rgb(16, 32, 48)},
    {BlendMode::Screen, Rgb(128, 128, 128), Rgb(64, 64, 64), Rgb(160, 160, 160),
     Rgb(208, 208, 208)},
    {BlendMode::Add, Rgb(8, 8, 8), Rgb(16, 32, 48), Rgb(24, 40, 56), Rgb(32, 48, 64)},
    {BlendMode::Subtract, Rgb(8, 8, 8), Rgb(16, 32, 48), Rgb(8, 24, 40), Rgb(0, 16, 32)},
    {BlendMode::Overlay, Rgb(200, 100, 50, 128), 0u, Rgb(200, 100, 50, 128), Rgb(199, 99, 49)},
    {BlendMode::IncContrast, 0xFF000000u, Rgb(130, 130, 130), Rgb(178, 178, 178),
     Rgb(255, 255, 255)},
    {BlendMode::LightenByContrast, Rgb(127, 127, 127), Rgb(64, 64, 64), Rgb(127, 127, 127),
     Rgb(253, 253, 253)},
    {BlendMode::Lighten, Rgb(32, 32, 32), Rgb(64, 32, 16), Rgb(96, 48, 24), Rgb(128, 64, 32)},
    {BlendMode::Darken, Rgb(223, 223, 223), Rgb(64, 32, 16), Rgb(32, 16, 8), Rgb(0, 0, 0)},
    {BlendMode::Difference, Rgb(100, 100, 100), Rgb(16, 200, 48), Rgb(84, 0, 52), Rgb(16, 100, 48)},
    {BlendMode::Max, Rgb(100, 100, 100, 128), Rgb(16, 200, 48), Rgb(57, 199, 73), Rgb(78, 198, 86)},
};

template <BlendMode Mode>
void Outline(NBitmap& target, uint32_t colour) {
  // The rectangle's ends are inclusive, so it runs along the rim of a 3 x 3 bitmap and leaves out
  // the middle pixel (1, 1).
  RoundRectangleKernel<Mode>(target, {0, 0, 2, 2}, 0, colour);
}

TEST(RoundRectangleKernel, APixelVisitedTwiceTakesTheRuleTwice) {
  for (const TwiceCase& c : kTwice) {
    NBitmap target(3, 3);
    target.Fill(c.Pixel);
    // Turns the mode known at run time into the template argument that Outline needs.
    DispatchBlendMode("test", c.Mode, [&]<BlendMode Mode>() { Outline<Mode>(target, c.Colour); });
    const int32_t mode = int32_t(c.Mode);
    EXPECT_EQ(*target.Pixel(1, 0), c.Once) << "mode " << mode << ", an edge";
    EXPECT_EQ(*target.Pixel(0, 1), c.Once) << "mode " << mode << ", an edge";
    EXPECT_EQ(*target.Pixel(2, 2), c.Twice) << "mode " << mode << ", a corner";
    EXPECT_EQ(*target.Pixel(1, 1), c.Pixel) << "mode " << mode << ", inside";
  }
}

TEST(ArcKernels, WriteNothingOutsideTheClip) {
  std::mt19937 random(5);
  // Values at and near the ends of int32_t, where sums and differences of coordinates overflow if
  // taken in 32 bits. The square of 46341 is 2147488281, just above INT_MAX.
  const int32_t far[] = {INT_MIN, INT_MIN + 1, -70000, -3, 0, 7, 31, 46341, 70000, INT_MAX};
  // near covers the bitmap and a little around it. pick indexes far, so its upper end has to
  // follow the number of entries.
  std::uniform_int_distribution<int32_t> near(-10, 40), pick(0, 9);
  // About one value in four is extreme, so most shapes mix ordinary and extreme coordinates.
  const auto value = [&] { return random() % 4 == 0 ? far[pick(random)] : near(random); };
  for (int32_t i = 0; i < 3000; ++i) {
    // The clip is smaller than the bitmap, which leaves a border on every side where a stray write
    // shows.
    NBitmap target = BorderedBitmap(32, 32, {3, 4, 28, 26}, 0xFF000000u);
    NRect rect{value(), value(), value(), value()};
    // Four independent values can come in the wrong order, so the edges are swapped until left and
    // top are the smaller ones.
    if (rect.Left > rect.Right) std::swap(rect.Left, rect.Right);
    if (rect.Top > rect.Bottom) std::swap(rect.Top, rect.Bottom);
    const int32_t radius = value();
    RoundRectangleKernel<BlendMode::Copy>(target, rect, radius, 0xFF00FF00u);
    // The rectangle takes any radius, zero and negative ones included, while the circle is drawn
    // only with a positive one.
    if (radius > 0) CircleKernel<BlendMode::Add>(target, {value(), value()}, radius, 0xFFFFFFFFu);
    ASSERT_EQ(BrokenBorder(target), "") << "radius " << radius;
  }
}

} // namespace arckernelstest
