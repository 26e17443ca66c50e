// The skinned XY pad: the area inset by the border and half the handle, the
// handle centred on the point, circle mode from the point count and the
// element, the lines of circle mode, the background and the disabled look.

#include <gtest/gtest.h>

#include <string>

#include "SkinFixture.h"
#include "controls/skin/NSkinXYPad.h"
#include "params/values/NValueDouble.h"

namespace {

// A test moves the point through xValue and yValue, to which each pad is bound, and reads the
// result from the pad itself or from the calls a SkinDrawer records. MakePad suits elements that
// must read successfully; tests that set a point count first or expect a refusal build the pad
// themselves and go through Read or Error.
class NSkinXYPadTest : public SkinControlTest {
protected:
  // A pad over the two values, read from the control element of xml and
  // placed at the origin with the size it read.
  NSkinXYPad& MakePad(const std::string& xml, double x = 0.5, double y = 0.5) {
    xValue.SetNormalized(x);
    yValue.SetNormalized(y);
    NSkinXYPad& pad = *new NSkinXYPad(window, NString("Pad"), &xValue, &yValue);
    Read(pad, xml);
    return Place(pad, {0, 0}, pad.Size);
  }
  void Read(NSkinXYPad& pad, const std::string& xml) {
    // The tree is kept in a member so that it stays alive while ReadSkin works on its element. The
    // next Read destroys it, so an element of an earlier read must not be used after that.
    root = ParseSkinXml("<gui>" + xml + "</gui>");
    pad.ReadSkin(SkinControlElement(*root), images.Source());
  }
  // Only NException is turned into text. The std::runtime_error that SkinControlElement throws for
  // a document without a control escapes and fails the test. A read that succeeds gives "no
  // error", so a refusal that stops happening shows as a mismatch of texts.
  std::string Error(NSkinXYPad& pad, const std::string& xml) {
    try {
      Read(pad, xml);
    } catch (const NException& e) {
      return Utf8Of(e.GetMessage());
    }
    return "no error";
  }

