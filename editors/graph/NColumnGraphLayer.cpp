// The column layers' input: drawing columns with the left button, the fine
// Ctrl drag, the reset and the parameter menu of the right button, the
// cursor.

#include <algorithm>
#include <cmath>

#include "editors/graph/NColumnGraphLayer.h"

#include "controls/menus/NMenuHost.h"
#include "editors/graph/NGraphEditor.h"
#include "editors/graph/NGraphLayerInput.h"
#include "windows/NInputEvent.h"

namespace {

constexpr int32_t kCursorArrow = 0;
constexpr int32_t kCursorPen = 6;
constexpr int32_t kCursorHollow = 13;
constexpr int32_t kResetIcon = 116;
constexpr int32_t kHelpIcon = 30;
constexpr uint8_t kKeyModifiers = kModifierControl | kModifierAlt | kModifierShift;

// The column under fraction fx of the full range, truncated toward zero (so
// a pointer a little left of the first column still hits it); -1 outside.
int32_t ColumnAt(double fx, int32_t n) {
  // Truncation maps the open interval from -1 to 1 to column 0. With n = 16, fx = -0.05 gives -0.8
  // and hits column 0, fx = -0.0625 gives exactly -1 and misses, and fx = 1.0 gives 16, also a
  // miss.
  const double k = std::trunc(n * fx);
  return k >= 0 && k < n ? static_cast<int32_t>(k) : -1;
}

} // namespace

int32_t NColumnGraphLayer::OnMouse(NGraphControl& control, NInputEvent& event) {
  const int32_t n = ColumnCount();
  if (n <= 0) return 0;
  // Losing the focus drops the held buttons of every pointer, since their releases may never
  // arrive here; the event itself stays unclaimed.
  if (NGraphLayerInput::IsFocusLoss(event)) {
    ClearPointers();
    return 0;
  }
  const int32_t pointer = NGraphLayerInput::PointerOf(event);
  // This check keeps the index into pointers inside its 16 entries.
  if (pointer < 0 || pointer >= kPointers) return 0;
  NGraphEditor* editor = NGraphLayerInput::EditorOf(control);
  const NPoint point =
      editor ? NGraphLayerInput::LocalPoint(*editor, event) : NPoint{event.x, event.y};
  const int32_t column = ColumnAt(FromPixelX(point.X), n);
  PointerState& state = pointers[pointer];
  switch (event.type) {
  case NInputEvent::kLeftDown:
    state.leftHeld = true;
    // A new press forgets the column of the previous Ctrl drag, so Ctrl picks again from what lies
    // under the pointer.
    state.fineStep = -1;
    pressPosition = point;
    return OnLeftDrag(control, event, point, pointer, column);
  case NInputEvent::kMove:
    if (state.leftHeld) return OnLeftDrag(control, event, point, pointer, column);
    // Without the left button a move counts for the right one: with it held and Ctrl down, every
    // column the moves hit is reset.
    return OnRightButton(control, event, pointer, column);
  case NInputEvent::kRightDown:
    state.rightHeld = true;
    return OnRightButton(control, event, pointer, column);
  case NInputEvent::kLeftUp:
    // A release is claimed only when its press was seen, so a drag begun elsewhere passes through.
    if (!state.leftHeld) return 0;
    state.leftHeld = false;
    return 1;
  case NInputEvent::kRightUp:
    if (!state.rightHeld) return 0;
    state.rightHeld = false;
    return 1;
  case NInputEvent::kRightDoubleClick:
    return state.rightHeld ? OnRightButton(control, event, pointer, column) : 0;
  default:
    return 0;
  }
}

