// The skinned needle: its tip between the minimum and maximum positions,
// the pen it draws with, and the attributes it requires.

#include <gtest/gtest.h>

#include <cmath>

#include "SkinFixture.h"
#include "controls/skin/NSkinLine.h"
#include "core/containers/NException.h"
#include "params/kinds/NParameterDouble.h"

namespace {

// Reads a skinned needle from an XML attribute string, sets the level it shows and paints it into
// a recording drawer, then checks the recorded call. A new Read replaces the document of the
// needle before, while the level stays the same object, so PaintedAt steers whichever needle it is
// given. The tests cover the geometry, the pen, the required attributes and coordinates at the
// ends of the 32-bit range.
class NSkinLineTest : public SkinControlTest {
protected:
  // A needle at (100, 200) read from the attributes (editor coordinates).
  NSkinLine& Read(const std::string& attributes) {
    document = ParseSkinXml("<gui><control type=\"needle\" " + attributes + "/></gui>");
    auto* needle = new NSkinLine(window, NString("needle"), level.GetValueObject());
    // The position has to stand before ReadSkin, which makes the editor coordinates relative to
    // it: a centre of (150, 250) becomes the pivot (50, 50).
    needle->Pos = {100, 200};
    needle->ReadSkin(SkinControlElement(*document), images.Source());
    return *needle;
  }
  SkinCall PaintedAt(NSkinLine& needle, double v) {
    level.GetValue().SetValue(v);
    SkinDrawer drawer;
    needle.Paint(drawer);
    EXPECT_EQ(drawer.calls.size(), 1u);
    // The EXPECT above does not end the function, so at() is what stops an empty log, by throwing.
    return drawer.calls.at(0);
  }

  NPercentParameter level{0.0, 1.0};
  std::unique_ptr<NXmlElement> document;
};

TEST_F(NSkinLineTest, TheTipTurnsBetweenTheTwoPositionsAtTheMinimumsLength) {
  struct Case {
    const char* min;
    const char* max;
    double v;
    NPointD tip;
  };
  // Seen from the centre (150, 250), min (150, 210) is (0, -40) and max (190, 250) is (40, 0).
  // Halfway lies (20, -20), which is stretched back to length 40 and added to the pivot.
  const Case cases[] = {
      {"110,250", "190,250", 0.0, {10, 50}},
      {"110,250", "190,250", 1.0, {90, 50}},
      {"110,250", "190,250", 0.5, {50, 50}}, // no direction: the tip stays at the pivot
      {"150,210", "190,250", 0.5, {50 + 20 * std::sqrt(2.0), 50 - 20 * std::sqrt(2.0)}},
      {"150,210", "190,250", 0.0, {50, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.min) + " " + c.max + " " + std::to_string(c.v));
    NSkinLine& needle = Read(std::string("size=\"100,100\" center=\"150,250\" min=\"") + c.min +
                             "\" max=\"" + c.max + "\"");
    EXPECT_EQ(needle.Size, (NSize{100, 100}));
    EXPECT_EQ(needle.Pivot, (NPoint{50, 50}));
    const SkinCall line = PaintedAt(needle, c.v);
    EXPECT_EQ(line.op, "Line");
    EXPECT_EQ(line.from, (NPointD{50, 50}));
    EXPECT_NEAR(line.to.x, c.tip.x, 1e-9);
    EXPECT_NEAR(line.to.y, c.tip.y, 1e-9);
  }
}

TEST_F(NSkinLineTest, ThePenFollowsTheZoomTheColourAndTheDisabledState) {
  NSkinLine& thin = Read("size=\"10,10\" center=\"105,205\" min=\"100,205\" max=\"110,205\""
                         " linewidth=\"1\" color=\"FF000080\"");
  thin.Scale = {0.4, 0.4};
  SkinCall line = PaintedAt(thin, 0.0);
  EXPECT_EQ(line.penWidth, 1) << "never thinner than a pixel";
  // The attribute gives alpha last (FF0000, then 80), the drawer's colour has it first.
  EXPECT_EQ(line.colour, 0x80FF0000u);
  EXPECT_EQ(line.mode, BlendMode::AlphaBlend);
  // The centre less the position is (5, 5), times 0.4 is (2, 2).
  EXPECT_EQ(line.from, (NPointD{2, 2}));

  NSkinLine& plain = Read("size=\"10,10\" center=\"105,205\" min=\"100,205\" max=\"110,205\"");
  plain.Scale = {1.5, 1.5};
  EXPECT_EQ(PaintedAt(plain, 0.0).penWidth, 6) << "the default 4 at 1.5";
  plain.enabled = false;
  EXPECT_EQ(PaintedAt(plain, 0.0).colour, 0x1E000000u) << "((255 + 1) * 30) >> 8";
}

TEST_F(NSkinLineTest, TheSizeAndThePositionsAreRequired) {
  const char* const attributes[] = {
      "center=\"0,0\" min=\"0,0\" max=\"0,0\"", "size=\"1,1\" min=\"0,0\" max=\"0,0\"",
      "size=\"1,1\" center=\"0,0\" max=\"0,0\"", "size=\"1,1\" center=\"0,0\" min=\"0,0\""};
  const char* const missing[] = {"size", "center", "min", "max"};
  // Entry i of the first table leaves out the one attribute that entry i of the second names.
  for (int32_t i = 0; i < 4; ++i) {
    try {
      Read(attributes[i]);
      ADD_FAILURE() << attributes[i];
    } catch (const NException& error) {
      EXPECT_EQ(Utf8Of(error.GetMessage()),
                std::string("Could not find required attribute (") + missing[i] + ").");
    }
  }
}

} // namespace

namespace {

TEST_F(NSkinLineTest, PositionsFarOffWrapInsteadOfOverflowing) {
  NSkinLine& needle = Read("size=\"-2147483648,2147483647\" center=\"-2147483648,-2147483648\""
                           " min=\"2147483647,0\" max=\"0,2147483647\" linewidth=\"2147483647\"");
  // -2147483648 - 100 wraps to 2147483548, and -2147483648 - 200 to 2147483448.
  EXPECT_EQ(needle.Pivot, (NPoint{2147483548, 2147483448})) << "wrapped past the low end";
  needle.Scale = {1e300, 1e300};
  EXPECT_EQ(PaintedAt(needle, 0.5).op, "Line");
}

} // namespace