  // The stores stand before the values bound to them. Members are initialised in declaration order
  // and destroyed in reverse, so the bindings are made to initialised doubles and go away first.
  double xStore = 0, yStore = 0;
  NValueDouble xValue{NValueRef<double>::Bind(xStore), 0, 1};
  NValueDouble yValue{NValueRef<double>::Bind(yStore), 0, 1};
  std::unique_ptr<NXmlElement> root;
};

// The inset is the scaled border plus half the scaled handle, each axis on its own. In the zoom
// case the handle is 20 * 1.5 = 30, half of it 15, and the borders 7.5 and 4.5 round to 8 and 5,
// which gives 23 and 20. The handle's left edge at x = 0 is then 23 - 15 = 8.
TEST_F(NSkinXYPadTest, TheAreaIsInsetByTheBorderAndHalfTheHandleAndTheHandleReachesItsEdges) {
  struct Case {
    const char* name;
    NSize image;
    const char* attributes;
    double scale;
    NPoint inset;
    // The handle at (0, 1), the top-left corner of the area, and at (1, 0).
    NRect topLeft, bottomRight;
  };
  const Case cases[] = {
      // The point of x = 1 lies one pixel past the area (185 on 15..184).
      {"even handle",
       {20, 20},
       "border=\"5,5\"",
       1.0,
       {15, 15},
       {5, 5, 24, 24},
       {175, 175, 194, 194}},
      {"odd handle rounds its half up",
       {21, 21},
       "border=\"5,5\"",
       1.0,
       {16, 16},
       {6, 6, 26, 26},
       {174, 174, 194, 194}},
      {"handlesize sets the inset only",
       {20, 20},
       "handlesize=\"30\"",
       1.0,
       {15, 15},
       {5, 5, 24, 24},
       {175, 175, 194, 194}},
      {"resize grows handle and inset",
       {20, 20},
       "resize=\"2\"",
       1.0,
       {20, 20},
       {0, 0, 39, 39},
       {160, 160, 199, 199}},
      {"zoom 1.5", {20, 20}, "border=\"5;3\"", 1.5, {23, 20}, {8, 5, 37, 34}, {162, 165, 191, 194}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case registers its image under its own name, because a name added twice stands twice in
    // the cache and a later case could find the size of an earlier one.
    images.Add(c.name, c.image.Width, c.image.Height);
    NSkinXYPad& pad = MakePad(std::string("<control type=\"xypad\" size=\"200,200\" image=\"") +
                              c.name + "\" " + c.attributes + "/>");
    pad.Scale = {c.scale, c.scale};
    // The editor's layout sizes the control at its design size times the zoom.
    Place(pad, {0, 0}, {200, 200});
    SkinDrawer drawer;
    xValue.SetNormalized(0);
    yValue.SetNormalized(1);
    pad.Paint(drawer);
    EXPECT_EQ(pad.AreaInset, c.inset);
    EXPECT_EQ(pad.GetPadRect(), (NRect{c.inset.X, c.inset.Y, 199 - c.inset.X, 199 - c.inset.Y}));
    xValue.SetNormalized(1);
    yValue.SetNormalized(0);
    pad.Paint(drawer);
    // Both paints went to the same drawer, so the first blit belongs to the point (0, 1) and the
    // second to (1, 0). Rectangles include their last pixel: a handle of 20 pixels has the source
    // 0..19.
    const auto blits = drawer.Of("StretchBlt");
    ASSERT_EQ(blits.size(), 2u);
    EXPECT_EQ(blits[0].rect, c.topLeft);
    EXPECT_EQ(blits[1].rect, c.bottomRight);
    EXPECT_EQ(blits[1].sourceRect, (NRect{0, 0, c.image.Width - 1, c.image.Height - 1}));
    EXPECT_EQ(blits[1].alpha, 255);
  }
}

// The y axis runs upwards: y = 0 lies at the bottom, at 15 + 170 = 185, while x = 0 lies at the
// left inset of 15. The middle is 15 + 85 = 100 on both axes. At scale 1.5 a length of 5 becomes
// 7.5 and rounds to 8.
TEST_F(NSkinXYPadTest, ThePointAndTheLengthsFollowTheShrunkAreaAndTheScale) {
  images.Add("handle", 20, 20);
  NSkinXYPad& pad =
      MakePad("<control type=\"xypad\" size=\"200,200\" image=\"handle\" border=\"5,5\"/>", 0, 0);
  SkinDrawer drawer;
  pad.Paint(drawer);
  EXPECT_EQ(pad.GetPoint(), (NPoint{15, 185}));
  xValue.SetNormalized(0.5);
  yValue.SetNormalized(0.5);
  EXPECT_EQ(pad.GetPoint(), (NPoint{100, 100}));
  EXPECT_EQ(pad.ScaleLength(10), 10);
  pad.Scale = {1.5, 1.5};
  EXPECT_EQ(pad.ScaleLength(5), 8) << "halves away from zero";
}

TEST_F(NSkinXYPadTest, ReadingRefusesAPadWithoutHandleOrSize) {
  images.Add("handle", 20, 20);
  // The pad is built directly because MakePad would let the exception escape. One pad takes all
  // three refused reads; a background image alone does not stand in for the handle.
  NSkinXYPad& pad = *new NSkinXYPad(window, NString("Pad"), &xValue, &yValue);
  EXPECT_EQ(Error(pad, "<control size=\"200,200\" imagebg=\"handle\"/>"),
            "No images are available for an XY pad.");
  EXPECT_EQ(Error(pad, "<control image=\"missing\" size=\"200,200\"/>"),
            "No images are available for an XY pad.");
  EXPECT_EQ(Error(pad, "<control image=\"handle\"/>"), "Could not find required attribute (size).");
}

TEST_F(NSkinXYPadTest, CircleModeFollowsThePointCountUnlessTheElementSaysOtherwise) {
  images.Add("handle", 20, 20);
  struct Case {
    int32_t points;
    const char* circle;
    bool circular;
  };
  const Case cases[] = {
      {4, "", false},
      {5, "", true},
      {5, "circle=\"0\"", false},
      {4, "circle=\"1\"", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.points) + " " + c.circle);
    NSkinXYPad& pad = *new NSkinXYPad(window, NString("Pad"), &xValue, &yValue);
    // The count is set before the element is read, so the element's circle attribute has the last
    // word. Without the attribute, 4 points leave the flag clear and 5 set it.
    pad.SetPointCount(c.points);
    Read(pad, std::string("<control image=\"handle\" size=\"100,100\" ") + c.circle + "/>");
    EXPECT_EQ((pad.GeometryFlags & NXYPad::kCircular) != 0, c.circular);
    EXPECT_EQ(pad.GetCornerCount(), c.points);
  }
}

TEST_F(NSkinXYPadTest, LinesArePaintedInTheLinesColourOnlyInCircleMode) {
  images.Add("handle", 20, 20);
  struct Case {
    const char* attributes;
    int32_t points;
    bool lines;
    uint32_t colour;
  };
  const Case cases[] = {
      {"paintlines=\"1\" coloredlines=\"0\"", 4, false, 0},
      {"paintlines=\"0\" coloredlines=\"0\"", 5, false, 0},
      {"paintlines=\"1\" coloredlines=\"0\"", 5, true, 0xFF000000u},
      {"paintlines=\"1\" coloredlines=\"0\" colorlines=\"102030\"", 5, true, 0xFF102030u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.attributes) + " points " + std::to_string(c.points));
    NSkinXYPad& pad = *new NSkinXYPad(window, NString("Pad"), &xValue, &yValue);
    pad.SetPointCount(c.points);
    Read(pad, std::string("<control image=\"handle\" size=\"100,100\" ") + c.attributes + "/>");
    Place(pad, {0, 0}, pad.Size);
    SkinDrawer drawer;
    pad.Paint(drawer);
    const auto lines = drawer.Of("LineI");
    EXPECT_EQ(!lines.empty(), c.lines);
    // Only red, green and blue are compared, so the lines may have any opacity. Without colorlines
    // they are black.
    for (const SkinCall& line : lines)
      EXPECT_EQ(line.colour & 0x00FFFFFFu, c.colour & 0x00FFFFFFu);
    // The handle is drawn last, over the lines, at the point they meet.
    ASSERT_FALSE(drawer.calls.empty());
    EXPECT_EQ(drawer.calls.back().op, "StretchBlt");
    if (c.lines) {
      const NPoint p = pad.GetPoint();
      EXPECT_EQ(lines.back().to.x, p.X);
      EXPECT_EQ(drawer.calls.back().rect.Left, p.X - 10);
    }
  }
}

