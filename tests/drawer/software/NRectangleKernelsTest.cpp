#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

#include "ShapeVisits.h"
#include "drawer/software/NBlendDispatch.h"
#include "drawer/software/NRectangleKernels.h"

namespace {

TEST(WalkRectangleOutline, VisitsTheRowsWithTheCornersThenTheColumnsBetween) {
  VisitRecorder visits;
  WalkRectangleOutline({0, 0, 9, 9}, {1, 1, 4, 3}, visits);
  const std::vector<Visit> expected = {{1, 1, 255}, {2, 1, 255}, {3, 1, 255}, {4, 1, 255},
                                       {1, 3, 255}, {2, 3, 255}, {3, 3, 255}, {4, 3, 255},
                                       {1, 2, 255}, {4, 2, 255}};
  EXPECT_EQ(visits.Visits, expected);

  // The top row and the left column lie outside the clip and go whole.
  VisitRecorder cut;
  WalkRectangleOutline({0, 0, 5, 5}, {-2, -2, 3, 3}, cut);
  const std::vector<Visit> kept = {{0, 3, 255}, {1, 3, 255}, {2, 3, 255}, {3, 3, 255},
                                   {3, 0, 255}, {3, 1, 255}, {3, 2, 255}};
  EXPECT_EQ(cut.Visits, kept);
}

// White of alpha 128 over opaque black: 127 for one visit, 190 for two.
TEST(RectangleKernel, ThinRectanglesBlendTheirSharedPixelsTwice) {
  struct Case {
    NRect Rect;
    std::vector<std::pair<NPoint, uint32_t>> Levels;
  };
  const Case cases[] = {
      {{2, 1, 2, 4}, {{{2, 1}, 127}, {{2, 2}, 190}, {{2, 3}, 190}, {{2, 4}, 127}}},
      {{0, 2, 5, 2}, {{{0, 2}, 190}, {{5, 2}, 190}, {{0, 1}, 0}, {{0, 3}, 0}}},
      {{0, 2, 5, 3}, {{{0, 2}, 127}, {{5, 3}, 127}, {{3, 3}, 127}, {{0, 4}, 0}}},
      {{1, 1, 4, 3}, {{{1, 2}, 127}, {{2, 2}, 0}, {{3, 2}, 0}}},
  };
  for (const Case& c : cases) {
    NBitmap target(8, 8);
    target.Fill(0xFF000000u);
    RectangleKernel<BlendMode::AlphaBlend>(target, c.Rect, 0x80FFFFFFu);
    for (const auto& [p, level] : c.Levels)
      EXPECT_EQ(*target.Pixel(p.X, p.Y), 0xFF000000u | level * 0x010101u) << PixelText(p.X, p.Y);
  }
}

TEST(RectangleKernel, KeepsTheAlphaWhereTheFillMakesItOpaque) {
  NBitmap outline(4, 4), fill(4, 4);
  outline.Fill(0x40000000u);
  fill.Fill(0x40000000u);
  RectangleKernel<BlendMode::AlphaBlend>(outline, {0, 0, 3, 3}, 0xFF102030u);
  FillRectangleKernel<BlendMode::AlphaBlend>(fill, {0, 0, 3, 3}, 0xFF102030u);
  EXPECT_EQ(*outline.Pixel(0, 0), 0x40102030u);
  EXPECT_EQ(*outline.Pixel(1, 1), 0x40000000u);
  EXPECT_EQ(*fill.Pixel(1, 1), 0xFF102030u);
}

struct FillCase {
  BlendMode Mode;
  uint32_t Colour, Pixel, Result;
  bool Changed;
};

const FillCase kFills[] = {
    {BlendMode::AlphaBlend, 0xFF102030u, 0x40000000u, 0xFF102030u, true}, // the block
    {BlendMode::AlphaBlend, 0x80FFFFFFu, 0xFF000000u, 0xFF7F7F7Fu, false},
    {BlendMode::AlphaBlend, 0x80FFFFFFu, 0x40000000u, 0x407F7F7Fu, false},
    {BlendMode::AlphaBlend, 0x00FFFFFFu, 0x40000000u, 0x40000000u, false},
    {BlendMode::Copy, 0x00102030u, 0xFF445566u, 0x00102030u, true},
    {BlendMode::Overlay, 0x00102030u, 0x00445566u, 0x00102030u, false},
    {BlendMode::Overlay, 0x00102030u, 0x01445566u, 0x01445566u, false},
    {BlendMode::Average, 0x00102030u, 0x00445566u, 0x00102030u, false},
    {BlendMode::Average, 0x00102030u, 0x80445566u, 0x80445566u, false},
    {BlendMode::Invert, 0xFF000000u, 0x80102030u, 0x80EFDFCFu, false},
};

TEST(FillRectangleKernel, FillsEachPixelOnceAndOnlyTheBlockMarksTheTarget) {
  for (const FillCase& c : kFills) {
    NBitmap target = BorderedBitmap(8, 8, {1, 1, 6, 6}, c.Pixel);
    target.ClearChanged();
    DispatchBlendMode("test", c.Mode, [&]<BlendMode Mode>() {
      FillRectangleKernel<Mode>(target, {-3, 2, 4, 100}, c.Colour);
    });
    const int32_t mode = int32_t(c.Mode);
    for (int32_t y = 1; y <= 6; ++y)
      for (int32_t x = 1; x <= 6; ++x) {
        const bool inside = x <= 4 && y >= 2;
        ASSERT_EQ(*target.Pixel(x, y), inside ? c.Result : c.Pixel)
            << "mode " << mode << " at " << PixelText(x, y);
      }
    EXPECT_EQ(BrokenBorder(target), "") << "mode " << mode;
    EXPECT_EQ(target.IsChanged(), c.Changed) << "mode " << mode;
  }
}

TEST(RectangleKernels, WriteNothingOutsideTheClip) {
  std::mt19937 random(9);
  const int32_t far[] = {INT_MIN, INT_MIN + 1, -2, 0, 3, 28, 31, INT_MAX - 1, INT_MAX};
  std::uniform_int_distribution<int32_t> near(-6, 38), pick(0, 8);
  const auto value = [&] { return random() % 3 == 0 ? far[pick(random)] : near(random); };
  for (int32_t i = 0; i < 3000; ++i) {
    NBitmap target = BorderedBitmap(32, 32, {3, 4, 28, 26}, 0xFF000000u);
    NRect rect{value(), value(), value(), value()};
    if (rect.Left > rect.Right) std::swap(rect.Left, rect.Right);
    if (rect.Top > rect.Bottom) std::swap(rect.Top, rect.Bottom);
    RectangleKernel<BlendMode::Add>(target, rect, 0xFF010101u);
    FillRectangleKernel<BlendMode::Subtract>(target, rect, 0xFF010101u);
    FillRectangleKernel<BlendMode::Copy>(target, rect, 0xFF010101u);
    ASSERT_EQ(BrokenBorder(target), "");
  }
}

} // namespace
