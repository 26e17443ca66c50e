// The skinned text: transformed once when read, drawn in the template's
// font, colour and layout at the zoom, dimmed when disabled.

#include <gtest/gtest.h>

#include "SkinFixture.h"
#include "controls/skin/NSkinText.h"
#include "core/containers/NException.h"

namespace {

class NSkinTextTest : public SkinControlTest {
protected:
  NSkinText& Read(const std::string& attributes) {
    document = ParseSkinXml("<gui><control type=\"text\" " + attributes + "/></gui>");
    auto* text = new NSkinText(window, NString("text"));
    text->ReadSkin(SkinControlElement(*document), images.Source());
    return *text;
  }

  std::unique_ptr<NXmlElement> document;
};

TEST_F(NSkinTextTest, TheTextIsTransformedOnceAndDrawnInTheTemplate) {
  NSkinText& text = Read("text=\"gain^trim\" uppercase=\"1\" size=\"80,40\" color=\"336699\""
                         " fontlayout=\"Left\" fontshift=\"2,-2\" fontheight=\"10\"");
  EXPECT_EQ(Utf8Of(text.Text), "GAIN\nTRIM");
  EXPECT_EQ(text.Size, (NSize{80, 40}));
  text.Size = {160, 80};
  text.Scale = {2.0, 2.0};
  SkinDrawer drawer;
  text.Paint(drawer);
  ASSERT_EQ(drawer.calls.size(), 1u);
  const SkinCall& drawn = drawer.calls[0];
  EXPECT_EQ(drawn.text, "GAIN\nTRIM");
  EXPECT_EQ(drawn.rect, (NRect{4, -4, 163, 75}));
  EXPECT_EQ(drawn.flags, NSkinFontTemplate::kLayoutLeft);
  EXPECT_EQ(drawn.colour, 0xFF336699u);
  EXPECT_EQ(drawn.font, &text.Font.font);
  EXPECT_EQ(text.Font.font.description.height, 20.0);

  text.enabled = false;
  drawer.calls.clear();
  text.Paint(drawer);
  EXPECT_EQ(drawer.calls.at(0).colour, 0x1E336699u);
}

TEST_F(NSkinTextTest, AnEmptyTextPaintsNothingAndTheSizeIsRequired) {
  NSkinText& empty = Read("size=\"10,10\"");
  SkinDrawer drawer;
  empty.Paint(drawer);
  EXPECT_TRUE(drawer.calls.empty());
  EXPECT_EQ(empty.Font.font.face, nullptr) << "no font made for nothing";
  EXPECT_THROW(Read("text=\"x\""), NException);
}

} // namespace
