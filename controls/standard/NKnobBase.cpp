// The drag-operated value control: its input handling, its drag steps, its
// cursor and its help lines.

#include "controls/standard/NKnobBase.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "core/threads/NEntryGuard.h"
#include "io/xml/NXmlElement.h"
#include "params/values/NValue.h"
#include "windows/NInputEvent.h"
#include "windows/NWindowSystem.h"

namespace {

constexpr int32_t kPointerLeft = 12;
constexpr int32_t kFocusLost = 17;

constexpr int32_t kCursorHand = 4;
constexpr int32_t kCursorUpDown = 11;
constexpr int32_t kCursorLeftRight = 12;
constexpr int32_t kCursorNone = 13;

constexpr uint8_t kKeyModifiers = kModifierControl | kModifierAlt | kModifierShift;
// Fine steps per pixel before the divisor, and the factor of a plain drag.
constexpr int32_t kStepsPerPixel = 4;
// Multiplies the steps after the divisor: at scale 1 and divisor 1, a pixel gives 16 fine steps in
// a plain drag, 8 at half speed and 4 with Ctrl or the middle button.
constexpr int32_t kPlainDragFactor = 4;
constexpr int32_t kHalfDragFactor = 2;
constexpr int32_t kWheelNotch = 120;
constexpr int32_t kStepsPerNotch = 4;
constexpr int32_t kKeySteps = 10;

bool HasOnly(const NInputEvent& event, uint8_t modifier) {
  return (event.modifiers & kKeyModifiers) == modifier;
}

bool Has(const NInputEvent& event, uint8_t modifier) {
  return (event.modifiers & modifier) != 0;
}

// The contact number + 1 of a touch event, 0 for the mouse.
int32_t TouchOf(const NInputEvent& event) {
  // A wheel event keeps its delta in value, so that must not be taken for a contact.
  return event.type == NInputEvent::kWheel ? 0 : event.value;
}

bool IsEscapeKey(int32_t key) {
  return key == kKeyBackspace || key == kKeyEscape;
}

bool IsNavigationKey(int32_t key) {
  return key == kKeyHome || key == kKeyEnd || (key >= kKeyLeft && key <= kKeyDown);
}

// The drag steps that make up one step of the value: 4 items give 250, 300 give 3, and above 1000
// the quotient 0 is raised to 1, since DragStep divides by it. A missing value or one without
// items gives 1 too.
int32_t DragDivisorFor(const NValue* value) {
  const int32_t items = value ? value->GetItemCount() : 0;
  return items > 0 ? std::max(1, 1000 / items) : 1;
}

const char* const kHelpLines[] = {
    "<control>Click and drag using the left mouse button</control> to change the value.",
    "<control>Right mouse button</control> shows a menu with additional options. Hold "
    "<control>ctrl/cmd</control> to select the default value.",
    "<control>Mouse wheel</control>, <control>arrow keys</control> and vertical drag using "
    "<control>middle mouse button</control> or using <control>left mouse button while holding "
    "Ctrl</control> modifies the value more precisely.",
    "<control>Home key</control> configures the minimal possible value, conversely <control>end "
    "key</control> setups the maximal one.",
    "<control>Esc or Backspace keys</control> restore the original value when either one is "
    "pressed during dragging.",
    "<control>Shift + left mouse button</control> or <control>double-click using left mouse "
    "button</control> lets you edit the value as text. You can use the virtual keyboard or type "
    "on your computer keyboard. In some cases this shows a menu with all possible values instead.",
    "<control>Alt + press then release</control> measures the time between the press and the "
    "release and applies it as time/frequency tap. Usable only for certain values of course.",
};
// Index into kHelpLines of the Shift and double-click line; it has to move with that entry, or
// ExportHelp leaves out the wrong one.
constexpr int32_t kTextEntryHelpLine = 5;

} // namespace

// The base constructor cannot reach this class's SetValue, so the divisor is worked out here for a
// value given at once.
NKnobBase::NKnobBase(NControl* parent, const NString& name, NValue* value, bool ownsValue)
    : NValueControl(parent, name, value, ownsValue), DragDivisor(DragDivisorFor(value)) {}

// The divisor follows every value bound, so that a control made by the
// description (which binds its value after construction) drags its items as
// one made with the value does.
void NKnobBase::SetValue(NValue* value, bool owned) {
  DragDivisor = DragDivisorFor(value);
  // The remainder counts fractions of the old divisor and would mean a different amount under the
  // new one.
  DragRemainder = 0;
  NValueControl::SetValue(value, owned);
}

bool NKnobBase::IsTextEditPoint(NPoint point) {
  (void)point;
  return false;
}

void NKnobBase::EndDrag() {
  DragFlags &= ~kDragging;
}

// -- Input -------------------------------------------------------------------------

int32_t NKnobBase::OnMouse(NInputEvent& event) {
  return NGuardedCall(
      "NKnobBase::OnMouse", [&] { return HandleEvent(event); }, [](NException&) { return 0; }, 0);
}

