// The skinned knob: the geometry its reader fixes from the images and the
// attributes, and the drawer calls of its paint (frame, blend, arc, rotated
// image, highlight, filler clip, value text, disabled opacity), the end of a
// drag and the follower's repaint.

#include "controls/skin/NSkinKnob.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "SkinFixture.h"
#include "core/containers/NException.h"
#include "params/parameters/NParameter.h"
#include "params/values/NValueDouble.h"

namespace {

constexpr double kPi = std::numbers::pi;
// The knob's default base angle of 40 degrees leaves a gap on both sides of straight down, so the
// sweep is 360 - 2 * 40 = 280 degrees.
constexpr double kBase = 40.0 * kPi / 180.0;
constexpr double kSweep = 2.0 * kPi - 2.0 * kBase;

// A parameter whose display text differs from its value object's.
struct TextParameter : NParameter {
  // A fixed text that no number formatting of the value under test yields, so a painted "-3.0 dB"
  // can only come from the parameter.
  NString GetValueText() const override { return NString("-3.0 dB"); }
};

// Gives the tests a set of named images and one value object running from 0 to 1, which the knobs
// read here may share. A test usually sets the origin and position on the value, reads a knob from
// attributes, paints it into a recording drawer and compares the recorded calls.
class SkinKnobTest : public SkinControlTest {
protected:
  void SetUp() override {
    SkinControlTest::SetUp();
    // The sizes matter to the frame arithmetic: 4096 is 64 square frames of 64, 320 is eight of
    // 40, and 200 is ten of 20. The 300 of "tall" divides by 100 but not by 64 or 70.
    images.Add("strip", 64, 4096);
    images.Add("tall", 64, 300);
    images.Add("meter", 20, 200);
    images.Add("strip8", 40, 320);
    background = &images.Add("bg", 80, 80);
    backgroundOff = &images.Add("bgoff", 80, 80);
    arc = &images.Add("arc", 80, 80);
    images.Add("ptr", 80, 80);
    images.Add("wide", 100, 20);
  }

  // A knob under the window read from the attributes of one control element
  // (inside a root element with rootAttributes), placed at its own size.
  NSkinKnob& Read(const std::string& attributes, NValue* value = nullptr,
                  const std::string& rootAttributes = "") {
    // Tests hold several knobs at once, so the parsed trees are collected and live until the
    // fixture ends instead of replacing one another.
    documents.push_back(
        ParseSkinXml("<gui " + rootAttributes + "><control " + attributes + "/></gui>"));
    // The parameter hides the fixture's member of the same name: a call without it makes a knob
    // that has no value object at all.
    NSkinKnob& knob = *new NSkinKnob(window, NString("Knob"), value);
    knob.ReadSkin(SkinControlElement(*documents.back()), images.Source());
    Place(knob, {0, 0}, knob.Size);
    return knob;
  }
  // The message the reader raises for the attributes.
  std::string ReadError(const std::string& attributes) {
    // Only NException is turned into text; another kind of exception leaves this method and fails
    // the test. The fallback text differs from the expected messages, so a reader that accepts bad
    // attributes shows up as a mismatch.
    try {
      Read(attributes);
    } catch (const NException& error) {
      return Utf8Of(error.GetMessage());
    }
    return "(nothing raised)";
  }
  // The knob painted into a recording drawer.
  SkinDrawer Painted(NSkinKnob& knob) {
    SkinDrawer drawer;
    // This calls PaintSkin directly and drops its result; tests that need the result or the outer
    // Paint call those themselves.
    knob.PaintSkin(drawer);
    return drawer;
  }
  // The knob drawn at zoom.
  static void Zoom(NSkinKnob& knob, double zoom) {
    // The new size is computed from the present one, so zooming the same knob twice multiplies the
    // factors. A 20 x 200 knob at 1.5 becomes 30 x 300, with inclusive visible edges 29 and 299.
    knob.Scale = {zoom, zoom};
    knob.Size = {SkinRound(knob.Size.Width * zoom), SkinRound(knob.Size.Height * zoom)};
    knob.VisibleRect = {0, 0, knob.Size.Width - 1, knob.Size.Height - 1};
  }

