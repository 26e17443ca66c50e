// The XY pad's input, cursor and help. The pad is split by its diagonal from
// the top-right to the bottom-left corner: the upper-left half selects Y and
// the lower-right half X for the keys and clicks that change one value.

#include <cmath>
#include <cstdlib>

#include "controls/editing/NXYPad.h"
#include "core/threads/NEntryGuard.h"
#include "core/containers/NVariant.h"
#include "io/xml/NXmlElement.h"
#include "params/values/NValue.h"
#include "windows/NInputEvent.h"

namespace {

constexpr int32_t kFocusLost = 17;

constexpr int32_t kCursorHand = 4;
constexpr int32_t kCursorMove = 9;
constexpr int32_t kCursorHidden = 13;

// Drags measure over at least this many pixels, so a small pad is not coarse.
constexpr int32_t kLeastDragSpan = 200;
// Ten pixels count as two while Ctrl or the middle button is held.
constexpr double kFineDrag = 0.2;

constexpr uint8_t kKeyModifiers = kModifierControl | kModifierAlt | kModifierShift;

// A wheel event carries its delta in value, as OnWheel reads it, so it is excluded here.
bool IsTouch(const NInputEvent& event) {
  return event.type != NInputEvent::kWheel && event.value != 0;
}

bool IsRestoreKey(int32_t key) {
  return key == kKeyBackspace || key == kKeyEscape;
}

bool IsMoveKey(int32_t key) {
  // The range test relies on the four arrow codes being consecutive, from Left to Down.
  return key == kKeyEnd || key == kKeyHome || (key >= kKeyLeft && key <= kKeyDown);
}

const char* const kHalfSentence =
    "If the mouse cursor is in the lower/right half of the XY pad, only X value will be edited. "
    "If it is in the upper/left half, only Y value will be edited.";

// A help line followed by the sentence on the halves.
NString WithHalves(const char* line) {
  // The sentence is joined on directly, so line must end with a space.
  NString text = NString::FromAnsi(line);
  text.Append(NString::FromAnsi(kHalfSentence));
  return text;
}

} // namespace

// Compares the pixel distance from the top edge with that from the right edge. In a pad from (0,
// 0) to (99, 99), the point (20, 30) gives 30 < 79 and selects Y, while (80, 60) gives 60 < 19 and
// selects X. Equal distances select X.
bool NXYPad::InUpperHalf(NPoint p) {
  const NRect pad = GetPadRect();
  return p.Y - pad.Top < pad.Right - p.X;
}

int32_t NXYPad::OnMouse(NInputEvent& event) {
  return NGuardedCall(
      "NXYPad::OnMouse", [&] { return HandleEvent(event); }, [](NException&) { return 0; }, 0);
}

int32_t NXYPad::HandleEvent(NInputEvent& event) {
  // The steps below use both values unchecked, so this test must stay ahead of them.
  if (!Value || !UpperValue) return NValueControl::OnMouse(event);
  const NPoint p{event.x - TotalPos.X, event.y - TotalPos.Y};
  switch (event.type) {
  case NInputEvent::kLeftDown:
    return OnLeftDown(event, p);
  case NInputEvent::kRightDown:
  case NInputEvent::kRightDoubleClick:
    // The press is only consumed; OnRightUp acts on the release.
    return 1;
  case NInputEvent::kLeftUp:
    return OnLeftUp(p, event);
  case NInputEvent::kRightUp:
    return OnRightUp(p, event);
  case NInputEvent::kLeftDoubleClick:
    // Ends a drag that the press before the double-click may have begun, so the text entry does
    // not open with one running.
    DisplayFlags &= ~kDragging;
    if (!(ValueFlags & kTextEntryAllowed)) return NValueControl::OnMouse(event);
    EditHalfAsText(p);
    return 1;
  case NInputEvent::kMove:
    if (!(DisplayFlags & kDragging)) return NValueControl::OnMouse(event);
    return OnPointerMove(p, event);
  case NInputEvent::kWheel:
    return OnWheel(event, p);
  case NInputEvent::kKeyDown:
    return OnKeyDown(event, p);
  case NInputEvent::kKeyUp:
    return OnKeyUp(event);
  case kFocusLost:
    // The drag ends with the values it has reached; only Esc or Backspace brings the old ones
    // back.
    DisplayFlags &= ~kDragging;
    return NValueControl::OnMouse(event);
  default:
    return NValueControl::OnMouse(event);
  }
}

