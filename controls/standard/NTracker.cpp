/*
 * Turns mouse and key input on a slider into changes of one value, or of a lower and an upper one.
 * OnMouse moves the event into control coordinates and passes it on by type; presses set the drag
 * bits in TrackerDrag, moves act on the bit they find and releases clear it. A positional drag
 * reads the value off the style's geometry, a relative one turns vertical travel from DragAnchor
 * into fine steps. A press has to record the start positions before it changes a value, because
 * Esc and Backspace go back to them.
 */
#include "controls/standard/NTracker.h"

#include <algorithm>
#include <cmath>

#include "core/containers/NVariant.h"
#include "io/xml/NXmlElement.h"
#include "params/values/NValue.h"
#include "windows/NInputEvent.h"
#include "windows/NWindowSystem.h"
#include "windows/styles/NStyleBase.h"

namespace {

constexpr int32_t kElementTracker = 11;
constexpr int32_t kCaptionAlphaMetric = 45;
constexpr int32_t kColourMixMetric = 49;

constexpr int32_t kCursorArrow = 0;
constexpr int32_t kCursorHand = 4;
constexpr int32_t kCursorNone = 13;

// Fine steps of a relative drag per pixel, and of a wheel notch.
constexpr int32_t kStepsPerPixel = 4;
constexpr int32_t kStepsPerNotch = 4;
constexpr int32_t kWheelNotch = 120;

constexpr uint8_t kKeyModifiers = kModifierControl | kModifierAlt | kModifierShift;

bool Held(const NInputEvent& event, uint8_t modifier) { return (event.modifiers & modifier) != 0; }
// The modifier alone of Ctrl, Alt and Shift.
bool Alone(const NInputEvent& event, uint8_t modifier) {
  // Compares the whole masked set, so Ctrl+Alt fails a test for Alt here, while Held accepts it.
  return (event.modifiers & kKeyModifiers) == modifier;
}
// Whole notches of a wheel delta; a smaller delta counts as one.
int32_t WheelNotches(int32_t delta) {
  // Division truncates towards zero: 300 gives 2 notches and -250 gives -2. Below a full notch the
  // sign decides, so -50 gives -1 and 0 stays 0.
  const int64_t wide = delta;
  return static_cast<int32_t>(wide <= -kWheelNotch || wide >= kWheelNotch ? wide / kWheelNotch
                                                                          : (wide > 0) - (wide < 0));
}

bool IsEscapeKey(int32_t key) { return key == kKeyBackspace || key == kKeyEscape; }
// A range test: it relies on the codes of the position keys lying together from kKeyEnd up to
// kKeyDown.
bool IsPositionKey(int32_t key) { return key >= kKeyEnd && key <= kKeyDown; }

// All four edges count as inside, so the {0, 0, -1, -1} that GetValueTextRect returns without a
// style holds no point.
bool Holds(const NRect& rect, NPoint point) {
  return point.X >= rect.Left && point.X <= rect.Right && point.Y >= rect.Top &&
         point.Y <= rect.Bottom;
}

void AddHelpLine(NXmlElement& element, const char* line) {
  element.AddSubItem(NString("controlitem")).GetValue() = NVariant(NString::FromAnsi(line));
}

} // namespace

NTracker::NTracker(NControl* parent, const NString& name, NValue* value, bool ownsValue,
                   NValue* upperValue, bool ownsUpperValue)
    : NValueControl(parent, name, value, ownsValue, upperValue, ownsUpperValue) {
  StyleElement = kElementTracker;
  HoverFeedback = true;
  LayoutRatio.Height = 0;
  ValueButtonAlpha = 0; // no value bar: the style draws the value
  // With these metrics set, ApplyTextColouring takes the text's alpha and colour mix from the
  // style; ValueTextAlpha then counts only when there is no style.
  CaptionAlphaMetric = kCaptionAlphaMetric;
  ColourMixMetric = kColourMixMetric;
}

// -- Geometry --------------------------------------------------------------------