  std::vector<std::unique_ptr<NXmlElement>> documents;
  const NBitmap* background = nullptr;
  const NBitmap* backgroundOff = nullptr;
  const NBitmap* arc = nullptr;
  NValueDouble value{NValueRef<double>(0.0), 0.0, 1.0};
};

// -- Reading --------------------------------------------------------------------

TEST_F(SkinKnobTest, TheImagesAndAttributesFixSizeFramesAndFillers) {
  struct Case {
    const char* attributes;
    NSize size;
    int32_t frames;
    std::vector<int32_t> fillerX;
    std::vector<int32_t> fillerY;
  };
  // A given count divides the image height: 4096 / 32 = 128. A given height divides it into
  // frames: 300 / 100 = 3. A count of zero or less is treated as one frame. With automatic fillers
  // the count sets the number of steps instead and the image stays one frame: ten steps of 20 over
  // 200 pixels give eleven edges, listed from the bottom up. An automatic x list is appended, so
  // the explicit 7 stays in front of 0 and 20.
  const Case cases[] = {
      // Square frames without "count" or "height".
      {"image='strip'", {64, 64}, 64, {}, {}},
      {"image='strip' count='32'", {64, 128}, 32, {}, {}},
      {"image='tall' height='100'", {64, 100}, 3, {}, {}},
      {"image='tall' count='0'", {64, 300}, 1, {}, {}},
      {"image='tall' count='-3'", {64, 300}, 1, {}, {}},
      // No images: the size alone, the value text inside.
      {"size='120,40' unitsinside='1'", {120, 40}, 2, {}, {}},
      // "size" sets the width; the frame height stays the image's.
      {"image='meter' size='30,50'", {30, 20}, 10, {}, {}},
      {"image='bg' imagearc='arc'", {80, 80}, 1, {}, {}},
      {"image='meter' count='10' autofillery='1'",
       {20, 200},
       1,
       {},
       {200, 180, 160, 140, 120, 100, 80, 60, 40, 20, 0}},
      {"image='meter' autofillery='2'", {20, 200}, 1, {}, {0}},
      // An explicit list wins over the automatic one.
      {"image='meter' count='10' fillery='5,-3' autofillery='1'", {20, 200}, 1, {}, {5, -3}},
      // Without "fillery" the automatic x numbers follow the explicit ones.
      {"image='meter' count='4' fillerx='7' autofillerx='1'", {20, 200}, 1, {7, 0, 20}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    NSkinKnob& knob = Read(c.attributes);
    EXPECT_EQ(knob.Size, c.size);
    EXPECT_EQ(knob.FrameHeight, c.size.Height);
    EXPECT_EQ(knob.FrameCount, c.frames);
    EXPECT_EQ(knob.FillerX, c.fillerX);
    EXPECT_EQ(knob.FillerY, c.fillerY);
  }
  // The flag tells a frame count worked out from square frames from one given by the attribute.
  EXPECT_TRUE(Read("image='strip'").AutoCountApplied);
  EXPECT_FALSE(Read("image='strip' count='32'").AutoCountApplied);
}

TEST_F(SkinKnobTest, AHeightThatDoesNotDivideTheImageOrNoHeightAtAllIsRefused) {
  const char* divisibility = "Incorrect image size 64,300 not vertically divisible by ImageHeight ";
  // 300 leaves a remainder of 20 when divided by 70, so the last frame would be cut short.
  EXPECT_EQ(ReadError("image='tall' height='70'"), std::string(divisibility) + "70.");
  // A height below 1 is no frame height either.
  EXPECT_EQ(ReadError("image='tall' height='0'"), std::string(divisibility) + "0.");
  EXPECT_EQ(ReadError("image='tall' height='-5'"), std::string(divisibility) + "-5.");
  EXPECT_EQ(ReadError(""), "Height not available.");
  // A missing image is not refused for its own sake. It merely supplies no height, and the size
  // attribute gives 0, so no height is left.
  EXPECT_EQ(ReadError("image='missing' size='40,0'"), "Height not available.");
}

TEST_F(SkinKnobTest, AnglesDisabledVariantsAndTheDragDirection) {
  NSkinKnob& plain = Read("image='bg' imagearcdisabled='arc'");
  // This is 40 degrees in radians, the angle used when no baseangle is given. An angle of 48
  // leaves 360 - 96 = 264 degrees.
  EXPECT_DOUBLE_EQ(plain.BaseAngle, 0.6981317007977318);
  EXPECT_NEAR(plain.GetSweep() * 180.0 / kPi, 280.0, 1e-12);
  EXPECT_EQ(plain.DisabledArcImages.Count(), 0) << "no disabled arc without an arc";
  EXPECT_NEAR(Read("image='bg' baseangle='48'").GetSweep() * 180.0 / kPi, 264.0, 1e-12);

  // Without the attribute the drag is vertical, just as with 1; the value 0 sets the horizontal
  // flag.
  const std::pair<const char*, bool> directions[] = {
      {"", false}, {"verticaldragging='1'", false}, {"verticaldragging='0'", true}};
  for (const auto& [attribute, horizontal] : directions) {
    NSkinKnob& knob = Read(std::string("image='bg' ") + attribute);
    EXPECT_EQ((knob.DragFlags & NKnobBase::kHorizontalDrag) != 0, horizontal) << attribute;
  }
}

// -- Painting -------------------------------------------------------------------

TEST_F(SkinKnobTest, TheArcRunsFromTheOriginToTheValueAndAlwaysShowsASliverWhenAsked) {
  // The sliver reaches a quarter turn divided by the 80 pixel side to either side, which is 1.125
  // degrees.
  const double delta = (kPi / 2.0) / 80.0;
  struct Case {
    const char* attributes;
    double origin;
    double position;
    double first;
    double second;
  };
  // In degrees, position 0.75 ends at 40 + 280 * 0.75 = 250. With the origin at 0.5 and the value
  // at 0.25, the plain arc is passed as 180 then 110, origin first even though it is the larger
  // angle. With alwaysshowarc the two are put in ascending order and widened, giving 108.875 to
  // 181.125. When both are 0.5, the plain arc has no length while the widened one spans 2.25
  // degrees.
  const Case cases[] = {
      {"", 0.0, 0.75, kBase, kBase + kSweep * 0.75},
      // Below its origin: between the value and the origin.
      {"", 0.5, 0.25, kBase + kSweep * 0.5, kBase + kSweep * 0.25},
      {"", 0.5, 0.5, kBase + kSweep * 0.5, kBase + kSweep * 0.5},
      {"alwaysshowarc='1'", 0.5, 0.5, kBase + kSweep * 0.5 - delta, kBase + kSweep * 0.5 + delta},
      {"alwaysshowarc='1'", 0.5, 0.25, kBase + kSweep * 0.25 - delta, kBase + kSweep * 0.5 + delta},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.attributes << " " << c.origin << " " << c.position);
    // The value object is shared by the cases and keeps its origin, so each row sets both numbers
    // before painting.
    value.SetOrigin(c.origin);
    value.SetNormalized(c.position);
    NSkinKnob& knob = Read(std::string("image='bg' imagearc='arc' ") + c.attributes, &value);
    SkinDrawer drawer = Painted(knob);
    ASSERT_EQ(drawer.calls.size(), 2u);
    EXPECT_EQ(drawer.calls[0].op, "BitBlt");
    EXPECT_EQ(drawer.calls[0].source, background);
    const SkinCall& bent = drawer.calls[1];
    EXPECT_EQ(bent.op, "Arc");
    EXPECT_EQ(bent.source, arc);
    EXPECT_EQ(bent.rect, (NRect{0, 0, 79, 79}));
    EXPECT_EQ(bent.sourceRect, (NRect{0, 0, 79, 79}));
    EXPECT_DOUBLE_EQ(bent.angle0, c.first);
    EXPECT_DOUBLE_EQ(bent.angle1, c.second);
    EXPECT_EQ(bent.alpha, 255);
  }
}

TEST_F(SkinKnobTest, TheRotatedImageTurnsWithTheValueAlone) {
  // An origin away from 0 is set to show that it has no influence: the turn is -280 * 0.25 = -70
  // degrees, from the position alone.
  value.SetOrigin(0.5);
  value.SetNormalized(0.25);
  NSkinKnob& knob = Read("imagerotated='ptr'", &value);
  SkinDrawer drawer = Painted(knob);
  ASSERT_EQ(drawer.Of("RotatedBlt").size(), 1u);
  EXPECT_FLOAT_EQ(static_cast<float>(drawer.Of("RotatedBlt")[0].angle0),
                  static_cast<float>((2.0 * kBase - 2.0 * kPi) * 0.25));
}

TEST_F(SkinKnobTest, InThePressedStateModeTheFrameFollowsThePressNotTheValue) {
  // With eight frames the value gives 0.25 * 7 = 1.75, nearest to frame 2, whose row is 2 * 40 =
  // 80. In the pressed mode the row is 0 or that of frame 7, 7 * 40 = 280.
  value.SetNormalized(0.25);
  NSkinKnob& knob = Read("image='strip8'", &value);
  knob.PressedStateMode = true;
  EXPECT_EQ(Painted(knob).Of("BitBlt").at(0).sourcePos.Y, 0);
  knob.LeftPressed = true;
  EXPECT_EQ(Painted(knob).Of("BitBlt").at(0).sourcePos.Y, 280) << "the last frame";
  knob.PressedStateMode = false;
  EXPECT_EQ(Painted(knob).Of("BitBlt").at(0).sourcePos.Y, 80) << "frame 2 of 8 by the value";
}

TEST_F(SkinKnobTest, AStripShowsTheNearestFrameOrBlendsTheTwoAroundTheValue) {
  struct Case {
    const char* attributes;
    std::vector<std::pair<int32_t, int32_t>> frames; // source row, opacity
  };
  // Eight frames of 40 pixels; v = 0.5 is t = 3.5.
  const Case cases[] = {
      {"", {{160, 255}}},
      {"blend='1'", {{120, 255}, {160, 128}}},
      {"blend='1' bitmapalpha='128'", {{120, 128}, {160, 64}}},
  };
  value.SetNormalized(0.5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    NSkinKnob& knob = Read(std::string("image='strip8' ") + c.attributes, &value);
    ASSERT_EQ(knob.FrameCount, 8);
    SkinDrawer drawer = Painted(knob);
    std::vector<std::pair<int32_t, int32_t>> frames;
    for (const SkinCall& call : drawer.Of("BitBlt")) {
      EXPECT_EQ(call.rect, (NRect{0, 0, 39, 39}));
      frames.emplace_back(call.sourcePos.Y, call.alpha);
    }
    EXPECT_EQ(frames, c.frames);
  }
}

TEST_F(SkinKnobTest, TheHighlightSpansOriginToValueAcrossOrUpAndIsSkippedWhenTheyMeet) {
  struct Case {
    const char* image;
    double origin;
    double position;
    NRect destination; // equal to the source: drawn unscaled
  };
  // An edge lies at the position times the side less one, rounded: across 100 pixels, 0.25 gives
  // 24.75 and so 25, while 0.75 gives 74.25 and so 74. The range runs from the lower to the higher
  // position even when the value is below its origin. Upwards, 0.25 * 199 rounds to 50, and 199 -
  // 50 = 149 is the top.
  const Case cases[] = {
      {"wide", 0.0, 0.5, {0, 0, 50, 19}},
      {"wide", 0.75, 0.25, {25, 0, 74, 19}},
      // Vertical: counted from the bottom.
      {"meter", 0.0, 0.25, {0, 149, 19, 199}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.image);
    value.SetOrigin(c.origin);
    value.SetNormalized(c.position);
    // The count of 1 makes the whole image a single frame, so the knob takes the image's full
    // size.
    NSkinKnob& knob = Read(std::string("count='1' imagehighlight='") + c.image + "'", &value);
    SkinDrawer drawer = Painted(knob);
    ASSERT_EQ(drawer.calls.size(), 1u);
    EXPECT_EQ(drawer.calls[0].op, "BitBlt");
    EXPECT_EQ(drawer.calls[0].rect, c.destination);
    EXPECT_EQ(drawer.calls[0].sourcePos, (NPoint{c.destination.Left, c.destination.Top}));
  }
  value.SetOrigin(0.5);
  // The distance from the origin is 0.0005, far less than one pixel of the 100, so no highlight is
  // drawn although the numbers differ.
  value.SetNormalized(0.5005);
  NSkinKnob& knob = Read("count='1' imagehighlight='wide'", &value);
  EXPECT_TRUE(Painted(knob).calls.empty());
}

TEST_F(SkinKnobTest, AFillerClipsTheLayersToTheRevealedPartAndRestoresTheClip) {
  struct Case {
    const char* attributes;
    double zoom;
    NRect clip;
  };
  // v = 0.3: the fourth of eleven edges (140 design pixels from the top).
  const Case cases[] = {
      {"count='10' autofillery='1'", 1.0, {0, 140, 19, 199}},
      {"count='10' autofillery='1'", 1.5, {0, 210, 29, 299}},
      {"count='10' autofillery='1' fillerinverted='1'", 1.0, {0, 0, 19, 140}},
      // One entry: the height less one times 1 - v.
      {"fillery='5'", 1.0, {0, 139, 19, 199}},
      {"fillerx='5'", 1.0, {0, 0, 13, 199}},
  };
  value.SetNormalized(0.3);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.attributes << " at " << c.zoom);
    NSkinKnob& knob = Read(std::string("image='meter' ") + c.attributes, &value);
    Zoom(knob, c.zoom);
    SkinDrawer drawer = Painted(knob);
    ASSERT_EQ(drawer.calls.size(), 1u);
    EXPECT_EQ(drawer.calls[0].clip, c.clip);
    // The first clip set narrows to the revealed part, and the second must bring back the drawer's
    // starting clip, or whatever is painted next would be cut off.
    ASSERT_EQ(drawer.clipSets.size(), 2u);
    EXPECT_EQ(drawer.clipSets[1], (NRect{0, 0, 999, 999}));
  }

  // A repaint of a part outside the revealed one draws nothing.
  NSkinKnob& knob = Read("image='meter' count='10' autofillery='1'", &value);
  SkinDrawer drawer;
  // The revealed part begins at row 140 and this clip ends at 100, so they do not meet. The paint
  // then stops before setting a clip, which is why no restoring call is expected either.
  drawer.clip = {0, 0, 19, 100};
  knob.PaintSkin(drawer);
  EXPECT_TRUE(drawer.calls.empty());
  EXPECT_TRUE(drawer.clipSets.empty());
}

