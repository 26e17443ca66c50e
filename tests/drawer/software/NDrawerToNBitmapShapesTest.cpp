#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string>
#include <vector>

#include "drawer/software/NDrawerToNBitmap.h"
#include "ShapeVisits.h"
#include "TestText.h"
#include "core/threads/NEntryGuard.h"
#include "graphics/bitmap/NBitmap.h"

namespace drawertonbitmapshapestest {

constexpr uint32_t kBlack = 0xFF000000u;
const NPen kWhitePen{NColor(0xFFFFFFFFu), 1, BlendMode::AlphaBlend};

NPen PenOf(BlendMode mode, uint32_t colour = 0xFFFFFFFFu) {
  return {NColor(colour), 7, mode};
}

bool AllPixels(const NBitmap& bitmap, uint32_t value) {
  for (int32_t y = 0; y < bitmap.Height; ++y)
    for (int32_t x = 0; x < bitmap.Width; ++x)
      if (*bitmap.Pixel(x, y) != value) return false;
  return true;
}

void DrawEveryShape(NDrawerToNBitmap& drawer, BlendMode mode) {
  const NColor white(0xFFFFFFFFu);
  drawer.Line(NPoint{0, 0}, NPoint{9, 5}, PenOf(mode));
  drawer.Line(NPointD{0.5, 0}, NPointD{9, 5.5}, PenOf(mode));
  drawer.Rectangle({1, 1, 8, 8}, white, mode);
  drawer.FillRectangle({1, 1, 8, 8}, white, mode);
  drawer.FillRectangleGradient({1, 1, 8, 8}, white, NColor(0xFF808080u), 1, mode);
  drawer.RoundRectangle({0, 0, 9, 9}, 3, white, mode);
  drawer.FillRoundRectangle({0, 0, 9, 9}, 3, white, mode);
  drawer.Circle({5, 5}, 3, white, mode);
  drawer.FillCircle({5, 5}, 3, white, mode);
  drawer.LineTo({2, 2}, PenOf(mode));
  drawer.LineTo({7, 3}, PenOf(mode));
  drawer.LineToF({2, 2}, PenOf(mode));
  drawer.LineToF({7, 3}, PenOf(mode));
}

TEST(NDrawerToNBitmapShapes, ModesOutsideOneTo26DrawNothing) {
  for (const int32_t mode : {0, 27, -1, 1000, INT_MIN}) {
    NBitmap target(10, 10);
    target.Fill(kBlack);
    target.ClearChanged();
    NDrawerToNBitmap drawer(&target);
    DrawEveryShape(drawer, BlendMode(mode));
    EXPECT_TRUE(AllPixels(target, kBlack)) << mode;
    EXPECT_FALSE(target.IsChanged()) << mode;
  }
}

TEST(NDrawerToNBitmapShapes, ATargetWithoutPixelsOrNoneDrawsNothing) {
  NDrawerToNBitmap none(nullptr);
  DrawEveryShape(none, BlendMode::Copy);
  NBitmap empty;
  NDrawerToNBitmap drawer(&empty);
  DrawEveryShape(drawer, BlendMode::Copy);
  drawer.Circle({0, 0}, 0, NColor(kBlack), BlendMode::Copy);
  EXPECT_FALSE(empty.HasPixels());
}

TEST(NDrawerToNBitmapShapes, RectanglesAreDrawnInOrder) {
  NBitmap ordered(8, 8), reversed(8, 8);
  NDrawerToNBitmap a(&ordered), b(&reversed);
  a.FillRectangle({2, 1, 5, 4}, NColor(kBlack), BlendMode::Copy);
  b.FillRectangle({5, 4, 2, 1}, NColor(kBlack), BlendMode::Copy);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x)
      ASSERT_EQ(*reversed.Pixel(x, y),
                (x >= 2 && x <= 5 && y >= 1 && y <= 4) ? kBlack : 0xFFFFFFFFu)
          << PixelText(x, y);
  const NColor grey(0x80808080u);
  for (const BlendMode mode : {BlendMode::Add, BlendMode::Invert}) {
    a.Rectangle({1, 2, 6, 5}, grey, mode);
    b.Rectangle({6, 5, 1, 2}, grey, mode);
    a.RoundRectangle({0, 0, 7, 6}, 2, grey, mode);
    b.RoundRectangle({7, 6, 0, 0}, 2, grey, mode);
    a.FillRoundRectangle({1, 0, 6, 7}, 2, grey, mode);
    b.FillRoundRectangle({6, 7, 1, 0}, 2, grey, mode);
  }
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x)
      ASSERT_EQ(*reversed.Pixel(x, y), *ordered.Pixel(x, y)) << PixelText(x, y);
}

