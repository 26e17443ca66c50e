/*
 * Checks how a colorization record is read from prefixed XML attributes and how it then tints
 * single colours and whole bitmaps, toward a style's main colours or toward a control's own
 * colour. Reading is compared through a text that spells out the whole record. Tinting is compared
 * with the plain pixel and bitmap operations, applied step by step in the expected order with the
 * expected flags. Some tests first assert that a wrong order or flag would give another result, so
 * that equality proves something.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "core/containers/NVariant.h"
#include "graphics/bitmap/NBitmap.h"
#include "graphics/bitmap/NColorAdjustment.h"
#include "io/xml/NXmlElement.h"
#include "io/xml/NXmlKey.h"
#include "text/format/NColour.h"
#include "windows/styles/NStyle.h"
#include "windows/styles/NStyleColorization.h"
#include "windows/styles/NStyleImage.h"

namespace stylecolorizationtest {

using Attributes = std::initializer_list<std::pair<const char*, const char*>>;

// Blue sits in the lowest byte and alpha in the highest. Channels are not masked, so each must be
// 255 or less.
uint32_t Bgra(uint32_t blue, uint32_t green, uint32_t red, uint32_t alpha) {
  return blue | green << 8 | red << 16 | alpha << 24;
}

// Values go in as text, numbers included, so the reader has to do the conversion.
void SetAll(NXmlElement& element, Attributes attributes) {
  for (const auto& [key, text] : attributes)
    element.SetAttribute(NXmlKey::FromText(key), NVariant(NString::FromAnsi(text)));
}

NStyleColorization Read(Attributes attributes, const char* prefix = "",
                        const NStyleColorization& defaults = NStyleColorization()) {
  NXmlElement element;
  SetAll(element, attributes);
  NStyleColorization colorization;
  colorization.Read(element, NString::FromAnsi(prefix), defaults);
  return colorization;
}

// Every field, so a failing case shows the whole record.
std::string Describe(const NStyleColorization& c) {
  // Pairs are written as style/rectangle for the control amounts and style/control for the
  // saturations. Amounts go through to_string, as a uint8_t appended directly would come out as a
  // character.
  std::string text = "main";
  for (uint8_t amount : c.MainAmounts)
    text += " " + std::to_string(amount);
  text += " rect";
  for (uint8_t amount : c.RectangleAmounts)
    text += " " + std::to_string(amount);
  return text + " control " + std::to_string(c.ControlAmount) + "/" +
         std::to_string(c.RectangleControlAmount) + " saturation " +
         std::to_string(c.StyleSaturation) + "/" + std::to_string(c.ControlSaturation) +
         " brightness " + std::to_string(c.Brightness) + " algorithm " +
         std::to_string(c.Algorithm);
}

// The colorize oracle: ColorizePixel toward target by amount.
uint32_t Colorized(uint32_t colour, uint32_t target, int32_t amount, bool saturation,
                   const NStyleColorization& c) {
  // ColorizePixel changes its argument in place; colour is a by-value copy, so the caller's colour
  // stays.
  ColorizePixel(colour, ColorizeTarget(target, amount), saturation, c.Brightness, c.Algorithm);
  return colour;
}

NBitmap TwoPixels() {
  NBitmap bitmap(2, 1);
  bitmap.Pixels[0] = Bgra(90, 140, 200, 255);
  bitmap.Pixels[1] = Bgra(30, 30, 30, 77);
  // Clears the mark before a test starts, so that IsChanged afterwards speaks of the tint alone.
  bitmap.ClearChanged();
  return bitmap;
}

// Brightness and algorithm come from the record, but the saturation flag is passed in, because
// tints toward main colours and toward a control use different flags.
void Tint(NBitmap& bitmap, uint32_t target, int32_t amount, bool saturation,
          const NStyleColorization& c) {
  NColorAdjustment adjustment;
  adjustment.ColorizeEnable = true;
  adjustment.Colorize = ColorizeTarget(target, amount);
  adjustment.ColorizeSaturation = saturation;
  adjustment.ColorizeBrightness = c.Brightness;
  adjustment.ColorizeAlgorithm = c.Algorithm;
  bitmap.ApplyColorAdjustment(adjustment);
}

// Entries 3 and 4 are not opaque, and a target's alpha scales the amount: 90 toward entry 3 (alpha
// 128) acts as about 45, and an amount toward entry 4 (alpha 0) as 0.
const uint32_t kMainColours[NStyleColorization::kAmountCount] = {
    Bgra(200, 40, 10, 255), Bgra(10, 200, 60, 255), Bgra(0, 0, 255, 255), Bgra(120, 0, 180, 128),
    Bgra(127, 127, 127, 0)};
const uint32_t kGreyish = Bgra(110, 120, 130, 200);
const uint32_t kOrange = Bgra(0, 128, 255, 255);

TEST(NStyleColorizationTest, AttributesReadOverTheBuiltInDefaults) {
  struct Case {
    Attributes attributes;
    const char* expected;
  };
  // The control saturation is the style saturation, flipped when colorizewithsaturation2 is set: 1
  // and 1 give 0, 0 and 1 give 1. The control amounts are not cut to a byte, hence 300 stays 300
  // where a main amount of 300 becomes 44.
  const Case cases[] = {
      {{}, "main 0 0 0 0 0 rect 0 0 0 0 0 control 0/0 saturation 1/1 brightness 1 algorithm 0"},
      // The control amount follows the largest of main amounts 0 to 3 ...
      {{{"changecolortomain1", "200"}},
       "main 0 200 0 0 0 rect 0 0 0 0 0 control 200/0 saturation 1/1 brightness 1 algorithm 0"},
      // ... but not amount 4.
      {{{"changecolortomain4", "200"}},
       "main 0 0 0 0 200 rect 0 0 0 0 0 control 0/0 saturation 1/1 brightness 1 algorithm 0"},
      {{{"changerectcolortomain0", "30"}, {"changerectcolortomain3", "90"}},
       "main 0 0 0 0 0 rect 30 0 0 90 0 control 0/90 saturation 1/1 brightness 1 algorithm 0"},
      // Amounts keep 8 bits; a control amount keeps its own value, 0 included,
      // and one below 0 falls back as if absent.
      {{{"changecolortomain0", "300"}, {"changecolorbycolorize", "0"}},
       "main 44 0 0 0 0 rect 0 0 0 0 0 control 0/0 saturation 1/1 brightness 1 algorithm 0"},
      {{{"changecolortomain2", "60"},
        {"changecolorbycolorize", "-3"},
        {"changerectcolorbycolorize", "300"}},
       "main 0 0 60 0 0 rect 0 0 0 0 0 control 60/300 saturation 1/1 brightness 1 algorithm 0"},
      // colorizewithsaturation2 inverts the saturation toward the control's colour.
      {{{"colorizewithsaturation", "1"}, {"colorizewithsaturation2", "1"}},
       "main 0 0 0 0 0 rect 0 0 0 0 0 control 0/0 saturation 1/0 brightness 1 algorithm 0"},
      {{{"colorizewithsaturation", "0"}, {"colorizewithsaturation2", "1"}},
       "main 0 0 0 0 0 rect 0 0 0 0 0 control 0/0 saturation 0/1 brightness 1 algorithm 0"},
      {{{"colorizewithsaturation2", "0"}, {"colorizewithbrightness", "0"}},
       "main 0 0 0 0 0 rect 0 0 0 0 0 control 0/0 saturation 1/1 brightness 0 algorithm 0"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Describe(Read(c.attributes)), c.expected);
}

TEST(NStyleColorizationTest, AbsentAttributesTakeTheTemplatesValues) {
  NStyleColorization defaults;
  defaults.MainAmounts[2] = 70;
  defaults.MainAmounts[4] = 250;
  defaults.RectangleAmounts[1] = 20;
  defaults.ControlAmount = 7; // recomputed from the amounts, never taken
  defaults.StyleSaturation = false;
  defaults.ControlSaturation = true; // follows the style saturation
  defaults.Brightness = false;
  defaults.Algorithm = 2;
  // 70 is the largest of main amounts 0 to 3, as the 250 at index 4 does not count, and 20 is the
  // largest of the rectangle's. Both saturations are 0 because the control's is derived from the
  // style's, not copied.
  const char* expected =
      "main 0 0 70 0 250 rect 0 20 0 0 0 control 70/20 saturation 0/0 brightness 0 algorithm 2";
  EXPECT_EQ(Describe(Read({}, "", defaults)), expected);

  // Read over itself, as a record re-read with its own values as defaults.
  NXmlElement element;
  SetAll(element, {{"changecolortomain0", "90"}});
  NStyleColorization self = defaults;
  // The defaults are the very object being written. A Read that reset its fields before looking at
  // the defaults would lose the 70, the 250 and the flags; the new 90 also has to raise the
  // control amount from 70.
  self.Read(element, NString(), self);
  EXPECT_EQ(Describe(self),
            "main 90 0 70 0 250 rect 0 20 0 0 0 control 90/20 saturation 0/0 brightness 0 "
            "algorithm 2");
}

TEST(NStyleColorizationTest, EveryKeyStartsWithThePrefix) {
  // Three sets of keys share one element, told apart by prefix. With units, changecolorbycolorize
  // gives a control amount of 5 although the main amounts are 0; without a prefix the 99 is found
  // and the label and units keys are ignored.
  const Attributes attributes = {
      {"changecolortomain0", "99"},         {"labelchangecolortomain0", "50"},
      {"labelchangerectcolortomain4", "8"}, {"labelcolorizationalgorithm", "Linear brightness"},
      {"unitscolorizewithbrightness", "0"}, {"unitschangecolorbycolorize", "5"}};
  EXPECT_EQ(Describe(Read(attributes, "label")),
            "main 50 0 0 0 0 rect 0 0 0 0 8 control 50/0 saturation 1/1 brightness 1 algorithm 1");
  EXPECT_EQ(Describe(Read(attributes, "units")),
            "main 0 0 0 0 0 rect 0 0 0 0 0 control 5/0 saturation 1/1 brightness 0 algorithm 0");
  EXPECT_EQ(Describe(Read(attributes)),
            "main 99 0 0 0 0 rect 0 0 0 0 0 control 99/0 saturation 1/1 brightness 1 algorithm 0");
}

TEST(NStyleColorizationTest, AlgorithmKeywordsMatchWithoutCaseAndAnEmptyTextIsZero) {
  struct Case {
    const char* text; // null: absent
    int32_t algorithm;
  };
  // The fallback 2 is for an absent attribute: unknown words and an empty text count as present
  // and read as 0.
  const Case cases[] = {{nullptr, 2},
                        {"Linear brightness", 1},
                        {"LINEAR BRIGHTNESS", 1},
                        {"brightness only SATURATED", 2},
                        {"Full brightness", 0},
                        {"Sepia", 0},
                        {"", 0}};
  for (const Case& c : cases) {
    NXmlElement element;
    if (c.text) SetAll(element, {{"colorizationalgorithm", c.text}});
    EXPECT_EQ(ReadColorizeAlgorithm(element, "colorizationalgorithm", 2), c.algorithm)
        << (c.text ? c.text : "(absent)");
  }
}

TEST(NStyleColorizationTest, TheTargetsAlphaScalesWithTheAmount) {
  // The colour channels are kept and the alpha is the amount weighted by the target's own alpha:
  // half of 200 is 100, and 300 first drops to 44, then halves to 22.
  EXPECT_EQ(ColorizeTarget(Bgra(1, 2, 3, 255), 200), Bgra(1, 2, 3, 200));
  EXPECT_EQ(ColorizeTarget(Bgra(1, 2, 3, 127), 200), Bgra(1, 2, 3, 100));
  EXPECT_EQ(ColorizeTarget(Bgra(1, 2, 3, 127), 300), Bgra(1, 2, 3, 22)); // 300 counts as 44
  EXPECT_EQ(ColorizeTarget(Bgra(1, 2, 3, 0), 255), Bgra(1, 2, 3, 0));
}

TEST(NStyleColorizationTest, ColoursFollowTheMainColoursInIndexOrder) {
  EXPECT_EQ(Read({}).ColorizeByMainColors(kGreyish, kMainColours, NStyleColorization::kMainAmounts),
            kGreyish);

  // Amount 3 is written before amount 1, yet the tint toward colour 1 comes first: the index
  // decides, not the order of the attributes. The order shows because each tint starts from the
  // result of the one before.
  const NStyleColorization c = Read({{"changecolortomain3", "90"},
                                     {"changecolortomain1", "200"},
                                     {"changerectcolortomain0", "255"},
                                     {"colorizewithsaturation", "0"}});
  const uint32_t expected =
      Colorized(Colorized(kGreyish, kMainColours[1], 200, false, c), kMainColours[3], 90, false, c);
  ASSERT_NE(expected, Colorized(Colorized(kGreyish, kMainColours[3], 90, false, c), kMainColours[1],
                                200, false, c))
      << "the order must show";
  EXPECT_EQ(c.ColorizeByMainColors(kGreyish, kMainColours, NStyleColorization::kMainAmounts),
            expected);
  EXPECT_EQ(c.ColorizeByMainColors(kGreyish, kMainColours, NStyleColorization::kRectangleAmounts),
            Colorized(kGreyish, kMainColours[0], 255, false, c));
}

TEST(NStyleColorizationTest, ColoursFollowTheControlsColourByTheControlAmount) {
  // changecolortomain1 alone tints toward the control's colour by 200 as well.
  const NStyleColorization c = Read({{"changecolortomain1", "200"},
                                     {"changerectcolortomain4", "200"},
                                     {"colorizewithsaturation", "1"},
                                     {"colorizewithsaturation2", "1"}});
  const uint32_t tinted = Colorized(kGreyish, kOrange, 200, false, c);
  ASSERT_NE(tinted, kGreyish);
  ASSERT_NE(tinted, Colorized(kGreyish, kOrange, 200, true, c)) << "the flag must show";
  EXPECT_EQ(c.ColorizeTowardControl(kGreyish, kOrange, NStyleColorization::kMainAmounts), tinted);
  // Toward the main colours the style saturation flag holds.
  EXPECT_EQ(c.ColorizeByMainColors(kGreyish, kMainColours, NStyleColorization::kMainAmounts),
            Colorized(kGreyish, kMainColours[1], 200, true, c));

  // The rectangle control amount stays 0: main amount 4 does not count.
  EXPECT_EQ(c.ColorizeTowardControl(kGreyish, kOrange, NStyleColorization::kRectangleAmounts),
            kGreyish);
  // A control without a colour of its own paints untinted, whatever the amounts.
  const NStyleColorization full =
      Read({{"changecolorbycolorize", "255"}, {"changerectcolorbycolorize", "255"}});
  // Alpha 0 marks a control without its own colour, and it wins even over an amount of 255.
  for (auto which : {NStyleColorization::kMainAmounts, NStyleColorization::kRectangleAmounts})
    EXPECT_EQ(full.ColorizeTowardControl(kGreyish, kOrange & 0x00FFFFFFu, which), kGreyish);
  EXPECT_EQ(Read({}).ColorizeTowardControl(kGreyish, kOrange, NStyleColorization::kMainAmounts),
            kGreyish);
}

TEST(NStyleColorizationTest, BitmapsAreTintedThroughTheColourAdjustment) {
  // The attributes are out of index order; the passes must run 0, 2, 4. Colour 4 is transparent,
  // so its pass gets a target of alpha 0.
  const NStyleColorization c = Read({{"changecolortomain0", "255"},
                                     {"changecolortomain4", "100"},
                                     {"changecolortomain2", "120"},
                                     {"colorizewithsaturation2", "1"},
                                     {"colorizationalgorithm", "Linear brightness"}});
  NBitmap expected = TwoPixels();
  Tint(expected, kMainColours[0], 255, true, c);
  Tint(expected, kMainColours[2], 120, true, c);
  Tint(expected, kMainColours[4], 100, true, c);
  NBitmap bitmap = TwoPixels();
  c.TintBitmapByMainColors(bitmap, kMainColours);
  EXPECT_EQ(bitmap.Pixels[0], expected.Pixels[0]);
  EXPECT_EQ(bitmap.Pixels[1], expected.Pixels[1]);
  EXPECT_TRUE(bitmap.IsChanged());

  // With all amounts 0 the bitmap must not even be marked as changed.
  NBitmap untinted = TwoPixels();
  Read({}).TintBitmapByMainColors(untinted, kMainColours);
  EXPECT_EQ(untinted.Pixels[0], TwoPixels().Pixels[0]);
  EXPECT_FALSE(untinted.IsChanged());

  // Toward the control: amount 255 (the largest of amounts 0 to 3) with the
  // control saturation, which colorizewithsaturation2 turned off.
  ASSERT_TRUE(c.TintsBitmapToward(kOrange));
  NBitmap expectedByControl = TwoPixels();
  Tint(expectedByControl, kOrange, 255, false, c);
  NBitmap byControl = TwoPixels();
  EXPECT_TRUE(c.TintBitmapTowardControl(byControl, kOrange));
  EXPECT_EQ(byControl.Pixels[0], expectedByControl.Pixels[0]);
  EXPECT_EQ(byControl.Pixels[1], expectedByControl.Pixels[1]);

  // One bitmap serves both refusals, a colour of alpha 0 and a control amount of 0 (main amount 4
  // does not count), so the checks below cover both calls. The return value tells the caller
  // whether a tint was applied.
  NBitmap kept = TwoPixels();
  EXPECT_FALSE(c.TintBitmapTowardControl(kept, kOrange & 0x00FFFFFFu));
  EXPECT_FALSE(Read({{"changecolortomain4", "200"}}).TintBitmapTowardControl(kept, kOrange));
  EXPECT_EQ(kept.Pixels[0], TwoPixels().Pixels[0]);
  EXPECT_FALSE(kept.IsChanged());
}

// A style whose main colours are given; as set they differ from as used.
class MainColourStyle : public NStyle {
public:
  // The array reference makes the compiler check that there are kMainColorCount colours. The XOR
  // flips each colour bit and leaves alpha alone, so code that reads mMainColorsSet gets other
  // colours than code that reads mMainColors.
  explicit MainColourStyle(const uint32_t (&colours)[kMainColorCount]) {
    for (int32_t i = 0; i < kMainColorCount; ++i) {
      mMainColors[i] = colours[i];
      mMainColorsSet[i] = colours[i] ^ 0x00FFFFFFu;
    }
  }
  // The overrides below do nothing, as the test needs the style for its colours alone.
  void GetDescription(NStyleDescription& description) const override { (void)description; }
  void PaintControl(NWindowControl* control, NDrawer& drawer) override {
    (void)control, (void)drawer;
  }
  int32_t GetCaptionHeight(int32_t, int32_t, bool) override { return 0; }
  NSize GetElementBorder(int32_t, int32_t) override { return {}; }
};

TEST(NStyleColorizationTest, StyleImagesFollowTheStylesMainColoursAsUsed) {
  const MainColourStyle style(kMainColours);
  const NStyleColorization c =
      Read({{"changecolortomain1", "200"}, {"changerectcolortomain3", "90"}});
  for (auto which : {NStyleColorization::kMainAmounts, NStyleColorization::kRectangleAmounts}) {
    const uint32_t expected = c.ColorizeByMainColors(kGreyish, kMainColours, which);
    EXPECT_NE(expected, kGreyish);
    EXPECT_EQ(NStyleImage::ColorizeByStyle(c, kGreyish, style, which), expected);
  }
}

} // namespace stylecolorizationtest
