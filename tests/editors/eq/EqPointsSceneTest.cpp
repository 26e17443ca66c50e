// The band points layer drawn by the software drawer: bands of several
// types with guide lines, width and dynamic-gain handles, two selection
// rings, a disabled band and the value hint of the dragged band, compared
// with its reference picture.

#include <gtest/gtest.h>

#include <cmath>

#include "EqPointsFixture.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "graphics/bitmap/NBitmap.h"
#include "text/format/NFormat.h"

#define DRAWER_SCENE_OUTPUT CONTROLS_SCENE_OUTPUT
#define DRAWER_TEST_DATA EDITORS_TEST_DATA
#include "drawer/SceneReference.h"

namespace {

// The scene style's shape colour as colour 1 and its font.
class PointsSceneDrawer : public NDrawerToNBitmap {
public:
  PointsSceneDrawer(NBitmap* target, NFont& font) : NDrawerToNBitmap(target), mFont(font) {}
  NFont* GetFont(int32_t) const override { return &mFont; }
  uint32_t GetColor(int32_t index) const override {
    return index == 1 ? 0xFF3070C0u : index == 3 ? 0xFF2040C0u : 0xFF202830u;
  }

private:
  NFont& mFont;
};

NString& HertzText(NString& output, const NGraphEditor&, double value) {
  output = NFormat(NString("{0;.0} Hz")).ArgDouble(std::pow(10.0, value)).GetText();
  return output;
}

NString& DecibelText(NString& output, const NGraphEditor&, double value) {
  output = NFormat(NString("{+0.1} dB")).ArgDouble(value).GetText();
  return output;
}

class EqPointsSceneTest : public EqPointsTest {};

TEST_F(EqPointsSceneTest, BandsWithGuidesHandlesRingsAndTheHintOfTheDraggedBand) {
  style->metrics[41] = 255;
  style->metrics[42] = 110;
  NGraphEditor& graph = Make(5, {420, 260});
  graph.SetXTextFunction(&HertzText);
  graph.SetYTextFunction(&DecibelText);
  layer.editFlags = 0x3F; // width handles on both sides and dynamic-gain handles
  EqBand& peak = Place(0, 2.4, 9, 0);
  peak.width = 0.6;
  peak.dynamicOn = true;
  peak.dynamicGain = 8;
  peak.selected = true;
  Place(1, 1.9, -6, 2).selected = true; // a low shelf, selected too
  Place(2, 3.7, 15, 6);                 // LowPass6: no width handles
  Place(3, 3.9, -12, 9).width = 0.3;    // a narrow notch
  Place(4, 3.1, -18, 0).enabled = false;

  // The mouse holds the peak: its hint follows it.
  const NPoint press = At(0);
  system->cursor = {press.X + graph.TotalPos.X, press.Y + graph.TotalPos.Y};
  ASSERT_EQ(Mouse(NInputEvent::kLeftDown, press), 1);
  ASSERT_TRUE(peak.selected && Band(1).selected);

  NBitmap scene;
  scene.Create(graph.Size.Width, graph.Size.Height);
  scene.Fill(0xFFF4F4F0u);
  PointsSceneDrawer drawer(&scene, style->normal);
  graph.HoverText = NString();
  layer.Paint(graph, drawer);
  ASSERT_FALSE(graph.HoverText.IsEmpty());
  graph.PaintHint(drawer, graph.HoverText, graph.HoverColor, graph.HoverPos);
  Mouse(NInputEvent::kLeftUp, press);
  ExpectSceneMatchesReference("eq-points", scene, 8, 40);
}

} // namespace
