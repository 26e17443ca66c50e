/*
 * Checks what NDrawer does on its own, before an operation reaches a painting context: style
 * queries go to Parent or get a neutral answer, second entries and the double stretch end in the
 * first integer forms, and the layers' rectangles are converted to inclusive ones. Text passes
 * through AlignedTextOut, which moves it, may add a shadow and then calls DoAlignedTextOut. A
 * RecordingDrawer turns the resulting calls into lines of text, which are compared in order.
 */
#include "drawer/NDrawer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/threads/NEntryGuard.h"
#include "drawer/RecordingDrawer.h"
#include "graphics/bitmap/NAlphaMask.h"
#include "graphics/bitmap/NBitmap.h"
#include "graphics/fonts/NFont.h"
#include "graphics/fonts/NFontFace.h"

namespace {

using Calls = std::vector<std::string>;

// A drawer without a painting context of its own: the base's answers, and
// only the first entries and the NRect form of StretchBlt recorded.
class PlainDrawer : public NullDrawer {
public:
  // This override hides the other StretchBlt forms from name lookup; the using declaration below
  // brings back the NRectD one, whose base version rounds and then lands here. The recorder is a
  // member, because deriving from RecordingDrawer would override the base behaviour under test.
  void StretchBlt(const NRect& d, const NBitmap& s, const NRect& sr, uint8_t a,
                  BlendMode m) override {
    recorder.StretchBlt(d, s, sr, a, m);
  }
  using NDrawer::StretchBlt;
  void AlphaMask(const NRect& d, const NAlphaMask& s, NPoint p, NColor c, BlendMode m) override {
    recorder.AlphaMask(d, s, p, c, m);
  }
  void BitBlt(const NRect& d, const NBitmap& s, NPoint p, uint8_t a, BlendMode m) override {
    recorder.BitBlt(d, s, p, a, m);
  }
  RecordingDrawer recorder;
};

// The parent's answers are recognisable: ScaleX doubles and ScaleY triples, so 9 gives 18 and 10
// gives 30, and a mix-up would give 27 or 20. AdjustColor takes a plain uint32, hence the decimal
// 2147483648 in its line.
TEST(NDrawerTest, StyleQueriesGoToTheParentWithTheirArgumentsUnchanged) {
  RecordingDrawer parent;
  PlainDrawer drawer;
  drawer.Parent = &parent;
  EXPECT_EQ(drawer.GetIcon(3), nullptr);
  EXPECT_EQ(drawer.GetBitmap(4), nullptr);
  EXPECT_EQ(drawer.GetFont(-1), nullptr);
  EXPECT_EQ(drawer.GetColor(6), 0x11223344u);
  EXPECT_EQ(drawer.AdjustColor(0x80000000u), 0x80000001u);
  EXPECT_EQ(drawer.GetMetric(8), 7);
  EXPECT_EQ(drawer.ScaleX(9), 18);
  EXPECT_EQ(drawer.ScaleY(10), 30);
  EXPECT_EQ(drawer.GetState(), 5);
  drawer.SetState(12);
  EXPECT_EQ(parent.calls,
            (Calls{"GetIcon 3", "GetBitmap 4", "GetFont -1", "GetColor 6", "AdjustColor 2147483648",
                   "GetMetric 8", "ScaleX 9", "ScaleY 10", "GetState", "SetState 12"}));
}

TEST(NDrawerTest, StyleQueriesWithoutAParentAnswerNeutrally) {
  PlainDrawer drawer;
  EXPECT_EQ(drawer.GetIcon(0), nullptr);
  EXPECT_EQ(drawer.GetBitmap(0), nullptr);
  EXPECT_EQ(drawer.GetFont(-1), nullptr);
  EXPECT_EQ(drawer.GetColor(1), 0u);
  EXPECT_EQ(drawer.AdjustColor(0x80402010u), 0x80402010u);
  EXPECT_EQ(drawer.GetMetric(2), 0);
  EXPECT_EQ(drawer.ScaleX(17), 17);
  EXPECT_EQ(drawer.ScaleY(-4), -4);
  // Without a parent the state has nowhere to go: 3 is dropped and GetState still answers 0.
  drawer.SetState(3);
  EXPECT_EQ(drawer.GetState(), 0);
}

TEST(NDrawerTest, TheDoubleStretchRoundsItsCornersHalvesToEven) {
  NBitmap source(4, 4);
  struct Case {
    NRectD destination;
    std::string expected;
  };
  // Values beyond int32 are limited to its ends, 1e12 to 2147483647, and NaN becomes the smallest
  // int32. In the first row 0.5 goes to 0 and 2.5 to 2, where rounding halves up would give 1 and
  // 3.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {{0.5, 1.5, 2.5, 3.5}, "(0,2,2,4)"},
      {{-0.5, -1.5, 2.49, 2.51}, "(0,-2,2,3)"},
      {{1e12, -1e12, nan, 7}, "(2147483647,-2147483648,-2147483648,7)"},
  };
  for (const Case& c : cases) {
    PlainDrawer drawer;
    drawer.StretchBlt(c.destination, source, NRect{0, 0, 3, 3}, 200, BlendMode::Copy);
    std::ostringstream address;
    address << &source;
    EXPECT_EQ(drawer.recorder.calls,
              Calls{"StretchBlt " + c.expected + " " + address.str() + " (0,0,3,3) 200 m12"});
  }
}

