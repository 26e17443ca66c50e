// The knob element: its font keywords, reading, painting and text measuring.

#include <gtest/gtest.h>

#include "io/NXmlElement.h"
#include "io/NXmlKey.h"
#include "windows/styles/StyleImageFixture.h"
#include "windows/styles/NStyleBitmap.h"
#include "windows/textured/elements/NStyleKnobElement.h"

namespace {

int32_t FontIndexOf(const std::string& xml, int32_t defaultIndex) {
  NXmlElement element;
  ParseElement(element, xml);
  return ReadStyleFontIndex(element, NXmlKey::FromText("font"), defaultIndex);
}

TEST(NStyleKnobElementTest, FontIndexKeywordsFallBackToNormal) {
  struct Case {
    const char* xml;
    int32_t expected;
  };
  const Case cases[] = {
      {"<k/>", 4},                      // absent: the default
      {"<k font=\"\"/>", 0},            // empty: normal
      {"<k font=\"heavy\"/>", 0},       // unknown: normal
      {"<k font=\"bold\"/>", 1},
      {"<k font=\"Large3\"/>", 6},      // case ignored
      {"<k font=\"large4\"/>", 7},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FontIndexOf(c.xml, 4), c.expected) << c.xml;
}

} // namespace

namespace {

// A knob element read from its attributes and sub-elements over a style at
// scale, whose resource "strip" is a 40 x 80 picture.
struct ReadKnob {
  ReadKnob(const std::string& xml, double scale,
           NStyleKnobElement::Kind kind = NStyleKnobElement::kKnob) {
    style.SetScale(scale);
    style.Load({{"strip", TgaImage(40, 80, 0xFF808080u)}, {"button", TgaImage(30, 10, ~0u)}});
    NXmlElement element;
    ParseElement(element, xml);
    knob.Read(element, style, kind);
  }
  const NStyleImage& Normal(const NStyleStateImages& set) const {
    return set.Images[NStyleStateImages::kNormal];
  }
  ImageStyle style;
  NStyleKnobElement knob;
};

} // namespace

TEST(NStyleKnobElementTest, OversampledBodiesKeepTheirPixelsOnlyOnDenseDisplays) {
  struct Case {
    bool multi;
    double scale;
    int32_t width, height, oversampling, firstWidth, minw;
  };
  const Case cases[] = {
      {true, 2.0, 40, 80, 2, 40, 8}, // full resolution kept
      {true, 1.0, 20, 40, 1, 20, 4}, // shrunk to 1x
      {false, 1.5, 30, 60, 2, 40, 8}, // design size at the style's scale
      {false, 1.0, 40, 80, 2, 40, 8}, // at 1.0 nothing changes
  };
  for (const Case& c : cases) {
    const std::string multi = c.multi ? "1" : "0";
    ReadKnob read("<knob enablemultiimage=\"" + multi +
                      "\" hascenterimage=\"1\"><image><normal><image id=\"strip\" "
                      "Oversampling=\"2\" minw=\"8\"/></normal></image>"
                      "<imagecenter><normal><image id=\"strip\" Oversampling=\"2\" minw=\"8\"/></normal>"
                      "</imagecenter></knob>",
                  c.scale);
    ASSERT_TRUE(read.knob.HasCentre);
    for (const NStyleStateImages* set : {&read.knob.Image, &read.knob.Centre}) {
      const NStyleImage& normal = read.Normal(*set);
      ASSERT_EQ(normal.Bitmaps.size(), 1u);
      const NStyleBitmap& bitmap = *normal.Bitmaps[0];
      EXPECT_EQ(bitmap.Bitmap.Width, c.width) << c.multi << " " << c.scale;
      EXPECT_EQ(bitmap.Bitmap.Height, c.height) << c.multi << " " << c.scale;
      EXPECT_EQ(bitmap.Oversampling, c.oversampling) << c.multi << " " << c.scale;
      EXPECT_EQ(normal.FirstWidth, c.firstWidth) << c.multi << " " << c.scale;
    }
    EXPECT_EQ(read.Normal(read.knob.Image).Bitmaps[0]->MinW, c.minw);
  }
}

TEST(NStyleKnobElementTest, ReadingBindsTheBodyAndArcToTheValueAndCopiesFollowTheirOwn) {
  ReadKnob read(R"(<knob enablerotation="1" baseangle="0.5" hasarc="1" hascenterimage="1"
                         fontunits="small" uppercasename="256">
                     <image/><imagecenter/><selector/></knob>)",
                1.0, NStyleKnobElement::kRotator);
  const NStyleKnobElement& knob = read.knob;
  for (const NStyleStateImages* set : {&knob.Image, &knob.Centre, &knob.Arc}) {
    for (const NStyleImage& image : set->Images) {
      EXPECT_EQ(image.Value, &knob.Value);
      EXPECT_EQ(image.StartValue, &knob.StartValue);
      EXPECT_EQ(image.BaseAngle, 0.5);
    }
  }
  EXPECT_TRUE(read.Normal(knob.Image).Rotate);
  EXPECT_FALSE(read.Normal(knob.Image).Arc);
  EXPECT_TRUE(read.Normal(knob.Arc).Arc);
  EXPECT_FALSE(read.Normal(knob.Arc).Rotate);
  EXPECT_EQ(read.Normal(knob.Selector).Value, nullptr);
  EXPECT_EQ(knob.FontLabel, NStyle::kLarge1); // the rotator's default
  EXPECT_EQ(knob.FontUnits, NStyle::kSmall);
  EXPECT_FALSE(knob.UpperCaseName); // an 8-bit flag: 256 is 0

  NStyleKnobElement copy(knob);
  NStyleKnobElement assigned;
  assigned = knob;
  for (const NStyleKnobElement* other : {&copy, &assigned}) {
    EXPECT_EQ(read.Normal(other->Image).Value, &other->Value);
    EXPECT_EQ(read.Normal(other->Centre).StartValue, &other->StartValue);
    EXPECT_EQ(read.Normal(other->Arc).Value, &other->Value);
    EXPECT_TRUE(read.Normal(other->Image).Rotate);
  }
}

TEST(NStyleKnobElementTest, AValueButtonIsWidenedToSixtyBeforeScaling) {
  ReadKnob read(R"(<knob enablevaluebutton="1">
                     <valuebutton width="30"><normal><image id="button" minw="20"/></normal>
                     </valuebutton></knob>)",
                1.5);
  const NStyleImage& normal = read.Normal(read.knob.ValueButton);
  ASSERT_EQ(normal.Bitmaps.size(), 1u);
  EXPECT_EQ(normal.Bitmaps[0]->MinW, 90);
  EXPECT_EQ(normal.Width, 90);
  ReadKnob wide(R"(<knob enablevaluebutton="1"><valuebutton width="80"/></knob>)", 1.0);
  EXPECT_EQ(wide.Normal(wide.knob.ValueButton).Width, 80);
  ReadKnob none(R"(<knob><valuebutton width="30"/></knob>)", 1.0);
  EXPECT_FALSE(none.Normal(none.knob.ValueButton).Present);
}
