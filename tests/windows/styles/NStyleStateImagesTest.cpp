#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "StyleImageFixture.h"
#include "drawer/RecordingDrawer.h"
#include "windows/styles/NStyleBitmap.h"
#include "windows/styles/NStyleStateImages.h"

namespace {

using Set = NStyleStateImages;

// Alphas 10, 20 ... 70 in state order; only the listed states present.
void Prepare(Set& set, std::initializer_list<Set::State> present) {
  for (int32_t state = 0; state < Set::kStateCount; ++state) {
    set.Alphas[state] = static_cast<uint8_t>(10 * (state + 1));
    set.Images[state].Present = false;
  }
  set.Images[Set::kNormal].Present = true;
  for (Set::State state : present)
    set.Images[state].Present = true;
}

constexpr uint8_t kOn = Set::kEnabled, kFocus = Set::kFocusedFlag, kHl = Set::kHighlightedFlag,
                  kClick = Set::kClickedFlag;

} // namespace

TEST(NStyleStateImagesTest, TheStateFlagsChooseAnImageAndAnAlpha) {
  struct Case {
    std::initializer_list<Set::State> present;
    uint8_t flags;
    Set::State image;
    int alpha;
  };
  const Case cases[] = {
      // Only normal: every state paints it, each at its own alpha.
      {{}, 0, Set::kNormal, 70},
      {{}, kOn, Set::kNormal, 10},
      {{}, kOn | kFocus, Set::kNormal, 20},
      {{}, kOn | kHl, Set::kNormal, 30},
      {{}, kOn | kFocus | kHl, Set::kNormal, 40},
      {{}, kOn | kClick, Set::kNormal, 50},
      {{}, kOn | kClick | kHl, Set::kNormal, 60},
      // Clicked and focused without clicked images: focused at Clickedalpha.
      {{Set::kFocused}, kOn | kFocus | kClick, Set::kFocused, 50},
      {{Set::kClicked}, kOn | kClick | kHl, Set::kClicked, 60},
      {{Set::kClicked, Set::kClickedHighlighted}, kOn | kClick | kHl, Set::kClickedHighlighted, 60},
      {{Set::kFocused, Set::kFocusedHighlighted}, kOn | kFocus | kHl, Set::kFocusedHighlighted, 40},
      {{Set::kFocused, Set::kHighlighted}, kOn | kHl, Set::kHighlighted, 30},
      {{Set::kHighlighted}, kOn | kFocus | kHl, Set::kHighlighted, 40},
      {{Set::kDisabled, Set::kClicked}, kFocus | kClick, Set::kDisabled, 70},
  };
  for (const Case& c : cases) {
    Set set;
    Prepare(set, c.present);
    uint8_t alpha = 0;
    const NStyleImage& chosen = set.Choose(c.flags, alpha);
    EXPECT_EQ(&chosen, &set.Images[c.image]) << int{c.flags};
    EXPECT_EQ(alpha, c.alpha) << int{c.flags};
  }
}

TEST(NStyleStateImagesTest, PaintDrawsTheChosenImageAtItsStateAlpha) {
  Set set;
  Prepare(set, {Set::kClicked});
  set.Alphas[Set::kClicked] = 128;
  set.Images[Set::kClicked].Alpha = 255;
  auto& bitmap = *set.Images[Set::kClicked].Bitmaps.emplace_back(std::make_shared<NStyleBitmap>());
  bitmap.Bitmap.Create(4, 4);
  RecordingDrawer drawer;
  set.Paint(nullptr, drawer, {0, 0, 3, 3}, kOn | kClick, false);
  ASSERT_EQ(drawer.calls.size(), 1u);
  EXPECT_NE(drawer.calls[0].find(" 128 m1"), std::string::npos) << drawer.calls[0];
}

TEST(NStyleStateImagesTest, ReadingScalesByModeAndDividesBordersByTheOversampling) {
  struct Case {
    int32_t mode;
    int32_t bitmapWidth, hcorner, borderx, bordery, offsetx, focusedWidth;
  };
  const Case cases[] = {
      {-1, 40, 4, 4, 6, 3, 15}, // knobs rescale their own bitmaps; lengths scale
      {0, 30, 3, 3, 4, 2, 10},  // ScaleX(4) / 2, ScaleY(6) / 2, nearbyint(4.5) / 2
      {1, 30, 3, 3, 4, 2, 15},
  };
  for (const Case& c : cases) {
    ImageStyle style;
    style.SetScale(1.5);
    style.Load({{"pic", TgaImage(40, 20, 0xFF808080u)}});
    NXmlElement element;
    ParseElement(element, R"(<set borderx="4" bordery="6" contentoffsetx="3" deflayoutborderx="4"
                                  Oversampling="3" Clickedalpha="90" hcorner="1">
                               <normal><image id="pic" Oversampling="2" hcorner="4"/></normal>
                               <focused width="10"/>
                             </set>)");
    Set set;
    set.Read(element, style, c.mode);
    const NStyleImage& normal = set.Images[Set::kNormal];
    ASSERT_EQ(normal.Bitmaps.size(), 1u);
    EXPECT_EQ(normal.Bitmaps[0]->Bitmap.Width, c.bitmapWidth) << c.mode;
    EXPECT_EQ(normal.Bitmaps[0]->HCorner, c.hcorner) << c.mode;
    EXPECT_EQ(normal.FirstWidth, c.bitmapWidth) << c.mode;
    EXPECT_EQ(normal.Width, c.bitmapWidth) << c.mode;
    EXPECT_EQ(set.BorderX, c.borderx) << c.mode;
    EXPECT_EQ(set.BorderY, c.bordery) << c.mode;
    EXPECT_EQ(set.ContentOffsetX, c.offsetx) << c.mode;
    EXPECT_EQ(set.DefLayoutBorderX, 6) << c.mode; // scaled, never divided
    EXPECT_EQ(set.Images[Set::kFocused].Width, c.focusedWidth) << c.mode;
    // The set's own Oversampling is no default of its states.
    EXPECT_EQ(set.Images[Set::kFocused].Oversampling, 1);
    EXPECT_EQ(set.Images[Set::kFocused].HCorner, 1);
    EXPECT_TRUE(set.Images[Set::kFocused].Present);
    EXPECT_FALSE(set.Images[Set::kHighlighted].Present);
    EXPECT_EQ(set.Alphas[Set::kClicked], 90);
    EXPECT_EQ(set.Alphas[Set::kFocused], 255);
  }
}

