// A panel of the product editor's skinned controls side by side: an arc
// knob with its value inside, a frame-strip knob, a row of on/off switches,
// a row of rectangle cells, a slider and an XY pad, at zoom 1 and 1.5,
// enabled and disabled (one row each), painted by their window's painter
// through the software drawer, written as a PNG under the build folder and
// compared with the committed reference.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SkinFixture.h"
#include "controls/PaintedWindowFixture.h"
#include "controls/skin/NSkinKnob.h"
#include "controls/skin/NSkinSlider.h"
#include "controls/skin/NSkinSwitch.h"
#include "controls/skin/NSkinXYPad.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "params/values/NValueDouble.h"

#define DRAWER_SCENE_OUTPUT CONTROLS_SCENE_OUTPUT
#define DRAWER_TEST_DATA CONTROLS_TEST_DATA
#include "drawer/SceneReference.h"

namespace {

constexpr NSize kScene{792, 352};

// The elements, in the order Row places them.
constexpr const char* kPanel =
    "<gui disabledalpha='80'>"
    "<control image='dial' imagearc='ring' unitsinside='1' fontheight='11' fontbold='1' "
    "unitsinsidecolor='F0F0F0'/>"
    "<control image='steps' count='8'/>"
    "<control type='switch' image='toggle' count='2'/>"
    "<control type='switch' rectenable='1' size='96,20' count='4' spacing='4' rectround='3' "
    "rectcolor0='8090A0' rectfilled0='0' rectcolor1='40B0F0' rectfilled1='255'/>"
    "<control type='slider' size='120,20' vertical='0' verticaldragging='0' image='handle' "
    "imagebg='track' bgcorner='8,8' bgsmaller='0,4' start='4' colorbg='10141C'/>"
    "<control type='xypad' size='64,64' image='puck' imagebg='padbg' corner='10,10' "
    "border='4,4'/>"
    "</gui>";

class NSkinPanelSceneTest : public PaintedWindowTest {
protected:
  void SetUp() override {
    PaintedWindowTest::SetUp();
    MakeImages();
    panel = ParseSkinXml(kPanel);
  }

  // A transparent image of the source, drawn by paint.
  template <class Paint>
  void Image(const char* name, int32_t width, int32_t height, Paint paint) {
    NBitmap& bitmap = images.Add(name, width, height, 0x00000000u);
    NDrawerToNBitmap drawer(&bitmap);
    drawer.SetClipRect(NRect{0, 0, width - 1, height - 1});
    paint(drawer);
  }
  void MakeImages() {
    Image("dial", 48, 48, [](NDrawer& d) {
      d.FillCircle({23, 23}, 23, NColor(0xFF9098A0u), BlendMode::Copy);
      d.FillCircle({23, 23}, 20, NColor(0xFF383C44u), BlendMode::Copy);
    });
    Image("ring", 48, 48, [](NDrawer& d) {
      d.FillCircle({23, 23}, 19, NColor(0xFFF09030u), BlendMode::Copy);
      d.FillCircle({23, 23}, 15, NColor(0x00000000u), BlendMode::Copy);
    });
    // Eight frames of 40 x 40, a bar growing from the left.
    Image("steps", 40, 320, [](NDrawer& d) {
      for (int32_t frame = 0; frame < 8; ++frame) {
        const int32_t top = frame * 40;
        d.FillRoundRectangle({2, top + 14, 37, top + 25}, 4, NColor(0xFF30343Cu), BlendMode::Copy);
        d.FillRoundRectangle({4, top + 16, 4 + frame * 31 / 7, top + 23}, 2, NColor(0xFF60D070u),
                             BlendMode::Copy);
      }
    });
    // Off above on, 28 x 20 each.
    Image("toggle", 28, 40, [](NDrawer& d) {
      d.FillRoundRectangle({0, 0, 27, 19}, 9, NColor(0xFF50545Cu), BlendMode::Copy);
      d.FillCircle({9, 9}, 7, NColor(0xFFB0B4BCu), BlendMode::Copy);
      d.FillRoundRectangle({0, 20, 27, 39}, 9, NColor(0xFF40B0F0u), BlendMode::Copy);
      d.FillCircle({18, 29}, 7, NColor(0xFFF8F8F8u), BlendMode::Copy);
    });
    Image("track", 40, 16, [](NDrawer& d) {
      d.FillRoundRectangle({0, 0, 39, 15}, 7, NColor(0xFF30343Cu), BlendMode::Copy);
      d.FillRoundRectangle({2, 2, 37, 13}, 5, NColor(0xFF181A20u), BlendMode::Copy);
    });
    Image("handle", 20, 20, [](NDrawer& d) {
      d.FillCircle({9, 9}, 9, NColor(0xFFE8E8E8u), BlendMode::Copy);
      d.FillCircle({9, 9}, 3, NColor(0xFF40B0F0u), BlendMode::Copy);
    });
    Image("puck", 16, 16, [](NDrawer& d) {
      d.FillCircle({7, 7}, 7, NColor(0xFFF0A040u), BlendMode::Copy);
      d.FillCircle({7, 7}, 4, NColor(0x00000000u), BlendMode::Copy);
    });
    Image("padbg", 40, 40, [](NDrawer& d) {
      d.FillRoundRectangle({0, 0, 39, 39}, 9, NColor(0xFF30343Cu), BlendMode::Copy);
      d.FillRoundRectangle({3, 3, 36, 36}, 7, NColor(0xFF202228u), BlendMode::Copy);
    });
  }

