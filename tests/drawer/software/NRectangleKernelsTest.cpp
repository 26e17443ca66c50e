/*
 * Checks rectangle outlines, the straight spans they are made of, and filled rectangles. The
 * outline walker is tested for the spans it emits, the span walkers for how they cut a run to the
 * clip, and the kernels for the pixels they leave in a bitmap. Tables of modes reach the templated
 * kernels through DispatchBlendMode. Bitmaps from BorderedBitmap are checked with BrokenBorder for
 * writes outside the clip, and the changed flag tells a block fill from a blended one.
 */
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

#include "ShapeVisits.h"
#include "drawer/software/NBlendDispatch.h"
#include "drawer/software/NRectangleKernels.h"

namespace {

// The spans an outline is made of, in their order, as (kind, fixed, from, to).
std::vector<std::vector<int32_t>> OutlineSpans(const NRect& rect) {
  std::vector<std::vector<int32_t>> spans;
  // No clip goes in, so the spans come out at full length. The row callback gets y between its two
  // ends; both callbacks reorder their arguments so that rows (kind 0) and columns (kind 1) share
  // one layout.
  WalkRectangleOutline(
      rect,
      [&](int32_t fromX, int32_t y, int32_t toX) {
        spans.push_back({0, y, fromX, toX});
      },
      [&](int32_t x, int32_t fromY, int32_t toY) {
        spans.push_back({1, x, fromY, toY});
      });
  return spans;
}

TEST(WalkRectangleOutline, DrawsTheRowsWithTheCornersThenTheColumnsBetween) {
  using Spans = std::vector<std::vector<int32_t>>;
  // The columns run from Top + 1 to Bottom - 1, here row 2 alone, so the corners belong to the
  // rows and are not emitted twice.
  EXPECT_EQ(OutlineSpans({1, 1, 4, 3}),
            (Spans{{0, 1, 1, 4}, {0, 3, 1, 4}, {1, 1, 2, 2}, {1, 4, 2, 2}}));
  // Under three rows high there are no columns; one column wide, both
  // columns are the same one.
  EXPECT_EQ(OutlineSpans({0, 2, 5, 3}), (Spans{{0, 2, 0, 5}, {0, 3, 0, 5}}));
  // One row high, the top and bottom rows coincide and the same span is emitted twice. Blending
  // kernels therefore touch those pixels twice, which a later test pins down.
  EXPECT_EQ(OutlineSpans({0, 2, 5, 2}), (Spans{{0, 2, 0, 5}, {0, 2, 0, 5}}));
  EXPECT_EQ(OutlineSpans({2, 1, 2, 4}),
            (Spans{{0, 1, 2, 2}, {0, 4, 2, 2}, {1, 2, 2, 3}, {1, 2, 2, 3}}));
  // The ends of the 32-bit range neither wrap nor lose the columns.
  EXPECT_EQ(OutlineSpans({0, INT_MIN, 0, INT_MAX}), (Spans{{0, INT_MIN, 0, 0},
                                                           {0, INT_MAX, 0, 0},
                                                           {1, 0, INT_MIN + 1, INT_MAX - 1},
                                                           {1, 0, INT_MIN + 1, INT_MAX - 1}}));
}

// A span is cut to the clip as a whole: a row or column outside it goes, the
// rest keeps the pixels inside, in ascending order.
TEST(WalkSpans, CutTheRunToTheClipOnce) {
  // Both edges belong to the clip: columns 2 and 6 are drawn in the cases below, columns 1 and 7
  // are not.
  const NRect clip{2, 3, 6, 8};
  // Fixed is the column of a vertical span or the row of a horizontal one. A run whose From
  // exceeds its To, such as 5 to 4, is empty and gives no visits.
  struct Case {
    bool Vertical;
    int32_t Fixed, From, To;
    std::vector<Visit> Expected;
  };
  const Case cases[] = {
      {true, 4, 1, 4, {{4, 3, 255}, {4, 4, 255}}},
      {true, 4, 5, 5, {{4, 5, 255}}},
      {true, 4, 5, 4, {}},
      {true, 1, 0, 20, {}},
      {true, 7, 0, 20, {}},
      {true, 6, 8, INT_MAX, {{6, 8, 255}}},
      {true, 2, INT_MIN, 3, {{2, 3, 255}}},
      {false, 5, 5, 100, {{5, 5, 255}, {6, 5, 255}}},
      {false, 5, 0, 1, {}},
      {false, 9, 0, 9, {}},
      {false,
       3,
       INT_MIN,
       INT_MAX,
       {{2, 3, 255}, {3, 3, 255}, {4, 3, 255}, {5, 3, 255}, {6, 3, 255}}},
  };
  for (const Case& c : cases) {
    VisitRecorder visits;
    // The argument orders differ: the vertical walker takes its fixed column first, the horizontal
    // one takes its fixed row between the ends.
    if (c.Vertical)
      WalkVerticalSpan(clip, c.Fixed, c.From, c.To, visits);
    else
      WalkHorizontalSpan(clip, c.From, c.Fixed, c.To, visits);
    EXPECT_EQ(visits.Visits, c.Expected)
        << (c.Vertical ? "column " : "row ") << c.Fixed << " " << c.From << ".." << c.To;
  }
}

// The named span kernels carry each mode's rule at the colour's own alpha.
struct SpanCase {
  BlendMode Mode;
  // Colour is drawn over Pixel, and Result is the whole expected value with its alpha, which in
  // these cases stays that of Pixel.
  uint32_t Colour, Pixel, Result;
};

// Worked by channel: Invert turns 0x10 into 0xFF - 0x10 = 0xEF, Modulate takes 0xC0 at 0x80 to
// 0x60, and Average puts 0x20 and 0x60 at 0x40. Difference is not an absolute difference: it
// subtracts the pixel from the colour and stops at 0, so 0x80 - 0x40 gives 0x40 while 0xC0 and
// 0xFF both give 0.
const SpanCase kSpans[] = {
    {BlendMode::Invert, 0xFF000000u, 0x80102030u, 0x80EFDFCFu},
    {BlendMode::Modulate, 0xFF808080u, 0xFF40C0FFu, 0xFF206080u},
    {BlendMode::Min, 0xFF808080u, 0x4040C0FFu, 0x40408080u},
    {BlendMode::Max, 0xFF808080u, 0x4040C0FFu, 0x4080C0FFu},
    {BlendMode::Difference, 0xFF808080u, 0xFF40C0FFu, 0xFF400000u},
    {BlendMode::DecContrast, 0xFF000000u, 0xFF40C0FFu, 0xFF7F7F7Fu},
    {BlendMode::LightenByContrast, 0xFFFFFFFFu, 0xFF10C020u, 0xFFFFFFFFu},
    {BlendMode::DarkenByContrast, 0xFF000000u, 0xFF10C020u, 0xFF000000u},
    {BlendMode::Average, 0xFF204060u, 0xFF6080A0u, 0xFF406080u},
    // Alpha 0 changes nothing but the transparent pixels of Average and
    // Overlay, which take the colour with alpha 0.
    {BlendMode::Average, 0x00102030u, 0x00445566u, 0x00102030u},
    {BlendMode::Overlay, 0x00102030u, 0x00445566u, 0x00102030u},
    {BlendMode::Average, 0x00102030u, 0x01445566u, 0x01445566u},
    {BlendMode::Invert, 0x00000000u, 0x80102030u, 0x80102030u},
    {BlendMode::Min, 0x00000000u, 0x00445566u, 0x00445566u},
    {BlendMode::DecContrast, 0x00000000u, 0x00445566u, 0x00445566u},
};

TEST(SpanKernels, BlendTheirMode) {
  for (const SpanCase& c : kSpans)
    for (const bool vertical : {true, false}) {
      NBitmap target = BorderedBitmap(6, 6, {1, 1, 4, 4}, c.Pixel);
      // The mode is a runtime value in the table but a template argument of the kernels; the
      // dispatcher calls the lambda with the matching constant.
      DispatchBlendMode("test", c.Mode, [&]<BlendMode Mode>() {
        if (vertical)
          VerticalSpan<Mode>(target, 2, 0, 3, c.Colour);
        else
          HorizontalSpan<Mode>(target, 0, 2, 3, c.Colour);
      });
      // The span asks for 0 to 3 and the clip starts at 1, so positions 1 to 3 change. Position 4
      // is inside the clip but past the span, and must keep its old pixel.
      for (int32_t i = 1; i <= 4; ++i) {
        const uint32_t pixel = vertical ? *target.Pixel(2, i) : *target.Pixel(i, 2);
        EXPECT_EQ(pixel, i <= 3 ? c.Result : c.Pixel)
            << "mode " << int32_t(c.Mode) << (vertical ? " column" : " row") << " at " << i;
      }
      EXPECT_EQ(BrokenBorder(target), "") << "mode " << int32_t(c.Mode);
    }
}

// The whole pixel becomes the colour, whatever it held, alpha 0 included;
// the top row and the left column outside the clip go whole. Unlike the
// block fill it leaves the target unmarked.
TEST(RectangleCopy, StoresTheColourInTheClippedOutline) {
  for (const uint32_t colour : {0xFF102030u, 0x00102030u}) {
    NBitmap target = BorderedBitmap(8, 8, {0, 0, 5, 5}, 0x80445566u);
    // Clearing the flag after the bitmap is set up makes the check below speak of RectangleCopy
    // alone.
    target.ClearChanged();
    RectangleCopy(target, {-2, -2, 3, 3}, colour);
    for (int32_t y = 0; y <= 5; ++y)
      for (int32_t x = 0; x <= 5; ++x) {
        // Of the outline from -2 to 3 only the bottom row and the right column reach the clip.
        // Both start at 0 and meet at (3, 3); the cut sides are not moved to the clip's edge.
        const bool outline = (y == 3 && x <= 3) || (x == 3 && y <= 3);
        ASSERT_EQ(*target.Pixel(x, y), outline ? colour : 0x80445566u) << PixelText(x, y);
      }
    EXPECT_EQ(BrokenBorder(target), "");
    EXPECT_FALSE(target.IsChanged());
  }
}

// White of alpha 128 over opaque black: 127 for one visit, 190 for two.
TEST(RectangleKernel, ThinRectanglesBlendTheirSharedPixelsTwice) {
  struct Case {
    NRect Rect;
    std::vector<std::pair<NPoint, uint32_t>> Levels;
  };
  // In the column from (2, 1) to (2, 4) the two ends come from the rows and are blended once,
  // while rows 2 and 3 lie in both columns and are blended twice. At one row high the whole row is
  // doubled, corners included. With two rows nothing is shared, and the last case shows the inside
  // left black.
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

// An opaque colour gives different alphas by design of the two kernels: the outline keeps the 0x40
// of the target, the fill stores the 0xFF of the colour. Routing one through the other would break
// this.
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

// Changed is the state expected of the target's flag after the fill, and so tells which path was
// taken.
struct FillCase {
  BlendMode Mode;
  uint32_t Colour, Pixel, Result;
  bool Changed;
};

// Opaque AlphaBlend and Copy store the colour as a block and set the flag; Copy does so even with
// alpha 0. The others blend and keep the pixel's alpha. Half-transparent white over black must
// give 0x7F, since a second visit would raise it further.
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
    // The rectangle overshoots the clip on the left and at the bottom, which leaves columns 1 to 4
    // and rows 2 to 6.
    DispatchBlendMode("test", c.Mode, [&]<BlendMode Mode>() {
      FillRectangleKernel<Mode>(target, {-3, 2, 4, 100}, c.Colour);
    });
    const int32_t mode = int32_t(c.Mode);
    for (int32_t y = 1; y <= 6; ++y)
      for (int32_t x = 1; x <= 6; ++x) {
        // Two comparisons are enough, because the loops already stay within the clip's other two
        // edges.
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
  // The list mixes the clip's own side columns, 3 and 28, with the ends of the 32-bit range, where
  // stepping past an inclusive end would overflow. Its nine entries must agree with the range of
  // pick.
  const int32_t far[] = {INT_MIN, INT_MIN + 1, -2, 0, 3, 28, 31, INT_MAX - 1, INT_MAX};
  std::uniform_int_distribution<int32_t> near(-6, 38), pick(0, 8);
  const auto value = [&] { return random() % 3 == 0 ? far[pick(random)] : near(random); };
  for (int32_t i = 0; i < 3000; ++i) {
    NBitmap target = BorderedBitmap(32, 32, {3, 4, 28, 26}, 0xFF000000u);
    NRect rect{value(), value(), value(), value()};
    // Random edges come in either order. Swapping them means that the kernels see only ordered
    // rectangles here, so reversed ones are not covered by this test.
    if (rect.Left > rect.Right) std::swap(rect.Left, rect.Right);
    if (rect.Top > rect.Bottom) std::swap(rect.Top, rect.Bottom);
    // The three calls cover the outline, the blended fill and the block fill. They share one
    // bitmap, so a broken border does not tell by itself which of them wrote there.
    RectangleKernel<BlendMode::Add>(target, rect, 0xFF010101u);
    FillRectangleKernel<BlendMode::Subtract>(target, rect, 0xFF010101u);
    FillRectangleKernel<BlendMode::Copy>(target, rect, 0xFF010101u);
    ASSERT_EQ(BrokenBorder(target), "");
  }
}

} // namespace