TEST(NStyleStateImagesTest, AMissingNormalIsReadEmptyAndTemplateColoursInvertTwice) {
  ImageStyle style;
  style.SetInvertColors(true);
  style.Load({});
  NXmlElement element;
  ParseElement(element, R"(<set color="402000"><hl color="402000"/></set>)");
  Set set;
  set.Read(element, style, 0);
  EXPECT_TRUE(set.Images[Set::kNormal].Present);
  EXPECT_TRUE(set.Images[Set::kNormal].Bitmaps.empty());
  // The template's (191, 95, 0) inverted once more by the state's reader.
  EXPECT_EQ(set.Images[Set::kNormal].Color, Bgra(0, 31, 64, 255));
  EXPECT_EQ(set.Images[Set::kHighlighted].Color, Bgra(0, 95, 191, 255));
  EXPECT_EQ(set.BorderX, 2);
  EXPECT_EQ(set.BorderY, 2);
}

TEST(NStyleStateImagesTest, MakeVerticalTurnsBitmapsAndExchangesTheAxes) {
  Set set;
  NStyleImage& image = set.Images[Set::kHighlighted];
  auto& bitmap = *image.Bitmaps.emplace_back(std::make_shared<NStyleBitmap>());
  bitmap.Bitmap.Create(2, 3);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 2; ++x)
      *bitmap.Bitmap.Pixel(x, y) = 0xFF000000u | (10 * y + x);
  bitmap.MinW = 5;
  bitmap.HCorner = 1;
  bitmap.HFill = BitmapLayout::HPattern;
  image.MinW = 7;
  image.HFill = BitmapLayout::Pattern;
  image.Width = 9;
  image.RectBorderX = 2;
  image.RectOffsetY = -3;
  set.BorderX = 4;
  set.ContentOffsetY = 6;
  set.DefLayoutBorderX = 8;
  set.MakeVertical();

  ASSERT_EQ(bitmap.Bitmap.Width, 3);
  ASSERT_EQ(bitmap.Bitmap.Height, 2);
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 3; ++x)
      EXPECT_EQ(*bitmap.Bitmap.Pixel(x, y), 0xFF000000u | (10 * (2 - x) + y)) << x << "," << y;
  EXPECT_EQ(bitmap.MinH, 5);
  EXPECT_EQ(bitmap.VCorner, 1);
  EXPECT_EQ(bitmap.HFill, BitmapLayout::HPattern); // a bitmap's layouts stay
  EXPECT_EQ(image.MinH, 7);
  EXPECT_EQ(image.VFill, BitmapLayout::Pattern);
  EXPECT_EQ(image.HFill, BitmapLayout::Stretch);
  EXPECT_EQ(image.Height, 9);
  EXPECT_EQ(image.RectBorderY, 2);
  EXPECT_EQ(image.RectOffsetX, -3);
  EXPECT_EQ(set.BorderY, 4);
  EXPECT_EQ(set.BorderX, 0);
  EXPECT_EQ(set.ContentOffsetX, 6);
  EXPECT_EQ(set.DefLayoutBorderY, 8);
}

TEST(NStyleStateImagesTest, ACopySharesTheBitmapsAndClearingItKeepsTheSourceWhole) {
  Set source;
  Prepare(source, {Set::kDisabled});
  source.BorderX = 5;
  source.InvertClicked = true;
  source.Images[Set::kDisabled].Color = 0x80112233u;
  auto shared =
      source.Images[Set::kDisabled].Bitmaps.emplace_back(std::make_shared<NStyleBitmap>());
  shared->Bitmap.Create(6, 6);

  Set copy;
  copy.CopyFrom(source);
  EXPECT_EQ(copy.Images[Set::kDisabled].Bitmaps.at(0), shared);
  EXPECT_EQ(copy.Images[Set::kDisabled].Color, 0x80112233u);
  EXPECT_TRUE(copy.Images[Set::kDisabled].Present);
  EXPECT_EQ(copy.BorderX, 5);
  EXPECT_TRUE(copy.InvertClicked);
  EXPECT_EQ(copy.Alphas[Set::kDisabled], 70);

  copy.Clear();
  EXPECT_TRUE(copy.Images[Set::kDisabled].Bitmaps.empty());
  EXPECT_FALSE(copy.Images[Set::kNormal].Present);
  EXPECT_EQ(copy.BorderX, 0);
  EXPECT_FALSE(copy.InvertClicked);
  EXPECT_EQ(copy.Alphas[Set::kDisabled], 70); // alphas stay
  EXPECT_EQ(source.Images[Set::kDisabled].Bitmaps.at(0)->Bitmap.Width, 6);
}