TEST_F(SkinKnobTest, ADisabledKnobDimsEveryLayerWithoutDisabledImagesOfItsOwn) {
  struct Case {
    const char* attributes;
    const char* root;
    const NBitmap* frame;
    int32_t frameAlpha;
    int32_t arcAlpha;
  };
  // Layers are judged one by one: a disabled background is drawn at full opacity, while the arc
  // beside it, having no disabled image, still drops to 30. The root's 60 replaces the default 30,
  // and a bitmap alpha of 128 combines with it as 129 * 30 >> 8 = 15.
  const Case cases[] = {
      {"", "", background, 30, 30},
      {"imagedisabled='bgoff'", "", backgroundOff, 255, 30},
      {"", "disabledalpha='60'", background, 60, 60},
      {"bitmapalpha='128'", "", background, 15, 15},
  };
  value.SetNormalized(0.5);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.attributes << c.root);
    NSkinKnob& knob =
        Read(std::string("image='bg' imagearc='arc' ") + c.attributes, &value, c.root);
    knob.Enable(false);
    SkinDrawer drawer = Painted(knob);
    ASSERT_EQ(drawer.calls.size(), 2u);
    EXPECT_EQ(drawer.calls[0].source, c.frame);
    EXPECT_EQ(drawer.calls[0].alpha, c.frameAlpha);
    EXPECT_EQ(drawer.calls[1].source, arc);
    EXPECT_EQ(drawer.calls[1].alpha, c.arcAlpha);
  }
}