TEST(NDrawerTest, TheSecondEntriesDrawWhatTheFirstOnesDraw) {
  NBitmap source(2, 2);
  NAlphaMask mask;
  PlainDrawer drawer;
  drawer.BitBlt2({1, 2, 3, 4}, source, {-1, -2}, 77, BlendMode::Add);
  drawer.AlphaMask2({5, 6, 7, 8}, mask, {3, 4}, NColor(0x80ff0000u), BlendMode::Invert);
  RecordingDrawer direct;
  direct.BitBlt({1, 2, 3, 4}, source, {-1, -2}, 77, BlendMode::Add);
  direct.AlphaMask({5, 6, 7, 8}, mask, {3, 4}, NColor(0x80ff0000u), BlendMode::Invert);
  EXPECT_EQ(drawer.recorder.calls, direct.calls);
}

// NDrawRect is exclusive on the right and bottom, NRect inclusive, so 60 is stored as 59 and 99 is
// read as 100.
TEST(NDrawerTest, TheLayersRectanglesMeetTheInclusiveOnesAtTheirEdges) {
  RecordingDrawer drawer;
  drawer.SetClipRect(NDrawRect{10, 20, 60, 200});
  EXPECT_EQ(drawer.clip, (NRect{10, 20, 59, 199}));
  drawer.clip = {0, 0, 99, 49};
  const NDrawRect clip = drawer.GetClipRect();
  EXPECT_EQ(clip.right, 100);
  EXPECT_EQ(clip.bottom, 50);
  // The whole int32 range wraps instead of overflowing.
  drawer.clip = {0, 0, std::numeric_limits<int32_t>::max(), -1};
  // 2147483647 + 1 wraps to -2147483648, and ToRect's step back restores it; the bottom goes from
  // -1 to 0 and back.
  EXPECT_EQ(ToRect(drawer.GetClipRect()), drawer.clip);
}

TEST(NDrawerTest, TheLayersShapesDrawTopToBottomUnderAlphaBlendWithoutOffset) {
  RecordingDrawer drawer;
  const NDrawPoint points[] = {{0, 1}, {2, 3}};
  const NDrawPen pen{0x80ff0000u, 2};
  drawer.FillRectangleGradient(NDrawRect{1, 2, 5, 9}, 0x40102030u, 0xff000000u);
  drawer.PaintHorizontalPolyLine(points, 2, pen);
  drawer.PaintHorizontalGraph(points, 2, 7.5, pen);
  drawer.PaintHorizontalIntervalGraph(points, points, 1, pen);
  EXPECT_EQ(drawer.calls,
            (Calls{"FillRectangleGradient (1,2,4,8) 40102030 ff000000 0 m1",
                   "PaintHorizontalPolyLine [(0,1)(2,3)] brush 80ff0000 2 m1 (0,0)",
                   "PaintHorizontalGraph [(0,1)(2,3)] 7.5 brush 80ff0000 2 m1 (0,0)",
                   "PaintHorizontalIntervalGraph [(0,1)] [(0,1)] brush 80ff0000 2 m1 (0,0)"}));
}

