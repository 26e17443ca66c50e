/*
 * Covers filled polygons and triangles, poly-lines, and the graphs that are filled as polygons.
 * Most tests draw on a 20 x 20 Page and turn it into text with RowSpans, which lists for each row
 * the inclusive runs of pixels that differ from the background. Where blending matters, the result
 * is compared pixel by pixel with a second page drawn by simpler calls, or with BlendPixel applied
 * directly. OutlineDrawer additionally records what the graphs pass on to FillPolygon.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "drawer/software/NDrawerToNBitmap.h"
#include "RowSpans.h"
#include "drawer/software/NBlendDispatch.h"
#include "drawer/software/NBlendModes.h"
#include "graphics/bitmap/NBitmap.h"

namespace drawertonbitmappolygonstest {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr int32_t kSide = 20;

// The clip is inclusive, so the default covers the whole page. It is set after the fill, which
// leaves the background complete whatever the clip.
NBitmap Page(const NRect& clip = {0, 0, kSide - 1, kSide - 1}, uint32_t fill = kBlack) {
  NBitmap page(kSide, kSide);
  page.Fill(fill);
  page.SetClipRect(clip);
  return page;
}

// Row y from x = 0 to x = right(y), for rows first to last.
template <class Right>
std::string RowsFrom0(int32_t first, int32_t last, Right right) {
  std::string text;
  for (int32_t y = first; y <= last; ++y)
    text += (y > first ? " " : "") + std::to_string(y) + ":0-" + std::to_string(right(y));
  return text;
}

// Works for NPoint and NPointD alike; the type of the points selects the FillPolygon overload.
// Copy with white on black makes each covered pixel show up in the spans.
template <class Point>
std::string FilledSpans(const std::vector<Point>& points, const NRect& clip, NPoint offset = {}) {
  NBitmap page = Page(clip);
  NDrawerToNBitmap drawer(&page);
  drawer.FillPolygon(points.data(), int32_t(points.size()), NColor(kWhite), BlendMode::Copy,
                     offset);
  return RowSpans(page, kBlack);
}

const NRect kWhole{0, 0, kSide - 1, kSide - 1};
const std::vector<NPoint> kTriangle{{0, 0}, {10, 0}, {0, 10}};
// The points visit every second tip of a five-pointed star, so the edges cross and enclose the
// middle twice.
const std::vector<NPointD> kStar{{50, 0}, {79, 90}, {2, 35}, {97, 35}, {21, 90}};

// The spans are those expected after clipping, in the format of RowSpans: "y:first-last", further
// runs in a row after a comma, rows separated by a space.
struct Outline {
  const char* name;
  std::vector<NPoint> points;
  NRect clip;
  std::string spans;
};

// A left crossing rounds up and a right one down: in "crossings move inward", row 1 is crossed at
// 0.5 and 7.5 and fills 1 to 7. If that leaves no pixel, the row still gets the one at the
// rounded-up left crossing: row 1 of the sliver is crossed at 0.1 and 0.3 and fills pixel 1. The
// last row and column are filled too, but an outline lying in a single row draws nothing.
TEST(NDrawerToNBitmapPolygons, OutlinesFillTheirExactRowSpansInEitherDirection) {
  const std::string triangle = RowsFrom0(0, 10, [](int32_t y) { return 10 - y; });
  const Outline outlines[] = {
      {"triangle", kTriangle, kWhole, triangle},
      {"crossings move inward", {{0, 0}, {4, 8}, {8, 0}}, kWhole,
       "0:0-8 1:1-7 2:1-7 3:2-6 4:2-6 5:3-5 6:3-5 7:4-4 8:4-4"},
      {"column", {{0, 0}, {0, 10}, {0, 5}}, kWhole, RowsFrom0(0, 10, [](int32_t) { return 0; })},
      {"sliver", {{0, 0}, {3, 10}, {1, 10}}, kWhole,
       "0:0-0 1:1-1 2:1-1 3:1-1 4:1-1 5:1-1 6:1-1 7:1-2 8:1-2 9:1-2 10:1-3"},
      {"two points", {{0, 0}, {4, 8}}, kWhole,
       "0:0-0 1:1-1 2:1-1 3:2-2 4:2-2 5:3-3 6:3-3 7:4-4 8:4-4"},
      {"one row", {{2, 3}, {7, 3}, {4, 3}}, kWhole, ""},
      {"one point", {{5, 5}}, kWhole, ""},
      {"rectangle", {{0, 0}, {10, 0}, {10, 5}, {0, 5}}, kWhole,
       RowsFrom0(0, 5, [](int32_t) { return 10; })},
      {"notch",
       {{0, 10}, {0, 0}, {5, 5}, {10, 0}, {10, 10}},
       kWhole,
       "0:0-0,10-10 1:0-1,9-10 2:0-2,8-10 3:0-3,7-10 4:0-4,6-10 " +
           RowsFrom0(5, 10, [](int32_t) { return 10; })},
      {"clipped inside", kTriangle, {2, 2, 5, 5}, "2:2-5 3:2-5 4:2-5 5:2-5"},
      {"clipped left", kTriangle, {8, 0, kSide - 1, kSide - 1}, "0:8-10 1:8-9 2:8-8"},
      {"clipped above and right", kTriangle, {0, 4, 3, kSide - 1},
       "4:0-3 5:0-3 6:0-3 7:0-3 8:0-2 9:0-1 10:0-0"},
      {"reversed clip", kTriangle, {5, 5, 2, 2}, ""},
  };
  for (const Outline& outline : outlines) {
    EXPECT_EQ(FilledSpans(outline.points, outline.clip), outline.spans) << outline.name;
    // Reversing the points turns the winding direction around, which must not change the spans.
    std::vector<NPoint> reversed(outline.points.rbegin(), outline.points.rend());
    EXPECT_EQ(FilledSpans(reversed, outline.clip), outline.spans) << outline.name << " reversed";
  }
}

TEST(NDrawerToNBitmapPolygons, PointsOfDoublesTruncateTowardZeroAfterTheOffset) {
  const std::string square10 = RowsFrom0(0, 10, [](int32_t) { return 10; });
  EXPECT_EQ(FilledSpans(std::vector<NPoint>{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, kWhole),
            square10);
  // 0.9 becomes 0 and 10.9 becomes 10, the same square as above; rounding to nearest would give 1
  // to 11.
  EXPECT_EQ(FilledSpans(std::vector<NPointD>{{0.9, 0.9}, {10.9, 0.9}, {10.9, 10.9}, {0.9, 10.9}},
                        kWhole),
            square10);
  EXPECT_EQ(
      FilledSpans(std::vector<NPointD>{{-0.5, -0.5}, {9.5, -0.5}, {9.5, 9.5}, {-0.5, 9.5}}, kWhole),
      RowsFrom0(0, 9, [](int32_t) { return 9; }));
  // The offset is added before truncating: -5.5 + 5 is -0.5, which gives 0.
  EXPECT_EQ(FilledSpans(std::vector<NPointD>{{-5.5, -5.5}, {4.5, -5.5}, {4.5, 4.5}, {-5.5, 4.5}},
                        kWhole, {5, 5}),
            RowsFrom0(0, 9, [](int32_t) { return 9; }));
  std::string moved;
  for (int32_t y = 5; y <= 15; ++y)
    moved += (y > 5 ? " " : "") + std::to_string(y) + ":5-15";
  EXPECT_EQ(FilledSpans(std::vector<NPoint>{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, kWhole, {5, 5}),
            moved);
}

TEST(NDrawerToNBitmapPolygons, ACoordinateThatIsNotAWholeInt32PixelDrawsNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The finite values start one past either end of int32. A single such coordinate discards the
  // whole polygon, although its other points are valid.
  for (const double bad : {nan, inf, -inf, 2147483648.0, -2147483649.0, 1e300}) {
    EXPECT_EQ(FilledSpans(std::vector<NPointD>{{0, 0}, {10, 0}, {bad, 10}}, kWhole), "") << bad;
    EXPECT_EQ(FilledSpans(std::vector<NPointD>{{0, 0}, {10, bad}, {0, 10}}, kWhole), "") << bad;
  }
  // The largest coordinates that truncate into int32 still fill.
  EXPECT_NE(FilledSpans(std::vector<NPointD>{{0, 0}, {2147483647.9, 0}, {0, 2147483647.9}}, kWhole),
            "");
}

TEST(NDrawerToNBitmapPolygons, EdgesSpanningTheWholeInt32RangeFillExactly) {
  // Far outside the page on every side, so every pixel of the page is inside;
  // its 4 billion rows above the page are not walked.
  const std::vector<NPoint> huge{{INT32_MIN, INT32_MIN}, {INT32_MAX, 0}, {0, INT32_MAX}};
  EXPECT_EQ(FilledSpans(huge, kWhole), RowsFrom0(0, kSide - 1, [](int32_t) { return kSide - 1; }));
  // A sliver one pixel wide from far above: x = 3 at every row of the page.
  const std::vector<NPoint> needle{{3, INT32_MIN}, {3, INT32_MAX}, {3, 0}};
  // Clipping to rows 0 to 2 keeps the expected text short; the column itself crosses the whole
  // page.
  EXPECT_EQ(FilledSpans(needle, {0, 0, kSide - 1, 2}), "0:3-3 1:3-3 2:3-3");
}

// Filling goes by a winding number other than zero. An even-odd rule would leave the doubly wound
// middle empty and split the rows through it into two spans.
TEST(NDrawerToNBitmapPolygons, TheStarKeepsItsCentre) {
  for (const bool reversed : {false, true}) {
    std::vector<NPointD> points = kStar;
    if (reversed) std::reverse(points.begin(), points.end());
    NBitmap page(100, 100);
    page.Fill(kBlack);
    NDrawerToNBitmap drawer(&page);
    drawer.FillPolygon(points.data(), 5, NColor(kWhite), BlendMode::Copy, {});
    // The pentagon in the middle is wound twice and stays filled: rows
    // through it are one span from leg to leg.
    EXPECT_EQ(*page.Pixel(50, 50), kWhite) << reversed;
    const std::string spans = RowSpans(page, kBlack);
    // The leading space makes the search match the row number 50 and not a column, since a row's
    // text is preceded by a space while columns follow a colon, dash or comma.
    const size_t row50 = spans.find(" 50:");
    ASSERT_NE(row50, std::string::npos);
    const std::string row = spans.substr(row50 + 1, spans.find(' ', row50 + 1) - row50 - 1);
    EXPECT_EQ(row.find(','), std::string::npos) << row;
    // The points of the star are outside the pentagon but filled.
    EXPECT_EQ(*page.Pixel(50, 1), kWhite);
    EXPECT_EQ(*page.Pixel(95, 35), kWhite);
    // The lowest tips are at y = 90, so row 95 is outside the star.
    EXPECT_EQ(*page.Pixel(50, 95), kBlack);
  }
}

// What one blend of colour under mode at full weight makes of pixel.
uint32_t BlendedOnce(BlendMode mode, uint32_t colour, uint32_t pixel) {
  // DispatchBlendMode turns the runtime mode into the template argument that BlendPixel needs.
  // Copy is handled separately because it replaces the pixel with the colour, alpha included.
  uint32_t result = pixel;
  DispatchBlendMode("test", mode, [&]<BlendMode Mode>() {
    if constexpr (Mode == BlendMode::Copy)
      result = colour;
    else
      BlendPixel<Mode>(colour, result, 255);
  });
  return result;
}

// The same small triangle through each filled shape, on a page whose
// pixels differ, so that a mode's rule shows in every channel.
TEST(NDrawerToNBitmapPolygons, EachModeBlendsEveryCoveredPixelOnceAndOthersDrawNothing) {
  // The alpha is neither 0 nor full, so blending a pixel twice would generally differ from
  // blending it once.
  const uint32_t colour = 0xA0C04020u;
  const auto pageValue = [](int32_t x, int32_t y) {
    // With x and y up to 19 the channels reach at most 228, so none spills into its neighbour.
    return uint32_t(0x80000000u | (x * 12) << 16 | (y * 12) << 8 | (x + y) * 6);
  };
  const std::vector<NPoint> triangle{{1, 1}, {9, 1}, {1, 9}};
  // These coordinates truncate to the whole-number triangle, so all three shapes must cover the
  // same pixels.
  const std::vector<NPointD> triangleD{{1.5, 1.5}, {9.5, 1.5}, {1.5, 9.5}};
  // Modes -1, 0 and 27 are included to show that values outside 1 to 26 leave the page as it was.
  for (int32_t mode = -1; mode <= 27; ++mode) {
    for (int32_t shape = 0; shape < 3; ++shape) {
      NBitmap page(kSide, kSide);
      for (int32_t y = 0; y < kSide; ++y)
        for (int32_t x = 0; x < kSide; ++x)
          *page.Pixel(x, y) = pageValue(x, y);
      NDrawerToNBitmap drawer(&page);
      const BlendMode m = BlendMode(mode);
      if (shape == 0) drawer.FillTriangle({1, 1}, {9, 1}, {1, 9}, NColor(colour), m);
      if (shape == 1) drawer.FillPolygon(triangle.data(), 3, NColor(colour), m, {});
      if (shape == 2) drawer.FillPolygon(triangleD.data(), 3, NColor(colour), m, {});
      const bool draws = mode >= 1 && mode <= 26;
      for (int32_t y = 0; y < kSide; ++y)
        for (int32_t x = 0; x < kSide; ++x) {
          // The slanted edge from (9, 1) to (1, 9) is the line x + y = 10, and its pixels belong
          // to the triangle.
          const bool inside = draws && y >= 1 && x >= 1 && x + y <= 10;
          const uint32_t before = pageValue(x, y);
          // BlendedOnce is evaluated just for inside pixels, so it is not called with a mode
          // outside the drawing range.
          ASSERT_EQ(*page.Pixel(x, y), inside ? BlendedOnce(m, colour, before) : before)
              << "mode " << mode << " shape " << shape << " at " << x << "," << y;
        }
    }
  }
}

TEST(NDrawerToNBitmapPolygons, AlphaZeroChangesNothingUnderAlphaBlendAndIsWrittenByCopy) {
  NBitmap blended = Page(), copied = Page();
  NDrawerToNBitmap(&blended).FillTriangle({0, 0}, {10, 0}, {0, 10}, NColor(0x00FFFFFFu),
                                       BlendMode::AlphaBlend);
  // The points start at another corner than above; the triangle covered is the same.
  NDrawerToNBitmap(&copied).FillTriangle({0, 10}, {0, 0}, {10, 0}, NColor(0x00FFFFFFu),
                                      BlendMode::Copy);
  EXPECT_EQ(RowSpans(blended, kBlack), "");
  EXPECT_EQ(RowSpans(copied, kBlack), RowsFrom0(0, 10, [](int32_t y) { return 10 - y; }));
  EXPECT_EQ(*copied.Pixel(0, 10), 0x00FFFFFFu);
  // An opaque colour under AlphaBlend keeps the pixels' own alpha.
  NBitmap opaque = Page(kWhole, 0x40000000u);
  NDrawerToNBitmap(&opaque).FillTriangle({0, 0}, {10, 0}, {0, 10}, NColor(kWhite),
                                      BlendMode::AlphaBlend);
  EXPECT_EQ(*opaque.Pixel(3, 3), 0x40FFFFFFu);
}

TEST(NDrawerToNBitmapPolygons, ATargetWithoutPixelsOrNoneDrawsNothing) {
  const NPoint points[] = {{0, 0}, {5, 0}, {0, 5}};
  const NPointD pointsD[] = {{0, 0}, {5, 0}, {0, 5}};
  // Runs the calls once without a target and once with a bitmap that has no pixels.
  for (NBitmap* target : {static_cast<NBitmap*>(nullptr), new NBitmap()}) {
    NDrawerToNBitmap drawer(target);
    drawer.FillTriangle(points[0], points[1], points[2], NColor(kWhite), BlendMode::Copy);
    drawer.FillPolygon(points, 3, NColor(kWhite), BlendMode::Copy, {});
    drawer.FillPolygon(pointsD, 3, NColor(kWhite), BlendMode::Copy, {});
    drawer.PolyLine(points, 3, NPen{NColor(kWhite), 1, BlendMode::Copy}, {});
    drawer.PolyLineF(pointsD, 3, NPen{NColor(kWhite), 1, BlendMode::Copy}, {});
    // The loop owns the empty bitmap; for the null target the delete does nothing.
    delete target;
  }
  NBitmap page = Page();
  NDrawerToNBitmap drawer(&page);
  // The cast selects the overload for whole points, as a bare nullptr would fit either pointer
  // type.
  drawer.FillPolygon(static_cast<const NPoint*>(nullptr), 3, NColor(kWhite), BlendMode::Copy, {});
  drawer.FillPolygon(points, 0, NColor(kWhite), BlendMode::Copy, {});
  drawer.FillPolygon(pointsD, -1, NColor(kWhite), BlendMode::Copy, {});
  EXPECT_EQ(RowSpans(page, kBlack), "");
}

// Poly-lines.

const NPen kHalfBlack{NColor(0x80000000u), 1, BlendMode::AlphaBlend};

// Both ends of a segment are drawn, so the joint (5, 0) belongs to two segments. The
// half-transparent pen makes this visible: the joint ends up darker than the pixels drawn once.
TEST(NDrawerToNBitmapPolygons, APolyLineDrawsEachSegmentWholeSoItsJointIsBlendedTwice) {
  NBitmap page = Page(kWhole, kWhite), lines = Page(kWhole, kWhite);
  NDrawerToNBitmap drawer(&page), reference(&lines);
  const NPoint points[] = {{0, 0}, {5, 0}, {5, 5}};
  drawer.PolyLine(points, 3, kHalfBlack, {});
  reference.Line(NPoint{0, 0}, NPoint{5, 0}, kHalfBlack);
  reference.Line(NPoint{5, 0}, NPoint{5, 5}, kHalfBlack);
  uint32_t once = kWhite;
  BlendPixel<BlendMode::AlphaBlend>(0x80000000u, once, 255);
  uint32_t twice = once;
  BlendPixel<BlendMode::AlphaBlend>(0x80000000u, twice, 255);
  for (int32_t x = 0; x < 5; ++x)
    EXPECT_EQ(*page.Pixel(x, 0), once) << x;
  for (int32_t y = 1; y <= 5; ++y)
    EXPECT_EQ(*page.Pixel(5, y), once) << y;
  EXPECT_EQ(*page.Pixel(5, 0), twice);
  EXPECT_EQ(RowSpans(page, kWhite), "0:0-5 1:5-5 2:5-5 3:5-5 4:5-5 5:5-5");
  EXPECT_EQ(RowSpans(page, kWhite), RowSpans(lines, kWhite));
  // Drawing leaves the bitmap's current point at the end of the last segment.
  EXPECT_EQ(page.Current, (NPoint{5, 5}));
}

TEST(NDrawerToNBitmapPolygons, APolyLineSkipsRepeatedPointsAndKeepsTheCurrentPoint) {
  NBitmap page = Page(kWhole, kWhite);
  NDrawerToNBitmap drawer(&page);
  const NPoint repeated[] = {{0, 0}, {0, 0}, {5, 0}};
  drawer.PolyLine(repeated, 3, kHalfBlack, {});
  uint32_t once = kWhite;
  BlendPixel<BlendMode::AlphaBlend>(0x80000000u, once, 255);
  EXPECT_EQ(*page.Pixel(0, 0), once) << "the repeated point adds no blend";
  EXPECT_EQ(RowSpans(page, kWhite), "0:0-5");

  // (7, 7) is a marker no call below would set. One point or mode None leaves it alone, whereas
  // two equal points draw no segment but still move the current point to the last of them.
  page.Current = {7, 7};
  drawer.PolyLine(repeated, 1, kHalfBlack, {});
  EXPECT_EQ(page.Current, (NPoint{7, 7})) << "one point";
  drawer.PolyLine(repeated, 3, NPen{NColor(0xFF000000u), 1, BlendMode::None}, {});
  EXPECT_EQ(page.Current, (NPoint{7, 7})) << "mode 0";
  drawer.PolyLine(repeated, 2, kHalfBlack, {});
  EXPECT_EQ(page.Current, (NPoint{0, 0})) << "two equal points";
  EXPECT_EQ(RowSpans(page, kWhite), "0:0-5");

  const NPoint moved[] = {{0, 0}, {3, 0}};
  // A pen width of 10 draws the same one-pixel line.
  drawer.PolyLine(moved, 2, NPen{NColor(0xFF000000u), 10, BlendMode::Copy}, {10, 12});
  EXPECT_EQ(RowSpans(page, kWhite), "0:0-5 12:10-13");
  // The current point is stored with the offset applied: (3 + 10, 0 + 12).
  EXPECT_EQ(page.Current, (NPoint{13, 12}));
}

// The first LineTo opens the chain and leaves no pixel. PolyLine then moves the current point to
// (4, 0) without adding to LineCount, so the second LineTo draws down column 4. Had it continued
// from (0, 10), rows below 3 would show pixels.
TEST(NDrawerToNBitmapPolygons, ALineToInAnOpenChainContinuesFromThePolyLinesEnd) {
  NBitmap page = Page(kWhole, kWhite);
  NDrawerToNBitmap drawer(&page);
  const NPen pen{NColor(0xFF000000u), 1, BlendMode::Copy};
  drawer.LineTo({0, 10}, pen);
  const NPoint points[] = {{0, 0}, {4, 0}};
  drawer.PolyLine(points, 2, pen, {});
  EXPECT_EQ(drawer.LineCount, 1) << "the chain's count is the LineTo's";
  drawer.LineTo({4, 3}, pen);
  EXPECT_EQ(RowSpans(page, kWhite), "0:0-4 1:4-4 2:4-4 3:4-4");
}

// The reference draws the expected segments with the offset (1, 2) already added, so equal pages
// show that PolyLineF adds the offset before drawing and treats each segment as a separate Line
// call.
TEST(NDrawerToNBitmapPolygons, APolyLineOfDoublesGoesThroughTheLineKernelsSegmentBySegment) {
  NBitmap page = Page(kWhole, kWhite), lines = Page(kWhole, kWhite);
  NDrawerToNBitmap drawer(&page), reference(&lines);
  const NPointD points[] = {{0.5, 0.25}, {0.5 + 5e-11, 0.25}, {7.5, 3.25}, {2, 9}};
  drawer.PolyLineF(points, 4, kHalfBlack, {1, 2});
  // The second point lies within 1e-10 of the first and is skipped.
  reference.Line(NPointD{1.5, 2.25}, NPointD{8.5, 5.25}, kHalfBlack);
  reference.Line(NPointD{8.5, 5.25}, NPointD{3, 11}, kHalfBlack);
  for (int32_t y = 0; y < kSide; ++y)
    for (int32_t x = 0; x < kSide; ++x)
      ASSERT_EQ(*page.Pixel(x, y), *lines.Pixel(x, y)) << x << "," << y;
  EXPECT_EQ(page.CurrentF, (NPointD{3, 11}));
  // Tiny steps are drawn once together they reach 1e-10.
  const NPointD creeping[] = {{1, 1}, {1 + 6e-11, 1}, {1 + 1.2e-10, 1}};
  // Each step is 6e-11 and too short by itself, but the third point lies 1.2e-10 from the first,
  // the last point kept.
  NBitmap step = Page(kWhole, kWhite);
  NDrawerToNBitmap(&step).PolyLineF(creeping, 3, kHalfBlack, {});
  EXPECT_EQ(step.CurrentF.x, 1 + 1.2e-10);
}

// Neither segment touching the bad point is drawn, and the gap is not bridged: no line runs from
// (5, 0) to (5, 5). Drawing resumes with the next pair of finite points.
TEST(NDrawerToNBitmapPolygons, APointOfDoublesThatIsNotFiniteBreaksThePolyLine) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  NBitmap page = Page(kWhole, kWhite), lines = Page(kWhole, kWhite);
  const NPointD points[] = {{0, 0}, {5, 0}, {nan, 3}, {5, 5}, {10, 5}};
  NDrawerToNBitmap(&page).PolyLineF(points, 5, kHalfBlack, {});
  NDrawerToNBitmap reference(&lines);
  reference.Line(NPointD{0, 0}, NPointD{5, 0}, kHalfBlack);
  reference.Line(NPointD{5, 5}, NPointD{10, 5}, kHalfBlack);
  for (int32_t y = 0; y < kSide; ++y)
    for (int32_t x = 0; x < kSide; ++x)
      ASSERT_EQ(*page.Pixel(x, y), *lines.Pixel(x, y)) << x << "," << y;
  EXPECT_EQ(page.CurrentF, (NPointD{10, 5}));
}

// Graphs.

// A software drawer that notes the outlines its graphs hand to FillPolygon.
class OutlineDrawer : public NDrawerToNBitmap {
public:
  using NDrawerToNBitmap::NDrawerToNBitmap;
  using NDrawerToNBitmap::FillPolygon;
  // Overrides the overload the graphs call. It copies the points, so that a test can read them
  // after the call, and then forwards to the base class so that the pixels are still drawn. The
  // using declaration above keeps the other FillPolygon overloads from being hidden by this one.
  void FillPolygon(const NPointD* points, int32_t count, NColor color, BlendMode mode,
                   NPoint offset) override {
    outlines.emplace_back(points, points + count);
    colours.push_back(color.Value());
    NDrawerToNBitmap::FillPolygon(points, count, color, mode, offset);
  }
  // Each recorded call adds one entry here and one to colours, so equal indices belong together.
  std::vector<std::vector<NPointD>> outlines;
  std::vector<uint32_t> colours;
};

// The outline is the curve from left to right, followed by the baseline corners from right to
// left: (10, 10), then (0, 10). The pen's width of 3 does not widen the filled area.
TEST(NDrawerToNBitmapPolygons, AGraphFillsDownToItsBaselineThroughTheDrawersFillPolygon) {
  NBitmap page = Page();
  OutlineDrawer drawer(&page);
  const NDrawPoint flat[] = {{0, 5}, {10, 5}};
  const NDrawPen brush{0xFFFFFFFFu, 3, nullptr, 0};
  drawer.PaintHorizontalGraph(flat, 2, 10, brush, BlendMode::Copy, {});
  EXPECT_EQ(RowSpans(page, kBlack), "5:0-10 6:0-10 7:0-10 8:0-10 9:0-10 10:0-10");
  ASSERT_EQ(drawer.outlines.size(), 1u);
  EXPECT_EQ(drawer.outlines[0], (std::vector<NPointD>{{0, 5}, {10, 5}, {10, 10}, {0, 10}}));
  EXPECT_EQ(drawer.colours[0], 0xFFFFFFFFu);

  // Crossing the baseline fills both sides.
  NBitmap crossing = Page();
  // The line meets the baseline at (5, 5). Rows above it fill to the left of the line, rows below
  // it to the right, and row 5 is filled across by the baseline.
  const NDrawPoint slope[] = {{0, 0}, {10, 10}};
  NDrawerToNBitmap(&crossing).PaintHorizontalGraph(slope, 2, 5, brush, BlendMode::Copy, {});
  EXPECT_EQ(RowSpans(crossing, kBlack),
            "0:0-0 1:0-1 2:0-2 3:0-3 4:0-4 5:0-10 6:6-10 7:7-10 8:8-10 9:9-10 10:10-10");

  // A single point draws nothing and fills no polygon.
  drawer.PaintHorizontalGraph(flat, 1, 10, NDrawPen{0xFF0000FFu}, BlendMode::Copy, {});
  EXPECT_EQ(drawer.outlines.size(), 1u);
}

TEST(NDrawerToNBitmapPolygons, AnIntervalGraphFillsTheBandBetweenItsCurves) {
  NBitmap page = Page();
  OutlineDrawer drawer(&page);
  const NDrawPoint upper[] = {{0, 0}, {5, 0}, {10, 0}};
  const NDrawPoint lower[] = {{0, 4}, {5, 4}, {10, 4}};
  drawer.PaintHorizontalIntervalGraph(upper, lower, 3, NDrawPen{0xFFFFFFFFu}, BlendMode::Copy,
                                      {2, 3});
  EXPECT_EQ(RowSpans(page, kBlack), "3:2-12 4:2-12 5:2-12 6:2-12 7:2-12");
  ASSERT_EQ(drawer.outlines.size(), 1u);
  // The lower curve is appended backwards, so the outline runs round the band without crossing
  // itself. The points are recorded without the offset (2, 3), which is passed on separately and
  // shows up in the spans.
  EXPECT_EQ(drawer.outlines[0],
            (std::vector<NPointD>{{0, 0}, {5, 0}, {10, 0}, {10, 4}, {5, 4}, {0, 4}}));
  drawer.PaintHorizontalIntervalGraph(upper, lower, 1, NDrawPen{0xFFFFFFFFu}, BlendMode::Copy, {});
  EXPECT_EQ(drawer.outlines.size(), 1u);
}

TEST(NDrawerToNBitmapPolygons, ALongGraphFillsAsTheSameOutlineDrawnAsAPolygon) {
  // More points than the outline keeps inline, with the graph's mode.
  std::vector<NDrawPoint> curve;
  // The curve stays between y = 1 and 17, above the baseline at 18 and within the page.
  for (int32_t x = 0; x < 19; ++x)
    curve.push_back({double(x), 9 + 8 * std::sin(x * 0.7)});
  std::vector<NDrawPoint> outline = curve;
  outline.push_back({18, 18});
  outline.push_back({0, 18});
  NBitmap graph = Page(), polygon = Page();
  const uint32_t colour = 0x90E0A040u;
  NDrawerToNBitmap(&graph).PaintHorizontalGraph(curve.data(), 19, 18, NDrawPen{colour},
                                             BlendMode::Screen, {});
  // 19 curve points and the two baseline corners make 21. The partly transparent colour under
  // Screen also reveals a difference in how often a pixel is blended.
  NDrawerToNBitmap(&polygon).FillPolygon(outline.data(), 21, NColor(colour), BlendMode::Screen, {});
  for (int32_t y = 0; y < kSide; ++y)
    for (int32_t x = 0; x < kSide; ++x)
      ASSERT_EQ(*graph.Pixel(x, y), *polygon.Pixel(x, y)) << x << "," << y;
  EXPECT_NE(RowSpans(graph, kBlack), "");
}

} // namespace drawertonbitmappolygonstest
