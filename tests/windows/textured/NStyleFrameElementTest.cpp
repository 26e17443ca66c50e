// Frame elements: the caption strips' borders fitted to the style's scale,
// and the body and strip painted by the control's caption type.

#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "drawer/RecordingDrawer.h"
#include "io/xml/NXmlElement.h"
#include "windows/styles/NStyleBitmap.h"
#include "windows/styles/StyleImageFixture.h"
#include "windows/textured/elements/NStyleFrameElement.h"

namespace {

using Set = NStyleStateImages;

// A frame read from xml at scale from a library of three pictures: "body"
// 8 x 8, "cap" 4 x 6 and "hl" 5 x 5.
class FrameElementTest : public testing::Test {
protected:
  // Returns the fixture's one frame, so a reference kept from an earlier call sees the values of
  // the latest Read.
  NStyleFrameElement& Read(const std::string& xml, double scale = 1.0) {
    style.SetScale(scale);
    // The library is loaded again on each call because the scale may have changed.
    style.Load({{"body", TgaImage(8, 8, 0xFF808080u)},
                {"cap", TgaImage(4, 6, 0xFF406080u)},
                {"hl", TgaImage(5, 5, 0xFF204060u)}});
    NXmlElement element;
    ParseElement(element, xml);
    frame.Read(element, style);
    return frame;
  }

  // What the frame paints for the control into (0, 0, 99, 49), the
  // pictures' addresses left out and the drawer's queries dropped.
  std::vector<std::string> Paint(uint8_t flags = 1) {
    // Clears the calls but leaves drawer.clip, which a test may have set beforehand.
    drawer.calls.clear();
    frame.Paint(&control, drawer, style, {0, 0, 99, 49}, flags);
    std::vector<std::string> drawn;
    // rfind with position 0 tests for a prefix. Addresses differ from run to run, so they are
    // removed before the texts are compared.
    for (const std::string& call : drawer.calls)
      if (call.rfind("Get", 0) != 0)
        drawn.push_back(std::regex_replace(call, std::regex(" 0x[0-9a-f]+"), ""));
    return drawn;
  }