NRect NTracker::GetValueTextRect() {
  NStyleBase* style = GetStyleInstance();
  if (!style) return {0, 0, -1, -1};
  NSize text;
  // The base's GetExtraSize refreshes the text before measuring it, so the rectangle fits the
  // value as it is now. A mere hit test therefore runs UpdateText too, which may put crossed
  // values back in order and notify.
  NValueControl::GetExtraSize(text.Width, text.Height);
  return style->GetTrackerTextRect(this, ClientRect, text, (ValueFlags & kTrackerText) != 0);
}

double NTracker::GetPositionAt(int32_t x) {
  if (NStyleBase* style = GetStyleInstance())
    return style->GetTrackerPosition(this, ClientRect, (ValueFlags & kTrackerText) != 0, x);
  // Without a style the position is linear over the client width: from 10 to 110, x = 35 gives
  // 0.25 and x = 135 gives 1.25, which SetNormalized later cuts to 1. An empty width gives 0
  // instead of a division by zero.
  const int32_t span = ClientRect.Right - ClientRect.Left;
  return span > 0 ? static_cast<double>(x - ClientRect.Left) / span : 0.0;
}

double NTracker::GetWindowScale() {
  NWindowSystem* system = GetWindowSystem();
  const double scale = system ? system->GetWindowScale(Window) : 1.0;
  // RelativeDragStep divides by this, so a zero, negative or non-finite scale is replaced by 1.
  return scale > 0.0 && std::isfinite(scale) ? scale : 1.0;
}

// -- Input -------------------------------------------------------------------------

bool NTracker::AsksForText(const NInputEvent& event, NPoint point) {
  if (!(ValueFlags & kTextEntryAllowed)) return false;
  return Held(event, kModifierShift) || Holds(GetValueTextRect(), point);
}

bool NTracker::TargetsUpper(const NInputEvent& event) const {
  // False on a single-value tracker, so Alt with a key or a relative drag still moves its one
  // value.
  return UpperValue && Held(event, kModifierAlt);
}

// Records both positions whichever button is down, as it is Alt at the time of the Esc press that
// picks the one to restore.
void NTracker::RecordDragStart() {
  DragStartPositions[0] = Value ? Value->GetNormalized() : 0.0;
  DragStartPositions[1] = UpperValue ? UpperValue->GetNormalized() : 0.0;
}

void NTracker::StartRelativeDrag(NPoint point) {
  // Leaves a positional drag's bit alone. OnMove tests the relative bit first, so a middle press
  // during a left drag takes over, and the left drag goes on once the middle button is up.
  TrackerDrag |= kRelativeDrag;
  DragAnchor = point;
}

int32_t NTracker::OnMouse(NInputEvent& event) {
  const NPoint point{event.x - TotalPos.X, event.y - TotalPos.Y};
  switch (event.type) {
  case NInputEvent::kLeftDown: return OnLeftDown(event, point);
  case NInputEvent::kLeftDoubleClick: return OnLeftDoubleClick(event, point);
  case NInputEvent::kLeftUp: return OnLeftUp(event, point);
  case NInputEvent::kMiddleDown:
    RecordDragStart();
    StartRelativeDrag(point);
    return 1;
  case NInputEvent::kMiddleUp: TrackerDrag &= ~kRelativeDrag; return 1;
  case NInputEvent::kRightDown: return OnRightDown(event, point);
  case NInputEvent::kRightDoubleClick: return OnRightDoubleClick(event, point);
  case NInputEvent::kRightUp: return OnRightUp(event, point);
  case NInputEvent::kMove: return OnMove(event, point);
  case NInputEvent::kWheel: return OnWheel(event);
  case NInputEvent::kKeyDown: return OnKeyDown(event);
  case NInputEvent::kKeyUp: return OnKeyUp(event);
  default: return NValueControl::OnMouse(event);
  }
}

