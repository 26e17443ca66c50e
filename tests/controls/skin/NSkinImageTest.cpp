// The skinned image: its size from the images, the variant drawn for the
// control's width, its disabled forms, and clicks passing through it.

#include <gtest/gtest.h>

#include "SkinFixture.h"
#include "controls/skin/NSkinImage.h"

namespace {

class NSkinImageTest : public SkinControlTest {
protected:
  // Builds an image control from one element, reads it and places it at the size the reader gave
  // it. ReadSkin must come before Place, which uses that size. The control is created with the
  // window as its parent, and images from earlier calls remain there. Only the latest document is
  // kept, because the assignment frees the one before.
  NSkinImage& Read(const std::string& attributes) {
    document = ParseSkinXml("<gui disabledalpha=\"30\"><control type=\"image\" " + attributes +
                            "/></gui>");
    auto* image = new NSkinImage(window, NString("image"));
    image->ReadSkin(SkinControlElement(*document), images.Source());
    return Place(*image, {20, 20}, image->Size);
  }

  std::unique_ptr<NXmlElement> document;
};

TEST_F(NSkinImageTest, TheDisabledFormsDimOrSwapTheImage) {
  NBitmap& meter = images.Add("meter", 30, 60);
  NBitmap& off = images.Add("meteroff", 30, 60);
  struct Case {
    const char* attributes;
    bool enabled;
    NSize size;
    const NBitmap* source; // null: nothing drawn
    int32_t alpha;
  };
  // A disabled image without a disabled form is drawn at (alpha + 1) * 30 >> 8: 255 gives 30, and
  // 128 gives 129 * 30 >> 8 = 15. With a disabled form, that one is drawn at full opacity instead.
  // When the normal image is missing, the disabled one still sets the size, although nothing is
  // drawn while enabled.
  const Case cases[] = {
      {"image=\"meter\"", true, {30, 60}, &meter, 255},
      {"image=\"meter\" alpha=\"128\"", true, {30, 60}, &meter, 128},
      {"image=\"meter\"", false, {30, 60}, &meter, 30},
      {"image=\"meter\" alpha=\"128\"", false, {30, 60}, &meter, 15},
      {"image=\"meter\" imagedisabled=\"meteroff\"", false, {30, 60}, &off, 255},
      {"image=\"missing\" imagedisabled=\"meteroff\"", false, {30, 60}, &off, 255},
      {"image=\"missing\" imagedisabled=\"meteroff\"", true, {30, 60}, nullptr, 0},
      {"image=\"missing\"", false, {0, 0}, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.attributes) + (c.enabled ? " enabled" : " disabled"));
    NSkinImage& image = Read(c.attributes);
    image.enabled = c.enabled;
    SkinDrawer drawer;
    image.Paint(drawer);
    EXPECT_EQ(image.Size, c.size) << "the size of whichever series has images";
    if (c.source == nullptr) {
      EXPECT_TRUE(drawer.calls.empty());
      continue;
    }
    ASSERT_EQ(drawer.calls.size(), 1u);
    EXPECT_EQ(drawer.calls[0].op, "StretchBlt");
    EXPECT_EQ(drawer.calls[0].source, c.source);
    // Right and bottom are inclusive, so a 30 x 60 image ends at 29 and 59.
    EXPECT_EQ(drawer.calls[0].rect, (NRect{0, 0, 29, 59}));
    EXPECT_EQ(drawer.calls[0].alpha, c.alpha);
    EXPECT_EQ(drawer.calls[0].mode, BlendMode::AlphaBlend);
  }
}

TEST_F(NSkinImageTest, TheVariantDrawnIsTheFirstAboutAsWideAsTheControl) {
  images.Add("bg", 16, 16);
  NBitmap& bg2 = images.Add("bg2", 32, 32);
  NBitmap& bg3 = images.Add("bg3", 64, 64);
  NSkinImage& image = Read("image=\"bg\" ColorizeEnable=\"1\" AdjustBrightness=\"0.2\"");
  EXPECT_EQ(image.Images.Images[0]->CopyOf, nullptr) << "images take no colour adjustment";
  EXPECT_EQ(image.Size, (NSize{64, 64})) << "the largest variant's size";
  struct Case {
    int32_t width;
    const NBitmap* source;
  };
  // The variants are 16, 32 and 64 wide. Width 34 still takes the 32 wide one, slightly stretched,
  // while 40 is too far above it and moves on to 64. Width 200 exceeds them all and stretches the
  // largest.
  for (const Case& c : {Case{40, &bg3}, Case{34, &bg2}, Case{200, &bg3}}) {
    SCOPED_TRACE(c.width);
    Place(image, {0, 0}, {c.width, c.width});
    SkinDrawer drawer;
    image.Paint(drawer);
    ASSERT_EQ(drawer.calls.size(), 1u);
    EXPECT_EQ(drawer.calls[0].source, c.source);
    EXPECT_EQ(drawer.calls[0].rect, (NRect{0, 0, c.width - 1, c.width - 1}));
    EXPECT_EQ(drawer.calls[0].sourceRect, (NRect{0, 0, c.source->Width - 1, c.source->Width - 1}));
  }
  // Below the smallest variant of 16, a reduced bitmap 8 wide is the source and not one of the
  // three added.
  Place(image, {0, 0}, {8, 8});
  SkinDrawer drawer;
  image.Paint(drawer);
  EXPECT_EQ(drawer.calls.at(0).source->Width, 8) << "half of the smallest";
}

TEST_F(NSkinImageTest, ADisabledAncestorDimsItAndABrokenImageFileDrawsNothing) {
  NBitmap& meter = images.Add("meter", 30, 60);
  NSkinImage& image = Read("image=\"meter\"");
  // The image's own enabled flag is left alone; the disabled window above it is enough to dim it.
  window->enabled = false;
  SkinDrawer drawer;
  image.Paint(drawer);
  ASSERT_EQ(drawer.calls.size(), 1u);
  EXPECT_EQ(drawer.calls[0].source, &meter);
  EXPECT_EQ(drawer.calls[0].alpha, 30);

  // A source whose file is gone raises when it is first decoded.
  auto broken = std::make_unique<NImageSource>();
  broken->Path = NString("/nonexistent/broken.nimg");
  // The dimensions are filled in by hand so the reader can size the control without decoding the
  // file.
  broken->Bitmap.Width = 30;
  broken->Bitmap.Height = 60;
  // Releasing the pointer hands the source to the cache, so this test must not delete it.
  images.cache.Add(NString("broken"), broken.release());
  NSkinImage& unreadable = Read("image=\"broken\"");
  EXPECT_EQ(unreadable.Size, (NSize{30, 60}));
  // The drawer still holds the call from the first paint, which has to go before emptiness can say
  // something about the second.
  drawer.calls.clear();
  EXPECT_NO_THROW(unreadable.Paint(drawer));
  EXPECT_TRUE(drawer.calls.empty());
}

TEST_F(NSkinImageTest, ClicksReachTheControlBeneath) {
  images.Add("glass", 50, 50);
  NSkinImage& image = Read("image=\"glass\"");
  NControl& beneath = MakeChild(*window, "beneath", {20, 20}, {50, 50});
  // Both controls cover the point {30,30}, and the image comes first in the search order. Without
  // this check the next one could succeed merely because the other control was found first.
  ASSERT_EQ(window->Children.front(), &image) << "the image is searched first";
  EXPECT_EQ(window->FindDeepestChildAt({30, 30}, true), &beneath);
  EXPECT_FALSE(image.tabstop);
}

} // namespace
