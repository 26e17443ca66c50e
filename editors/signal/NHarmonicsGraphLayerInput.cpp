// The harmonics layer's input: drawing harmonics with the left button, the
// fine Ctrl drag, the reset and the parameter menu of the right button, the
// cursor. The gestures are the step layer's.

#include <algorithm>
#include <cmath>

#include "controls/NMenuHost.h"
#include "editors/graph/NGraphEditor.h"
#include "editors/graph/NGraphLayerInput.h"
#include "editors/signal/NHarmonicsGraphLayer.h"
#include "windows/NInputEvent.h"

namespace {

constexpr int32_t kCursorArrow = 0;
constexpr int32_t kCursorPen = 6;
constexpr int32_t kCursorHollow = 13;
constexpr int32_t kResetIcon = 116;
constexpr int32_t kHelpIcon = 30;
// Limits the comparison in OnRightButton to these three keys, so other bits in the modifiers do
// not spoil the test for Ctrl alone.
constexpr uint8_t kKeyModifiers = kModifierControl | kModifierAlt | kModifierShift;

// The harmonic under fraction fx of the full range, truncated toward zero
// (so a pointer a little left of the first bar still hits it); -1 outside.
int32_t HarmonicAt(double fx, int32_t n) {
  // With n = 8, fx 0.5 gives harmonic 4, fx -0.1 gives -0.8 and so harmonic 0, and fx 1 gives 8,
  // which is outside. Not a number fails both comparisons and yields -1.
  const double k = std::trunc(n * fx);
  return k >= 0 && k < n ? static_cast<int32_t>(k) : -1;
}

} // namespace

// Keeps one PointerState per pointer and routes the event by the buttons held in it. Moves and
// releases without a matching held button return 0.
int32_t NHarmonicsGraphLayer::OnMouse(NGraphControl& control, NInputEvent& event) {
  const int32_t n = HarmonicCount();
  if (n <= 0 || !values) return 0;
  // The release of a held button may never arrive once the focus is gone, so the held states are
  // dropped here.
  if (NGraphLayerInput::IsFocusLoss(event)) {
    ClearPointers();
    return 0;
  }
  const int32_t pointer = NGraphLayerInput::PointerOf(event);
  // The pointer number indexes the fixed pointers array below, so one outside it is ignored.
  if (pointer < 0 || pointer >= kPointers) return 0;
  NGraphEditor* editor = NGraphLayerInput::EditorOf(control);
  const NPoint point =
      editor ? NGraphLayerInput::LocalPoint(*editor, event) : NPoint{event.x, event.y};
  const int32_t harmonic = HarmonicAt(FromPixelX(point.X), n);
  PointerState& state = pointers[pointer];
  switch (event.type) {
  case NInputEvent::kLeftDown:
    state.leftHeld = true;
    // Forgets the harmonic of the previous fine drag, so a new press can pick another.
    state.fineStep = -1;
    pressPosition = point;
    // The press itself already goes through the drag code, so a plain click sets a value without a
    // move.
    return OnLeftDrag(control, event, point, pointer, harmonic);
  case NInputEvent::kMove:
    // With both buttons held, the left one wins on a move.
    if (state.leftHeld) return OnLeftDrag(control, event, point, pointer, harmonic);
    return OnRightButton(control, event, pointer, harmonic);
  case NInputEvent::kRightDown:
    state.rightHeld = true;
    return OnRightButton(control, event, pointer, harmonic);
  case NInputEvent::kLeftUp:
    // A release can arrive with no held state, for instance after the focus was lost or the menu
    // was shown.
    if (!state.leftHeld) return 0;
    state.leftHeld = false;
    return 1;
  case NInputEvent::kRightUp:
    if (!state.rightHeld) return 0;
    state.rightHeld = false;
    return 1;
  case NInputEvent::kRightDoubleClick:
    return state.rightHeld ? OnRightButton(control, event, pointer, harmonic) : 0;
  default:
    return 0;
  }
}