// A font whose face has only a line height: enough for the text entry.
struct FontOfHeight {
  explicit FontOfHeight(int32_t lineHeight) {
    font.face = new NFontFace;
    font.face->lineHeight = lineHeight;
  }
  NFont font;
};

// The shadow comes first, one pixel right and down, so the text is drawn over it. In the rows it
// appears at line height 11 but not at 10, and not when its scaled alpha is 0. Its colour 64efdfcf
// is alpha 100 with 10, 20, 30 inverted to ef, df, cf. Fully transparent text gives no line at
// all.
TEST(NDrawerTest, TextMovesOnceAndGetsItsShadowFromTheElementAlpha) {
  struct Case {
    int32_t lineHeight;
    uint8_t elementAlpha;
    uint32_t colour;
    Calls expected;
  };
  const Case cases[] = {
      // Shadow alpha ((0x80 + 1) * 200) >> 8 = 100: blue, green, red inverted.
      {11,
       200,
       0x80102030u,
       {"Text (11,21,110,41) x 4 64efdfcf m1", "Text (10,20,109,40) x 4 80102030 m1"}},
      {10, 200, 0x80102030u, {"Text (10,20,109,40) x 4 80102030 m1"}},
      {20, 0, 0x80102030u, {"Text (10,20,109,40) x 4 80102030 m1"}},
      // ((0x80 + 1) * 1) >> 8 = 0: no shadow.
      {20, 1, 0x80102030u, {"Text (10,20,109,40) x 4 80102030 m1"}},
      {20, 255, 0x00ffffffu, {}},
  };
  for (const Case& c : cases) {
    RecordingDrawer drawer;
    drawer.Offset = {10, 20};
    drawer.ElementAlpha = c.elementAlpha;
    FontOfHeight font(c.lineHeight);
    drawer.AlignedTextOut(font.font, {0, 0, 99, 20}, NString("x"), 4, NColor(c.colour),
                          BlendMode::AlphaBlend);
    EXPECT_EQ(drawer.calls, c.expected) << c.lineHeight << " " << int{c.elementAlpha};
  }
}

TEST(NDrawerTest, TextWithoutAFaceDrawsNothingAndTheEntryCatches) {
  RecordingDrawer drawer;
  NFont faceless;
  drawer.AlignedTextOut(faceless, {0, 0, 9, 9}, NString("x"), 0, NColor(0xffffffffu),
                        BlendMode::Copy);
  EXPECT_TRUE(drawer.calls.empty());

  class ThrowingDrawer : public NullDrawer {
    void DoAlignedTextOut(const NFont&, const NRect&, const NString&, uint8_t, NColor,
                          BlendMode) override {
      throw std::runtime_error("kernel");
    }
  } throwing;
  // Static, because a lambda without captures can use it, and such a lambda converts to a plain
  // function pointer.
  static std::vector<std::string> logged;
  const NSystemExceptionObserver previous =
      SetSystemExceptionObserver([](const NString& text) { logged.push_back(Printable(text)); });
  FontOfHeight font(12);
  throwing.AlignedTextOut(font.font, {0, 0, 9, 9}, NString("x"), 0, NColor(0xffffffffu),
                          BlendMode::Copy);
  // The observer is not tied to this drawer, so the previous one goes back in before the result is
  // checked.
  SetSystemExceptionObserver(previous);
  EXPECT_EQ(logged, std::vector<std::string>{"SYSTEM EXCEPTION! NDrawer::AlignedTextOut"});
}

} // namespace
