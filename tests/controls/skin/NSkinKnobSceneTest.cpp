// The skinned knobs' scene: an arc knob with its value text inside, a
// rotating pointer and a vertical level meter, at zoom 1 and 1.5, enabled
// (top row) and disabled (bottom row), painted by their window's painter
// through the software drawer, written as a PNG under the build folder and
// compared with the committed reference. Disabled, the arc knob and the
// pointer are dimmed while the meter shows its disabled image.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "SkinFixture.h"
#include "controls/PaintedWindowFixture.h"
#include "controls/skin/NSkinKnob.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "params/values/NValueDouble.h"

#define DRAWER_SCENE_OUTPUT CONTROLS_SCENE_OUTPUT
#define DRAWER_TEST_DATA CONTROLS_TEST_DATA
#include "drawer/SceneReference.h"

namespace {

// Coverage of the pixel (x, y) by the ring between two radii around the
// centre of a size x size image, sampled 4 x 4.
double RingCoverage(int32_t size, int32_t x, int32_t y, double inner, double outer) {
  const double centre = size / 2.0;
  int32_t inside = 0;
  for (int32_t i = 0; i < 4; ++i) {
    for (int32_t j = 0; j < 4; ++j) {
      const double dx = x + (i + 0.5) / 4 - centre;
      const double dy = y + (j + 0.5) / 4 - centre;
      const double r = std::sqrt(dx * dx + dy * dy);
      if (r >= inner && r <= outer) ++inside;
    }
  }
  return inside / 16.0;
}

uint32_t WithCoverage(uint32_t colour, double coverage) {
  return (colour & 0x00FFFFFFu) | static_cast<uint32_t>(std::lround(coverage * 255)) << 24;
}

// A dark disc with a light rim.
void PaintBackground(NBitmap& image) {
  for (int32_t y = 0; y < 48; ++y) {
    for (int32_t x = 0; x < 48; ++x) {
      const double rim = RingCoverage(48, x, y, 21, 23);
      const double disc = RingCoverage(48, x, y, 0, 21);
      *image.Pixel(x, y) =
          rim > 0 ? WithCoverage(0xFF9098A0u, rim + disc) : WithCoverage(0xFF383C44u, disc);
    }
  }
}

// The ring the arc bends: orange between radii 16 and 20 of 48.
void PaintArcRing(NBitmap& image) {
  for (int32_t y = 0; y < 48; ++y)
    for (int32_t x = 0; x < 48; ++x)
      *image.Pixel(x, y) = WithCoverage(0xFFF09030u, RingCoverage(48, x, y, 16, 20));
}

// A white pointer at position 0: the base angle clockwise from straight
// down, from radius 6 to 18.
void PaintPointer(NBitmap& image, double baseAngle) {
  image.Fill(0x00FFFFFFu);
  const double dx = -std::sin(baseAngle);
  const double dy = std::cos(baseAngle);
  for (int32_t y = 0; y < 48; ++y) {
    for (int32_t x = 0; x < 48; ++x) {
      const double px = x + 0.5 - 24;
      const double py = y + 0.5 - 24;
      const double along = px * dx + py * dy;
      const double across = std::abs(px * dy - py * dx);
      if (along >= 6 && along <= 18)
        *image.Pixel(x, y) = WithCoverage(0xFFFFFFFFu, std::clamp(2.0 - across, 0.0, 1.0));
    }
  }
}

// A vertical bar from green at the bottom to red at the top.
void PaintMeter(NBitmap& image, bool grey) {
  for (int32_t y = 0; y < image.Height; ++y) {
    const double t = 1.0 - static_cast<double>(y) / (image.Height - 1);
    const uint32_t red = static_cast<uint32_t>(std::lround(60 + 180 * t));
    const uint32_t green = static_cast<uint32_t>(std::lround(200 - 120 * t));
    const uint32_t colour = grey ? 0xFF707070u : 0xFF000000u | red << 16 | green << 8 | 0x30u;
    for (int32_t x = 0; x < image.Width; ++x)
      *image.Pixel(x, y) = colour;
  }
}

class NSkinKnobSceneTest : public PaintedWindowTest {
protected:
  void SetUp() override {
    PaintedWindowTest::SetUp();
    PaintBackground(images.Add("kbg", 48, 48));
    PaintArcRing(images.Add("karc", 48, 48));
    PaintPointer(images.Add("kptr", 48, 48), 40.0 * std::numbers::pi / 180.0);
    PaintMeter(images.Add("kmeter", 12, 48), false);
    PaintMeter(images.Add("kmeteroff", 12, 48), true);
    root = ParseSkinXml(
        "<gui disabledalpha='90'>"
        "<control image='kbg' imagearc='karc' unitsinside='1' fontheight='11' fontbold='1'/>"
        "<control image='kbg' imagerotated='kptr'/>"
        "<control count='1' imagehighlight='kmeter' imagehighlightdisabled='kmeteroff'/>"
        "</gui>");
  }

  // The element's knob at pos, drawn at zoom.
  NSkinKnob& Knob(NControl& window, int32_t element, NValue& value, NPoint pos, double zoom) {
    NSkinKnob& knob = *new NSkinKnob(&window, NString("Knob"), &value);
    knob.ReadSkin(SkinControlElement(*root, element), images.Source());
    knob.Pos = pos;
    // Sized as the editor sizes it, whatever the window's layout measures.
    knob.SetFixedSize({SkinRound(knob.Size.Width * zoom), SkinRound(knob.Size.Height * zoom)});
    knob.Scale = {zoom, zoom};
    return knob;
  }

  SkinImages images;
  std::unique_ptr<NXmlElement> root;
};

TEST_F(NSkinKnobSceneTest, KnobsAtTwoZoomsEnabledAndDisabledPaintAsTheReferenceShows) {
  NValueDouble gain(NValueRef<double>(0.7), 0, 1, NValueDouble::TwoDecimalFormat());
  NValueDouble pan(NValueRef<double>(0.35), 0, 1);
  NValueDouble level(NValueRef<double>(0.6), 0, 1);
  NControl& window = MakeWindow({336, 180});
  struct Column {
    double zoom;
    int32_t left;
  };
  for (const Column& column : {Column{1.0, 8}, Column{1.5, 144}}) {
    for (const bool enabled : {true, false}) {
      const int32_t top = enabled ? 8 : 94;
      const int32_t step = SkinRound(54 * column.zoom);
      NSkinKnob* row[] = {
          &Knob(window, 0, gain, {column.left, top}, column.zoom),
          &Knob(window, 1, pan, {column.left + step, top}, column.zoom),
          &Knob(window, 2, level, {column.left + 2 * step, top}, column.zoom),
      };
      for (NSkinKnob* knob : row)
        knob->Enable(enabled);
    }
  }
  Layout(window);

  NBitmap scene;
  scene.Create(336, 180);
  scene.Fill(0xFF202428u);
  NDrawerToNBitmap drawer(&scene);
  Paint(window, drawer);
  ExpectSceneMatchesReference("skin-knobs", scene, 8, 60);
}

} // namespace