int32_t NXYPad::OnLeftDown(NInputEvent& event, NPoint p) {
  DisplayFlags &= ~kDragging;
  // With Shift no drag begins, and the missing kDragging is what lets OnLeftUp open the text entry
  // on release.
  if ((ValueFlags & kTextEntryAllowed) && (event.modifiers & kModifierShift)) return 1;
  DisplayFlags = (DisplayFlags | kDragging) & ~(kXHeld | kYHeld);
  DragPoint = p;
  DragStartX = Value->GetNormalized();
  DragStartY = UpperValue->GetNormalized();
  // Alt counts only at the press: the held value stays fixed for the whole drag, whatever half the
  // pointer moves to. In the upper half X is held and Y changes.
  if (event.modifiers & kModifierAlt) DisplayFlags |= InUpperHalf(p) ? kXHeld : kYHeld;
  return 1;
}

int32_t NXYPad::OnLeftUp(NPoint p, const NInputEvent& event) {
  if (!LeftPressed) return 1;
  SetCursorPos(p, p, IsTouch(event));
  // Dragging is tested first, so Shift pressed in the middle of a drag does not open the text
  // entry on release.
  if (DisplayFlags & kDragging)
    DisplayFlags &= ~kDragging;
  else if ((ValueFlags & kTextEntryAllowed) && (event.modifiers & kModifierShift))
    EditHalfAsText(p);
  return 1;
}

int32_t NXYPad::OnRightUp(NPoint p, const NInputEvent& event) {
  DisplayFlags &= ~kDragging;
  if (event.modifiers & kModifierControl) {
    // Without Alt both conditions hold and both values are reset; with Alt only the value of the
    // half under the pointer is.
    if (!(event.modifiers & kModifierAlt) || !InUpperHalf(p)) Value->ResetToDefault();
    if (!(event.modifiers & kModifierAlt) || InUpperHalf(p)) UpperValue->ResetToDefault();
  }
  ExecuteOnChange();
  Actualise();
  return 1;
}

// Adds the movement since DragPoint to the current values rather than to those at the press. With
// a span of 200, ten pixels to the right make dx = -10 and raise X by 0.05, or by 0.01 in a fine
// drag.
int32_t NXYPad::OnPointerMove(NPoint p, const NInputEvent& event) {
  double dx = DragPoint.X - p.X, dy = DragPoint.Y - p.Y;
  if ((event.modifiers & kModifierControl) || MiddlePressed) dx *= kFineDrag, dy *= kFineDrag;
  // Screen y grows downwards, so when the maximum of Y is at the top an upward move must raise the
  // value.
  if (GeometryFlags & kYInverted) dy = -dy;
  const NRect pad = GetPadRect();
  const double spanX = std::max(pad.Right - pad.Left + 1, kLeastDragSpan);
  const double spanY = std::max(pad.Bottom - pad.Top + 1, kLeastDragSpan);
  double x = Value->GetNormalized(), y = UpperValue->GetNormalized();
  if (!(DisplayFlags & kXHeld)) x -= dx / spanX;
  if (!(DisplayFlags & kYHeld)) y -= dy / spanY;
  // The circle is symmetric about 0.5, so limiting the value of Y gives the same result as
  // limiting its mirrored screen position.
  if (GeometryFlags & kCircular) KeepInCircle(x, y);
  SetNormalized(x, false);
  SetNormalized(y, true);
  // A move event that arrives at DragPoint itself does not set the pointer again. DragPoint takes
  // the position returned, so the next move is measured from there.
  if (p.X != DragPoint.X || p.Y != DragPoint.Y)
    DragPoint = SetCursorPos(DragPoint, p, IsTouch(event));
  return 1;
}

int32_t NXYPad::OnWheel(NInputEvent& event, NPoint p) {
  if (event.modifiers & kKeyModifiers) return NValueControl::OnMouse(event);
  const int32_t delta = event.value;
  // Whole notches are counted, and a smaller delta still counts as one in its direction: 240 gives
  // 2, 30 gives 1 and -30 gives -1. Each notch makes four steps.
  const int32_t notches = std::abs(delta) >= 120 ? delta / 120 : (delta > 0) - (delta < 0);
  Step(4 * notches, InUpperHalf(p));
  return 1;
}

