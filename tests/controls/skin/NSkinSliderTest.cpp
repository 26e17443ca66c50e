// The skinned slider: its size from "size", its images or its attributes,
// the handle rectangle on the track and on the three-point path, the span
// between origin and value with its colour and highlight, the handle with
// its shadow, and the disabled look.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SkinFixture.h"
#include "controls/skin/NSkinKnob.h"
#include "controls/skin/NSkinSlider.h"
#include "params/values/NValueDouble.h"

namespace {

// Fixture for the slider tests: SetUp registers a 20 by 30 image as "handle", MakeSlider builds a
// slider over the shared value from a piece of skin XML, and the tests then inspect its fields,
// its handle rectangle or the draw calls a SkinDrawer recorded.
class NSkinSliderTest : public SkinControlTest {
protected:
  void SetUp() override {
    SkinControlTest::SetUp();
    handle = &images.Add("handle", 20, 30);
  }
  // Sets the shared value first, then reads the skin and places the slider at the origin with the
  // size the skin gave it. The sliders of one test point at the same value, so a later call also
  // moves the earlier ones.
  NSkinSlider& MakeSlider(const std::string& xml, double position = 0) {
    value.SetNormalized(position);
    NSkinSlider& slider = *new NSkinSlider(window, NString("Slider"), &value);
    Read(slider, xml);
    return Place(slider, {0, 0}, slider.Size);
  }
  // Wraps the control in a root element, as SkinControlElement is handed the document's root. The
  // document stays alive in root until the next Read replaces it, so nothing may use an earlier
  // slider's elements after that.
  void Read(NSkinSlider& slider, const std::string& xml) {
    root = ParseSkinXml("<gui>" + xml + "</gui>");
    slider.ReadSkin(SkinControlElement(*root), images.Source());
  }