int32_t NTracker::OnLeftDown(NInputEvent& event, NPoint point) {
  TrackerDrag &= ~kRelativeDrag;
  // Alt makes the press the start of a tap: no drag bit is set, which lets OnLeftUp reach the
  // tap's end.
  if (Held(event, kModifierAlt)) {
    TapTempo(true);
    return 1;
  }
  // Has to come before the SetNormalized below, or Esc would restore the position the press jumped
  // to instead of the one before it.
  RecordDragStart();
  if (Held(event, kModifierControl)) {
    StartRelativeDrag(point);
    return 1;
  }
  if (AsksForText(event, point)) return 1; // the release asks
  TrackerDrag |= kPositionalDrag;
  SetNormalized(GetPositionAt(point.X));
  return 1;
}

int32_t NTracker::OnLeftDoubleClick(NInputEvent& event, NPoint point) {
  TrackerDrag &= ~kRelativeDrag;
  // An Alt double click is one more tap press, so the measured time starts again from here.
  if (Held(event, kModifierAlt)) {
    TapTempo(true);
    return 1;
  }
  if (ValueFlags & kTextEntryAllowed) {
    EditAsText(false);
    return 1;
  }
  // Where no text can be entered, a double click acts as a plain press and can start a drag.
  return OnLeftDown(event, point);
}

int32_t NTracker::OnLeftUp(NInputEvent& event, NPoint point) {
  // A release without LeftPressed is consumed but opens no text entry and ends no tap.
  if (!LeftPressed) return 1;
  // A positional drag ends here, so letting go over the value text, or with Shift pressed
  // meanwhile, doesn't open the text entry.
  if (TrackerDrag & kPositionalDrag) {
    TrackerDrag &= ~(kRelativeDrag | kPositionalDrag);
    return 1;
  }
  // A relative drag is kept from opening the text entry as well. If Alt is down at its end,
  // TapTempo(false) does nothing unless a tap was started.
  if (!(TrackerDrag & kRelativeDrag) && AsksForText(event, point))
    EditAsText(false);
  else if (Held(event, kModifierAlt))
    TapTempo(false);
  TrackerDrag &= ~kRelativeDrag;
  return 1;
}

int32_t NTracker::OnRightDown(NInputEvent& event, NPoint point) {
  TrackerDrag &= ~kRelativeDrag;
  // The right button wants Alt by itself. Without an upper value the press is still consumed, so
  // Alt never brings up the menu.
  if (Alone(event, kModifierAlt)) {
    if (UpperValue) TapTempo(true, true);
    return 1;
  }
  if (AsksForText(event, point)) return 1; // the release asks
  if (UpperValue) {
    // Sets the same bit as a left drag; OnMove tells the two apart by the button that is down.
    TrackerDrag = static_cast<uint8_t>((TrackerDrag & ~kRelativeDrag) | kPositionalDrag);
    RecordDragStart();
    SetNormalized(GetPositionAt(point.X), true);
  } else {
    // With a single value the right button has nothing to drag: Ctrl alone resets, other presses
    // show the menu if there is a value.
    ResetOrShowMenu(&event);
  }
  return 1;
}

// A single-value tracker has no upper value to type: its right double click
// is a right press.
int32_t NTracker::OnRightDoubleClick(NInputEvent& event, NPoint point) {
  TrackerDrag &= ~kRelativeDrag;
  if (Alone(event, kModifierAlt)) {
    if (UpperValue) TapTempo(true, true);
    return 1;
  }
  if (UpperValue && (ValueFlags & kTextEntryAllowed)) {
    EditAsText(true);
    return 1;
  }
  return OnRightDown(event, point);
}

int32_t NTracker::OnRightUp(NInputEvent& event, NPoint point) {
  // A single-value tracker did its work on the press, so its release has nothing left to do.
  if (!RightPressed || !UpperValue) return 1;
  TrackerDrag &= ~kRelativeDrag;
  // As on the left button, a finished drag comes first and neither ends a tap nor asks for text.
  if (TrackerDrag & kPositionalDrag)
    TrackerDrag &= ~kPositionalDrag;
  else if (Alone(event, kModifierAlt))
    TapTempo(false, true);
  else if (AsksForText(event, point))
    EditAsText(true);
  return 1;
}