  ImageStyle style;
  NStyleFrameElement frame;
  StyledControl control;
  RecordingDrawer drawer;
};

// The body's first normal bitmap at the given oversampling, then captions.
std::string FrameXml(int32_t oversampling, const std::string& captions) {
  // The body's oversampling also decides how the caption numbers are treated, which is why it is a
  // parameter here.
  return "<window><image><normal><image id=\"body\" Oversampling=\"" +
         std::to_string(oversampling) + "\"/></normal></image>" + captions + "</window>";
}

TEST_F(FrameElementTest, CaptionBordersGrowOnlyBeyondTheFrameRectangle) {
  struct Case {
    const char* note;
    double scale;
    int32_t oversampling;
    const char* attributes;
    int32_t height, imageHeight, top, contentTop, contentBottom, contentLeft, contentRight;
    int32_t imageWidth; // "width" of the caption's normal image
  };
  // The caption's normal image: frame rectangle inset 3 and 2, moved by 2 and 1.
  const Case cases[] = {
      {"image height over its content borders", 1.5, 1,
       R"(captionheight="30" captionimageheight="24" contenttopborder="2"
          contentbottomborder="2" topborder="4")",
       43, 34, 6, 2, 2, 0, 0, 10},
      {"image height defaults to the height", 1.5, 1, R"(captionheight="30")", 45, 45, 0, 0, 0, 0,
       0, 10},
      {"image height above the height", 1.5, 1, R"(captionheight="10" captionimageheight="20")", 30,
       30, 0, 0, 0, 0, 0, 10},
      {"side borders beyond ofsx + borderx and borderx - ofsx", 1.5, 1,
       R"(contentleftborder="9" contentrightborder="5")", 0, 0, 0, 0, 0, 11, 7, 10},
      {"side borders within the frame rectangle stay", 1.5, 1,
       R"(contentleftborder="4" contentrightborder="0")", 0, 0, 0, 0, 0, 4, 0, 10},
      {"side borders not resized", 1.5, 1,
       R"(contentleftborder="9" contentrightborder="5" resizeleftborder="0"
          resizerightborder="0")",
       0, 0, 0, 0, 0, 9, 5, 10},
      {"top and bottom borders resized", 1.5, 1,
       R"(captionheight="21" contenttopborder="7" contentbottomborder="4"
          resizetopborder="1" resizebottomborder="1")",
       26, 26, 0, 9, 6, 0, 0, 10},
      {"nothing grows at 1.0", 1.0, 1,
       R"(captionheight="30" captionimageheight="24" contenttopborder="2" topborder="4"
          contentleftborder="9")",
       30, 24, 4, 2, 0, 9, 0, 10},
      {"an oversampled frame scales and divides", 1.5, 2,
       R"(captionheight="60" topborder="4" contenttopborder="2" contentbottomborder="4"
          contentleftborder="6" contentrightborder="10" resizeleftborder="0"
          resizebottomborder="0")",
       45, 45, 3, 1, 3, 4, 7, 15},
      {"numbers at the int32 ends are held", 1.5, 1,
       R"(contentleftborder="2147483647" contentrightborder="-2147483648"
          contenttopborder="2147483647" contentbottomborder="2147483647"
          captionheight="-2147483648" captionimageheight="2147483647" resizetopborder="1")",
       INT32_MAX, INT32_MAX, 0, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MIN, 10},
  };
  // A content border grows only by its part beyond the frame rectangle. On the left that rectangle
  // takes 2 + 3 = 5, so 9 becomes 5 + 4 x 1.5 = 11 while 4 stays 4. On the right it takes 3 - 2 =
  // 1, so 5 becomes 7. At the top it takes 1 + 2 = 3, so 7 becomes 9; at the bottom 2 - 1 = 1, so
  // 4 becomes 5.5, rounded to 6.
  for (const Case& c : cases) {
    // The frame rectangle is the same for every row, so differences come from the row's
    // attributes, scale and oversampling alone.
    const std::string caption = std::string("<normalcaption rectangleborderx=\"3\" "
                                            "rectanglebordery=\"2\" rectangleofsx=\"2\" "
                                            "rectangleofsy=\"1\" width=\"10\" ") +
                                c.attributes + "/>";
    // The oversampled row follows another rule: each number is multiplied by 1.5, halved and cut
    // down, whatever the resize attributes say. So 60 gives 45, 6 gives 4 and 10 gives 7, and the
    // image width is scaled but not halved, from 10 to 15.
    const NStyleCaption& strip = *Read(FrameXml(c.oversampling, caption), c.scale).GetCaption(2);
    EXPECT_EQ(strip.CaptionHeight, c.height) << c.note;
    EXPECT_EQ(strip.CaptionImageHeight, c.imageHeight) << c.note;
    EXPECT_EQ(strip.TopBorder, c.top) << c.note;
    EXPECT_EQ(strip.ContentTopBorder, c.contentTop) << c.note;
    EXPECT_EQ(strip.ContentBottomBorder, c.contentBottom) << c.note;
    EXPECT_EQ(strip.ContentLeftBorder, c.contentLeft) << c.note;
    EXPECT_EQ(strip.ContentRightBorder, c.contentRight) << c.note;
    // A width of 10 stays as written at scale 1.5 unless the body is oversampled.
    EXPECT_EQ(strip.Images.Images[Set::kNormal].Width, c.imageWidth) << c.note;
  }
}