TEST(NDrawerToNBitmapShapes, LineToOpensCountsAndContinuesThePolyLine) {
  NBitmap target(12, 12);
  target.Fill(kBlack);
  NDrawerToNBitmap drawer(&target);
  drawer.LineTo({2, 2}, kWhitePen); // only moves, whatever the mode
  EXPECT_EQ(target.Current, (NPoint{2, 2}));
  EXPECT_EQ(drawer.LineCount, 1);
  drawer.LineTo({2, 2}, kWhitePen);              // the same point: counts, draws nothing
  drawer.LineTo({9, 2}, PenOf(BlendMode::None)); // counts, keeps the point
  EXPECT_EQ(drawer.LineCount, 3);
  EXPECT_EQ(target.Current, (NPoint{2, 2}));
  EXPECT_TRUE(AllPixels(target, kBlack));

  drawer.LineTo({2, 8}, PenOf(BlendMode::Add, 0xFF404040u)); // from (2, 2)
  drawer.LineTo({8, 8}, PenOf(BlendMode::Add, 0xFF404040u));
  EXPECT_EQ(target.Current, (NPoint{8, 8}));
  EXPECT_EQ(*target.Pixel(2, 2), 0xFF404040u);
  EXPECT_EQ(*target.Pixel(2, 5), 0xFF404040u);
  EXPECT_EQ(*target.Pixel(2, 8), 0xFF808080u) << "the shared vertex is blended twice";
  EXPECT_EQ(*target.Pixel(9, 2), kBlack);

  drawer.EndLineTo();
  EXPECT_EQ(drawer.LineCount, 0);
  EXPECT_EQ(target.Current, (NPoint{8, 8}));
  drawer.LineTo({0, 0}, kWhitePen); // only moves again
  EXPECT_EQ(*target.Pixel(4, 4), kBlack);
  // A later drawer on the bitmap counts afresh: its first call only moves.
  NDrawerToNBitmap later(&target);
  later.LineTo({10, 0}, kWhitePen);
  later.LineTo({10, 3}, kWhitePen);
  EXPECT_EQ(*target.Pixel(10, 1), 0xFFFFFFFFu);
}