void NTracker::RelativeDragStep(const NInputEvent& event, NPoint point) {
  const double scale = GetWindowScale();
  // Y grows downwards, so moving up gives a positive distance. 3 pixels up make 12 steps at scale
  // 1 and 6 at scale 2.
  const double distance = static_cast<double>(DragAnchor.Y) - point.Y;
  // The clamp comes before the rounding because 1e9 fits an int32_t, while an extreme distance or
  // a tiny scale could give a count that doesn't.
  const int32_t steps = static_cast<int32_t>(
      std::lround(std::clamp(kStepsPerPixel * distance / scale, -1e9, 1e9)));
  // Alt is read on every move, so pressing it in mid-drag switches the steps to the upper value.
  Step(steps, TargetsUpper(event)); // nothing for 0
  // A move that reports the anchor itself, as putting the pointer back may cause, stops here
  // instead of setting the pointer again.
  if (point.X == DragAnchor.X && point.Y == DragAnchor.Y) return;
  // The pointer goes back to the anchor, so a long drag never reaches the
  // screen's edge; where it cannot, the anchor follows the pointer.
  DragAnchor = SetCursorPos(DragAnchor, point, event.value != 0);
}

int32_t NTracker::OnMove(NInputEvent& event, NPoint point) {
  if (TrackerDrag & kRelativeDrag) {
    RelativeDragStep(event, point);
    return 1;
  }
  if (!(TrackerDrag & kPositionalDrag)) return NValueControl::OnMouse(event);
  // The left button wins when both are down. The position may lie outside 0 to 1 once the pointer
  // leaves the control; SetNormalized limits it.
  if (LeftPressed)
    SetNormalized(GetPositionAt(point.X));
  else if (RightPressed && UpperValue)
    SetNormalized(GetPositionAt(point.X), true);
  return 1;
}

int32_t NTracker::OnWheel(NInputEvent& event) {
  if (event.modifiers & kKeyModifiers) return NValueControl::OnMouse(event);
  // Two notches give 8 steps; a delta of -30 counts as one notch down and gives -4.
  Step(kStepsPerNotch * WheelNotches(event.value));
  return 1;
}

int32_t NTracker::OnKeyDown(NInputEvent& event) {
  const bool upper = TargetsUpper(event);
  // Arrow keys move 10 fine steps, or 1 with Ctrl. Held is used, so Ctrl+Alt makes single steps on
  // the upper value.
  const int32_t fine = Held(event, kModifierControl) ? 1 : 10;
  switch (event.key) {
  case kKeyBackspace:
  case kKeyEscape: {
    // Outside a drag there is nothing to restore, and the key goes to the base.
    if (!(TrackerDrag & (kRelativeDrag | kPositionalDrag))) return NValueControl::OnMouse(event);
    // Writes to the value directly, hence the notice and refresh that follow. The drag bits stay
    // set, so the next move carries on: a relative drag steps from the restored position, a
    // positional one jumps to the pointer again.
    if (NValue* value = ValueFor(upper)) value->SetNormalized(DragStartPositions[upper ? 1 : 0]);
    ExecuteOnChange();
    Actualise();
    return 1;
  }
  case kKeyEnd: SetNormalized(1.0, upper); return 1;
  case kKeyHome: SetNormalized(0.0, upper); return 1;
  case kKeyLeft:
  case kKeyDown: Step(-fine, upper); return 1;
  case kKeyUp:
  case kKeyRight: Step(fine, upper); return 1;
  default: return NValueControl::OnMouse(event);
  }
}

int32_t NTracker::OnKeyUp(NInputEvent& event) {
  // OnKeyDown consumes these keys, so their releases are kept from the base too.
  if (IsPositionKey(event.key)) return 1;
  if (IsEscapeKey(event.key) && (TrackerDrag & kRelativeDrag)) return 1;
  return NValueControl::OnMouse(event);
}

