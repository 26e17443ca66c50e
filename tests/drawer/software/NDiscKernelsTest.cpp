/*
 * Checks the software shape walkers, which report the pixels of a disc or rounded rectangle with
 * their coverage, and the kernels that draw those shapes into a bitmap. Most tests run a walker
 * into a VisitRecorder and compare the record with coverage tables, with its own mirror image or
 * with an unclipped run. The rest feed extreme coordinates and radii, where integer sums or
 * single-precision squares could go wrong. Rectangles and clips include their right and bottom
 * edges throughout.
 */
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

#include "ShapeVisits.h"
#include "drawer/software/NDiscKernels.h"

namespace {

const NRect kWide = {-1000, -1000, 1000, 1000};

VisitRecorder DiscVisits(NPoint centre, int64_t radius, const NRect& clip = kWide) {
  VisitRecorder visits;
  WalkDisc(clip, centre, radius, visits);
  return visits;
}

VisitRecorder FilledRoundVisits(const NRect& rect, int64_t radius, const NRect& clip = kWide) {
  VisitRecorder visits;
  WalkFilledRoundRectangle(clip, rect, radius, visits);
  return visits;
}

// Keeps the walker's order, so comparing the result with a clipped run checks the order of visits
// as well as their coverage.
std::vector<Visit> Inside(const std::vector<Visit>& visits, const NRect& clip) {
  std::vector<Visit> kept;
  for (const Visit& v : visits)
    if (Contains(clip, v.X, v.Y)) kept.push_back(v);
  return kept;
}

using Grid = std::vector<std::vector<int32_t>>; // -1: not visited

// The lower right quarter, [dy][dx] from the centre; the others mirror it.
struct DiscCase {
  int32_t Radius;
  Grid Quarter;
};

const DiscCase kDiscs[] = {
    {1, {{255, 255}, {255, 149}}},
    {2, {{255, 255, 255}, {255, 255, 195}, {255, 195}}},
    {3, {{255, 255, 255, 255}, {255, 255, 255, 214}, {255, 255, 255, 101}, {255, 214, 101}}},
};

TEST(WalkDisc, GradesTheRimByDistanceAndFillsTheRest) {
  const NPoint c{20, 30};
  for (const DiscCase& disc : kDiscs) {
    // Each expected pixel holds a one-element list, so a pixel visited twice fails, as does one
    // missing or one too many. With dx or dy 0 the mirrored keys coincide and overwrite each other
    // with the same value.
    std::map<std::pair<int32_t, int32_t>, std::vector<uint32_t>> expected;
    for (int32_t dy = 0; dy < int32_t(disc.Quarter.size()); ++dy)
      for (int32_t dx = 0; dx < int32_t(disc.Quarter[dy].size()); ++dx)
        for (const int32_t sx : {-1, 1})
          for (const int32_t sy : {-1, 1})
            expected[{c.X + sx * dx, c.Y + sy * dy}] = {uint32_t(disc.Quarter[dy][dx])};
    EXPECT_EQ(DiscVisits(c, disc.Radius).ByPixel(), expected) << "radius " << disc.Radius;
  }
}

TEST(WalkDisc, ClippingChangesNoPixelOfTheDisc) {
  // The row at dy = -7 of radius 8 keeps its full coverage when the clip's
  // top edge cuts there: only the disc's own first and last rows grade.
  const NPoint c{50, 50};
  // Row 43 is dy = -7, and 46 and 54 are dx = -4 and 4; row 42 lies above the clip, where
  // CoverageAt gives -1 for a pixel not visited.
  const VisitRecorder cut = DiscVisits(c, 8, {0, 43, 99, 99});
  EXPECT_EQ(cut.CoverageAt(46, 43), 255);
  EXPECT_EQ(cut.CoverageAt(54, 43), 255);
  EXPECT_EQ(cut.CoverageAt(53, 42), -1);

  std::mt19937 random(2);
  std::uniform_int_distribution<int32_t> corner(-60, 60), size(0, 40);
  for (int32_t i = 0; i < 400; ++i) {
    const int64_t radius = 1 + random() % 45;
    const int32_t left = corner(random), top = corner(random);
    const NRect clip{left, top, left + size(random), top + size(random)};
    ASSERT_EQ(DiscVisits({0, 0}, radius, clip).Visits,
              Inside(DiscVisits({0, 0}, radius).Visits, clip))
        << "radius " << radius;
  }
}

TEST(WalkDisc, VisitsEachPixelOnceInRowsMirroredAcrossBothAxes) {
  for (int32_t radius = 1; radius <= 64; ++radius) {
    const VisitRecorder visits = DiscVisits({0, 0}, radius);
    const auto pixels = visits.ByPixel();
    ASSERT_EQ(pixels.size(), visits.Visits.size()) << "radius " << radius;
    for (const auto& [p, coverage] : pixels) {
      ASSERT_EQ(pixels.at({-p.first, p.second}), coverage) << "radius " << radius;
      ASSERT_EQ(pixels.at({p.first, -p.second}), coverage) << "radius " << radius;
    }
  }
  // A disc around the whole clip covers every pixel of it once, fully.
  const VisitRecorder around = DiscVisits({5, 5}, 20, {0, 0, 9, 9});
  // The farthest corner, (0, 0), is about 7.1 from the centre (5, 5), well within the radius of
  // 20, so no rim enters the 10 x 10 clip.
  ASSERT_EQ(around.Visits.size(), 100u);
  for (const Visit& v : around.Visits)
    EXPECT_EQ(v.Coverage, 255u);
}

TEST(WalkDisc, HugeRadiiWalkTheClipsRowsOnly) {
  const VisitRecorder visits = DiscVisits({50, 50}, INT_MAX, {0, 0, 99, 99});
  ASSERT_EQ(visits.Visits.size(), 10000u);
  // The disc's right and bottom ends are INT_MIN + INT_MAX - 1 = -2, just short of the clip, which
  // starts at 0.
  EXPECT_TRUE(DiscVisits({INT_MIN, INT_MIN}, INT_MAX - 1, {0, 0, 99, 99}).Visits.empty());
}

struct RoundCase {
  int32_t Radius;
  // Here 0 differs from -1: radius 4 visits (10, 11) with coverage 0, while (10, 10) is not
  // visited. Only listed pixels are checked, so a short row says nothing of the columns after it.
  Grid TopLeft; // from (Left, Top) of the rectangle (10, 10)-(40, 30)
};

const RoundCase kRounds[] = {
    {5,
     {{-1, -1, 43, 157, 230, 255},
      {-1, 88, 255, 255, 255, 255},
      {43, 255, 255, 255, 255, 255},
      {157, 255, 255, 255, 255, 255},
      {230, 255, 255, 255, 255, 255}}},
    {2, {{44, 195, 255}, {195, 255, 255}, {255, 255, 255}}},
    {4, {{-1, -1, 135, 224, 255}, {0, 255, 255, 255, 255}, {135, 255}, {224, 255}, {255, 255}}},
    {1, {{149, 255}, {255, 255}}},
};

TEST(WalkFilledRoundRectangle, GradesTheCornerRimsAndMirrorsThem) {
  const NRect rect{10, 10, 40, 30};
  for (const RoundCase& round : kRounds) {
    const VisitRecorder visits = FilledRoundVisits(rect, round.Radius);
    for (int32_t row = 0; row < int32_t(round.TopLeft.size()); ++row)
      for (int32_t column = 0; column < int32_t(round.TopLeft[row].size()); ++column) {
        const int32_t x = rect.Left + column, y = rect.Top + row;
        // Reflection between inclusive edges: column 10 pairs with 10 + 40 - 10 = 40, and row 11
        // with 10 + 30 - 11 = 29.
        const int32_t mx = rect.Left + rect.Right - x, my = rect.Top + rect.Bottom - y;
        for (const auto& [px, py] :
             {std::pair{x, y}, std::pair{mx, y}, std::pair{x, my}, std::pair{mx, my}})
          EXPECT_EQ(visits.CoverageAt(px, py), round.TopLeft[row][column])
              << "radius " << round.Radius << " at " << PixelText(px, py);
      }
  }
}

TEST(WalkFilledRoundRectangle, LimitsTheRadiusToHalfTheSmallerSide) {
  // A side counts as the difference of its edges: 5 - 0 halves to 2, though there are six rows.
  // One or two rows give 0 or 1, which halve to 0, hence the plain rectangles below.
  EXPECT_EQ(FilledRoundVisits({0, 0, 9, 5}, 100).Visits, FilledRoundVisits({0, 0, 9, 5}, 2).Visits);
  // At 0 or below, and for one or two rows, the plain rectangle.
  for (const auto& [rect, radius] :
       {std::pair{NRect{2, 3, 8, 7}, 0}, std::pair{NRect{2, 3, 8, 7}, -4},
        std::pair{NRect{2, 3, 8, 3}, 5}, std::pair{NRect{2, 3, 8, 4}, 5}}) {
    VisitRecorder plain;
    WalkFilledRectangle(kWide, rect, plain);
    EXPECT_EQ(FilledRoundVisits(rect, radius).Visits, plain.Visits) << "radius " << radius;
  }
}

// From a radius of 2^24 + 3 the single-precision square of the cap rows'
// offset can exceed that of the radius; such a row is no wider than its
// middle pixel, and the pixels in the corners outside the arcs stay
// untouched.
TEST(WalkFilledRoundRectangle, HugeCornersReachNoPixelOutsideTheirArcs) {
  // The largest radius is INT_MAX / 2, so that 2 * radius is INT_MAX - 1 and still fits the int32
  // edges of the rectangle.
  for (const int32_t radius : {16777219, 100000007, INT_MAX / 2}) {
    const NRect rect{0, 0, 2 * radius, 2 * radius};
    EXPECT_TRUE(FilledRoundVisits(rect, radius, {0, 0, 9, 9}).Visits.empty()) << radius;
    EXPECT_TRUE(FilledRoundVisits(rect, radius, {2 * radius - 9, 0, 2 * radius, 9}).Visits.empty())
        << radius;
    EXPECT_EQ(FilledRoundVisits(rect, radius, {radius - 2, 0, radius + 2, 0}).CoverageAt(radius, 0),
              255)
        << radius;
  }
}

TEST(WalkFilledRoundRectangle, OverSizesAndRadiiFillsRunsOnceMirroredAndClipsWithoutChange) {
  std::mt19937 random(4);
  for (int32_t width = 1; width <= 26; ++width)
    for (int32_t height = 1; height <= 26; height += 5)
      for (int32_t radius = -1; radius <= 14; ++radius) {
        const NRect rect{10, 20, 10 + width - 1, 20 + height - 1};
        const VisitRecorder visits = FilledRoundVisits(rect, radius);
        const auto pixels = visits.ByPixel();
        const std::string what = std::to_string(width) + " x " + std::to_string(height) +
                                 ", radius " + std::to_string(radius);
        ASSERT_EQ(pixels.size(), visits.Visits.size()) << what;
        std::map<int32_t, std::pair<int32_t, int32_t>> rows; // y: first x, count
        for (const auto& [p, coverage] : pixels) {
          ASSERT_TRUE(Contains(rect, p.first, p.second)) << what;
          const std::pair mirror{rect.Left + rect.Right - p.first,
                                 rect.Top + rect.Bottom - p.second};
          // The point mirror here and the left-right mirror below together imply the top-bottom
          // one.
          ASSERT_EQ(pixels.at(mirror), coverage) << what << " at " << PixelText(p.first, p.second);
          ASSERT_EQ(pixels.at({mirror.first, p.second}), coverage) << what;
          // The map sorts by x first, so within a row the pixels arrive from left to right. The
          // first fixes the row's start with a count of 0; each later x must be start + count, so
          // a row starting at 12 goes on at 13.
          auto& [first, count] = rows.try_emplace(p.second, p.first, 0).first->second;
          ASSERT_EQ(p.first, first + count)
              << what << ": a gap before " << PixelText(p.first, p.second);
          ++count;
        }
        ASSERT_EQ(int32_t(rows.size()), height) << what;
        // The clip starts at most two pixels before the rectangle's corner at (10, 20) and is 1 to
        // 16 pixels a side, so it may cut an edge, lie inside or miss the shape.
        const int32_t left = 8 + int32_t(random() % 14), top = 18 + int32_t(random() % 22);
        const NRect clip{left, top, left + int32_t(random() % 16), top + int32_t(random() % 16)};
        ASSERT_EQ(FilledRoundVisits(rect, radius, clip).Visits, Inside(visits.Visits, clip))
            << what;
      }
}

TEST(DiscKernels, WriteNothingOutsideTheClip) {
  std::mt19937 random(6);
  // 46341 is the smallest positive integer whose square exceeds INT_MAX; the ends of the range
  // reach sums and differences that do not fit 32 bits.
  const int32_t far[] = {INT_MIN, INT_MIN + 1, -70000, -3, 0, 7, 31, 46341, 70000, INT_MAX};
  std::uniform_int_distribution<int32_t> near(-10, 40), pick(0, 9);
  // About one value in four is taken from the extremes; the rest lie near the 32 x 32 bitmap, so
  // both kinds mix within one shape.
  const auto value = [&] { return random() % 4 == 0 ? far[pick(random)] : near(random); };
  for (int32_t i = 0; i < 3000; ++i) {
    NBitmap target = BorderedBitmap(32, 32, {3, 4, 28, 26}, 0xFF000000u);
    NRect rect{value(), value(), value(), value()};
    if (rect.Left > rect.Right) std::swap(rect.Left, rect.Right);
    if (rect.Top > rect.Bottom) std::swap(rect.Top, rect.Bottom);
    const int32_t radius = value();
    FillRoundRectangleKernel<BlendMode::Copy>(target, rect, radius, 0xFF00FF00u);
    if (radius > 0)
      FillCircleKernel<BlendMode::Add>(target, {value(), value()}, radius, 0xFF010101u);
    ASSERT_EQ(BrokenBorder(target), "") << "radius " << radius;
  }
}

} // namespace

TEST(DiscKernels, TheLastRowOfAHugeRadiusIsNoWiderThanItsCentre) {
  // In single precision the last row's square rounds past the radius's.
  for (const int64_t radius : {811556723LL, 2147483647LL, 46341LL})
    for (const int64_t dy : {radius, radius - 1, -radius}) {
      // The rows tested are the last, the one before it and, through -radius, the first, since dy
      // is signed from the centre.
      EXPECT_GE(CornerHalfWidth(radius, dy), 0) << radius << " " << dy;
      EXPECT_GE(DiscHalfWidth(radius, dy), 0) << radius << " " << dy;
      EXPECT_LE(CornerHalfWidth(radius, dy), radius) << radius << " " << dy;
    }
}