int32_t NXYPad::OnKeyDown(NInputEvent& event, NPoint p) {
  // The arrows pick their value by direction, Left and Right for X and Up and Down for Y; only
  // Home and End depend on the half under the pointer.
  const int32_t steps = event.modifiers & kModifierControl ? 1 : 10;
  switch (event.key) {
  case kKeyBackspace:
  case kKeyEscape:
    if (!(DisplayFlags & kDragging)) return NValueControl::OnMouse(event);
    RestoreDragStart();
    return 1;
  case kKeyEnd:
  case kKeyHome:
    SetNormalized(event.key == kKeyEnd ? 1 : 0, InUpperHalf(p));
    return 1;
  case kKeyLeft:
  case kKeyRight:
    Step(event.key == kKeyRight ? steps : -steps, false);
    return 1;
  case kKeyUp:
  case kKeyDown:
    Step(event.key == kKeyUp ? steps : -steps, true);
    return 1;
  default:
    return NValueControl::OnMouse(event);
  }
}

// Consumes the release of the keys that OnKeyDown handles, so that the base class does not see a
// release without its press.
int32_t NXYPad::OnKeyUp(NInputEvent& event) {
  if (IsMoveKey(event.key) || (IsRestoreKey(event.key) && (DisplayFlags & kDragging))) return 1;
  return NValueControl::OnMouse(event);
}

// Leaves kDragging set, so moving on with the button down changes the values again from the
// restored ones. OnChange runs after both values are back, so a handler sees the pair as it was.
void NXYPad::RestoreDragStart() {
  Value->SetNormalized(DragStartX);
  UpperValue->SetNormalized(DragStartY);
  ExecuteOnChange();
  Actualise();
}

void NXYPad::EditHalfAsText(NPoint p) {
  const bool upper = InUpperHalf(p);
  // GetDisplayName reads this flag while EditAsText runs; it must be false again afterwards, or
  // the pad would keep answering with the Y name.
  EditingY = upper;
  EditAsText(upper);
  EditingY = false;
}

int32_t NXYPad::GetCursorShape(NPoint point, NCursor*& custom) {
  (void)point, (void)custom;
  // The modifier keys are queried only when the window has a native window.
  const bool shift = Window->HasNativeWindow && (GetModifierKeys() & kModifierShift);
  if ((ValueFlags & kTextEntryAllowed) && shift) return kCursorHand;
  // The pointer is hidden in a drag because OnPointerMove keeps putting it back to DragPoint.
  return DisplayFlags & kDragging ? kCursorHidden : kCursorMove;
}

void NXYPad::ExportHelp(NXmlElement& element) {
  NValueControl::ExportHelp(element);
  element.SetAttribute(NString("control"),
                       NVariant(NString("XY pad lets you edit 2 values at once using the 2 "
                                        "dimensions of the screen.")));
  const NString lines[] = {
      NString("<control>Click and drag using the left mouse button</control> to change the "
              "values."),
      WithHalves("<control>Hold Alt and click and drag using the left mouse button</control> to "
                 "change only one of the values. "),
      NString("<control>Hold Ctrl and click and drag using the left mouse button</control>, or "
              "use <control>arrow keys</control> or <control>mouse wheel</control> to modify "
              "the values more precisely."),
      NString("<control>Click using the right mouse button</control> the select the default "
              "values."),
      WithHalves(
          "<control>Hold Alt and click using the right mouse button</control> the select the "
          "default value for one of the coordinates. "),
      WithHalves("<control>Home key</control> sets the minimal possible value, conversely "
                 "<control>end key</control> sets the maximal one. "),
      NString("<control>Esc or Backspace keys</control> restore the original value when either "
              "one is pressed during dragging."),
  };
  for (const NString& line : lines)
    element.AddSubItem(NString("controlitem")).GetValue() = NVariant(line);
  // Depends on the same flag that HandleEvent and OnLeftUp test before opening a text entry.
  if (ValueFlags & kTextEntryAllowed)
    element.AddSubItem(NString("controlitem")).GetValue() = NVariant(
        WithHalves("<control>Shift + left mouse button</control> or <control>double-click "
                   "using left mouse button</control> lets you edit the values as text. "
                   "You can use the virtual keyboard or type on your computer keyboard. "));
}
