// Gradients drawn line by line through a spy FillRectangle, and the named
// and double gradients through a spy FillRectangleGradient.

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "drawer/NDrawer.h"
#include "drawer/RecordingDrawer.h"

namespace {

using Calls = std::vector<std::string>;

// Blue 10 -> 210, green 20 both, red 30 -> 130, alpha 255 both.
const NColor kFirst(0xff1e140au), kSecond(0xff8214d2u);

TEST(NDrawerGradientsTest, EachColumnTakesTheColourOfItsPlaceAndSharedBytesStay) {
  // t = 0, 127, 255. Blue (210 * 127 + 10 * 128) >> 8 = 109, red 79; green
  // and alpha, equal in both colours, keep 20 and 255.
  RecordingDrawer drawer;
  drawer.FillGradientByLines({0, 5, 2, 9}, kFirst, kSecond, 1, BlendMode::Add);
  // The end lines take their colours as given instead of going through the formula, which would
  // lose one: (10 * 255) >> 8 is 9, not 10. The same loss is why bytes equal in both colours are
  // kept and not mixed.
  EXPECT_EQ(drawer.calls, (Calls{"GetClipRect", "FillRectangle (0,5,0,9) ff1e140a m15",
                                 "FillRectangle (1,5,1,9) ff4f146d m15",
                                 "FillRectangle (2,5,2,9) ff8214d2 m15"}));
}

TEST(NDrawerGradientsTest, ShortRectanglesTakeTheirEndColours) {
  // A line's place is its index times 255 over the number of lines less one, which a single line
  // does not have; it takes the first colour. Directions 0 and 2 both run down the rows.
  const struct {
    NRect rect;
    int32_t direction;
    Calls expected;
  } cases[] = {
      {{4, 0, 4, 9}, 1, {"FillRectangle (4,0,4,9) ff1e140a m1"}},
      {{4, 0, 5, 9},
       1,
       {"FillRectangle (4,0,4,9) ff1e140a m1", "FillRectangle (5,0,5,9) ff8214d2 m1"}},
      {{0, 7, 9, 7}, 2, {"FillRectangle (0,7,9,7) ff1e140a m1"}},
      {{0, 7, 9, 8},
       0,
       {"FillRectangle (0,7,9,7) ff1e140a m1", "FillRectangle (0,8,9,8) ff8214d2 m1"}},
  };
  for (const auto& c : cases) {
    RecordingDrawer drawer;
    drawer.FillGradientByLines(c.rect, kFirst, kSecond, c.direction, BlendMode::AlphaBlend);
    // Drops the leading GetClipRect, which is the same for every case.
    drawer.calls.erase(drawer.calls.begin());
    EXPECT_EQ(drawer.calls, c.expected) << c.rect;
  }
}

TEST(NDrawerGradientsTest, OnlyTheVisibleLinesAreFilledInTheirPlacesColours) {
  // Rows 3..5 of 0..10: t = 76, 102, 127; the alpha runs 0 -> 255.
  RecordingDrawer drawer;
  drawer.clip = {0, 3, 99, 5};
  // The place is counted in the whole rectangle and not in the clip: row 3 of 0..10 gives 255 * 3
  // / 10 = 76, and (255 * 76) >> 8 is 75, or 4b.
  drawer.FillGradientByLines({0, 0, 9, 10}, NColor(0x00000000u), NColor(0xffffffffu), 2,
                             BlendMode::AlphaBlend);
  EXPECT_EQ(drawer.calls,
            (Calls{"GetClipRect", "FillRectangle (0,3,9,3) 4b4b4b4b m1",
                   "FillRectangle (0,4,9,4) 65656565 m1", "FillRectangle (0,5,9,5) 7e7e7e7e m1"}));
}

TEST(NDrawerGradientsTest, AHugeRectangleCostsOnlyItsVisibleLines) {
  // Across the whole int32 range, column 0 is halfway: t = 127.
  RecordingDrawer drawer;
  drawer.clip = {0, 0, 1, 49};
  // Column 0 lies 2^31 columns from the left edge in a span of 2^32 - 1. Neither number fits an
  // int32_t, so the place needs wider arithmetic.
  drawer.FillGradientByLines({INT32_MIN, 0, INT32_MAX, 3}, NColor(0x00000000u), NColor(0xffffffffu),
                             1, BlendMode::AlphaBlend);
  EXPECT_EQ(drawer.calls, (Calls{"GetClipRect", "FillRectangle (0,0,0,3) 7e7e7e7e m1",
                                 "FillRectangle (1,0,1,3) 7e7e7e7e m1"}));
  drawer.calls.clear();
  drawer.clip = {0, 0, 99, 49};
  // Only row 49 is inside the clip. It is the first line and takes the first colour, and the rows
  // down to INT32_MAX cost nothing.
  drawer.FillGradientByLines({0, 49, 9, INT32_MAX}, kFirst, kSecond, 2, BlendMode::AlphaBlend);
  EXPECT_EQ(drawer.calls, (Calls{"GetClipRect", "FillRectangle (0,49,9,49) ff1e140a m1"}));
}

TEST(NDrawerGradientsTest, AReversedRectangleOrClipDrawsNothing) {
  RecordingDrawer drawer;
  drawer.FillGradientByLines({5, 0, 4, 9}, kFirst, kSecond, 1, BlendMode::AlphaBlend);
  drawer.FillGradientByLines({0, 9, 4, 0}, kFirst, kSecond, 2, BlendMode::AlphaBlend);
  // A reversed rectangle ends the work before the clip is even read, while a reversed clip can
  // only be found after reading it, as the last expectation shows.
  EXPECT_EQ(drawer.calls, Calls{});
  drawer.clip = {10, 10, 5, 20};
  drawer.FillGradientByLines({0, 0, 99, 49}, kFirst, kSecond, 1, BlendMode::AlphaBlend);
  EXPECT_EQ(drawer.calls, Calls{"GetClipRect"});
}

// Its FillRectangle throws: the gradient stops at once, so that the guard
// around it reports the failure once, not once per line.
class ThrowingDrawer : public RecordingDrawer {
public:
  void FillRectangle(const NRect& rect, NColor color, BlendMode mode) override {
    // Recording comes before the throw, so the list shows how many lines were tried.
    RecordingDrawer::FillRectangle(rect, color, mode);
    throw std::runtime_error("fill");
  }
};

TEST(NDrawerGradientsTest, AFailingLineEndsTheGradient) {
  ThrowingDrawer drawer;
  EXPECT_THROW(drawer.FillGradientByLines({0, 0, 9, 9}, kFirst, kSecond, 2, BlendMode::AlphaBlend),
               std::runtime_error);
  // The reading of the clip and the first of ten rows.
  EXPECT_EQ(drawer.calls.size(), 2u);
}

TEST(NDrawerGradientsTest, NamedTypesSplitAndOrderTheColours) {
  // The number after the colours is the direction: 2 runs down the rows, 1 along the columns. The
  // opposite way is the same direction with the colours swapped.
  const std::string down = " ff1e140a ff8214d2 2 m1", up = " ff8214d2 ff1e140a 2 m1";
  const std::string right = " ff1e140a ff8214d2 1 m1", left = " ff8214d2 ff1e140a 1 m1";
  const std::string gradient = "FillRectangleGradient ";
  // Types 2 and 6 have the second colour in the middle, 3 and 7 the first. The first half ends at
  // the middle, (0 + 9) / 2 = 4, and the other starts one further on. At INT32_MAX that step is
  // not possible, so both halves get the one line. Numbers outside 0..7 draw nothing.
  const struct {
    int32_t type;
    NRect rect;
    Calls expected;
  } cases[] = {
      {0, {0, 0, 19, 9}, {gradient + "(0,0,19,9)" + down}},
      {1, {0, 0, 19, 9}, {gradient + "(0,0,19,9)" + up}},
      {2, {0, 0, 19, 9}, {gradient + "(0,0,19,4)" + down, gradient + "(0,5,19,9)" + up}},
      {3, {0, 0, 19, 9}, {gradient + "(0,0,19,4)" + up, gradient + "(0,5,19,9)" + down}},
      {4, {0, 0, 19, 9}, {gradient + "(0,0,19,9)" + right}},
      {5, {0, 0, 19, 9}, {gradient + "(0,0,19,9)" + left}},
      {6, {0, 0, 19, 9}, {gradient + "(0,0,9,9)" + right, gradient + "(10,0,19,9)" + left}},
      {7, {0, 0, 19, 9}, {gradient + "(0,0,9,9)" + left, gradient + "(10,0,19,9)" + right}},
      // The middle truncates toward zero: (-5 + -2) / 2 is -3.
      {2, {-5, -5, -2, -2}, {gradient + "(-5,-5,-2,-3)" + down, gradient + "(-5,-2,-2,-2)" + up}},
      {6,
       {-5, -5, -2, -2},
       {gradient + "(-5,-5,-3,-2)" + right, gradient + "(-2,-5,-2,-2)" + left}},
      // A one-line rectangle at the int32 end does not wrap to cover every line.
      {2,
       {0, INT32_MAX, 0, INT32_MAX},
       {gradient + "(0,2147483647,0,2147483647)" + down,
        gradient + "(0,2147483647,0,2147483647)" + up}},
      {8, {0, 0, 19, 9}, {}},
      {-1, {0, 0, 19, 9}, {}},
  };
  for (const auto& c : cases) {
    RecordingDrawer drawer;
    drawer.FillGradient(c.rect, kFirst, kSecond, GradientType(c.type), BlendMode::AlphaBlend);
    EXPECT_EQ(drawer.calls, c.expected) << c.type << ' ' << c.rect;
  }
}

TEST(NDrawerGradientsTest, ADoubleGradientSplitsAcrossUnlessVertical) {
  // Only direction 2 splits the rows; any other value here splits the columns and is passed on
  // unchanged. The second half has the colours swapped, so the second colour meets itself in the
  // middle.
  const struct {
    int32_t direction;
    Calls expected;
  } cases[] = {
      {2,
       {"FillRectangleGradient (0,0,19,4) ff1e140a ff8214d2 2 m3",
        "FillRectangleGradient (0,5,19,9) ff8214d2 ff1e140a 2 m3"}},
      {1,
       {"FillRectangleGradient (0,0,9,9) ff1e140a ff8214d2 1 m3",
        "FillRectangleGradient (10,0,19,9) ff8214d2 ff1e140a 1 m3"}},
      {0,
       {"FillRectangleGradient (0,0,9,9) ff1e140a ff8214d2 0 m3",
        "FillRectangleGradient (10,0,19,9) ff8214d2 ff1e140a 0 m3"}},
  };
  for (const auto& c : cases) {
    RecordingDrawer drawer;
    drawer.FillDoubleGradient({0, 0, 19, 9}, kFirst, kSecond, c.direction, BlendMode::Modulate);
    EXPECT_EQ(drawer.calls, c.expected) << c.direction;
  }
}

} // namespace
