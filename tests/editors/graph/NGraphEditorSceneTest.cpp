// The graph editor painted by the software drawer: axes with a scale below
// and computed labels on the left, major and minor grid, a curve layer and
// the value hint at the pointer.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "GraphEditorFixture.h"
#include "controls/scales/NGraphScale.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "graphics/bitmap/NBitmap.h"

#define DRAWER_SCENE_OUTPUT CONTROLS_SCENE_OUTPUT
#define DRAWER_TEST_DATA EDITORS_TEST_DATA
#include "drawer/SceneReference.h"

namespace {

// The bitmap drawer with the scene font for every index and the scene
// style's colours.
class AxesSceneDrawer : public NDrawerToNBitmap {
public:
  AxesSceneDrawer(NBitmap* target, NFont& font) : NDrawerToNBitmap(target), mFont(font) {}
  NFont* GetFont(int32_t) const override { return &mFont; }
  uint32_t GetColor(int32_t index) const override {
    return index == 1 ? 0xFF3070C0u : index == 4 ? 0xFF2040C0u : 0xFF202830u;
  }

private:
  NFont& mFont;
};

// A damped sine over the layer's range, one segment per pixel column.
class CurveLayer : public NScaledGraphLayer {
public:
  void Paint(NGraphControl& control, NDrawer& drawer) override {
    const NRect area = control.GetGraphArea();
    const NPen pen{NColor(0xFFC03020u), 2, BlendMode::AlphaBlend};
    std::vector<NPointD> points;
    for (int32_t x = area.Left; x <= area.Right; ++x) {
      const double t = FromPixelX(x);
      points.push_back({double(x), ToPixelY(0.5 + 0.4 * std::exp(-t / 6) * std::sin(t * 1.7))});
    }
    drawer.PolyLineF(points.data(), int32_t(points.size()), pen, {0, 0});
  }
};

// Levels with one decimal: "0.5".
NString& LevelText(NString& output, const NGraphEditor&, double value) {
  output = NString::FromAnsi(std::to_string(std::lround(value * 10) / 10.0).substr(0, 3).c_str());
  return output;
}

class GraphSceneTest : public GraphEditorTest {};

TEST_F(GraphSceneTest, AxesLabelsGridAndALayerPaintAsTheReferenceShows) {
  style->metrics[38] = 110;
  style->metrics[39] = 45;
  style->metrics[40] = 230;
  NGraphEditor& editor = MakeEditor({360, 220});
  editor.Flags &= static_cast<uint8_t>(~(NGraphEditor::kXZoom | NGraphEditor::kYZoom));
  editor.GridFlags |= NGraphEditor::kValueReadout | NGraphEditor::kVerticalCrosshair;
  Relayout(editor);
  editor.XRange = {0, 10};
  editor.SetXTextFunction(&GraphTextTime);
  editor.SetYTextFunction(&LevelText);
  NGraphScale seconds(0, 10, 2, NString("s"));
  editor.XScale = &seconds;
  CurveLayer curve;
  curve.xMax = 10;
  editor.AddLayer(curve, false);
  const NRect plot = editor.PlotRect;
  system->cursor = {editor.TotalPos.X + plot.Left + 110, editor.TotalPos.Y + plot.Top + 60};

  NBitmap scene;
  scene.Create(editor.Size.Width, editor.Size.Height);
  scene.Fill(0xFFF4F4F0u);
  AxesSceneDrawer drawer(&scene, style->normal);
  editor.Paint(drawer);
  // The scale drew the grid, so edits can snap to it.
  EXPECT_FALSE(editor.XSnapPositions.empty());
  EXPECT_NEAR(editor.SnapX(0.19), 0.2, 1e-9);
  ExpectSceneMatchesReference("graph-axes", scene, 8, 40);
}

} // namespace