  // The element's control read, placed at pos and sized as the editor's
  // layout does at zoom.
  template <class Control>
  Control& Place(Control& control, int32_t element, NPoint pos, double zoom) {
    control.ReadSkin(SkinControlElement(*panel, element), images.Source());
    control.Pos = pos;
    control.SetFixedSize(
        {SkinRound(control.Size.Width * zoom), SkinRound(control.Size.Height * zoom)});
    control.Scale = {zoom, zoom};
    return control;
  }

  // One row of the panel at top: every control of the elements, left to
  // right, 8 design pixels apart.
  void Row(NControl& window, int32_t top, double zoom, bool enabled) {
    int32_t left = 8;
    const auto next = [&](NControl& control) {
      control.Enable(enabled);
      left += control.Size.Width + SkinRound(8 * zoom);
    };
    next(Place(*new NSkinKnob(&window, NString("Dial"), Value(0.7)), 0, {left, top}, zoom));
    next(Place(*new NSkinKnob(&window, NString("Steps"), Value(0.6)), 1, {left, top}, zoom));
    for (const double state : {1.0, 0.0, 1.0}) {
      NSkinSwitch& toggle = *new NSkinSwitch(&window, NString("Toggle"), Value(state));
      Place(toggle, 2, {left, top}, zoom);
      toggle.Enable(enabled);
      left += toggle.Size.Width + SkinRound(4 * zoom);
    }
    left += SkinRound(4 * zoom);
    next(Place(*new NSkinSwitch(&window, NString("Cells"), Value(2.0 / 3)), 3, {left, top}, zoom));
    next(Place(*new NSkinSlider(&window, NString("Slider"), Value(0.35)), 4, {left, top}, zoom));
    NSkinXYPad& pad = *new NSkinXYPad(&window, NString("Pad"), Value(0.3), Value(0.7));
    next(Place(pad, 5, {left, top}, zoom));
  }

  // A value at position that lives as long as the test.
  NValueDouble* Value(double position) {
    values.push_back(std::make_unique<NValueDouble>(NValueRef<double>(0.0), 0, 1,
                                                    NValueDouble::TwoDecimalFormat()));
    values.back()->SetNormalized(position);
    return values.back().get();
  }

  SkinImages images;
  std::unique_ptr<NXmlElement> panel;
  std::vector<std::unique_ptr<NValueDouble>> values;
};

TEST_F(NSkinPanelSceneTest, APanelAtTwoZoomsEnabledAndDisabledPaintsAsTheReferenceShows) {
  NControl& window = MakeWindow(kScene);
  Row(window, 8, 1.0, true);
  Row(window, 72, 1.0, false);
  Row(window, 136, 1.5, true);
  Row(window, 240, 1.5, false);
  Layout(window);

  NBitmap scene;
  scene.Create(kScene.Width, kScene.Height);
  scene.Fill(0xFF202428u);
  NDrawerToNBitmap drawer(&scene);
  Paint(window, drawer);
  ExpectSceneMatchesReference("skin-panel", scene, 8, 60);
}

} // namespace
