// The font template: reading from the control element and the parent's
// "font..." template element, the text transformations, and the font made
// for the scale pair with its fallback face.

#include <gtest/gtest.h>

#include "SkinFixture.h"

namespace {

struct TransformCase {
  const char* attributes;
  const char* text;
  const char* shown;
};

TEST(NSkinFontTemplateTest, TransformsTheShownTextAsItsFlagsAsk) {
  // Removing units cuts from the space onwards, and removing decimals drops the digits after the
  // first point: "1.5 k 2.5" becomes "1 k 2.5" with its second number intact. A "#" goes together
  // with one neighbouring space, and "^" becomes a line break. With spacechars " /", the three
  // characters between A and B turn into three breaks. The flag value 256 counts as off; its low
  // eight bits are zero.
  const TransformCase cases[] = {
      {"", "12.5 dB", "12.5 dB"},
      {"removedecimals=\"1\"", "12.5 dB", "12 dB"},
      {"removeunits=\"1\"", "12.5 dB", "12.5"},
      {"removeunits=\"1\" removedecimals=\"1\"", "12.5 dB", "12"},
      {"removedecimals=\"1\"", "1.5 k 2.5", "1 k 2.5"},
      {"removedecimals=\"1\"", "1.25", "1"},
      {"removedecimals=\"1\"", "125 Hz", "125 Hz"},
      {"", "Low # Mid # High", "Low Mid High"},
      {"", "gain^trim", "gain\ntrim"},
      {"uppercase=\"1\"", "gain^trim", "GAIN\nTRIM"},
      {"spaceisnewline=\"1\" spacechars=\" /\"", "A / B", "A\n\n\nB"},
      {"spaceisnewline=\"1\"", "A / B", "A\n/\nB"},
      {"uppercase=\"256\"", "ab", "ab"},
  };
  for (const TransformCase& c : cases) {
    SCOPED_TRACE(std::string(c.attributes) + " " + c.text);
    auto root = ParseSkinXml(std::string("<gui><control ") + c.attributes + "/></gui>");
    // A fresh template for each case keeps flags read for one row from leaking into the next.
    NSkinFontTemplate font;
    font.Read(SkinControlElement(*root));
    EXPECT_EQ(Utf8Of(font.TransformText(NString::FromAnsi(c.text))), c.shown);
  }
  auto root = ParseSkinXml("<gui><control uppercase=\"1\"/></gui>");
  NSkinFontTemplate upper;
  upper.Read(SkinControlElement(*root));
  // The letter outside ASCII stays lower case while its neighbours a and z are raised.
  EXPECT_EQ(upper.TransformText(NString(u"a\u00e4z")), NString(u"A\u00e4Z")) << "ASCII only";
}

TEST(NSkinFontTemplateTest, DefaultsHoldWithoutAttributes) {
  auto root = ParseSkinXml("<gui><control/></gui>");
  NSkinFontTemplate font;
  font.Read(SkinControlElement(*root));
  EXPECT_EQ(Utf8Of(font.faceName), "Roboto");
  EXPECT_EQ(font.fontHeight, 20.0);
  EXPECT_EQ(font.colour, 0xFF000000u);
  EXPECT_EQ(font.layout, NSkinFontTemplate::kLayoutCentre);
  EXPECT_EQ(font.textShift, (NPoint{0, 0}));
  EXPECT_EQ(font.disabledAlpha, 30);
  EXPECT_EQ(Utf8Of(font.spaceChars), " ");
}

TEST(NSkinFontTemplateTest, TheControlsAttributesWinOverItsTemplateElement) {
  // The name "big" finds the element FontBig whatever the case of its letters. What the control
  // sets itself wins, so the height is 12 and not 31.5. The disabled alpha goes the other way: 70
  // from the template element beats the control's 90 and the root's 50. Control indices skip the
  // template element, so index 0 is the first control.
  auto root = ParseSkinXml(
      "<gui disabledalpha=\"50\">"
      "<FontBig font=\"DejaVu Sans\" fontheight=\"31.5\" fontbold=\"1x\" fontshift=\"-4;2\""
      " color=\"10203080\" fontlayout=\"RIGHT\" fontverticalshift=\"-3px\" uppercase=\"1\""
      " disabledalpha=\"70\"/>"
      "<control fonttemplate=\"big\" fontheight=\"12\" disabledalpha=\"90\"/>"
      "<control fonttemplate=\"missing\" fontlayout=\"left\"/>"
      "<control fontlayout=\"middle\"/>"
      "</gui>");
  NSkinFontTemplate big;
  big.Read(SkinControlElement(*root, 0));
  EXPECT_EQ(Utf8Of(big.faceName), "DejaVu Sans");
  EXPECT_EQ(big.fontHeight, 12.0) << "the control's own";
  EXPECT_TRUE(big.bold) << "digits up to the first other character";
  EXPECT_EQ(big.textShift, (NPoint{-4, 2}));
  EXPECT_EQ(big.colour, 0x80102030u);
  EXPECT_EQ(big.layout, NSkinFontTemplate::kLayoutRight);
  EXPECT_EQ(big.verticalShift, -3);
  EXPECT_TRUE(big.upperCase);
  EXPECT_EQ(big.disabledAlpha, 70) << "the template element's, not the control's";

  NSkinFontTemplate missing;
  // An unknown template name is not an error: the face stays at its default, and the control's own
  // layout is still read.
  missing.Read(SkinControlElement(*root, 1));
  EXPECT_EQ(Utf8Of(missing.faceName), "Roboto");
  EXPECT_EQ(missing.layout, NSkinFontTemplate::kLayoutLeft);
  EXPECT_EQ(missing.disabledAlpha, 50) << "no template: the control's parent";

  NSkinFontTemplate unknown;
  unknown.Read(SkinControlElement(*root, 2));
  // A layout word the reader does not know, here "middle", leaves the text centred.
  EXPECT_EQ(unknown.layout, NSkinFontTemplate::kLayoutCentre);
}

// The font member is destroyed only after TearDown has run, so TearDown clears it by hand while
// the font library is still up.
class NSkinFontTemplateFontTest : public testing::Test {
protected:
  void SetUp() override { NFont::InitializeLibrary(); }
  void TearDown() override {
    font.font.Clear();
    NFont::ShutdownLibrary();
  }