// The background colour fills the control, the background image covers it
// as nine parts; disabled, every layer without its disabled series is drawn
// at the disabled alpha.
TEST_F(NSkinXYPadTest, BackgroundAndHandleFollowTheDisabledRule) {
  // The references returned by Add serve as identities: the drawer records the address of the
  // bitmap it was given, which tells the normal handle from the disabled one.
  const NBitmap& handle = images.Add("handle", 20, 20);
  const NBitmap& handleOff = images.Add("handleoff", 20, 20);
  images.Add("back", 100, 100);
  // The element is left open so that each case can append attributes and close it. The colour text
  // has its alpha last: 10203080 is expected as 0x80102030.
  const std::string pad = "<control image=\"handle\" imagebg=\"back\" size=\"100,100\" "
                          "colorbg=\"10203080\" bitmapalpha=\"127\" ";
  struct Case {
    const char* name;
    std::string xml;
    bool enabled;
    uint32_t fill;
    int32_t background, handleAlpha;
    const NBitmap* handle;
  };
  // Disabled layers are scaled by 30/255 and rounded: the fill's alpha 128 gives 15.06, so 0x0F,
  // and the handle's 127 gives 14.94, so 15. A handle with a disabled image of its own keeps its
  // 127, while the background beside it still drops to 30.
  const Case cases[] = {
      {"enabled", pad + "/>", true, 0x80102030u, 255, 127, &handle},
      {"disabled", pad + "/>", false, 0x0F102030u, 30, 15, &handle},
      {"disabled with its own handle", pad + "imagedisabled=\"handleoff\"/>", false, 0x0F102030u,
       30, 127, &handleOff},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NSkinXYPad& shown = MakePad(c.xml);
    shown.Enable(c.enabled);
    SkinDrawer drawer;
    shown.Paint(drawer);
    ASSERT_EQ(drawer.calls.size(), 3u);
    EXPECT_EQ(drawer.calls[0].op, "Fill");
    EXPECT_EQ(drawer.calls[0].rect, (NRect{0, 0, 99, 99}));
    EXPECT_EQ(drawer.calls[0].colour, c.fill);
    EXPECT_EQ(drawer.calls[1].op, "BitBlt") << "the image fits the control: drawn unscaled";
    EXPECT_EQ(drawer.calls[1].alpha, c.background);
    EXPECT_EQ(drawer.calls[2].alpha, c.handleAlpha);
    EXPECT_EQ(drawer.calls[2].source, c.handle);
  }
}

// Hostile measures paint without overflowing (the sanitizer build checks
// the arithmetic), and the area stays a rectangle the pad can map.
TEST_F(NSkinXYPadTest, HostileMeasuresStayInRange) {
  images.Add("handle", 20, 20);
  // The integers lie at the ends of the 32-bit range, where adding a border to half a handle or
  // multiplying by the zoom leaves the range. 1e300 is far too large for an integer pixel size. No
  // values are expected here; the paint and the mapping only have to complete.
  const char* const cases[] = {
      "handlesize=\"-2147483647\" border=\"-2147483647,2147483647\"",
      "handlesize=\"2147483647\" resize=\"1e300\"",
      "resize=\"nan\" border=\"2147483647,-2147483647\"",
  };
  for (const char* attributes : cases) {
    SCOPED_TRACE(attributes);
    NSkinXYPad& pad = MakePad(
        std::string("<control size=\"100,100\" image=\"handle\" ") + attributes + "/>", 0.3, 0.6);
    for (double zoom : {1.0, 1.5}) {
      pad.Scale = {zoom, zoom};
      SkinDrawer drawer;
      pad.Paint(drawer);
      pad.GetPoint();
    }
  }
}

} // namespace
