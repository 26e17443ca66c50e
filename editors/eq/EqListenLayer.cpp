// The listen cursor's input and its hover text.

#include "editors/eq/EqListenLayer.h"

#include <cmath>

#include "dsp/equalizer/NEqualizer.h"
#include "editors/graph/NGraphEditor.h"
#include "editors/graph/NGraphLayerInput.h"
#include "text/format/NUnits.h"
#include "windows/NInputEvent.h"

namespace {

// ln(1000) and ln(20): exp(x * kLogSpan + kLogLowest) = 20 * 1000^x Hz.
constexpr double kLogSpan = 6.907755278982137;
constexpr double kLogLowest = 2.995732273553991;

// Within the editor, its edges included.
bool InsideEditor(const NGraphEditor& editor, NPoint p) {
  return p.X >= 0 && p.Y >= 0 && p.X <= editor.Size.Width && p.Y <= editor.Size.Height;
}

} // namespace

double EqListenLayer::FrequencyAt(double x) {
  return std::exp(x * kLogSpan + kLogLowest);
}

void EqListenLayer::Paint(NGraphControl& control, NDrawer& drawer) {
  (void)drawer;
  if (pointsFlags) {
    if (mEqualizer.soloMode)
      *pointsFlags &= static_cast<uint8_t>(~kRubberBandSelection);
    else
      *pointsFlags |= kRubberBandSelection;
  }
  NGraphEditor* editor = NGraphLayerInput::EditorOf(control);
  if (!editor || !mEqualizer.audition) return;
  const double frequency = mEqualizer.auditionFrequency;
  NString text = FormatFrequency(frequency);
  text.Append(NString("\n")).Append(FormatNoteWithCents(frequency));
  editor->SetValueHint(text, 0);
}

int32_t EqListenLayer::OnMouse(NGraphControl& control, NInputEvent& event) {
  NGraphEditor* editor = NGraphLayerInput::EditorOf(control);
  if (!editor) return 0;
  // Without the focus no release comes: listening ends as with one, and
  // the other layers see the event too.
  if (NGraphLayerInput::IsFocusLoss(event)) {
    Stop(*editor);
    return 0;
  }
  switch (event.type) {
  case NInputEvent::kLeftDown:
    if (!InsideEditor(*editor, NGraphLayerInput::LocalPoint(*editor, event))) return 0;
    if (!mEqualizer.soloMode && !(event.modifiers & kModifierShift)) return 0;
    return Listen(control, event);
  case NInputEvent::kMove:
    return mEqualizer.audition ? Listen(control, event) : 0;
  case NInputEvent::kLeftUp:
    return Stop(*editor);
  default:
    return 0;
  }
}

int32_t EqListenLayer::Stop(NGraphEditor& editor) {
  if (!mEqualizer.audition) return 0;
  mEqualizer.audition = false;
  mEqualizer.Update();
  editor.Invalidate();
  return 1;
}

int32_t EqListenLayer::Listen(NGraphControl& control, const NInputEvent& event) {
  NGraphEditor& editor = *NGraphLayerInput::EditorOf(control);
  const NPoint p = NGraphLayerInput::LocalPoint(editor, event);
  const NRect& plot = editor.PlotRect;
  const NGraphView view = editor.GetViewFractions();
  // A plot without width or height gives an infinity or no number, held
  // to 0 .. 1 like any other (no number counts as 0).
  const double x = view.xStart + (double(p.X) - plot.Left) * (view.xEnd - view.xStart) /
                                     (double(plot.Right) - plot.Left);
  const double y = view.yStart + (double(plot.Bottom) - p.Y) * (view.yEnd - view.yStart) /
                                     (double(plot.Bottom) - plot.Top);
  mEqualizer.audition = true;
  mEqualizer.auditionFrequency = FrequencyAt(NGraphLayerInput::Clamp(x, 0.0, 1.0));
  mEqualizer.auditionWidth = NGraphLayerInput::Clamp(y, 0.0, 1.0);
  mEqualizer.Changed().store(true);
  editor.Invalidate();
  return 1;
}