int32_t NHarmonicsGraphLayer::OnLeftDrag(NGraphControl& control, NInputEvent& event, NPoint point,
                                         int32_t pointer, int32_t harmonic) {
  const int32_t n = HarmonicCount();
  PointerState& state = pointers[pointer];
  // Without Ctrl the pointer's height is the value itself, and the bar under the pointer is
  // written, so a sweep draws across several harmonics.
  if (!(event.modifiers & kModifierControl)) {
    if (harmonic < 0) return OnRightButton(control, event, pointer, harmonic);
    const double range = maximum - minimum;
    double v = NGraphLayerInput::Clamp(minimum + FromPixelY(point.Y) * range, minimum, maximum);
    if (quantization >= 2) {
      // Example with range 0 to 1 and quantization 5, so 4 levels: 0.3 * 4 = 1.2 rounds to 1 and
      // gives 0.25; 0.625 * 4 = 2.5 is a tie and goes to 2, giving 0.5.
      const double levels = quantization - 1;
      // Nearest level, ties to even (the default rounding mode).
      v = minimum + std::nearbyint((v - minimum) * levels / range) * range / levels;
    }
    ApplyValue(control, harmonic, v);
    return 1;
  }
  // Ctrl holds the harmonic where it first took effect, whatever lies under
  // the pointer.
  if (state.fineStep < 0 && harmonic >= 0) state.fineStep = harmonic;
  // The count belongs to the generator and may shrink during a drag, so the held index is checked
  // again before it is used on the array.
  if (state.fineStep < 0 || state.fineStep >= n)
    return OnRightButton(control, event, pointer, harmonic);
  const int64_t moved = int64_t{pressPosition.Y} - point.Y; // upwards positive
  // No vertical movement writes nothing and fires no event, so a Ctrl press alone leaves the value
  // as it is.
  if (moved == 0) return 1;
  // The change is relative to the current value and in proportion to the range. Quantization is
  // not applied on this path.
  const double v = NGraphLayerInput::Clamp(
      values[state.fineStep] + double(moved) * kFineStep * (maximum - minimum), minimum, maximum);
  if (!(point == pressPosition)) {
    NGraphEditor* editor = NGraphLayerInput::EditorOf(control);
    // The next event is measured from this new origin. Without the update, the same distance would
    // be added again at every move.
    pressPosition = editor ? editor->SetCursorPos(pressPosition, point, pointer > 0) : point;
  }
  ApplyValue(control, state.fineStep, v);
  return 1;
}

int32_t NHarmonicsGraphLayer::OnRightButton(NGraphControl& control, NInputEvent& event,
                                            int32_t pointer, int32_t harmonic) {
  // Also reached from moves and from left drags off the bars, where it acts only while the right
  // button is held.
  if (event.type != NInputEvent::kRightDown && !pointers[pointer].rightHeld) return 0;
  if (harmonic < 0) return 1;
  const bool ctrlAlone = (event.modifiers & kKeyModifiers) == kModifierControl;
  // Ctrl alone resets and anything else opens the menu; ResetGestureSwapped exchanges the two.
  // Ctrl with Shift is not Ctrl alone and so opens the menu when not swapped. Holding the reset
  // gesture while moving resets the harmonics passed over.
  if (ctrlAlone != ResetGestureSwapped)
    ResetHarmonic(control, harmonic);
  else
    ShowParameterMenu(control, harmonic);
  return 1;
}

void NHarmonicsGraphLayer::ShowParameterMenu(NGraphControl& control, int32_t harmonic) {
  NGraphEditor* editor = NGraphLayerInput::EditorOf(control);
  if (!editor) return;
  NMenuRequest menu;
  menu.items.push_back({NString("Default value"),
                        NString("Resets the parameter to its default value."), kResetIcon,
                        kMenuDefaultValue});
  // The help entry appears only when the editor has a help text to show.
  if (!editor->Help.IsEmpty())
    menu.items.push_back({NString("Help"), NString("Displays information about the parameter."),
                          kHelpIcon, kMenuHelp});
  // Blocks until the menu closes. The harmonic count may have changed by then, which is why
  // ResetHarmonic checks the index again.
  const int32_t result = NMenuHost::Get().RunModal(*editor, menu);
  // The menu took the focus: every button the layer saw held is released.
  ClearPointers();
  if (result == kMenuHelp)
    editor->ShowHelp(false, editor);
  else if (result == kMenuDefaultValue)
    ResetHarmonic(control, harmonic);
}

void NHarmonicsGraphLayer::ResetHarmonic(NGraphControl& control, int32_t harmonic) {
  if (harmonic < 0 || harmonic >= HarmonicCount() || !values) return;
  ApplyValue(control, harmonic, defaultValue);
}

// Expects an index within the count and non-null values, which the callers check. It does not
// compare with the old value, so writing the same one still fires the event.
void NHarmonicsGraphLayer::ApplyValue(NGraphControl& control, int32_t harmonic, double v) {
  values[harmonic] = static_cast<float>(v);
  NGeneratorItemData changed;
  changed.source = this;
  changed.index = harmonic;
  // Fired after the write and before the repaint, so listeners already read the new value from the
  // array.
  OnValueChanged.ExecuteImmediately(changed);
  if (NGraphEditor* editor = NGraphLayerInput::EditorOf(control))
    editor->Invalidate();
  else
    control.RepaintLayer(*this);
}

// Looks at pointer 0 alone, so buttons held by other pointers do not alter the cursor.
int32_t NHarmonicsGraphLayer::GetCursor(NGraphControl& control, NPoint point) {
  (void)point;
  const PointerState& mouse = pointers[0];
  if (!mouse.leftHeld && !mouse.rightHeld) return kCursorArrow;
  NGraphEditor* editor = NGraphLayerInput::EditorOf(control);
  // The modifier state comes from the editor; without one, Ctrl counts as not pressed and the pen
  // is shown.
  const bool ctrl = editor && (editor->GetModifierKeys() & kModifierControl);
  return ctrl ? kCursorHollow : kCursorPen;
}

// Also drops the held harmonic of a fine drag, since the whole state returns to its defaults.
void NHarmonicsGraphLayer::ClearPointers() {
  for (PointerState& state : pointers)
    state = PointerState();
}