  const NBitmap* handle = nullptr;
  // Declared before value, which binds to it: members are constructed in this order and destroyed
  // in reverse.
  double stored = 0;
  NValueDouble value{NValueRef<double>::Bind(stored), 0, 1};
  std::unique_ptr<NXmlElement> root;
};

TEST_F(NSkinSliderTest, TheSizeComesFromSizeTheBackgroundOrTheHandle) {
  images.Add("back", 30, 300);
  struct Case {
    const char* attributes;
    NSize size;
    bool vertical;
    bool horizontalDrag;
  };
  // With only the handle image, the track's length comes from "width" or "height" and its
  // thickness from the image: 474 by 30 lying, 20 by 200 standing. A unit after the number is
  // ignored, and a unit with no number reads as 0. Without "vertical" the larger side decides, and
  // a handle image alone means vertical.
  const Case cases[] = {
      {"image=\"handle\" vertical=\"0\" width=\"474\" verticaldragging=\"0\"",
       {474, 30},
       false,
       true},
      {"image=\"handle\" vertical=\"0\" width=\"12px\"", {12, 30}, false, false},
      {"image=\"handle\" vertical=\"0\" width=\"px\"", {0, 30}, false, false},
      {"image=\"handle\" height=\"200\" verticaldragging=\"1\"", {20, 200}, true, false},
      {"image=\"handle\" imagebg=\"back\"", {30, 300}, true, false},
      {"size=\"40,200\"", {40, 200}, true, false},
      {"size=\"200,40\"", {200, 40}, false, false},
      {"size=\"40,40\" vertical=\"0\"", {40, 40}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    NSkinSlider& slider =
        MakeSlider(std::string("<control type=\"slider\" ") + c.attributes + "/>");
    EXPECT_EQ(slider.Size, c.size);
    EXPECT_EQ(slider.Vertical, c.vertical);
    // Horizontal dragging is expected only where "verticaldragging" is 0; a horizontal track alone
    // does not switch it on.
    EXPECT_EQ((slider.DragFlags & NKnobBase::kHorizontalDrag) != 0, c.horizontalDrag);
    EXPECT_NE(slider.DragFlags & NKnobBase::kHalfDragSpeed, 0);
    EXPECT_FALSE(slider.PathMode);
  }
}

TEST_F(NSkinSliderTest, ReadingRefusesASliderItCannotSize) {
  struct Case {
    const char* attributes;
    const char* message;
  };
  // An image name that is not registered counts as no image at all. The last case has its handle
  // but no "vertical", so it is taken as vertical and must give its height.
  const Case cases[] = {
      {"width=\"100\"", "Slider requires size if there are no images."},
      {"image=\"missing\" vertical=\"0\"", "Slider requires size if there are no images."},
      {"image=\"handle\"", "Could not find required attribute (height)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    // Built by hand rather than by MakeSlider, so that only the reading runs inside the try block.
    NSkinSlider& slider = *new NSkinSlider(window, NString("Slider"), &value);
    // Stays "none" when nothing is thrown, so a definition accepted by mistake fails the
    // comparison with a readable message.
    std::string message = "none";
    try {
      Read(slider, std::string("<control ") + c.attributes + "/>");
    } catch (const NException& e) {
      message = Utf8Of(e.GetMessage());
    }
    EXPECT_EQ(message, c.message);
  }
}

// Track rectangles have inclusive right and bottom edges, so 227 to 246 is 20 pixels. A vertical
// slider has its value 0 at the bottom: 300 - 45 - 5 = 250 is the handle's top there, and the
// border, 5, is its top at value 1.
TEST_F(NSkinSliderTest, TheHandleMovesAlongTheTrackInsideTheBorder) {
  images.Add("back", 30, 300);
  struct Case {
    const char* name;
    const char* attributes;
    double scale;
    double position;
    NRectD rect;
  };
  const Case cases[] = {
      // 20 pixels of handle on 474: 454 to travel.
      {"horizontal middle", "vertical=\"0\" width=\"474\"", 1.0, 0.5, {227, 0, 246, 29}},
      {"horizontal start", "vertical=\"0\" width=\"474\"", 1.0, 0, {0, 0, 19, 29}},
      {"horizontal end", "vertical=\"0\" width=\"474\"", 1.0, 1, {454, 0, 473, 29}},
      // A 30 by 300 background: the handle is 30 * 30 / 20 = 45 long.
      {"vertical bottom", "imagebg=\"back\" border=\"5\"", 1.0, 0, {0, 250, 29, 294}},
      {"vertical top", "imagebg=\"back\" border=\"5\"", 1.0, 1, {0, 5, 29, 49}},
      {"vertical top at zoom 1.5", "imagebg=\"back\" border=\"5\"", 1.5, 1, {0, 8, 29, 52}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NSkinSlider& slider =
        MakeSlider(std::string("<control image=\"handle\" ") + c.attributes + "/>", c.position);
    // Set after placing, so the slider keeps its 300 pixels and only measures from the skin are
    // scaled: the border of 5 becomes 7.5 and rounds to 8, while the handle stays 45 long.
    slider.Scale = {c.scale, c.scale};
    EXPECT_EQ(slider.GetHandleRect(), c.rect);
  }
}

// Unlike on the track, these rectangles end at the far edge itself, 10 wide from 5 to 15. Position
// 0.25 is halfway along the first line, at 30,10, which gives 25 to 35. At scale 2 both the point
// and the image double: centre 60,20 and 20 pixels across.
TEST_F(NSkinSliderTest, OnAPathTheHandleIsCentredOnTheStraightLinesBetweenThePoints) {
  images.Add("dot", 10, 10);
  struct Case {
    double position;
    double scale;
    NRectD rect;
  };
  const Case cases[] = {
      {0, 1, {5, 5, 15, 15}},      {0.25, 1, {25, 5, 35, 15}}, {0.5, 1, {45, 5, 55, 15}},
      {0.75, 1, {45, 25, 55, 35}}, {1, 1, {45, 45, 55, 55}},   {0.25, 2, {50, 10, 70, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.position << " at " << c.scale);
    NSkinSlider& slider = MakeSlider("<control size=\"60,60\" image=\"dot\" pos0=\"10,10\" "
                                     "pos1=\"50;10\" pos2=\"50,50\"/>",
                                     c.position);
    EXPECT_TRUE(slider.PathMode);
    // The points and the handle are scaled when the rectangle is asked for, so changing the scale
    // after reading is enough.
    slider.Scale = {c.scale, c.scale};
    EXPECT_EQ(slider.GetHandleRect(), c.rect);
  }
}

// The span runs from the value's origin to the value: with the origin in the
// middle it covers the middle to the value on either side; at the origin
// the highlight is not drawn at all.
TEST_F(NSkinSliderTest, TheSpanRunsFromTheOriginToTheValue) {
  // As large as the control, so the highlight is expected as a plain BitBlt and not a stretch.
  const NBitmap& glow = images.Add("glow", 200, 20);
  value.SetOrigin(0.5);
  struct Case {
    double position;
    NRect span;
    bool highlight;
  };
  // On 200 pixels the origin is at 100. Value 0.75 ends at 150 - 1 = 149, the last pixel included,
  // and value 0.25 starts at 50. At the origin the span is still one pixel wide and filled, though
  // the highlight is left out.
  const Case cases[] = {
      {0.75, {100, 0, 149, 19}, true},
      {0.25, {50, 0, 100, 19}, true},
      {0.5, {100, 0, 100, 19}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    NSkinSlider& slider =
        MakeSlider("<control size=\"200,20\" color=\"FF000080\" imagehighlight=\"glow\" "
                   "highlightalpha=\"128\" bitmapalphabg=\"200\"/>",
                   c.position);
    // A fresh recorder for each case, so the counts below cover this slider's paint alone.
    SkinDrawer drawer;
    slider.Paint(drawer);
    const auto fills = drawer.Of("Fill");
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].rect, c.span);
    // The skin writes the colour with alpha last, FF0000 then 80; the drawer takes alpha first.
    EXPECT_EQ(fills[0].colour, 0x80FF0000u);
    const auto blits = drawer.Of("BitBlt");
    ASSERT_EQ(blits.size(), c.highlight ? 1u : 0u);
    if (!c.highlight) continue;
    EXPECT_EQ(blits[0].source, &glow);
    EXPECT_EQ(blits[0].rect, (NRect{0, 0, 199, 19})) << "the whole background rectangle";
    EXPECT_EQ(blits[0].clip, c.span) << "shown only over the span";
    EXPECT_EQ(blits[0].alpha, 100) << "(256 * 128 >> 8) * 201 >> 8";
    EXPECT_EQ(drawer.clip, (NRect{0, 0, 999, 999})) << "the clip is restored";
  }
}

// The span's start inset is given in pixels of the background image, so it
// shrinks with the half-size copy drawn into a control half as wide; the
// background rectangle is the control less the inset, moved by the shift.
TEST_F(NSkinSliderTest, TheSpanStartsInsideTheBackgroundInItsImagesPixels) {
  images.Add("back", 400, 40);
  NSkinSlider& slider = MakeSlider("<control size=\"200,20\" imagebg=\"back\" color=\"00FF00\" "
                                   "start=\"10\" bgsmaller=\"2,3\" bgshift=\"1,-1\"/>",
                                   1.0);
  SkinDrawer drawer;
  slider.Paint(drawer);
  const auto stretched = drawer.Of("StretchBlt");
  ASSERT_EQ(stretched.size(), 1u);
  // The inset of 2,3 leaves 2 to 197 by 3 to 16, and the shift of 1,-1 moves that to 3 to 198 by 2
  // to 15.
  EXPECT_EQ(stretched[0].rect, (NRect{3, 2, 198, 15}));
  EXPECT_EQ(stretched[0].source->Width, 200) << "the half-size copy";
  const auto fills = drawer.Of("Fill");
  ASSERT_EQ(fills.size(), 1u);
  // Start 10 of the 400-pixel image is 5 drawn pixels at each end.
  EXPECT_EQ(fills[0].rect, (NRect{8, 2, 193, 15}));
}

TEST_F(NSkinSliderTest, TheShadowLiesUnderTheHandleAtFractionalOrWholePixels) {
  const NBitmap& shadow = images.Add("shadow", 20, 30);
  struct Case {
    const char* subpixel;
    bool fractional;
  };
  // Without the attribute the handle is drawn at fractional pixels; "subpixel" 0 turns to whole
  // ones.
  for (const Case& c : {Case{"", true}, Case{"subpixel=\"0\"", false}}) {
    SCOPED_TRACE(c.subpixel);
    NSkinSlider& slider =
        MakeSlider(std::string("<control image=\"handle\" imageshadow=\"shadow\" vertical=\"0\" "
                               "width=\"474\" bitmapalpha=\"200\" ") +
                       c.subpixel + "/>",
                   0.3);
    SkinDrawer drawer;
    slider.Paint(drawer);
    // No background and no colours are given, so the shadow and the handle are the only calls, in
    // that order.
    ASSERT_EQ(drawer.calls.size(), 2u);
    const SkinCall& under = drawer.calls[0];
    const SkinCall& over = drawer.calls[1];
    EXPECT_EQ(under.source, &shadow);
    EXPECT_EQ(over.source, handle);
    EXPECT_EQ(under.alpha, 100) << "(256 * 128 >> 8) * 201 >> 8";
    EXPECT_EQ(over.alpha, 200);
    // 0.3 * 454 = 136.2.
    if (c.fractional) {
      EXPECT_EQ(over.op, "StretchBltD");
      EXPECT_NEAR(over.rectD.Left, 136.2, 1e-9);
      // The right edge is inclusive here too: 136.2 + 20 - 1 = 155.2.
      EXPECT_NEAR(over.rectD.Right, 155.2, 1e-9);
      EXPECT_EQ(under.rectD, over.rectD);
    } else {
      EXPECT_EQ(over.op, "StretchBlt");
      EXPECT_EQ(over.rect, (NRect{136, 0, 155, 29}));
      EXPECT_EQ(under.rect, over.rect);
    }
  }
}

// Disabled, each image follows its own disabled series: the handle from
// "imagedisabled" at full opacity, the background without one at the
// disabled alpha, as the colours are.
TEST_F(NSkinSliderTest, DisabledEachLayerFollowsItsOwnDisabledSeries) {
  const NBitmap& handleOff = images.Add("handleoff", 20, 30);
  const NBitmap& back = images.Add("back", 200, 30);
  struct Case {
    const char* attributes;
    const NBitmap* handle;
    int32_t handleAlpha;
  };
  // Without its own disabled image the handle keeps the normal one and is dimmed to
  // "disabledalpha"; with one it is drawn at 255, since that image already has the disabled look.
  const Case cases[] = {
      {"", handle, 40},
      {"imagedisabled=\"handleoff\"", &handleOff, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    NSkinSlider& slider = MakeSlider(
        std::string("<control image=\"handle\" imagebg=\"back\" vertical=\"0\" colorbg=\"102030\" "
                    "color=\"405060\" disabledalpha=\"40\" ") +
            c.attributes + "/>",
        0.5);
    slider.Enable(false);
    SkinDrawer drawer;
    slider.Paint(drawer);
    const auto fills = drawer.Of("Fill");
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].rect, (NRect{0, 0, 199, 29}));
    // The alpha byte 0x28 is 40, the "disabledalpha" of the skin, put on the background colour and
    // on the span's colour alike.
    EXPECT_EQ(fills[0].colour, 0x28102030u);
    EXPECT_EQ(fills[1].colour, 0x28405060u);
    // The handle is drawn at fractional pixels by a different call, so the one BitBlt is the
    // background's.
    const auto background = drawer.Of("BitBlt");
    ASSERT_EQ(background.size(), 1u);
    EXPECT_EQ(background[0].source, &back);
    EXPECT_EQ(background[0].alpha, 40);
    // The handle is painted last, over the background and the span.
    const SkinCall& shown = drawer.calls.back();
    EXPECT_EQ(shown.source, c.handle);
    EXPECT_EQ(shown.alpha, c.handleAlpha);
  }
}

// Measures from a hostile definition paint without overflowing (the
// sanitizer build checks the arithmetic): the span and the background stay
// in the int32 range.
TEST_F(NSkinSliderTest, HostileMeasuresStayInRange) {
  images.Add("back", 200, 20);
  // Each measure is at an end of the int32 range, so adding, subtracting or scaling it as a plain
  // int32 would overflow.
  const char* const cases[] = {
      "start=\"2147483647\" bgsmaller=\"-2147483647,2147483647\" "
      "bgshift=\"2147483647,-2147483647\"",
      "start=\"-2147483647\" border=\"2147483647\" bgcorner=\"2147483647,-2147483647\"",
      "vertical=\"1\" start=\"2147483647\" bgshift=\"-2147483647,2147483647\"",
  };
  for (const char* attributes : cases) {
    SCOPED_TRACE(attributes);
    NSkinSlider& slider =
        MakeSlider(std::string("<control size=\"200,20\" image=\"handle\" imagebg=\"back\" "
                               "imagehighlight=\"back\" color=\"FF0000\" ") +
                       attributes + "/>",
                   0.7);
    // Zoom 1.5 takes the measures past int32 even before they are combined with the control's
    // size.
    for (double zoom : {1.0, 1.5}) {
      slider.Scale = {zoom, zoom};
      SkinDrawer drawer;
      slider.Paint(drawer);
      // Only the span has a colour, so exactly one fill is expected: the paint must finish and
      // still draw the span, wherever it lies.
      EXPECT_EQ(drawer.Of("Fill").size(), 1u);
    }
  }
}

// A knob that follows the slider shows the slider's drag: it repaints with it.
TEST_F(NSkinSliderTest, ARepaintReachesTheFollower) {
  MakePainted(*window);
  window->LayoutActive = true;
  NSkinSlider& slider = MakeSlider("<control size=\"60,20\" image=\"handle\"/>");
  NSkinKnob& follower = *new NSkinKnob(window, NString("Follower"));
  Place(follower, {100, 0}, {40, 30});
  // The link must be set before Invalidate, which passes the repaint on to the follower.
  slider.Follower = &follower;
  slider.Invalidate();
  // The slider covers 0 to 60 by 0 to 20 and the knob 100 to 140 by 0 to 30; the dirty rectangle
  // encloses both. The slider alone would end at 60,20.
  EXPECT_EQ(window->NativeDirtyRect, (NRect{0, 0, 140, 30}));
}

} // namespace
