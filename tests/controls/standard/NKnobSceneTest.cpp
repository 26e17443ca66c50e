// The knob controls' scene: a tracker, a labelled knob and a value button,
// painted by their window's painter through the software drawer over a
// plain style of the test's own (a track and handle, a knob with its needle,
// a framed button), written as a PNG under the build folder and compared
// with the committed reference. What the controls decide shows: the
// handle's place, the knob square with the label to its right, the value
// button's bar and the value texts.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/controls/PaintedWindowFixture.h"
#include "controls/standard/NKnob.h"
#include "controls/standard/NTracker.h"
#include "controls/standard/NValueButton.h"
#include "drawer/NDrawer.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "params/values/NValueDouble.h"

#define DRAWER_SCENE_OUTPUT CONTROLS_SCENE_OUTPUT
#define DRAWER_TEST_DATA CONTROLS_TEST_DATA
#include "drawer/SceneReference.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

void KnobSceneFrame(NDrawer& drawer, const NRect& r, NColor colour) {
  drawer.FillRectangle({r.Left, r.Top, r.Right, r.Top}, colour, BlendMode::AlphaBlend);
  drawer.FillRectangle({r.Left, r.Bottom, r.Right, r.Bottom}, colour, BlendMode::AlphaBlend);
  drawer.FillRectangle({r.Left, r.Top, r.Left, r.Bottom}, colour, BlendMode::AlphaBlend);
  drawer.FillRectangle({r.Right, r.Top, r.Right, r.Bottom}, colour, BlendMode::AlphaBlend);
}

// Paints the tracker, knob and value elements plainly from the bound value.
class ValueSceneStyle : public SceneStyle {
public:
  using SceneStyle::SceneStyle;

  void GetValueButtonColor(uint32_t& colour, const NWindowControl*) override {
    colour = 0xFFB8D0F0u;
  }
  void PaintControl(NWindowControl* control, NDrawer& drawer) override {
    auto* value = dynamic_cast<NValueControl*>(static_cast<NControl*>(control));
    const NRect area = {0, 0, drawer.GetWidth() - 1, drawer.GetHeight() - 1};
    const double position = value && value->GetValue() ? value->GetValue()->GetNormalized() : 0;
    switch (control->StyleElement) {
    case 11: PaintTracker(drawer, area, position); break;
    case 14: PaintKnob(static_cast<NKnob&>(*value), drawer, area, position); break;
    case 19:
      drawer.FillRectangle(area, NColor(0xFFFFFFFFu), BlendMode::AlphaBlend);
      KnobSceneFrame(drawer, area, NColor(0xFF8890A0u));
      break;
    default: SceneStyle::PaintControl(control, drawer); break;
    }
  }

private:
  static void PaintTracker(NDrawer& drawer, const NRect& area, double position) {
    const int32_t middle = (area.Top + area.Bottom) / 2;
    drawer.FillRectangle({area.Left, middle - 1, area.Right, middle + 1}, NColor(0xFFC0C8D0u),
                         BlendMode::AlphaBlend);
    const int32_t x = area.Left + static_cast<int32_t>(std::lround(position * (area.Right - area.Left)));
    drawer.FillRectangle({x - 3, area.Top, x + 3, area.Bottom}, NColor(0xFF3070C0u),
                         BlendMode::AlphaBlend);
  }
  static void PaintKnob(NKnob& knob, NDrawer& drawer, const NRect& area, double position) {
    const int32_t side = area.Bottom - area.Top + 1;
    const NPoint centre = {area.Left + side / 2, area.Top + side / 2};
    const int32_t radius = side / 2 - 1;
    drawer.FillCircle(centre, radius, NColor(0xFFD8E0E8u), BlendMode::AlphaBlend);
    drawer.Circle(centre, radius, NColor(0xFF8890A0u), BlendMode::AlphaBlend);
    const double angle = (-135.0 + 270.0 * position) * kPi / 180.0;
    const NPoint tip = {centre.X + static_cast<int32_t>(std::lround(radius * std::sin(angle))),
                        centre.Y - static_cast<int32_t>(std::lround(radius * std::cos(angle)))};
    drawer.Line(centre, tip, NPen{NColor(0xFF3070C0u), 2, BlendMode::AlphaBlend});
    const NCaptionHandle& label = knob.GetLabel();
    if (const NCaption* caption = label.Get())
      caption->Paint(label, drawer, {area.Left + side, area.Top, area.Right, area.Bottom});
  }
};

class NKnobSceneTest : public PaintedWindowTest {
protected:
  void SetUp() override {
    PaintedWindowTest::SetUp();
    valueStyle.OpenFonts(-11);
  }

  std::vector<std::string> styleLog;
  ValueSceneStyle valueStyle{styleLog};
};

template <class Control>
Control& Place(Control& control, NPoint pos, NSize size) {
  control.Pos = pos;
  control.Size = size;
  return control;
}

TEST_F(NKnobSceneTest, ValueControlsPaintAsTheReferenceShows) {
  NValueDouble cutoff(NValueRef<double>(0.25), 0, 1);
  NValueDouble drive(NValueRef<double>(0.7), 0, 1);
  NValueDouble mix(NValueRef<double>(0.6), 0, 1);
  NControl& window = MakeWindow({200, 100});
  window.WindowStyle = &valueStyle;
  valueStyle.metrics[0] = 4;
  valueStyle.metrics[36] = 255; // the value bar's alpha
  valueStyle.metrics[43] = valueStyle.metrics[45] = 255;
  Place(*new NTracker(&window, NString("Cutoff"), &cutoff), {8, 8}, {184, 20});
  NKnob& knob = Place(*new NKnob(&window, NString("Drive"), &drive), {8, 36}, {120, 28});
  knob.SetLabel(NCaptionHandle(NString("Drive"), NCaptionHandle::kCentred));
  Place(*new NValueButton(&window, NString("Mix"), &mix), {8, 72}, {80, 20});
  Layout(window);

  NBitmap scene;
  scene.Create(200, 100);
  scene.Fill(0xFFF4F4F0u);
  NDrawerToNBitmap drawer(&scene);
  Paint(window, drawer);
  ExpectSceneMatchesReference("knob-controls", scene, 8, 40);
  window.WindowStyle = nullptr;
}

} // namespace
