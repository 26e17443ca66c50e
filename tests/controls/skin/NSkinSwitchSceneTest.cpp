// The skinned switches' scene: a row of switches (an image-strip toggle, a
// three-state strip showing its value text, cells in a row and in a column,
// and a one-state outlined cell) at zoom 1 and 1.5, each enabled and
// disabled, painted by their window's painter through the software drawer,
// written as a PNG under the build folder and compared with the committed
// reference. Zoomed image strips are stretched; disabled images are dimmed
// by the inherited "disabledalpha", cells look the same.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "SkinFixture.h"
#include "controls/PaintedWindowFixture.h"
#include "controls/ValueControlFixture.h"
#include "controls/skin/NSkinSwitch.h"
#include "drawer/NDrawer.h"
#include "drawer/software/NDrawerToNBitmap.h"

#define DRAWER_SCENE_OUTPUT CONTROLS_SCENE_OUTPUT
#define DRAWER_TEST_DATA CONTROLS_TEST_DATA
#include "drawer/SceneReference.h"

namespace {

// Lays a rounded rectangle of colour over the bitmap's pixels, its edge
// anti-aliased over one pixel (straight alpha, "over").
void Blend(NBitmap& bitmap, double left, double top, double right, double bottom, double radius,
           uint32_t colour) {
  for (int32_t y = 0; y < bitmap.Height; ++y) {
    for (int32_t x = 0; x < bitmap.Width; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      const double dx = std::max({left + radius - px, px - (right - radius), 0.0});
      const double dy = std::max({top + radius - py, py - (bottom - radius), 0.0});
      const double cover =
          std::clamp(radius + 0.5 - std::hypot(dx, dy), 0.0, 1.0) *
          std::clamp(std::min({px - left, right - px, py - top, bottom - py}) + 0.5, 0.0, 1.0);
      const double a = cover * (colour >> 24) / 255.0;
      if (a <= 0) continue;
      uint32_t& pixel = *bitmap.Pixel(x, y);
      const double da = (pixel >> 24) / 255.0;
      const double out = a + da * (1 - a);
      uint32_t result = uint32_t(std::lround(out * 255)) << 24;
      for (int32_t shift = 0; shift < 24; shift += 8) {
        const double sc = (colour >> shift & 0xFF), dc = (pixel >> shift & 0xFF);
        result |= uint32_t(std::lround((sc * a + dc * da * (1 - a)) / out)) << shift;
      }
      pixel = result;
    }
  }
}

// A two-frame lamp strip of side x side frames: unlit above, lit below.
void DrawLamp(NBitmap& strip, int32_t side) {
  strip.Fill(0x00000000u);
  const double s = side;
  for (int32_t frame = 0; frame < 2; ++frame) {
    const double top = frame * s;
    Blend(strip, s * 0.08, top + s * 0.08, s * 0.92, top + s * 0.92, s * 0.42, 0xFF303438u);
    Blend(strip, s * 0.16, top + s * 0.16, s * 0.84, top + s * 0.84, s * 0.34,
          frame ? 0xFF40E070u : 0xFF586068u);
    Blend(strip, s * 0.28, top + s * 0.26, s * 0.48, top + s * 0.46, s * 0.1,
          frame ? 0xC0F0FFF0u : 0x60FFFFFFu);
  }
}

// A three-frame plate strip: a dark plate with the selected third lit.
void DrawPlate(NBitmap& strip, int32_t width, int32_t frameHeight) {
  strip.Fill(0x00000000u);
  const double unit = frameHeight / 11.0;
  const double third = width / 3.0;
  for (int32_t frame = 0; frame < 3; ++frame) {
    const double top = frame * frameHeight;
    Blend(strip, 0, top, width, top + frameHeight, 3 * unit, 0xFF2A2E34u);
    Blend(strip, frame * third + 2 * unit, top + frameHeight - 3 * unit,
          (frame + 1) * third - 2 * unit, top + frameHeight - 2 * unit, 0.5 * unit, 0xFFF0A030u);
  }
}

class NSkinSwitchSceneTest : public PaintedWindowTest {
protected:
  // A switch over value read from attributes, at the design position pos
  // shifted by origin, for zoom: placed and sized as the editor's layout
  // places it, its scale pair set.
  NSkinSwitch& Add(NControl& window, NValue* value, const std::string& attributes, NPoint pos,
                   NPoint origin, double zoom) {
    roots.push_back(ParseSkinXml("<gui disabledalpha=\"70\"><control type=\"switch\" " +
                                 attributes + "/></gui>"));
    auto* control = new NSkinSwitch(&window, NString("Switch"), value);
    control->ReadSkin(SkinControlElement(*roots.back()), images.Source());
    const NSize design = control->Size;
    control->Scale = {zoom, zoom};
    control->Pos = {origin.X + SkinRound(pos.X * zoom), origin.Y + SkinRound(pos.Y * zoom)};
    control->SetFixedSize({SkinRound(design.Width * zoom), SkinRound(design.Height * zoom)});
    return *control;
  }

