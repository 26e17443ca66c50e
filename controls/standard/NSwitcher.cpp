/*
 * Turns arrow clicks, keys and wheel turns into steps of the bound value. Keys and pointer events
 * enter through OnMouse, which passes keys on before it looks at the position and handles a
 * pointer event itself only inside the visible rectangle. The arrow buttons arrive separately,
 * through their OnClicked connections. Arrows and keys meet in StepBy, while the wheel uses the
 * value's StepFine; both refresh the control first and then run the change handler, and do neither
 * when the value didn't change. Value may be null, and then stepping does nothing and much of the
 * input goes to NValueControl.
 */
#include "controls/standard/NSwitcher.h"

#include "controls/standard/NButton.h"
#include "core/containers/NVariant.h"
#include "gui/layouts/NSideLayout.h"
#include "io/xml/NXmlElement.h"
#include "params/values/NValue.h"
#include "windows/NInputEvent.h"

namespace {

constexpr int32_t kCaptionAlphaMetric = 44;
constexpr int32_t kColourMixMetric = 48;
constexpr int32_t kIconRightTriangle = 8;
constexpr int32_t kIconLeftTriangle = 9;
constexpr int32_t kCursorHand = 4;
constexpr int32_t kWheelNotch = 120;
constexpr uint8_t kKeyModifiers = kModifierControl | kModifierAlt | kModifierShift;

void AddHelpLine(NXmlElement& element, const char* line) {
  element.AddSubItem(NString("controlitem")).GetValue() = NVariant(NString::FromAnsi(line));
}

} // namespace

NSwitcher::NSwitcher(NControl* parent, const NString& name, NValue* value, bool ownsValue,
                     bool arrows)
    : NValueControl(parent, name, value, ownsValue) {
  StyleElement = kElementSwitcher;
  tabstop = true;
  ValueButtonAlpha = 0; // no value bar: the style draws the value
  CaptionAlphaMetric = kCaptionAlphaMetric;
  ColourMixMetric = kColourMixMetric;
  // Both arrow pointers stay null from here, so code that uses them has to test them first.
  if (!arrows) return;
  // Each arrow adds a right side layout of its own, so the order of these two calls is also the
  // order of the layouts.
  RightArrow = MakeArrow("Right", kIconRightTriangle);
  RightArrow->OnClicked.Connect(*this, &NSwitcher::OnRightArrow);
  LeftArrow = MakeArrow("Left", kIconLeftTriangle);
  LeftArrow->OnClicked.Connect(*this, &NSwitcher::OnLeftArrow);
}

// A "nobackground" repeat button of the icon, in a right side layout of its
// own.
NRepeatButton* NSwitcher::MakeArrow(const char* name, int32_t icon) {
  NCaptionHandle caption;
  caption.Edit().SetIcon(icon);
  auto* arrow = new NRepeatButton(this, NString::FromAnsi(name), caption);
  arrow->StyleElement = NButton::kElementNoBackground;
  arrow->useparenthelp = true;
  (new NSideLayout(*this, NSideLayout::Right))->AddChild(*arrow);
  return arrow;
}

void NSwitcher::StepBy(int32_t count) {
  // Step reports whether the value changed. At the end of its range, say, a false result ends the
  // call with no refresh and no change handler.
  if (!Value || !Value->Step(count, 0)) return;
  // Refreshed before the handler runs, so a handler that looks at the control finds it up to date.
  Actualise();
  ExecuteOnChange();
}

void NSwitcher::OnRightArrow(NControlEventData&) { StepBy(1); }
void NSwitcher::OnLeftArrow(NControlEventData&) { StepBy(-1); }

bool NSwitcher::ArrowsWithoutValue() const {
  // RightArrow stands for both arrows, since the constructor makes both or neither.
  return !Value && RightArrow && RightArrow->visible;
}

