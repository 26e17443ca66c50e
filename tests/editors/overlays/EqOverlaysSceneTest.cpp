// The equaliser's overlays together in a graph editor over a frequency
// axis: range bars in two rows, strong and weak, with captions whole and a
// word a line, a frequency marker, and the listen cursor's hint at the
// pointer; compared with its reference.

#include <gtest/gtest.h>

#include <cmath>

#include "OverlayFixture.h"
#include "dsp/equalizer/NEqualizer.h"
#include "dsp/equalizer/NGraphAreas.h"
#include "editors/eq/EqListenLayer.h"
#include "editors/eq/EqRangeBarLayer.h"
#include "editors/graph/GraphEditorFixture.h"
#include "editors/graph/NGraphMarker.h"
#include "params/sets/NGraphArea.h"
#include "text/format/NFormat.h"
#include "text/format/NUnits.h"

#define DRAWER_SCENE_OUTPUT CONTROLS_SCENE_OUTPUT
#define DRAWER_TEST_DATA EDITORS_TEST_DATA
#include "drawer/SceneReference.h"

namespace {

struct QuietEqualizer : NEqualizer {
  void Update() override {}
};

// The X axis as the frequency of each view fraction, Y in whole dB.
NString& FrequencyText(NString& output, const NGraphEditor&, double x) {
  output = FormatFrequency(EqListenLayer::FrequencyAt(x));
  return output;
}
NString& GainText(NString& output, const NGraphEditor&, double y) {
  output = NFormat("{0} dB").ArgInt(std::lround(y)).GetText();
  return output;
}

void AddArea(NGraphAreas& areas, const NString& name, double fromHz, double toHz, int32_t row,
             uint32_t colour) {
  auto* area = new NGraphArea;
  area->name = name;
  area->min.SetValue(std::log10(fromHz));
  area->max.SetValue(std::log10(toHz));
  area->row = row;
  area->color = colour;
  areas.Areas().Add(area);
}

using EqOverlaysSceneTest = GraphEditorTest;

TEST_F(EqOverlaysSceneTest, RangeBarsAFrequencyMarkerAndTheListenHint) {
  NGraphEditor& editor = MakeEditor({360, 220});
  editor.YRange = {-24, 24};
  editor.SetXTextFunction(&FrequencyText);
  editor.SetYTextFunction(&GainText);

  QuietEqualizer equalizer;
  NGraphAreas& areas = equalizer.GetAreas();
  AddArea(areas, NString("Sub bass"), 20, 60, 0, 0xC0A03020u);
  AddArea(areas, NString("Low mids"), 200, 800, 0, 0x80E0A020u);
  AddArea(areas, NString("Presence"), 2000, 6000, 1, 0x8030A040u);
  AddArea(areas, NString("Air band"), 10000, 20000, 0, 0xFF2040C0u);
  areas.maximizeRows = false;
  areas.rowHeight = 28;
  areas.alpha = 0.8; // the opaque colours fill strongly, outlined in grey
  EqRangeBarLayer bars(areas);

  double cut = std::log10(100.0);
  NFrequencyMarkerLayer marker;
  marker.value = &cut;
  marker.caption = NString("Low cut");
  marker.labelSide = NGraphMarker::kLabelAfter;
  marker.color = 0xFFC03020u;

  EqListenLayer listen(equalizer);
  editor.AddLayer(listen, false);
  editor.AddLayer(marker, false);
  editor.AddLayer(bars, false);
  Relayout(editor);

  // A Shift-press in the plot: the hint follows the pointer.
  const NRect& plot = editor.PlotRect;
  const NPoint pointer{plot.Left + (plot.Right - plot.Left) * 11 / 20,
                       plot.Top + (plot.Bottom - plot.Top) / 4};
  NInputEvent press = EventAt(editor, NInputEvent::kLeftDown, pointer.X, pointer.Y);
  press.modifiers = kModifierShift;
  ASSERT_EQ(listen.OnMouse(editor, press), 1);
  EXPECT_NEAR(equalizer.auditionFrequency,
              EqListenLayer::FrequencyAt(double(pointer.X - plot.Left) / (plot.Right - plot.Left)),
              1e-9);
  system->cursor = {pointer.X + editor.TotalPos.X, pointer.Y + editor.TotalPos.Y};

  // The layers alone, last to first as the editor paints them, then the
  // hint that the listen layer set, so the scene shows only the overlays.
  NBitmap scene;
  scene.Create(editor.Size.Width, editor.Size.Height);
  scene.Fill(0xFFF4F4F0u);
  OverlaySceneDrawer drawer(&scene, style->normal);
  editor.HoverText = NString();
  for (NGraphLayer* layer : {static_cast<NGraphLayer*>(&bars), static_cast<NGraphLayer*>(&marker),
                             static_cast<NGraphLayer*>(&listen)})
    layer->Paint(editor, drawer);
  ASSERT_FALSE(editor.HoverText.IsEmpty());
  editor.PaintHint(drawer, editor.HoverText, editor.HoverColor, editor.HoverPos);
  ExpectSceneMatchesReference("eq-overlays", scene, 8, 40);
}

} // namespace