TEST_F(FrameElementTest, CaptionTextAttributesAreReadUnscaled) {
  // Each flag is set to the opposite of its default, so an attribute that was ignored would show
  // up. The offset of 5 would become 7 or 8 if it were scaled.
  const NStyleFrameElement& read = Read(FrameXml(1, R"(
      <smallcaption captionfont="bold" captiontextoffset="5" captiontextcolorbw="0"
                    backgroundundercaption="1" painthighcaption="0" centertext="0"/>
      <largecaption captionfont="heavy"/>)"),
                                        1.5);
  const NStyleCaption& small = *read.GetCaption(1);
  EXPECT_EQ(small.CaptionFont, NStyle::kBold);
  EXPECT_EQ(small.CaptionTextOffset, 5);
  EXPECT_FALSE(small.CaptionTextColorBW);
  EXPECT_TRUE(small.BackgroundUnderCaption);
  EXPECT_FALSE(small.PaintHighCaption);
  EXPECT_FALSE(small.CenterText);
  // An unknown font keyword ends up as the normal font.
  EXPECT_EQ(read.GetCaption(3)->CaptionFont, NStyle::kNormal);
}

TEST_F(FrameElementTest, AFrameWithoutCaptionsHasThreeEmptyOnes) {
  NStyleFrameElement& read = Read(FrameXml(1, ""), 1.5);
  EXPECT_TRUE(read.Body.Images[Set::kNormal].Present);
  // Caption types run from 1 to 3. The values on either side give a null pointer, which callers
  // have to check for.
  EXPECT_EQ(read.GetCaption(0), nullptr);
  EXPECT_EQ(read.GetCaption(4), nullptr);
  const NStyleCaption* strips[] = {&read.Small, &read.Normal, &read.Large};
  for (int32_t type = 1; type <= 3; ++type) {
    const NStyleCaption* strip = read.GetCaption(type);
    // Ties type 1 to the small strip, 2 to the normal and 3 to the large one. It is an ASSERT
    // because the lines below dereference the pointer.
    ASSERT_EQ(strip, strips[type - 1]);
    EXPECT_TRUE(strip->Images.Images[Set::kNormal].Bitmaps.empty());
    EXPECT_EQ(strip->CaptionHeight, 0);
    EXPECT_EQ(strip->CaptionImageHeight, 0);
    EXPECT_EQ(strip->TopBorder, 0);
    EXPECT_EQ(strip->ContentLeftBorder + strip->ContentRightBorder + strip->ContentTopBorder +
                  strip->ContentBottomBorder + strip->CaptionTextOffset,
              0);
    EXPECT_EQ(strip->CaptionFont, 0);
    EXPECT_TRUE(strip->CaptionTextColorBW);
    EXPECT_FALSE(strip->BackgroundUnderCaption);
    EXPECT_TRUE(strip->PaintHighCaption);
    EXPECT_TRUE(strip->CenterText);
  }
  // A normal caption paints a strip of height 0: the body alone.
  control.CaptionType = 2;
  // The source rectangle stays 8 x 8 although the style is at 1.5, so the body's picture is
  // stretched when painted rather than rescaled when read.
  EXPECT_EQ(Paint(), std::vector<std::string>{"StretchBlt (0,0,99,49) (0,0,7,7) 255 m1"});
}