TEST(NDrawerToNBitmapShapes, LineToFKeepsItsOwnPointOnTheSharedCount) {
  NBitmap target(12, 12);
  target.Fill(kBlack);
  NDrawerToNBitmap drawer(&target);
  drawer.LineTo({5, 5}, kWhitePen);
  // The count is open, so LineToF draws from its own point, (0, 0) so far.
  drawer.LineToF({0, 4}, kWhitePen);
  EXPECT_EQ(drawer.LineCount, 2);
  EXPECT_EQ(target.CurrentF, (NPointD{0, 4}));
  EXPECT_EQ(target.Current, (NPoint{5, 5}));
  EXPECT_EQ(*target.Pixel(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(*target.Pixel(0, 4), 0xFFFFFFFFu);
  EXPECT_EQ(*target.Pixel(5, 5), kBlack);

  target.Fill(kBlack);
  drawer.LineToF({5e-11, 4}, kWhitePen); // within 1e-10: counts, draws nothing
  drawer.LineToF({8, 4}, PenOf(BlendMode::None));
  EXPECT_EQ(drawer.LineCount, 4);
  EXPECT_EQ(target.CurrentF, (NPointD{0, 4}));
  EXPECT_TRUE(AllPixels(target, kBlack));
  drawer.EndLineTo();
  drawer.LineToF({8, 8}, kWhitePen);
  EXPECT_TRUE(AllPixels(target, kBlack));
  EXPECT_EQ(target.CurrentF, (NPointD{8, 8}));
}

TEST(NDrawerToNBitmapShapes, ARadiusOfZeroOrLessSetsTheCentrePixel) {
  NBitmap target(6, 6);
  target.Fill(kBlack);
  NDrawerToNBitmap drawer(&target);
  drawer.Circle({1, 1}, 0, NColor(0x40102030u), BlendMode::Add);
  drawer.FillCircle({4, 4}, -3, NColor(0x40302010u), BlendMode::Invert);
  drawer.Circle({2, 2}, 0, NColor(0x40102030u), BlendMode::None);     // the mode comes first
  drawer.FillCircle({9, 9}, 0, NColor(0x40102030u), BlendMode::Copy); // outside
  EXPECT_EQ(*target.Pixel(1, 1), 0x40102030u);
  EXPECT_EQ(*target.Pixel(4, 4), 0x40302010u);
  EXPECT_EQ(*target.Pixel(2, 2), kBlack);
}

TEST(NDrawerToNBitmapShapes, GradientStripsTakeTheirColourFromTheWholeRectangle) {
  struct Case {
    NRect rect, clip;
    uint32_t first, second;
    int32_t direction;
    std::vector<uint32_t> strips; // left to right, or top to bottom
  };
  const Case cases[] = {
      {{0, 0, 4, 3},
       {0, 0, 9, 9},
       kBlack,
       0xFFFFFFFFu,
       1,
       {kBlack, 0xFF3E3E3Eu, 0xFF7E7E7Eu, 0xFFBEBEBEu, 0xFFFFFFFFu}},
      {{0, 0, 9, 0},
       {0, 0, 9, 9},
       0xFFFFFFFFu,
       0xFFFFFFFFu,
       1,
       std::vector<uint32_t>(10, 0xFFFFFFFFu)}, // equal colours stay themselves
      // Rows 1 and 2 of four, t = 85 and 170.
      {{0, 0, 4, 3},
       {0, 1, 9, 2},
       0xFF0000FFu,
       0x00FF0000u,
       2,
       {0xFFFFFFFFu, 0xA95400A9u, 0x54A90054u, 0xFFFFFFFFu}},
      {{3, 3, 3, 8}, {0, 0, 9, 9}, 0xFF112233u, 0xFF445566u, 1, {0xFF112233u}},
      {{3, 3, 4, 3}, {0, 0, 9, 9}, 0xFF112233u, 0xFF445566u, 1, {0xFF112233u, 0xFF445566u}},
      {{4, 2, 3, 1}, {0, 0, 9, 9}, 0xFF112233u, 0xFF445566u, -1, {0xFF112233u, 0xFF445566u}},
  };
  for (const Case& c : cases) {
    NBitmap target(10, 10);
    NDrawerToNBitmap drawer(&target);
    drawer.SetClipRect(c.clip);
    drawer.FillRectangleGradient(c.rect, NColor(c.first), NColor(c.second), c.direction,
                                 BlendMode::Copy);
    const NRect r = {std::min(c.rect.Left, c.rect.Right), std::min(c.rect.Top, c.rect.Bottom),
                     std::max(c.rect.Left, c.rect.Right), std::max(c.rect.Top, c.rect.Bottom)};
    for (int32_t i = 0; i < int32_t(c.strips.size()); ++i) {
      const int32_t x = c.direction == 1 ? r.Left + i : (r.Left + r.Right) / 2;
      const int32_t y = c.direction == 1 ? (r.Top + r.Bottom) / 2 : r.Top + i;
      EXPECT_EQ(*target.Pixel(x, y), c.strips[i]) << "strip " << i << " at " << PixelText(x, y);
    }
  }
}

// Counts the strips; throws on the second when asked to.
class StripSpy : public NDrawerToNBitmap {
public:
  using NDrawerToNBitmap::NDrawerToNBitmap;
  void FillRectangle(const NRect& rect, NColor color, BlendMode mode) override {
    strips.push_back(rect);
    if (throwing && strips.size() == 2) throw std::runtime_error("strip");
    NDrawerToNBitmap::FillRectangle(rect, color, mode);
  }
  std::vector<NRect> strips;
  bool throwing = false;
};

std::vector<std::string> gLogged;

TEST(NDrawerToNBitmapShapes, AGradientFillsOneRectanglePerVisibleStrip) {
  NBitmap target(20, 20);
  StripSpy spy(&target);
  spy.SetClipRect(NRect{3, 0, 5, 19});
  spy.FillRectangleGradient({8, 2, 0, 6}, NColor(kBlack), NColor(0xFFFFFFFFu), 1, BlendMode::None);
  EXPECT_EQ(spy.strips, (std::vector<NRect>{{3, 2, 3, 6}, {4, 2, 4, 6}, {5, 2, 5, 6}}));

  gLogged.clear();
  const NSystemExceptionObserver previous =
      SetSystemExceptionObserver([](const NString& text) { gLogged.push_back(Printable(text)); });
  StripSpy throwing(&target);
  throwing.throwing = true;
  throwing.FillRectangleGradient({0, 0, 9, 9}, NColor(kBlack), NColor(kBlack), 2,
                                 BlendMode::AlphaBlend);
  SetSystemExceptionObserver(previous);
  EXPECT_EQ(throwing.strips.size(), 2u) << "the throw ends the gradient";
  EXPECT_EQ(gLogged,
            std::vector<std::string>{"SYSTEM EXCEPTION! NDrawerToNBitmap::FillRectangleGradient"});
}

} // namespace drawertonbitmapshapestest
