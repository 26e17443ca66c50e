// The units display: its size and bar colour from the skin, and the paint
// log of background, bar and text, enabled and disabled.

#include <gtest/gtest.h>

#include "SkinFixture.h"
#include "controls/skin/NSkinUnits.h"
#include "params/kinds/NParameterDouble.h"

namespace {

class NSkinUnitsTest : public SkinControlTest {
protected:
  void SetUp() override {
    SkinControlTest::SetUp();
    gain.GetValue().SetOrigin(0.5);
    gain.GetValue().SetValue(12.0);
    plate = &images.Add("plate", 40, 20);
    dimmed = &images.Add("platedim", 40, 20);
  }

  // A display under the window read from the attributes, placed at size.
  NSkinUnits& Read(const std::string& attributes, NSize size = {}) {
    document = ParseSkinXml("<gui><control type=\"units\" " + attributes + "/></gui>");
    auto* units = new NSkinUnits(window, NString("units"), &gain);
    units->ReadSkin(SkinControlElement(*document), images.Source());
    if (size.Width > 0) Place(*units, {10, 10}, size);
    return *units;
  }

  NDecibelParameter gain{-24.0, 24.0};
  NBitmap* plate = nullptr;
  NBitmap* dimmed = nullptr;
  std::unique_ptr<NXmlElement> document;
};

TEST_F(NSkinUnitsTest, TheSkinSetsTheSizeAndTheBarColour) {
  NSkinUnits& sized = Read("image=\"plate\" size=\"120;30\" corner=\"3,4\"");
  EXPECT_EQ(sized.Size, (NSize{120, 30}));
  EXPECT_EQ(sized.BarCorner, (NPoint{3, 4})) << "hlcorner absent: the corner";
  EXPECT_EQ(sized.BarColour >> 24, 0u) << "no hl: no bar";

  EXPECT_EQ(Read("image=\"plate\"").Size, (NSize{40, 20}));
  NSkinUnits& adjusted = Read("image=\"plate\" ColorizeEnable=\"1\" AdjustBrightness=\"0.2\"");
  ASSERT_EQ(adjusted.Images.Count(), 1);
  EXPECT_EQ(adjusted.Images.Images[0]->CopyOf, images.cache.Find(NString("plate")))
      << "an adjusted copy of the plate";
  EXPECT_EQ(Read("image=\"none\"").Size, (NSize{0, 0}));

  NSkinUnits& bar = Read("hl=\"1\" color=\"204060\" hlround=\"3\" hlcorner=\"1,1\" corner=\"5,5\"");
  EXPECT_EQ(bar.BarColour, 0x34204060u) << "the template colour at ((255 + 1) * 52) >> 8";
  EXPECT_EQ(bar.BarRadius, 3);
  EXPECT_EQ(bar.BarCorner, (NPoint{1, 1}));
  EXPECT_EQ(Read("hl=\"1\" color=\"20406080\" hlalpha=\"255\"").BarColour, 0x80204060u);
  EXPECT_EQ(Read("hl=\"1\" hlcolor=\"FF000010\"").BarColour, 0x10FF0000u);
}

TEST_F(NSkinUnitsTest, PaintsTheBackgroundTheBarFromTheOriginAndTheText) {
  NSkinUnits& units =
      Read("image=\"plate\" hl=\"1\" fontlayout=\"right\" removedecimals=\"1\"", {100, 20});
  SkinDrawer drawer;
  units.Paint(drawer);
  ASSERT_EQ(drawer.calls.size(), 3u);
  const SkinCall& background = drawer.calls[0];
  EXPECT_EQ(background.op, "StretchBlt");
  EXPECT_EQ(background.source, plate);
  EXPECT_EQ(background.rect, (NRect{0, 0, 99, 19}));
  EXPECT_EQ(background.sourceRect, (NRect{0, 0, 39, 19}));
  EXPECT_EQ(background.alpha, 255);
  const SkinCall& bar = drawer.calls[1];
  EXPECT_EQ(bar.op, "Fill");
  EXPECT_EQ(bar.rect, (NRect{50, 0, 74, 19})) << "origin 0.5 to 0.75 over 0 .. 99";
  EXPECT_EQ(bar.colour, 0x34000000u);
  const SkinCall& text = drawer.calls[2];
  EXPECT_EQ(text.op, "Text");
  EXPECT_EQ(text.text, "+12 dB");
  EXPECT_EQ(text.flags, NSkinFontTemplate::kLayoutRight);
  EXPECT_EQ(text.rect, (NRect{0, 0, 99, 19}));
  EXPECT_EQ(text.colour, 0xFF000000u);
  EXPECT_EQ(text.font, &units.Font.font);
  EXPECT_NE(units.Font.font.face, nullptr);

  gain.GetValue().SetValue(0.0);
  drawer.calls.clear();
  units.Paint(drawer);
  EXPECT_EQ(drawer.Of("Fill").at(0).rect, (NRect{50, 0, 50, 19})) << "at the origin: one column";
}

TEST_F(NSkinUnitsTest, TheBarMeetsItsBorderOffsetAndRoundedEnds) {
  NSkinUnits& units = Read("hl=\"1\" hlround=\"4\" hlborder=\"2,3\" hloffset=\"1,0\"", {100, 20});
  gain.GetValue().SetOrigin(0.0);
  SkinDrawer drawer;
  drawer.clip = {0, 0, 59, 19};
  units.Paint(drawer);
  // Track (3, 3) to (98, 16); the bar from 3 to 3 + round(0.75 * 95) = 74.
  const SkinCall round = drawer.Of("FillRound").at(0);
  EXPECT_EQ(round.rect, (NRect{3, 3, 98, 16}));
  EXPECT_EQ(round.radius, 4);
  EXPECT_EQ(round.clip, (NRect{3, 3, 59, 16})) << "the bar within the clip";
  EXPECT_EQ(drawer.clip, (NRect{0, 0, 59, 19})) << "restored";

  drawer = SkinDrawer();
  drawer.clip = {80, 0, 99, 19};
  drawer.calls.clear();
  units.Paint(drawer);
  EXPECT_TRUE(drawer.Of("FillRound").empty()) << "the bar lies outside the clip";
}

TEST_F(NSkinUnitsTest, CornersScaleWithTheZoomAndSoDoesTheBarsCorner) {
  NSkinUnits& units = Read("image=\"plate\" corner=\"5,4\" hl=\"1\"", {80, 40});
  units.Scale = {2.0, 2.0};
  SkinDrawer drawer;
  units.Paint(drawer);
  const std::vector<SkinCall> pieces = drawer.Of("StretchBlt");
  ASSERT_EQ(pieces.size(), 9u);
  EXPECT_EQ(pieces[2].rect, (NRect{0, 0, 9, 7})) << "the top-left corner at twice its size";
  EXPECT_EQ(pieces[2].sourceRect, (NRect{0, 0, 4, 3}));
  // The bar's corner (the corner, 5 and 4) at the reported factor 2: track 10 .. 69.
  EXPECT_EQ(drawer.Of("Fill").at(0).rect, (NRect{40, 8, 54, 31}));
}

TEST_F(NSkinUnitsTest, TheTextShiftFollowsTheZoom) {
  NSkinUnits& units = Read("fontlayout=\"Right\" fontshift=\"-4,0\"", {150, 30});
  units.Scale = {1.5, 1.5};
  SkinDrawer drawer;
  units.Paint(drawer);
  const SkinCall text = drawer.Of("Text").at(0);
  EXPECT_EQ(text.rect, (NRect{-6, 0, 143, 29}));
  EXPECT_EQ(units.Font.font.description.height, 30.0);
}

TEST_F(NSkinUnitsTest, ADisabledDisplayDimsOrSwapsItsBackground) {
  struct Case {
    const char* attributes;
    const NBitmap* source;
    int32_t alpha;
  };
  const Case cases[] = {
      {"image=\"plate\" imagedisabled=\"platedim\"", dimmed, 255},
      {"image=\"plate\"", plate, 30},
      {"image=\"plate\" disabledalpha=\"100\" bitmapalpha=\"128\"", plate, (129 * 100) >> 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    NSkinUnits& units = Read(c.attributes, {40, 20});
    units.enabled = false;
    SkinDrawer drawer;
    units.Paint(drawer);
    ASSERT_EQ(drawer.calls.size(), 2u);
    EXPECT_EQ(drawer.calls[0].op, "BitBlt");
    EXPECT_EQ(drawer.calls[0].source, c.source);
    EXPECT_EQ(drawer.calls[0].alpha, c.alpha);
    EXPECT_EQ(drawer.calls[1].colour >> 24, CombineSkinAlpha(255, units.Font.disabledAlpha));
  }
}

// A parameter whose value has no text.
class Unnamed : public NDecibelParameter {
public:
  Unnamed() : NDecibelParameter(-24.0, 24.0) {}
  NString GetValueText() const override { return NString(); }
};

TEST_F(NSkinUnitsTest, AnEmptyValueTextPaintsNothing) {
  Unnamed unnamed;
  document = ParseSkinXml("<gui><control type=\"units\" image=\"plate\" hl=\"1\"/></gui>");
  auto& units = *new NSkinUnits(window, NString("units"), &unnamed);
  units.ReadSkin(SkinControlElement(*document), images.Source());
  Place(units, {0, 0}, {40, 20});
  SkinDrawer drawer;
  units.Paint(drawer);
  EXPECT_TRUE(drawer.calls.empty());
}

} // namespace

namespace {

// Numbers at the ends of the int32 range: every coordinate wraps or holds
// to the range instead of overflowing (the sanitizer builds report that).
TEST_F(NSkinUnitsTest, ExtremeSkinNumbersPaintWithoutOverflow) {
  NSkinUnits& units =
      Read("image=\"plate\" corner=\"2147483647,-2147483648\" hl=\"1\" hlround=\"2147483647\""
           " hlborder=\"-2147483648,2147483647\" hloffset=\"2147483647,-2147483648\""
           " hlcorner=\"2147483647,2147483647\" fontshift=\"2147483647,-2147483648\""
           " size=\"-2147483648,2147483647\"");
  for (double zoom : {1.0, 1e300}) {
    units.Scale = {zoom, zoom};
    SkinDrawer drawer;
    units.Paint(drawer);
    EXPECT_FALSE(drawer.calls.empty());
  }
}

} // namespace