TEST_F(FrameElementTest, TheBodyAndStripPaintByCaptionType) {
  // The three strips differ in how they paint: the small one keeps the high rendering that is on
  // by default, the normal one turns it off, and the large one goes under the background. The
  // image height of 20 sets the strip's last row, 19; the caption height of 24 does not show in
  // the calls.
  Read(FrameXml(1, R"(
      <smallcaption captionheight="24" captionimageheight="20"><normal><image id="cap"/></normal>
                    <hl><image id="hl"/></hl></smallcaption>
      <normalcaption captionheight="24" captionimageheight="20" painthighcaption="0">
        <normal><image id="cap"/></normal></normalcaption>
      <largecaption captionheight="24" captionimageheight="20" backgroundundercaption="1">
        <normal><image id="cap"/></normal></largecaption>
  )"));
  const std::string body = "StretchBlt (0,0,99,49) (0,0,7,7) 255 m1";
  struct Case {
    const char* note;
    int32_t type;
    bool collapsed;
    NRect clip;
    uint8_t flags;
    std::vector<std::string> drawn;
  };
  const NRect all = {0, 0, 99, 49};
  // A high rendering stretches the picture down to row 256 and relies on the clip to cut it at row
  // 19. The clip is the overlap of the strip and the current one: (10,5,60,40) with (0,0,99,19)
  // gives (10,5,60,19). Where nothing overlaps, neither the clip nor the strip appears. With the
  // background under the caption the strip comes first without a clip, and the body starts at row
  // 20.
  const Case cases[] = {
      {"no caption", 0, false, all, 1, {body}},
      {"an unknown caption type", 4, false, all, 1, {body}},
      {"a high rendering cut to the strip",
       1,
       false,
       all,
       1,
       {body, "SetClipRect (0,0,99,19)", "StretchBlt (0,0,99,256) (0,0,3,5) 255 m1",
        "SetClipRect (0,0,99,49)"}},
      {"the strip by the state flags",
       1,
       false,
       all,
       Set::kEnabled | Set::kHighlightedFlag,
       {body, "SetClipRect (0,0,99,19)", "StretchBlt (0,0,99,256) (0,0,4,4) 255 m1",
        "SetClipRect (0,0,99,49)"}},
      {"the clip narrowed, then restored",
       1,
       false,
       {10, 5, 60, 40},
       1,
       {body, "SetClipRect (10,5,60,19)", "StretchBlt (0,0,99,256) (0,0,3,5) 255 m1",
        "SetClipRect (10,5,60,40)"}},
      {"a clip below the strip", 1, false, {0, 20, 99, 49}, 1, {body}},
      {"a strip as high as its image",
       2,
       false,
       all,
       1,
       {body, "SetClipRect (0,0,99,19)", "StretchBlt (0,0,99,19) (0,0,3,5) 255 m1",
        "SetClipRect (0,0,99,49)"}},
      {"the background under the caption",
       3,
       false,
       all,
       1,
       {"StretchBlt (0,0,99,19) (0,0,3,5) 255 m1", "StretchBlt (0,20,99,49) (0,0,7,7) 255 m1"}},
      {"collapsed: the strip alone", 3, true, all, 1, {"StretchBlt (0,0,99,19) (0,0,3,5) 255 m1"}},
  };
  for (const Case& c : cases) {
    // The frame is read once; from here on only the control's state, the flags and the clip vary.
    // The clip has to be set before each Paint, which does not reset it.
    control.CaptionType = c.type;
    control.Collapsed = c.collapsed;
    drawer.clip = c.clip;
    EXPECT_EQ(Paint(c.flags), c.drawn) << c.note;
  }
}

TEST_F(FrameElementTest, ANegativeImageHeightPaintsNoStrip) {
  // The lowest int32 is the hard case, since taking one off it for an inclusive bottom edge would
  // overflow. The strip must be left out and the body still be painted.
  Read(FrameXml(1, R"(<normalcaption captionimageheight="-2147483648">
                        <normal><image id="cap"/></normal></normalcaption>)"));
  control.CaptionType = 2;
  EXPECT_EQ(Paint(), std::vector<std::string>{"StretchBlt (0,0,99,49) (0,0,7,7) 255 m1"});
}

TEST_F(FrameElementTest, ClearEmptiesTheBodyAndEveryStrip) {
  NStyleFrameElement& read =
      Read(FrameXml(1, R"(<smallcaption><normal><image id="cap"/></normal></smallcaption>
                          <largecaption><normal><image id="cap"/></normal></largecaption>)"));
  // Makes sure there was something to clear; otherwise the checks below would pass on a frame that
  // never got its pictures.
  ASSERT_EQ(read.Large.Images.Images[Set::kNormal].Bitmaps.size(), 1u);
  read.Clear();
  // The normal strip was not defined, so it also shows that clearing an empty strip leaves it
  // empty.
  for (const NStyleStateImages* set :
       {&read.Body, &read.Small.Images, &read.Normal.Images, &read.Large.Images}) {
    EXPECT_TRUE(set->Images[Set::kNormal].Bitmaps.empty());
    EXPECT_FALSE(set->Images[Set::kNormal].Present);
  }
}

} // namespace