int32_t NTracker::GetCursorShape(NPoint point, NCursor*& custom) {
  // Tested before the drag bits, so the hand over the value text shows even during a drag.
  if (ValueFlags & kTextEntryAllowed) {
    const bool shift = Window->HasNativeWindow && (GetModifierKeys() & kModifierShift);
    if (shift || Holds(GetValueTextRect(), point)) return kCursorHand;
  }
  // RelativeDragStep keeps sending the pointer back to the anchor, so no cursor is shown
  // meanwhile.
  if (TrackerDrag & kRelativeDrag) return kCursorNone;
  if (TrackerDrag & kPositionalDrag) return kCursorArrow;
  return NValueControl::GetCursorShape(point, custom);
}

// -- Help --------------------------------------------------------------------------

void NTracker::ExportHelp(NXmlElement& element) {
  NValueControl::ExportHelp(element);
  const bool text = (ValueFlags & kTextEntryAllowed) != 0;
  // These lines describe the input handlers above in words, so a change to a button, modifier or
  // key there needs its line changed here, in both branches where it applies to both. The
  // text-entry lines depend on the same flag that AsksForText tests.
  if (UpperValue) {
    AddHelpLine(element, "<control>Click and drag using the left mouse button</control> to change "
                         "the bottom limit.");
    if (text)
      AddHelpLine(element, "<control>Shift + left mouse button or double-click</control> lets you "
                           "edit the bottom value as text. You can use the virtual keyboard or "
                           "type on your computer keyboard.");
    AddHelpLine(element, "<control>Click and drag using the right mouse button</control> to "
                         "change the top limit.");
    if (text)
      AddHelpLine(element, "<control>Shift + right mouse button or double-click</control> lets "
                           "you edit the top value as text. You can use the virtual keyboard or "
                           "type on your computer keyboard.");
    AddHelpLine(element, "<control>Mouse wheel</control>, <control>arrow keys</control> and "
                         "vertical drag using <control>middle mouse button</control> or using "
                         "<control>left mouse button while holding Ctrl</control> modifies the "
                         "bottom limit more precisely.");
    AddHelpLine(element, "<control>Esc or Backspace keys</control> restore the original value "
                         "when either one is pressed during dragging.");
    AddHelpLine(element, "<control>Home key</control> configures the minimal possible value, "
                         "conversely <control>End key</control> sets the maximal one to the "
                         "bottom limit. Hold <control>Alt key</control> to apply remarked tasks "
                         "to the top limit.");
    AddHelpLine(element, "<control>Alt + press then release</control> measures the time between "
                         "the press and the release and applies it as time/frequency tap. Usable "
                         "only for certain values of course.");
  } else {
    AddHelpLine(element, "<control>Click and drag using the left mouse button</control> to change "
                         "the value.");
    AddHelpLine(element, "<control>Right mouse button</control> shows a menu with additional "
                         "options. Hold <control>ctrl/cmd</control> to select the default value.");
    AddHelpLine(element, "<control>Mouse wheel</control>, <control>arrow keys</control> and "
                         "vertical drag using <control>middle mouse button</control> or using "
                         "<control>left mouse button while holding Ctrl</control> modifies the "
                         "value more precisely.");
    AddHelpLine(element, "<control>Home key</control> configures the minimal possible value, "
                         "conversely <control>end key</control> setups the maximal one.");
    AddHelpLine(element, "<control>Esc or Backspace keys</control> restore the original value "
                         "when either one is pressed during dragging.");
    if (text)
      AddHelpLine(element, "<control>Shift + left mouse button or double-click</control> lets you "
                           "edit the value as text. You can use the virtual keyboard or type on "
                           "your computer keyboard.");
    AddHelpLine(element, "<control>Alt + press then release</control> measures the time between "
                         "the press and the release and applies it as a time/frequency tap. "
                         "Usable only for certain values of course.");
  }
  element.SetAttribute("control",
                       NVariant(NString("Slider is an alternative to knob control, which is used "
                                        "by dragging the handle horizontally. This way it is "
                                        "quicker to set the value roughly, but fine tuning is "
                                        "needed to get higher accuracy.")));
  element.SetAttribute("controlname",
                       NVariant(NString::FromAnsi(UpperValue ? "Interval tracker" : "Tracker")));
}