TEST_F(SkinKnobTest, TheValueTextShowsInsideItsBorderAtItsDepthOrOnlyWhileDragged) {
  value.SetNormalized(0.5);
  const std::string text = Utf8Of(value.GetValueText());
  const std::string units = "size='60,30' unitsinside='1' unitsinsidebgcolor='10203080' "
                            "unitsinsideborder='2,3' fontshift='1,0' ";
  {
    NSkinKnob& knob = Read(units + "unitsinsidedepthwhennotdragging='100'", &value);
    SkinDrawer drawer = Painted(knob);
    ASSERT_EQ(drawer.calls.size(), 2u);
    EXPECT_EQ(drawer.calls[0].op, "Fill");
    // The 60 x 30 knob spans 0 to 59 and 0 to 29. The border of 2 and 3 leaves 2 to 57 and 3 to
    // 26, and the font shift of 1 moves both the fill and the text to 3 to 58.
    EXPECT_EQ(drawer.calls[0].rect, (NRect{3, 3, 58, 26}));
    EXPECT_EQ(drawer.calls[0].colour, 0x32102030u) << "alpha (0x80 + 1) * 100 >> 8";
    EXPECT_EQ(drawer.calls[1].op, "Text");
    EXPECT_EQ(drawer.calls[1].text, text);
    EXPECT_EQ(drawer.calls[1].rect, (NRect{3, 3, 58, 26}));
    // White text has full alpha, so the depth of 100 comes through unchanged: 256 * 100 >> 8 =
    // 100, or 0x64.
    EXPECT_EQ(drawer.calls[1].colour, 0x64FFFFFFu);
    EXPECT_EQ(drawer.calls[1].flags, NSkinFontTemplate::kLayoutCentre);

    knob.DragFlags |= NKnobBase::kDragging;
    EXPECT_EQ(Painted(knob).calls[1].colour, 0xFFFFFFFFu) << "full depth while dragged";
    // The dragging flag has to go first; otherwise the disabled dimming would be measured against
    // full depth and not against 100.
    knob.DragFlags = 0;
    knob.Enable(false);
    EXPECT_EQ(Painted(knob).calls[1].colour, 0x0BFFFFFFu) << "(100 + 1) * 30 >> 8";
  }

  TextParameter parameter;
  NSkinKnob& withSource = Read(units, &value);
  // The knob keeps its value object, but the text now comes from the source, which takes
  // precedence over the value's own.
  withSource.TextSource = &parameter;
  EXPECT_EQ(Painted(withSource).Of("Text").at(0).text, "-3.0 dB");

  NSkinKnob& leader = Read("image='bg'", &value);
  NSkinKnob& knob = Read(units + "unitsinsidewhendragging='1'", &value);
  knob.Leader = &leader;
  // Outside a drag the background fill is left out along with the text.
  EXPECT_TRUE(Painted(knob).calls.empty());
  knob.DragFlags |= NKnobBase::kDragging;
  EXPECT_EQ(Painted(knob).Of("Text").size(), 1u);
  // Clearing the knob's own flag leaves the leader's drag as the sole reason for the text to
  // appear.
  knob.DragFlags = 0;
  leader.DragFlags |= NKnobBase::kDragging;
  EXPECT_EQ(Painted(knob).Of("Text").size(), 1u);
}

