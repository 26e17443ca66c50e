// The value controls' scene: value texts over their bars (from the left, from
// a centred origin, from the bottom) and an interval's joined texts, painted
// by their window's painter through the software drawer, written as a PNG
// under the build folder and compared with the committed reference.

#include <gtest/gtest.h>

#include "tests/controls/PaintedWindowFixture.h"
#include "controls/standard/NValueControl.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "params/values/NValueDouble.h"

#define DRAWER_SCENE_OUTPUT CONTROLS_SCENE_OUTPUT
#define DRAWER_TEST_DATA CONTROLS_TEST_DATA
#include "drawer/SceneReference.h"

namespace {

// The scene style with a half-transparent green value bar.
class ValueSceneStyle : public SceneStyle {
public:
  using SceneStyle::SceneStyle;
  void GetValueButtonColor(uint32_t& colour, const NWindowControl*) override {
    colour = 0x9030A040u;
  }
};

class NValueControlSceneTest : public PaintedWindowTest {
protected:
  void SetUp() override {
    GuiSettingsTest::SetUp();
    auto given = std::make_unique<DrawingWindowSystem>();
    system = given.get();
    module = std::make_unique<NWindowsModule>();
    style = new ValueSceneStyle(log);
    style->OpenFonts(-11);
    module->InitializeGui(nullptr, style, std::move(given));
    root = static_cast<NControl*>(module->GetRootControl());
  }

  NValueControl& Add(NControl& window, NValue* value, NPoint pos, NSize size,
                     NValue* upper = nullptr) {
    auto& control = *new NValueControl(&window, NString("Value"), value, false, upper, false);
    control.Pos = pos;
    control.Size = size;
    return control;
  }
};

TEST_F(NValueControlSceneTest, ValueControlsPaintAsTheReferenceShows) {
  NValueDouble quarter(NValueRef<double>(0.25), 0.0, 1.0);
  NValueDouble centred(NValueRef<double>(-0.5), -1.0, 1.0);
  centred.SetOrigin(0.5); // the bar starts at 0, the middle of the range
  NValueDouble high(NValueRef<double>(0.75), 0.0, 1.0);
  NValueDouble lower(NValueRef<double>(0.2), 0.0, 1.0);
  NValueDouble upper(NValueRef<double>(0.6), 0.0, 1.0);

  NControl& window = MakeWindow({200, 100});
  Add(window, &quarter, {8, 6}, {140, 18});
  Add(window, &centred, {8, 30}, {140, 18});
  Add(window, &lower, {8, 54}, {140, 18}, &upper);
  Add(window, &high, {156, 6}, {36, 66}).ValueFlags &= ~NValueControl::kHorizontalBar;
  Layout(window);

  NBitmap scene;
  scene.Create(200, 100);
  scene.Fill(0xFFF4F4F0u);
  NDrawerToNBitmap drawer(&scene);
  Paint(window, drawer);
  ExpectSceneMatchesReference("value-controls", scene, 8, 40);
}

TEST_F(NValueControlSceneTest, TextColouringTakesTheAlphaAndMixesTheShapeTowardsTheBar) {
  NValueDouble gain(NValueRef<double>(0.5), 0.0, 1.0);
  NControl& window = MakeWindow();
  NValueControl& control = Add(window, &gain, {0, 0}, {60, 18});
  style->metrics[11] = 200;
  // Shape 0xFF3070C0 towards the bar 0x9030A040 by ((0x90 + 1) * metric) >> 8.
  const struct {
    int32_t alphaMetric, mixMetric, mix;
    uint8_t alpha;
    int32_t colourIndex;
    uint32_t colour;
  } cases[] = {
      {-1, -1, 0, 255, 0, 0}, // the caption's own colour index
      {11, -1, 0, 200, 0, 0},
      {-1, 10, 0, 255, -1, 0xFF3070C0u},   // weight 0: the shape colour
      {-1, 10, 128, 255, -1, 0xFF2F7D9Bu}, // weight 72
      {-1, 10, 255, 255, -1, 0xFF2F8A77u}, // weight 144
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.alphaMetric) + " " + std::to_string(c.mix));
    control.CaptionAlphaMetric = c.alphaMetric;
    control.ColourMixMetric = c.mixMetric;
    style->metrics[10] = c.mix;
    control.UpdateText();
    const NCaption& caption = *control.GetDisplayCaption().Get();
    EXPECT_EQ(caption.TextAlpha, c.alpha);
    EXPECT_EQ(caption.ImageAlpha, c.alpha);
    EXPECT_EQ(caption.ColorIndex, c.colourIndex);
    if (c.colourIndex == -1) {
      EXPECT_EQ(caption.Color, c.colour);
    }
  }
  control.TextColouring = 0;
  control.CaptionAlphaMetric = 11;
  control.UpdateText();
  EXPECT_EQ(control.GetDisplayCaption().Get()->TextAlpha, 255);
}

} // namespace
