#include <gtest/gtest.h>

#include "MarkupDrawer.h"
#include "graphics/bitmap/NAlphaMask.h"
#include "markup/NMarkupBox.h"
#include "markup/NMarkupParagraph.h"
#include "markup/NMarkupMeasure.h"
#include "markup/NMarkupPaint.h"
#include "markup/NMarkupTextSource.h"

namespace {

// Text of a fixed area that wraps into lines of lineHeight: its height at a
// width is the number of lines the area needs.
class WrappingBlock : public NMarkupElement {
public:
  WrappingBlock(int32_t length, int32_t lines) : mLength(length), mLines(lines) {}
  std::unique_ptr<NMarkupElement> Clone() const override {
    return std::make_unique<WrappingBlock>(*this);
  }
  int32_t Layout(const NMarkupContext& c, int32_t w, int32_t) override {
    int32_t used = 0;
    return height = GetHeightForWidth(c, w, used);
  }
  int32_t GetHeightForWidth(const NMarkupContext&, int32_t w, int32_t& used) override {
    ++asked;
    const int32_t lineLength = (mLength + mLines - 1) / mLines;
    used = std::min(w, lineLength);
    const int64_t perLine = std::max(1, w);
    return static_cast<int32_t>(10 * std::max<int64_t>(mLines, (mLength + perLine - 1) / perLine));
  }
  int32_t GetMinWidth(const NMarkupContext&) override { return 20; }
  int32_t GetNaturalHeight(const NMarkupContext&) override { return 10 * mLines; }
  void Paint(const NMarkupContext&, const NRect&, bool) override {}
  bool CanWrap() const override { return true; }
  int32_t asked = 0;

private:
  int32_t mLength;
  int32_t mLines;
};

struct MarkupFixture : ::testing::Test {
  MarkupDrawer drawer;
  NMarkupText text;
  NMarkupContext context = MakeMarkupContext(text, drawer, -1, 0);

  template <class T> T& Add(NMarkupContainer& to) {
    return static_cast<T&>(*to.Append(std::make_unique<T>()));
  }
};

} // namespace

TEST(NMarkupColorTest, ContrastAndShiftedColours) {
  struct Case {
    uint32_t color, contrast, shifted;
  };
  const Case cases[] = {
      {0xff000000u, 0xffffffffu, 0xff101010u}, // black: white, and 16 everywhere
      {0x80c80000u, 0x80000000u, 0x80b80000u}, // bright red: black, darker by 16
      {0xff640000u, 0xffff0000u, 0xff740000u}, // dark red 100: full red, brighter by 16
      {0xff402010u, 0xffff7f3fu, 0xff502814u}, // hue kept: 64 32 16 scaled
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MarkupContrastColor(c.color), c.contrast) << std::hex << c.color;
    EXPECT_EQ(MarkupShiftedColor(c.color), c.shifted) << std::hex << c.color;
  }
}

TEST_F(MarkupFixture, BackgroundRules) {
  struct Case {
    const char* name;
    NMarkupBackground background;
    bool inverse;
    bool content;
    std::vector<std::string> drawn;
  };
  NMarkupBackground inverted;
  inverted.invert = true;
  NMarkupBackground bordered;
  bordered.borderLines = 2;
  bordered.borderAlpha = 127;
  bordered.fillAlpha = 63;
  NMarkupBackground filled;
  filled.fillColor = 0xff640000u;
  const Case cases[] = {
      {"inverse element on inverse", inverted, true, false,
       {"FillRectangleGradient (0,0,9,4) ffffffff ffefefef 0 m1",
        "FillRectangleGradient (0,5,9,9) ffefefef ffffffff 0 m1"}},
      {"borders then text fill", bordered, false, false,
       {"Rectangle (0,0,9,9) 7f000000 m1", "Rectangle (1,1,8,8) 7f000000 m1",
        "FillRectangleGradient (2,2,7,4) 3f000000 3f101010 0 m1",
        "FillRectangleGradient (2,5,7,7) 3f101010 3f000000 0 m1"}},
      {"own fill on inverse takes its contrast, content plain", filled, true, false,
       {"FillRectangleGradient (0,0,9,4) ffff0000 ffef0000 0 m1",
        "FillRectangleGradient (0,5,9,9) ffef0000 ffff0000 0 m1"}},
      {"nothing keeps the flag", NMarkupBackground{}, true, true, {}},
  };
  for (const Case& c : cases) {
    drawer.calls.clear();
    NRect rect{0, 0, 9, 9};
    EXPECT_EQ(PaintMarkupBackground(drawer, rect, c.inverse, c.background), c.content) << c.name;
    EXPECT_EQ(drawer.Drawn(), c.drawn) << c.name;
  }
}