TEST_F(SkinKnobTest, OnlyAKnobWithNothingOfItsOwnLeavesThePaintToOthers) {
  // This knob is never given a skin to read, so it has neither images nor value text and returns
  // true. The second one has an image but no width: it draws nothing, yet returns false and so
  // still claims the paint.
  NSkinKnob& empty = *new NSkinKnob(window, NString("Empty"));
  Place(empty, {0, 0}, {20, 20});
  SkinDrawer drawer;
  EXPECT_TRUE(empty.PaintSkin(drawer));
  NSkinKnob& knob = Read("image='bg'");
  knob.Size = {0, 80};
  EXPECT_FALSE(knob.PaintSkin(drawer));
  EXPECT_TRUE(drawer.calls.empty());
}

TEST_F(SkinKnobTest, AnImageThatFailsToDecodeEndsThePaintWithTheClipGivenBack) {
  // A source whose file is gone raises when it is first decoded.
  auto broken = std::make_unique<NImageSource>();
  broken->Path = NString("/nonexistent/broken.nimg");
  // The dimensions match the "meter" image, so at 0.3 the filler narrows the clip to the rows from
  // 140 down. The failure then comes with a clip in place that has to be undone.
  broken->Bitmap.Width = 20;
  broken->Bitmap.Height = 200;
  images.cache.Add(NString("broken"), broken.release());
  value.SetNormalized(0.3);
  NSkinKnob& knob = Read("image='broken' count='10' autofillery='1'", &value);
  SkinDrawer drawer;
  // Paint is called here and not PaintSkin, since it is the outer call that must let no exception
  // out.
  EXPECT_NO_THROW(knob.Paint(drawer));
  EXPECT_TRUE(drawer.calls.empty());
  EXPECT_EQ(drawer.clip, (NRect{0, 0, 999, 999}));
}

