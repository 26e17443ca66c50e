// A response curve placed in a graph editor: it maps onto the editor's plot
// and follows its zoom.

#include <gtest/gtest.h>

#include <cmath>

#include "drawer/RecordingDrawer.h"
#include "dsp/equalizer/NEqualizer.h"
#include "editors/eq/EqShapeGraph.h"
#include "editors/graph/GraphEditorFixture.h"

namespace {

// Counts the columns of the line.
struct LineDrawer : RecordingDrawer {
  // Stores only the two ends and the point count, because the test compares extents rather than
  // heights. It reads p[0] and p[n - 1] directly, so it relies on being given at least one point.
  void PaintHorizontalPolyLine(const NDrawPoint* p, int32_t n, const NDrawPen&, BlendMode,
                               NPoint) override {
    first = p[0];
    last = p[n - 1];
    count = n;
  }
  using NDrawer::PaintHorizontalPolyLine;
  NDrawPoint first, last;
  int32_t count = 0;
};

using EqShapeCurveEditorTest = GraphEditorTest;

TEST_F(EqShapeCurveEditorTest, TheCurveCoversThePlotAndFollowsTheZoom) {
  NGraphEditor& editor = MakeEditor({400, 240});
  NEqualizer eq;
  eq.SetSampleRate(2, 48000);
  EqShapeCurve curve;
  curve.ShowEqualizer(eq, 0);
  editor.AddLayer(curve, false);
  const NRect plot = editor.PlotRect;
  ASSERT_FALSE(plot.IsEmpty());
  EXPECT_DOUBLE_EQ(curve.ToPixelX(EqShapeGraphScaled::kXMin), plot.Left);
  EXPECT_DOUBLE_EQ(curve.ToPixelX(EqShapeGraphScaled::kXMax), plot.Right);
  // 0 dB sits halfway up because the default level range is symmetric about it.
  EXPECT_DOUBLE_EQ(curve.ToPixelY(0), (plot.Top + plot.Bottom) / 2.0);

  LineDrawer drawer;
  drawer.clip = {0, 0, 399, 239};
  curve.Paint(editor, drawer);
  // PlotRect includes both its edges, so the column count is Right - Left + 1.
  EXPECT_EQ(drawer.count, plot.Right - plot.Left + 1);
  EXPECT_EQ(drawer.first.x, plot.Left);
  EXPECT_EQ(drawer.last.x, plot.Right);

  // Setting the view alone does not move the curve; UpdateLayers has to run before ToPixelX
  // answers for the new start.
  editor.ViewXStart.Set(0.5);
  editor.UpdateLayers();
  EXPECT_DOUBLE_EQ(curve.ToPixelX(2.8010299956639813), plot.Left) << "the middle of the axis";
}

} // namespace
