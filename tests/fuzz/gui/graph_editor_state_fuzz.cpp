// libFuzzer target of a graph editor's window state: the bytes are loaded
// as a document in any form and read as the state of an editor with its
// zoomers and layers (markers, a span, an envelope, equaliser band points
// and range bars), then painted and written back. Nothing may crash, the
// view must stay finite inside 0 .. 1 with its start below its end, and the
// written state must read back into a fresh editor to the same view.
//
// The layers are made in one place (Layers below): a new kind of layer is
// one more member there.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "tests/NullDrawer.h"
#include "tests/fuzz/FuzzDocument.h"
#include "dsp/equalizer/NSideChainEqualizer.h"
#include "editors/envelope/NEnvelopeGraph.h"
#include "editors/eq/EqPointsLayer.h"
#include "editors/eq/EqRangeBarLayer.h"
#include "editors/graph/NGraphEditor.h"
#include "editors/graph/NGraphMarker.h"
#include "editors/graph/NGraphSpanLayer.h"
#include "io/xml/NXmlElement.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// Every layer the editor is fuzzed with, in list order: markers, a span,
// an envelope, the band points of an equaliser with four bands and its
// range bars.
struct Layers {
  Layers() {
    vertical.value = &verticalValue;
    horizontal.value = &horizontalValue;
    equalizer.SetSampleRate(2, 48000);
    equalizer.SetBandCount(4);
    equalizer.UpdateBands(true);
    points.AttachEqualizer(equalizer);
  }
  std::vector<NGraphLayer*> All() {
    return {&vertical, &horizontal, &span, &envelope, &points, &ranges};
  }

  double verticalValue = 0.25;
  double horizontalValue = 0.75;
  NGraphMarkerVertical vertical;
  NGraphMarkerHorizontal horizontal;
  NGraphSpanLayer span;
  NEnvelopeGraph envelope;
  NSideChainEqualizer equalizer;
  EqBandPointsLayer points;
  EqRangeBarLayer ranges{equalizer.GetAreas()};
};

// An editor of 300 x 200 holding its layers; the layers outlive it.
struct FuzzEditor {
  explicit FuzzEditor(NControl* root) : window(root, NString("Window")) {
    editor = new NGraphEditor(&window, NString("Graph"));
    for (NGraphLayer* layer : layers.All())
      editor->AddLayer(*layer, false);
    editor->ClientRect = {0, 0, 299, 199};
    editor->Layout();
  }
  ~FuzzEditor() { delete editor; }

  Layers layers;
  NControl window;
  NGraphEditor* editor = nullptr;
};

void CheckView(const NGraphEditor& editor) {
  const NGraphView view = editor.GetViewFractions();
  for (const double bound : {view.xStart, view.xEnd, view.yStart, view.yEnd})
    Check(std::isfinite(bound) && bound >= -1e-9 && bound <= 1 + 1e-9);
  Check(view.xStart < view.xEnd && view.yStart < view.yEnd);
}

bool SameView(const NGraphView& a, const NGraphView& b) {
  const auto near = [](double x, double y) { return std::fabs(x - y) <= 1e-9; };
  return near(a.xStart, b.xStart) && near(a.xEnd, b.xEnd) && near(a.yStart, b.yStart) &&
         near(a.yEnd, b.yEnd);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NXmlElement state;
  if (!LoadFuzzDocument(data, size, state)) return 0;
  static const std::unique_ptr<NControl> root = NControl::CreateModuleRoot(nullptr);
  FuzzEditor loaded(root.get());
  try {
    loaded.editor->LoadWindowState(state);
  } catch (const NException&) {
    return 0;
  }
  NGraphEditor& editor = *loaded.editor;
  CheckView(editor);
  NullDrawer drawer;
  editor.Paint(drawer);
  editor.SnapX(0.5);
  editor.SnapY(0.5);

  NXmlElement written(NString("Graph"));
  editor.SaveWindowState(written);
  FuzzEditor again(root.get());
  again.editor->LoadWindowState(written);
  Check(SameView(again.editor->GetViewFractions(), editor.GetViewFractions()));
  return 0;
}