TEST_F(SkinKnobTest, AClosingDragRepaintsTheWholeWindowAndARepaintReachesTheFollower) {
  MakePainted(*window);
  window->LayoutActive = true;
  NSkinKnob& knob = Read("image='bg'", &value);
  NSkinKnob& follower = Read("image='bg'", &value);
  Place(follower, {100, 0}, follower.Size);
  knob.Follower = &follower;

  knob.Invalidate();
  // This rectangle has exclusive right and bottom edges, unlike NRect results elsewhere in these
  // tests. The follower starts at 100 and is 80 wide, so both knobs together reach 180.
  EXPECT_EQ(window->NativeDirtyRect, (NRect{0, 0, 180, 80}));

  // The mark left by the first repaint is cleared so that the next check sees only what EndDrag
  // does.
  window->NativeDirty = 0;
  knob.EndDrag();
  EXPECT_EQ(window->NativeDirty, 0) << "no drag, no repaint";
  knob.DragFlags |= NKnobBase::kDragging;
  knob.EndDrag();
  EXPECT_FALSE(knob.IsDragging());
  // The dirty area grows to the full 800 x 600 window, not just the two knobs.
  EXPECT_EQ(window->NativeDirtyRect, (NRect{0, 0, 800, 600}));
}

} // namespace