  SkinImages images;
  std::vector<std::unique_ptr<NXmlElement>> roots;
};

TEST_F(NSkinSwitchSceneTest, SwitchRowPaintsAsTheReferenceShows) {
  DrawLamp(images.Add("lamp", 24, 48), 24);
  DrawPlate(images.Add("plate", 66, 66), 66, 22);

  TextList lamp({"Off", "On"}, 1);
  TextList mode({"Low", "Mid", "High"}, 1);
  TextList bands({"1", "2", "3", "4"}, 2);
  TextList column({"A", "B", "C"}, 0);
  TextList solo({"Off", "On"}, 1);

  NControl& window = MakeWindow({424, 126});
  // Zoom 1 enabled and disabled above, zoom 1.5 enabled and disabled below.
  const struct {
    double zoom;
    NPoint origin;
    bool enabled;
  } rows[] = {
      {1.0, {6, 6}, true}, {1.0, {150, 6}, false}, {1.5, {6, 56}, true}, {1.5, {216, 56}, false}};
  for (const auto& row : rows) {
    std::vector<NSkinSwitch*> made = {
        &Add(window, &lamp.value, "image=\"lamp\"", {0, 0}, row.origin, row.zoom),
        &Add(window, &mode.value,
             "image=\"plate\" count=\"3\" unitsinside=\"1\" unitsinsidecolor=\"E8ECF0\" "
             "fontheight=\"11\" fontbold=\"1\" fontshift=\"0,-3\"",
             {28, 0}, row.origin, row.zoom),
        &Add(window, &bands.value,
             "rectenable=\"1\" size=\"56,14\" count=\"4\" spacing=\"2\" rectround=\"3\" "
             "rectcolor0=\"3070C0\" rectfilled0=\"0\" rectcolor1=\"3070C0\" alpha0=\"160\"",
             {0, 28}, row.origin, row.zoom),
        &Add(window, &column.value,
             "rectenable=\"1\" size=\"12,40\" count=\"3\" vertical=\"1\" spacing=\"2\" "
             "rectcolor0=\"C03020\" rectfilled0=\"60\" rectcolor1=\"C03020\"",
             {98, 0}, row.origin, row.zoom),
        &Add(window, &solo.value,
             "rectenable=\"1\" size=\"18,18\" count=\"1\" rectround=\"9\" rectcolor1=\"30A040\" "
             "rectfilled1=\"128\"",
             {116, 0}, row.origin, row.zoom),
    };
    for (NSkinSwitch* control : made)
      control->Enable(row.enabled);
  }
  Layout(window);

  NBitmap scene;
  scene.Create(424, 126);
  scene.Fill(0xFFF4F4F0u);
  NDrawerToNBitmap drawer(&scene);
  Paint(window, drawer);
  ExpectSceneMatchesReference("skin-switch-row", scene, 8, 60);
}

} // namespace