int32_t NKnobBase::HandleEvent(NInputEvent& event) {
  switch (event.type) {
  case NInputEvent::kLeftDown:
    return OnLeftDown(event);
  case NInputEvent::kLeftDoubleClick:
    return OnLeftDoubleClick(event);
  case NInputEvent::kLeftUp:
    return OnLeftUp(event);
  case NInputEvent::kMiddleDown:
    StartDrag(event);
    return 1;
  case NInputEvent::kMiddleUp:
    EndDrag();
    return 1;
  case NInputEvent::kRightDown:
  case NInputEvent::kRightDoubleClick:
    return OnRightDown(event);
  case NInputEvent::kRightUp:
    return OnRightUp(event);
  case NInputEvent::kMove:
    if (!IsDragging()) return NValueControl::OnMouse(event);
    DragStep(event);
    return 1;
  case NInputEvent::kWheel:
    return OnWheel(event);
  case NInputEvent::kKeyDown:
    return OnKeyDown(event);
  case NInputEvent::kKeyUp:
    return OnKeyUp(event);
  case kPointerLeft:
  case kFocusLost:
    EndDrag();
    return NValueControl::OnMouse(event);
  default:
    return NValueControl::OnMouse(event);
  }
}

// Asked at the press, where it holds back a drag, and at the release, where it opens the entry.
// Shift counts with any other modifier beside it.
bool NKnobBase::WantsTextEntry(const NInputEvent& event) {
  return (ValueFlags & kTextEntryAllowed) &&
         (Has(event, kModifierShift) ||
          IsTextEditPoint({event.x - TotalPos.X, event.y - TotalPos.Y}));
}

void NKnobBase::EditOrChooseItem() {
  // A DragDivisor above 1 means between 1 and 500 items: 500 give 2, 501 give 1. Longer lists are
  // entered as text instead of being shown in a menu.
  if (IsSingleDiscreteValue() && DragDivisor > 1 && (ValueFlags & kItemMenuAllowed))
    ShowItemMenu();
  else
    EditAsText(false);
}

int32_t NKnobBase::OnLeftDown(NInputEvent& event) {
  // A drag left over from the middle button or a lost release would make OnLeftUp take its drag
  // branch and skip the click action.
  EndDrag();
  if (Has(event, kModifierAlt)) {
    if (Value) TapTempo(true);
  } else if (!(DragFlags & (kClickOpensItemMenu | kClickStepsItem)) && !WantsTextEntry(event)) {
    // Only a press that no click action claims becomes a drag; menus, item steps and text entry
    // wait for OnLeftUp, which then finds no drag running.
    StartDrag(event);
  }
  return 1;
}

int32_t NKnobBase::OnLeftDoubleClick(NInputEvent& event) {
  EndDrag();
  if (Has(event, kModifierAlt)) {
    if (Value) TapTempo(true);
  } else if (DragFlags & kClickOpensItemMenu) {
    // The release opens the menu.
  } else if (ValueFlags & kTextEntryAllowed) {
    EditOrChooseItem();
  } else {
    StartDrag(event);
  }
  return 1;
}

int32_t NKnobBase::OnLeftUp(NInputEvent& event) {
  if (!LeftPressed) return 1;
  // Tested first, so releasing the button after a drag does not also step an item or open a menu
  // or text entry.
  if (IsDragging()) {
    EndDrag();
  } else if (Has(event, kModifierAlt)) {
    TapTempo(false);
  } else if ((DragFlags & kClickStepsItem) && !Has(event, kModifierControl)) {
    SelectRelativeItem(1);
  } else if (DragFlags & kClickOpensItemMenu) {
    if (IsSingleDiscreteValue()) ShowItemMenu();
  } else if (WantsTextEntry(event)) {
    EditOrChooseItem();
  }
  return 1;
}

int32_t NKnobBase::OnRightDown(NInputEvent& event) {
  EndDrag();
  if (HasOnly(event, kModifierAlt)) {
    if (UpperValue) TapTempo(true, true);
    return 1;
  }
  if (HasOnly(event, kModifierControl) && (DragFlags & kClickStepsItem)) {
    SelectRelativeItem(-1);
    return 1;
  }
  return NValueControl::OnMouse(event);
}

int32_t NKnobBase::OnRightUp(NInputEvent& event) {
  if (Has(event, kModifierAlt)) {
    if (UpperValue) TapTempo(false, true);
    return 1;
  }
  bool changed = false;
  if (Value) {
    // Only Ctrl alone resets; another release that gets here opens the menu. With no Value the
    // test is skipped and the code goes straight to resetting UpperValue.
    if (!HasOnly(event, kModifierControl)) {
      ShowContextMenu();
      return 1;
    }
    changed = Value->ResetToDefault();
  }
  if (UpperValue && UpperValue->ResetToDefault()) changed = true;
  ExecuteOnChange();
  if (changed) Actualise();
  return 1;
}

