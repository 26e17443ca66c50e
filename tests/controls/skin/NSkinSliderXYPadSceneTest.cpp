// The skinned slider and XY pad painted by their window's painter through
// the software drawer, at zoom 1 and 1.5, enabled and disabled: a slider
// with a nine-part track, a highlight from the origin to the value and a
// round handle over its shadow, and a pad with a nine-part background and
// a ring handle. Written as a PNG under the build folder and compared with
// the committed reference.

#include <gtest/gtest.h>

#include "SkinFixture.h"
#include "controls/PaintedWindowFixture.h"
#include "controls/skin/NSkinSlider.h"
#include "controls/skin/NSkinXYPad.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "params/values/NValueDouble.h"

#define DRAWER_SCENE_OUTPUT CONTROLS_SCENE_OUTPUT
#define DRAWER_TEST_DATA CONTROLS_TEST_DATA
#include "drawer/SceneReference.h"

namespace {

class NSkinSliderXYPadSceneTest : public PaintedWindowTest {
protected:
  void SetUp() override {
    PaintedWindowTest::SetUp();
    MakeImages();
  }

  // A transparent image of the source, drawn by paint: its first shape is
  // copied in, as blending keeps the transparent pixels' alpha.
  template <class Paint>
  void Image(const char* name, int32_t width, int32_t height, Paint paint) {
    NBitmap& bitmap = images.Add(name, width, height, 0x00000000u);
    NDrawerToNBitmap drawer(&bitmap);
    const NRect whole{0, 0, width - 1, height - 1};
    drawer.SetClipRect(whole);
    paint(drawer, whole);
  }
  void MakeImages() {
    Image("track", 40, 16, [](NDrawer& d, NRect r) {
      d.FillRoundRectangle(r, 7, NColor(0xFF30343Cu), BlendMode::Copy);
      d.FillRoundRectangle({2, 2, r.Right - 2, r.Bottom - 2}, 5, NColor(0xFF181A20u),
                           BlendMode::AlphaBlend);
    });
    Image("glow", 40, 16, [](NDrawer& d, NRect r) {
      d.FillRoundRectangle({2, 2, r.Right - 2, r.Bottom - 2}, 5, NColor(0xFF40B0F0u),
                           BlendMode::Copy);
    });
    Image("knob", 24, 24, [](NDrawer& d, NRect) {
      d.FillCircle({11, 11}, 10, NColor(0xFFE8E8E8u), BlendMode::Copy);
      d.FillCircle({11, 11}, 4, NColor(0xFF40B0F0u), BlendMode::AlphaBlend);
    });
    Image("knobshadow", 24, 24, [](NDrawer& d, NRect) {
      d.FillCircle({13, 14}, 11, NColor(0xFF000000u), BlendMode::Copy);
    });
    Image("padbg", 60, 60, [](NDrawer& d, NRect r) {
      d.FillRoundRectangle(r, 10, NColor(0xFF30343Cu), BlendMode::Copy);
      d.FillRoundRectangle({3, 3, r.Right - 3, r.Bottom - 3}, 8, NColor(0xFF202228u),
                           BlendMode::AlphaBlend);
    });
    Image("ring", 20, 20, [](NDrawer& d, NRect) {
      d.FillCircle({9, 9}, 9, NColor(0xFFF0A040u), BlendMode::Copy);
      d.FillCircle({9, 9}, 5, NColor(0x00000000u), BlendMode::Copy);
    });
  }

  NSkinSlider& Slider(NControl& window, double zoom, NPoint pos, NValue& value) {
    NSkinSlider& slider = *new NSkinSlider(&window, NString("Slider"), &value);
    root = ParseSkinXml(
        "<gui><control type=\"slider\" size=\"160,24\" vertical=\"0\" verticaldragging=\"0\" "
        "image=\"knob\" imageshadow=\"knobshadow\" shadowalpha=\"90\" imagebg=\"track\" "
        "imagehighlight=\"glow\" bgcorner=\"8,8\" bgsmaller=\"0,4\" start=\"4\" "
        "colorbg=\"10141C\"/></gui>");
    slider.ReadSkin(SkinControlElement(*root), images.Source());
    return Placed(slider, zoom, pos);
  }
  NSkinXYPad& Pad(NControl& window, double zoom, NPoint pos, NValue& x, NValue& y) {
    NSkinXYPad& pad = *new NSkinXYPad(&window, NString("Pad"), &x, &y);
    root = ParseSkinXml("<gui><control type=\"xypad\" size=\"100,100\" image=\"ring\" "
                        "imagebg=\"padbg\" corner=\"12,12\" border=\"4,4\"/></gui>");
    pad.ReadSkin(SkinControlElement(*root), images.Source());
    return Placed(pad, zoom, pos);
  }
  // As the editor's layout places a control: position and size times the
  // zoom, the zoom into the scale pair.
  template <class Control>
  static Control& Placed(Control& control, double zoom, NPoint pos) {
    control.Pos = pos;
    control.Size = {SkinRound(control.Size.Width * zoom), SkinRound(control.Size.Height * zoom)};
    control.Scale = {zoom, zoom};
    return control;
  }

  SkinImages images;
  std::unique_ptr<NXmlElement> root;
};

NValueDouble* Value(double position, double origin = 0) {
  auto* value = new NValueDouble(NValueRef<double>(0.0), 0, 1);
  value->SetOrigin(origin);
  value->SetNormalized(position);
  return value;
}

TEST_F(NSkinSliderXYPadSceneTest, SlidersAndPadsPaintAsTheReferenceShows) {
  NControl& window = MakeWindow({830, 290});
  // Bipolar sliders left and right of their origin, pads at two points.
  std::unique_ptr<NValueDouble> values[] = {
      std::unique_ptr<NValueDouble>(Value(0.8, 0.5)), std::unique_ptr<NValueDouble>(Value(0.25)),
      std::unique_ptr<NValueDouble>(Value(0.3)),      std::unique_ptr<NValueDouble>(Value(0.7)),
      std::unique_ptr<NValueDouble>(Value(0.9)),      std::unique_ptr<NValueDouble>(Value(0.2))};
  struct Row {
    double zoom;
    int32_t top;
  };
  for (const Row& row : {Row{1.0, 10}, Row{1.5, 130}}) {
    const int32_t z = SkinRound(100 * row.zoom);
    const int32_t sliderTop = row.top + (z - SkinRound(24 * row.zoom)) / 2;
    const int32_t sliderWidth = SkinRound(160 * row.zoom);
    Slider(window, row.zoom, {10, sliderTop}, *values[0]);
    Slider(window, row.zoom, {20 + sliderWidth, sliderTop}, *values[1]).Enable(false);
    Pad(window, row.zoom, {30 + 2 * sliderWidth, row.top}, *values[2], *values[3]);
    Pad(window, row.zoom, {40 + 2 * sliderWidth + z, row.top}, *values[4], *values[5])
        .Enable(false);
  }
  Layout(window);

  NBitmap scene;
  scene.Create(830, 290);
  scene.Fill(0xFFF4F4F0u);
  NDrawerToNBitmap drawer(&scene);
  Paint(window, drawer);
  ExpectSceneMatchesReference("skin-sliders-xy-pads", scene, 8, 40);
}

} // namespace