  NSkinFontTemplate font;
};

TEST_F(NSkinFontTemplateFontTest, TheFontIsRebuiltOnlyWhenTheScaleChanges) {
  // Spacing is kept in 64ths of a pixel: 1.5 gives 96 at scale 1, and 1.5 * 1.5 * 64 = 144 at
  // scale 1.5.
  font.fontHeight = 20;
  font.fontWidth = 10;
  font.charSpacing = 1.5;
  font.verticalShift = 3;
  font.verticalSpace = -2;
  font.UpdateFont({1.0, 1.0});
  ASSERT_NE(font.font.face, nullptr);
  EXPECT_EQ(Utf8Of(font.font.description.faceName), "Roboto");
  EXPECT_EQ(font.font.description.height, 20.0);
  EXPECT_EQ(font.font.description.width, 10.0);
  EXPECT_EQ(font.font.spacing, 96);

  // A change of the template alone waits for the next change of scale.
  font.fontHeight = 30;
  // The second factor differs from 1.0 as a double, yet counts as the same scale, so the
  // comparison has a tolerance. The new height of 30 is therefore not picked up and the font stays
  // at 20.
  font.UpdateFont({1.0, 1.0 + 1e-12});
  EXPECT_EQ(font.font.description.height, 20.0);

  // A real change of scale rebuilds the font from the template's present values: 30 * 1.5 = 45 for
  // the height, 10 * 1.5 = 15 for the width.
  font.UpdateFont({1.5, 1.5});
  EXPECT_EQ(font.font.description.height, 45.0);
  EXPECT_EQ(font.font.description.width, 15.0);
  EXPECT_EQ(font.font.spacing, 144);
  EXPECT_EQ(font.font.verticalShift, 5) << "4.5 rounds away from zero";
  EXPECT_EQ(font.font.verticalSpace, -3);
  EXPECT_EQ(font.lastScale.x, 1.5);
}

TEST_F(NSkinFontTemplateFontTest, AFaceTheSystemDoesNotHaveFallsBackToRoboto) {
  font.faceName = NString("No Such Face Anywhere");
  font.UpdateFont({1.0, 1.0});
  ASSERT_NE(font.font.face, nullptr);
  EXPECT_EQ(Utf8Of(font.font.description.faceName), "Roboto");
  EXPECT_EQ(Utf8Of(font.faceName), "No Such Face Anywhere") << "the template keeps its name";

  font.faceName = NString("DejaVu Sans");
  // The scale has to move from 1 to 2 here; with the same pair the new face name would be ignored
  // and the fallback font kept.
  font.UpdateFont({2.0, 2.0});
  EXPECT_EQ(Utf8Of(font.font.description.faceName), "DejaVu Sans");
}

} // namespace
