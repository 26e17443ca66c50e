// The layers the modules and the analyzer bring, inside a graph editor.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "GraphEditorFixture.h"
#include "analysis/NMeterBarLayers.h"
#include "modules/FakeGraphDrawer.h"
#include "modules/frame/NValueMarkerLayer.h"
#include "modules/saturator/SaturatorModule.h"
#include "multiband/analyzer/NSpectrumAnalyzer.h"

namespace {

// A fixed curve: -60 dB with one peak in the middle.
class PeakCurve : public NSpectrumCurveData {
public:
  // Writes linear values, which ConvertForDisplay turns into decibels afterwards.
  bool UpdateCurve(float* curve) override {
    for (int32_t i = 0; i < kDisplayPoints; ++i)
      curve[i] = i == kDisplayPoints / 2 ? 1.0f : 1e-6f;
    return true;
  }
  // Converts in place with 10 * log10: 1.0 becomes 0 dB and 1e-6 becomes -60 dB. The floor of
  // 1e-30 limits the result to -300 dB, so a zero never reaches the logarithm.
  void ConvertForDisplay(float* curve) override {
    for (int32_t i = 0; i < kDisplayPoints; ++i)
      curve[i] = 10.0f * std::log10(std::max(curve[i], 1e-30f));
  }
};

class AnalyzerInEditorTest : public GraphEditorTest {
protected:
  void Attach(NSpectrumAnalyzer& analyzer, NGraphEditor& editor) {
    // Set before Attach, which the test expects to apply them to the editor: the logarithmic axis
    // range and the value readout.
    analyzer.flags = NAnalyzerAttachment::kValueReadout | NAnalyzerAttachment::kLogFrequencyAxis;
    analyzer.Attach(editor);
  }
};

TEST_F(AnalyzerInEditorTest, AnAttachedAnalyzerShowsItsCurveLayersOverTheLogFrequencyAxis) {
  NGraphEditor& editor = MakeEditor({400, 200});
  // Held by pointer so that the test can destroy the analyzer while the editor is still alive.
  auto analyzer = std::make_unique<NSpectrumAnalyzer>();
  Attach(*analyzer, editor);
  ASSERT_EQ(editor.GetLayers().size(), size_t{NSpectrumAnalyzer::kCurveLayers});
  // The editor lists the analyzer's own layer objects, in index order, not copies of them.
  for (int32_t i = 0; i < NSpectrumAnalyzer::kCurveLayers; ++i)
    EXPECT_EQ(editor.GetLayers()[size_t(i)], &analyzer->GetCurveLayer(i)) << i;
  EXPECT_DOUBLE_EQ(editor.XRange.min, NAnalyzerAttachment::kLogMinFrequency);
  EXPECT_DOUBLE_EQ(editor.XRange.max, NAnalyzerAttachment::kLogMaxFrequency);
  EXPECT_NE(editor.GridFlags & NGraphEditor::kValueReadout, 0);
  ASSERT_TRUE(editor.Readout);
  // 3 is the base-10 logarithm of 1000 Hz. Only the first character is compared, which leaves the
  // rest of the format free.
  EXPECT_EQ(Text(editor.Readout(3, 0.5)).rfind("1", 0), 0u); // 1000 Hz first

  // The first layer, given a curve, paints the area under it across the plot.
  PeakCurve curve;
  // Only layer 0 gets data. The remaining layers draw nothing, hence the single call expected
  // below.
  analyzer->GetCurveLayer(0).data = &curve;
  FakeDrawer drawer;
  editor.Paint(drawer);
  ASSERT_EQ(drawer.calls.size(), 1u);
  const auto& fill = drawer.calls[0];
  EXPECT_EQ(fill.what, "fill");
  const NRect& plot = editor.PlotRect;
  ASSERT_EQ(fill.points.size(), size_t(plot.Right - plot.Left + 1));
  EXPECT_EQ(fill.points.front().x, plot.Left);
  EXPECT_EQ(fill.points.back().x, plot.Right);
  // The base lies one row under the inclusive bottom edge, so that the fill covers the last row
  // too.
  EXPECT_EQ(fill.base, plot.Bottom + 1);

  // The analyzer goes first: its layers leave the editor.
  analyzer.reset();
  // The editor keeps plain pointers to the layers, so they have to be gone from its list before
  // the next paint.
  EXPECT_TRUE(editor.GetLayers().empty());
  drawer.calls.clear();
  editor.Paint(drawer);
  EXPECT_TRUE(drawer.calls.empty());
}

TEST_F(AnalyzerInEditorTest, AnEditorGoingBeforeItsAnalyzerLeavesTheLayersFree) {
  NSpectrumAnalyzer analyzer;
  NGraphEditor& editor = MakeEditor();
  Attach(analyzer, editor);
  // Destroys the window together with its editor, so the editor reference must not be used from
  // here on. The analyzer is a local and outlives both.
  windows.clear();
  for (int32_t i = 0; i < NSpectrumAnalyzer::kCurveLayers; ++i)
    EXPECT_EQ(analyzer.GetCurveLayer(i).owner, nullptr) << i;
  analyzer.GetCurveLayer(0).Refresh(); // asks no editor
}

TEST_F(GraphEditorTest, ASaturatorsCurveLayerPaintsInsideThePlot) {
  NGraphEditor& editor = MakeEditor();
  SaturatorModule module(NPluginDescription{nullptr, NString::FromAnsi("Orvela"), {}});
  SaturatorCurveLayer& layer = module.GetCurveLayer();
  layer.SetModule(&module);
  editor.AddLayer(layer, false);
  FakeDrawer drawer;
  editor.Paint(drawer);
  ASSERT_FALSE(drawer.calls.empty());
  const NRect& plot = editor.PlotRect;
  // Allows one pixel around the plot, because a filled shape may put its outer vertices just past
  // the inclusive edges; the clip does the exact cutting.
  for (const auto& call : drawer.calls) {
    ASSERT_FALSE(call.points.empty()) << call.what;
    EXPECT_EQ(call.points.front().x, plot.Left) << call.what;
    for (const NDrawPoint& point : call.points) {
      EXPECT_LE(point.x, plot.Right + 1) << call.what;
      EXPECT_GE(point.y, plot.Top - 1) << call.what;
      EXPECT_LE(point.y, plot.Bottom + 1) << call.what;
    }
  }
  // The drawer's clip is the plot's part of it while painting, then restored.
  ASSERT_GE(drawer.clipsSet.size(), 2u);
  // The recorded clip excludes its right edge while PlotRect includes it, hence the + 1 on the
  // next line.
  EXPECT_EQ(drawer.clipsSet.front().left, plot.Left);
  EXPECT_EQ(drawer.clipsSet.front().right, plot.Right + 1);
  EXPECT_EQ(drawer.clipsSet.back().left, -1000);
  // Taken out by hand while both are alive, which must also clear the layer's link to its editor.
  editor.RemoveLayer(layer);
  EXPECT_EQ(layer.owner, nullptr);
}

TEST_F(GraphEditorTest, AMarkerAsksItsEditorForTheRepaintAndMeterBarsLiveInIt) {
  NGraphEditor& editor = MakeEditor();
  NValueMarkerLayer marker;
  auto meters = std::make_unique<NMeterBarLayers>();
  editor.AddLayer(marker, false);
  for (NMeterBarLayer& bar : meters->layers)
    editor.AddLayer(bar, false);
  // The marker and the four bars of meters->layers.
  EXPECT_EQ(editor.GetLayers().size(), 5u);
  // Adding layers may itself have asked for a repaint, so the pending state is cleared to make the
  // marker's request the only one visible.
  editor.PendingDirty = 0;
  editor.PendingDirtyRect = {};
  marker.RequestRepaint(nullptr);
  EXPECT_EQ(editor.PendingDirty, 1);
  // Destroying the bars takes them out of the editor, while the marker, which is still alive,
  // stays.
  meters.reset();
  EXPECT_EQ(editor.GetLayers(), std::vector<NGraphLayer*>{&marker});
  FakeDrawer drawer;
  editor.Paint(drawer); // nothing of its own to paint
  EXPECT_TRUE(drawer.calls.empty());
}

} // namespace