int32_t NColumnGraphLayer::OnLeftDrag(NGraphControl& control, NInputEvent& event, NPoint point,
                                      int32_t pointer, int32_t column) {
  const int32_t n = ColumnCount();
  PointerState& state = pointers[pointer];
  if (!(event.modifiers & kModifierControl)) {
    // Outside the columns nothing is written, but leftHeld stays set, so drawing starts as soon as
    // the pointer comes over a column.
    if (column < 0) return OnRightButton(control, event, pointer, column);
    const double range = maximum - minimum;
    double v = NGraphLayerInput::Clamp(minimum + FromPixelY(point.Y) * range, minimum, maximum);
    // Quantization levels include both ends, hence the minus one. With 5 levels over 0 .. 1, v =
    // 0.6 becomes 2.4 steps, rounds to 2 and is stored as 0.5.
    if (quantization >= 2) {
      const double levels = quantization - 1;
      // Nearest level, ties to even (the default rounding mode).
      v = minimum + std::nearbyint((v - minimum) * levels / range) * range / levels;
    }
    ApplyValue(control, column, v);
    return 1;
  }
  // Ctrl holds the column where it first took effect, whatever lies under
  // the pointer.
  if (state.fineStep < 0 && column >= 0) state.fineStep = column;
  // The count is compared again because it belongs to the owner and may shrink while the drag
  // holds its column.
  if (state.fineStep < 0 || state.fineStep >= n)
    return OnRightButton(control, event, pointer, column);
  // Widened before subtracting, so far apart coordinates can't overflow. A press at Y 200 and a
  // pointer at 190 give 10, which adds 0.01 over a range of 0 .. 1.
  const int64_t moved = int64_t{pressPosition.Y} - point.Y; // upwards positive
  if (moved == 0) return 1;
  const double v = NGraphLayerInput::Clamp(ColumnValue(state.fineStep) +
                                               double(moved) * kFineStep * (maximum - minimum),
                                           minimum, maximum);
  if (!(point == pressPosition)) {
    NGraphEditor* editor = NGraphLayerInput::EditorOf(control);
    // The result becomes the reference for the next move. Each step adds to the column's current
    // value, so measuring on from the old press would count the same pixels twice.
    pressPosition = editor ? editor->SetCursorPos(pressPosition, point, pointer > 0) : point;
  }
  ApplyValue(control, state.fineStep, v);
  return 1;
}

int32_t NColumnGraphLayer::OnRightButton(NGraphControl& control, NInputEvent& event,
                                         int32_t pointer, int32_t column) {
  // Anything but a right press passes only while this pointer holds the right button; this lets
  // OnLeftDrag hand over its unclaimed events too.
  if (event.type != NInputEvent::kRightDown && !pointers[pointer].rightHeld) return 0;
  if (column < 0) return 1;
  const bool ctrlAlone = (event.modifiers & kKeyModifiers) == kModifierControl;
  // The inequality acts as an exclusive or: Ctrl alone resets when the gestures aren't swapped,
  // and opens the menu when they are. Ctrl with Shift or Alt counts as not alone.
  if (ctrlAlone != ResetGestureSwapped)
    ResetColumn(control, column);
  else
    ShowParameterMenu(control, column);
  return 1;
}

void NColumnGraphLayer::ShowParameterMenu(NGraphControl& control, int32_t column) {
  NGraphEditor* editor = NGraphLayerInput::EditorOf(control);
  if (!editor) return;
  NMenuRequest menu;
  menu.items.push_back({NString("Default value"),
                        NString("Resets the parameter to its default value."), kResetIcon,
                        kMenuDefaultValue});
  if (!editor->Help.IsEmpty())
    menu.items.push_back({NString("Help"), NString("Displays information about the parameter."),
                          kHelpIcon, kMenuHelp});
  const int32_t result = NMenuHost::Get().RunModal(*editor, menu);
  // The menu took the focus: every button the layer saw held is released.
  ClearPointers();
  if (result == kMenuHelp)
    editor->ShowHelp(false, editor);
  else if (result == kMenuDefaultValue)
    ResetColumn(control, column);
}

void NColumnGraphLayer::ResetColumn(NGraphControl& control, int32_t column) {
  // The menu path needs this check as well, as the column was chosen before the menu ran and the
  // count may have changed since.
  if (column < 0 || column >= ColumnCount()) return;
  ApplyValue(control, column, defaultValue);
}

void NColumnGraphLayer::ApplyValue(NGraphControl& control, int32_t column, double v) {
  // The value is stored before the event is raised, so a handler that reads the column finds the
  // new value.
  WriteColumn(column, v);
  NGeneratorItemData changed;
  changed.source = this;
  changed.index = column;
  OnValueChanged.ExecuteImmediately(changed);
  if (NGraphEditor* editor = NGraphLayerInput::EditorOf(control))
    editor->Invalidate();
  else
    control.RepaintLayer(*this);
}

int32_t NColumnGraphLayer::GetCursor(NGraphControl& control, NPoint point) {
  (void)point;
  // Only the mouse decides the cursor; touch pointers that hold a column leave it alone.
  const PointerState& mouse = pointers[0];
  if (!mouse.leftHeld && !mouse.rightHeld) return kCursorArrow;
  NGraphEditor* editor = NGraphLayerInput::EditorOf(control);
  const bool ctrl = editor && (editor->GetModifierKeys() & kModifierControl);
  return ctrl ? kCursorHollow : kCursorPen;
}

void NColumnGraphLayer::ClearPointers() {
  for (PointerState& state : pointers)
    state = PointerState();
}