TEST_F(MarkupFixture, NaturalWidthIsTheNarrowestAtTheNaturalHeight) {
  // 250 pixels in three lines of 84 at most: at 83 it needs four lines.
  auto& block =
      static_cast<WrappingBlock&>(*text.Append(std::make_unique<WrappingBlock>(250, 3)));
  EXPECT_EQ(GetMarkupNaturalHeight(context), 30);
  EXPECT_EQ(GetMarkupNaturalWidth(context), 84);
  EXPECT_LE(block.asked, 10); // a bisection over 20..84, not a walk
}

TEST_F(MarkupFixture, RunColoursTakeTheStyleBrightness) {
  NMarkupRun styleRed;
  styleRed.colour = 2;
  NMarkupRun explicitGreen;
  explicitGreen.explicitColour = NColor(0xff00ff00u);
  NMarkupRun halfAlpha;
  halfAlpha.alpha = 127;
  drawer.colors[0] = 0xff000000u;
  context = MakeMarkupContext(text, drawer, -1, 0);
  EXPECT_EQ(MarkupRunColor(context, styleRed), 0xffc80000u);
  EXPECT_EQ(MarkupRunColor(context, explicitGreen), 0xff000000u); // black style: black
  EXPECT_EQ(MarkupRunColor(context, halfAlpha), 0x7f000000u);
  drawer.colors[0] = 0xff808080u;
  context = MakeMarkupContext(text, drawer, -1, 0);
  EXPECT_EQ(MarkupRunColor(context, explicitGreen), 0xff008000u); // hue at the style's 128
}

TEST_F(MarkupFixture, BoxPlacementAndClipping) {
  auto& rectangle = Add<NMarkupRectangle>(text);
  rectangle.width = {NMarkupSize::kPercent, 50, 0};
  PaintMarkup(context, {0, 0, 99, 19});
  // Half as wide, one pixel high, centred vertically in its band of 1.
  EXPECT_EQ(drawer.Drawn(), std::vector<std::string>{"FillRectangle (0,0,49,0) ffff0000 m1"});

  drawer.calls.clear();
  rectangle.width = {NMarkupSize::kPixels, 500, 0};
  rectangle.boxHeight = {NMarkupSize::kPixels, 8, 0};
  rectangle.align = 2;
  PaintMarkup(context, {10, 0, 59, 19});
  EXPECT_EQ(drawer.Drawn(), std::vector<std::string>{"FillRectangle (10,0,59,7) ffff0000 m1"});
}