int32_t NKnobBase::OnWheel(NInputEvent& event) {
  if (Has(event, kKeyModifiers)) return NValueControl::OnMouse(event);
  const int32_t delta = event.value;
  if (delta == 0) return 1;
  // A delta of 240 gives 2 notches and 300 also 2, the rest being dropped; a smaller one such as
  // 30 or -30 counts as a full notch, so finely stepped wheels still move the value. Each notch is
  // 4 fine steps.
  const int32_t notches =
      std::abs(delta) >= kWheelNotch ? delta / kWheelNotch : (delta > 0 ? 1 : -1);
  if (Value) {
    if (Value->StepFine(kStepsPerNotch * notches)) Actualise();
    ExecuteOnChange();
  }
  return 1;
}

int32_t NKnobBase::OnKeyDown(NInputEvent& event) {
  const int32_t steps = Has(event, kModifierControl) ? 1 : kKeySteps;
  switch (event.key) {
  case kKeyBackspace:
  case kKeyEscape:
    // Outside a drag there is no start position to restore, so the key goes to the base. The drag
    // stays on after restoring, and further moves carry on from the old value.
    if (!IsDragging()) return NValueControl::OnMouse(event);
    if (Value) Value->SetNormalized(DragStartPosition);
    ExecuteOnChange();
    Actualise();
    return 1;
  case kKeyEnd:
    SetNormalized(1.0);
    return 1;
  case kKeyHome:
    SetNormalized(0.0);
    return 1;
  case kKeyLeft:
  case kKeyDown:
    Step(-steps);
    return 1;
  case kKeyUp:
  case kKeyRight:
    Step(steps);
    return 1;
  default:
    return NValueControl::OnMouse(event);
  }
}

int32_t NKnobBase::OnKeyUp(NInputEvent& event) {
  if ((IsEscapeKey(event.key) && IsDragging()) || IsNavigationKey(event.key)) return 1;
  return NValueControl::OnMouse(event);
}

// -- Dragging ----------------------------------------------------------------------

void NKnobBase::StartDrag(const NInputEvent& event) {
  DragFlags |= kDragging;
  DragAnchor = {event.x - TotalPos.X, event.y - TotalPos.Y};
  if (Value) DragStartPosition = Value->GetNormalized();
}

void NKnobBase::DragStep(const NInputEvent& event) {
  const NPoint point{event.x - TotalPos.X, event.y - TotalPos.Y};
  const int32_t distance =
      (DragFlags & kHorizontalDrag) ? point.X - DragAnchor.X : DragAnchor.Y - point.Y;
  NWindowSystem* system = GetWindowSystem();
  double scale = system ? system->GetWindowScale(Window) : 1.0;
  // Written as a negation so that NaN is caught along with 0 and negative scales; the division
  // below needs a positive finite scale.
  if (!(scale > 0.0) || !std::isfinite(scale)) scale = 1.0;
  int32_t steps =
      static_cast<int32_t>(std::lround(kStepsPerPixel * distance / scale)) + DragRemainder;
  // Taken before the division, it carries the part too small for a whole step. With 4 items and
  // scale 1, 10 pixels make 40 steps, all remainder of 250; 60 more make 240 + 40 = 280, which is
  // 1 step and 30 left. The sign follows the movement, so going back cancels it.
  DragRemainder = steps % DragDivisor;
  steps /= DragDivisor;
  // With a divisor above 1 the movement is already scaled to the items, so no factor applies.
  if (!Has(event, kModifierControl) && DragDivisor <= 1 && !MiddlePressed)
    steps *= (DragFlags & kHalfDragSpeed) ? kHalfDragFactor : kPlainDragFactor;
  if (steps != 0 && Value) {
    if (Value->StepFine(steps)) Actualise();
    ExecuteOnChange();
  }
  // The pointer goes back to the anchor, so a drag never meets the screen's
  // edge; where it cannot, the anchor follows the pointer.
  if (point.X != DragAnchor.X || point.Y != DragAnchor.Y)
    DragAnchor = SetCursorPos(DragAnchor, point, TouchOf(event) != 0);
}

// -- Cursor and help ---------------------------------------------------------------

int32_t NKnobBase::GetCursorShape(NPoint point, NCursor*& custom) {
  (void)custom;
  if (DragFlags & (kClickOpensItemMenu | kClickStepsItem)) return kCursorHand;
  if (ValueFlags & kTextEntryAllowed) {
    const bool shift = Window->HasNativeWindow && (GetModifierKeys() & kModifierShift);
    if (shift || IsTextEditPoint(point)) return kCursorHand;
  }
  // Hidden while dragging, because DragStep keeps asking for the pointer to go back to the anchor.
  if (IsDragging()) return kCursorNone;
  return (DragFlags & kHorizontalDrag) ? kCursorLeftRight : kCursorUpDown;
}

void NKnobBase::ExportHelp(NXmlElement& element) {
  NValueControl::ExportHelp(element);
  for (int32_t line = 0; line < static_cast<int32_t>(std::size(kHelpLines)); ++line) {
    // The line on editing as text is left out for a control that does not allow it.
    if (line == kTextEntryHelpLine && !(ValueFlags & kTextEntryAllowed)) continue;
    element.AddSubItem(NString("controlitem")).GetValue() =
        NVariant(NString::FromAnsi(kHelpLines[line]));
  }
}