int32_t NSwitcher::OnMouse(NInputEvent& event) {
  // Keys are taken out before the rectangle test; after it, their effect would depend on the
  // coordinates the event happens to carry.
  if (event.type == NInputEvent::kKeyDown) return OnKeyDown(event);
  if (event.type == NInputEvent::kKeyUp) return OnKeyUp(event);
  // VisibleRect is compared in the control's own coordinates: an event at x = 130 in a control at
  // 100 gives 30.
  const NPoint point{event.x - TotalPos.X, event.y - TotalPos.Y};
  const bool inside = point.X >= VisibleRect.Left && point.X <= VisibleRect.Right &&
                      point.Y >= VisibleRect.Top && point.Y <= VisibleRect.Bottom;
  if (!inside) return NValueControl::OnMouse(event);
  switch (event.type) {
  case NInputEvent::kLeftDown:
  case NInputEvent::kLeftDoubleClick:
    // The press is claimed but does nothing more; the menu opens on the release below.
    return ArrowsWithoutValue() ? NValueControl::OnMouse(event) : 1;
  case NInputEvent::kLeftUp:
    if (ArrowsWithoutValue()) return NValueControl::OnMouse(event);
    ShowItemMenu();
    return 1;
  case NInputEvent::kRightUp: ResetOrShowMenu(&event); return 1;
  case NInputEvent::kWheel: return OnWheel(event);
  default: return NValueControl::OnMouse(event);
  }
}

int32_t NSwitcher::OnWheel(NInputEvent& event) {
  if (!Value || (event.modifiers & kKeyModifiers)) return NValueControl::OnMouse(event);
  const int64_t delta = event.value;
  // Whole notches, with the division cutting towards zero: 240 gives 2, 250 gives 2 and -120 gives
  // -1. A smaller turn would come out as 0, so it counts as one step by its sign: 30 gives 1, -5
  // gives -1, and 0 stays 0.
  const auto notches = static_cast<int32_t>(
      delta <= -kWheelNotch || delta >= kWheelNotch ? delta / kWheelNotch
                                                    : (delta > 0) - (delta < 0));
  if (Value->StepFine(notches)) {
    Actualise();
    ExecuteOnChange();
  }
  // Claimed even when the value didn't move, so a wheel turn at the end of the range isn't passed
  // to the base.
  return 1;
}

int32_t NSwitcher::OnKeyDown(NInputEvent& event) {
  if (!Value) return NValueControl::OnMouse(event);
  switch (event.key) {
  case kKeyUp: StepBy(1); return 1;
  case kKeyDown: StepBy(-1); return 1;
  case kKeyEnter: ShowItemMenu(); return 1;
  default: return NValueControl::OnMouse(event);
  }
}

int32_t NSwitcher::OnKeyUp(NInputEvent& event) {
  // Claims the releases of keys whose presses OnKeyDown handles, so the base doesn't get a release
  // without its press.
  if (event.key == kKeyUp || event.key == kKeyDown) return 1;
  // Enter is claimed under the same condition as its press: with a value bound.
  if (event.key == kKeyEnter && Value) return 1;
  return NValueControl::OnMouse(event);
}

int32_t NSwitcher::GetCursorShape(NPoint point, NCursor*& custom) {
  // custom is left untouched when the hand is returned.
  return Value ? kCursorHand : NValueControl::GetCursorShape(point, custom);
}

void NSwitcher::ExportHelp(NXmlElement& element) {
  NValueControl::ExportHelp(element);
  element.SetAttribute("controlname", NVariant(NString("Switcher")));
  element.SetAttribute("control",
                       NVariant(NString("Switcher is an alternative to a tracker or knob control, "
                                        "but it has a limited set of values.")));
  AddHelpLine(element, "<control>Left mouse button</control> shows a menu with list of all "
                       "possible values. This function might be unavailable in certain cases when "
                       "the number of possible values is too high.");
  AddHelpLine(element, "<control>Right mouse button</control> shows a menu with additional "
                       "options. Hold <control>ctrl/cmd</control> to select the default value.");
  AddHelpLine(element, "<control>Up</control> and <control>Down</control> arrow keys, "
                       "<control>buttons</control> in the control and "
                       "<control>mouse-wheel</control> increase or decrease the value.");
}