// Icons and table masks are fitted into their box: centred (an odd spare
// pixel to the left and top), scaled down with their aspect kept, never up.
TEST(NMarkupImageTest, MasksAreFittedIntoTheirBox) {
  // Standard icon 5 is a 16 x 16 mask.
  struct IconDrawer : MarkupDrawer {
    IconDrawer() { icon.Create(16, 16), icon.Fill(255); }
    NAlphaMask* GetIcon(int32_t i) const override { return i == 5 ? &icon : nullptr; }
    mutable NAlphaMask icon;
  };
  // Table image 1: 32 x 32 pixels drawn at half size.
  NAlphaMask doubled;
  doubled.Create(32, 32);
  doubled.Fill(255);
  doubled.PixelScale = 2;
  struct Case {
    const char* name;
    bool icon; // false: table image 1
    int32_t width;    // 0: natural
    NRect rect;
    const char* painted;
  } cases[] = {
      {"fits", true, 0, {0, 0, 99, 15}, "AlphaMask (0,0,15,15)"},
      {"odd spare width", true, 21, {0, 0, 99, 15}, "AlphaMask (3,0,18,15)"},
      {"narrower row", true, 0, {0, 0, 9, 15}, "StretchBlt (0,3,9,12)"},
      {"display-scaled table mask", false, 0, {0, 0, 99, 15}, "StretchBlt (0,0,15,15)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IconDrawer drawer;
    NMarkupText text;
    ASSERT_TRUE(text.AddImage(1, nullptr, &doubled));
    auto& image = static_cast<NMarkupImage&>(*text.Append(std::make_unique<NMarkupImage>()));
    image.kind = c.icon ? NMarkupImage::kIcon : NMarkupImage::kNumber;
    image.value = c.icon ? 5 : 1;
    if (c.width) image.width = {NMarkupSize::kPixels, c.width, 0};
    const NMarkupContext context = MakeMarkupContext(text, drawer, -1, 0);
    PaintMarkup(context, c.rect);
    const std::vector<std::string> drawn = drawer.Drawn();
    ASSERT_EQ(drawn.size(), 1u);
    // The call and its rectangle; the mask's address and the rest follow.
    EXPECT_EQ(drawn[0].substr(0, drawn[0].find(')') + 1), c.painted);
  }
}

TEST_F(MarkupFixture, HorizontalLineTakesItsHeightWhenInvisible) {
  auto& line = Add<NMarkupLine>(text);
  PaintMarkup(context, {0, 0, 99, 99});
  EXPECT_EQ(text.height, 13);
  EXPECT_EQ(drawer.Drawn(), std::vector<std::string>{"FillRectangle (6,6,93,6) c8808080 m1"});
  for (const uint8_t alpha : {uint8_t{0}, uint8_t{200}}) {
    drawer.calls.clear();
    line.alpha = alpha;
    drawer.colors[1] = alpha == 0 ? 0xff808080u : 0x00808080u;
    PaintMarkup(context, {0, 0, 99, 99});
    EXPECT_EQ(text.height, 13);
    EXPECT_TRUE(drawer.Drawn().empty());
  }
}

TEST_F(MarkupFixture, IndicatorBarRunsFromTheMiddle) {
  struct Case {
    double value, minimum, maximum, middle;
    const char* bar; // the upper half of the band
    const char* mark;
  };
  const Case cases[] = {
      {0.25, 0.0, 1.0, 0.5, "FillRectangleGradient (25,1,50,4) ffff0000", "(49,2,51,7)"},
      {7.0, 0.0, 1.0, 0.0, "FillRectangleGradient (0,1,100,4) ffff0000", "(-1,2,1,7)"},
      {0.5, 2.0, 2.0, 2.0, "FillRectangleGradient (0,1,0,4) ffff0000", "(-1,2,1,7)"},
  };
  for (const Case& c : cases) {
    drawer.calls.clear();
    NMarkupText fresh;
    context.text = &fresh;
    auto& indicator = Add<NMarkupIndicator>(fresh);
    indicator.width = {NMarkupSize::kPercent, 100, 0};
    indicator.boxHeight = {NMarkupSize::kPixels, 10, 0};
    indicator.value = c.value;
    indicator.minimum = c.minimum;
    indicator.maximum = c.maximum;
    indicator.middle = c.middle;
    PaintMarkup(context, {0, 0, 100, 9});
    context.text = &text;
    const std::vector<std::string> drawn = drawer.Drawn();
    ASSERT_EQ(drawn.size(), 4u) << c.value;
    EXPECT_EQ(drawn[0].rfind(c.bar, 0), 0u) << drawn[0];
    EXPECT_EQ(drawn[2], "Rectangle (1,1,99,8) ff000000 m1");
    EXPECT_EQ(drawn[3], std::string("FillRectangle ") + c.mark + " ff000000 m1");
  }
}

TEST_F(MarkupFixture, ContainerStacksChildrenInTheirBands) {
  auto& first = Add<NMarkupRectangle>(text);
  first.boxHeight = {NMarkupSize::kPixels, 5, 0};
  first.width = {NMarkupSize::kPercent, 100, 0};
  first.valign = 0;
  auto& second = Add<NMarkupRectangle>(text);
  second.boxHeight = {NMarkupSize::kPixels, 30, 0};
  second.width = {NMarkupSize::kPercent, 100, 0};
  second.valign = 0;
  second.colour = NColor(0xff0000ffu);
  PaintMarkup(context, {0, 0, 9, 19});
  // The container is cut to the height offered; its children are not.
  EXPECT_EQ(text.height, 20);
  EXPECT_EQ(second.height, 30);
  EXPECT_EQ(drawer.Drawn(), (std::vector<std::string>{"FillRectangle (0,0,9,4) ffff0000 m1",
                                                      "FillRectangle (0,5,9,34) ff0000ff m1"}));
}

TEST_F(MarkupFixture, EmptyTextMeasuresNothingAndPaintsNothing) {
  int32_t used = -1;
  EXPECT_EQ(GetMarkupHeightForWidth(context, 100, used), 0);
  EXPECT_EQ(used, 0);
  EXPECT_EQ(GetMarkupNaturalWidth(context), 0);
  PaintMarkup(context, {0, 0, 99, 99});
  EXPECT_TRUE(drawer.Drawn().empty());
}
