// The check box: its states, toggling, resetting, the radio groups, the
// context menu, attributes and window state.

#include "controls/standard/NCheckBox.h"

#include <algorithm>

#include "controls/menus/NMenuHost.h"
#include "core/containers/NException.h"
#include "core/containers/NVariant.h"
#include "gui/descriptions/NStandardNames.h"
#include "io/xml/NXmlElement.h"
#include "text/format/NFormat.h"

namespace {
constexpr uint8_t kKeyModifiers = kModifierControl | kModifierAlt | kModifierShift;
constexpr int32_t kHandCursor = 4;
constexpr uint8_t kCaptionAlpha = 180;
constexpr int32_t kMenuDefault = 1;
constexpr int32_t kMenuHelp = 2;

// Shared by ReadAttributes, SaveWindowState and LoadWindowState. As an attribute it is read as a
// boolean, in the window state as a number, so only the latter can carry grayed.
const NString kCheckKey("check");

// A stored byte as a state: 128-255 (negative) on, 3-127 grayed.
uint8_t Clamped(uint8_t raw) {
  if (raw >= 128) return NCheckBox::kOn;
  // The explicit template argument is needed because raw and kGrayed differ in type. 7 gives 2,
  // while 0, 1 and 2 pass unchanged.
  return std::min<uint8_t>(raw, NCheckBox::kGrayed);
}

} // namespace

// -- NRadioGroup -------------------------------------------------------------------

void NRadioGroup::Add(NCheckBox& box) {
  Members.push_back(&box);
  box.RadioGroup = this;
  // A group with a current member keeps it, so a newcomer that is on goes off. Without one, a
  // grayed newcomer does not become current, only one that is on.
  if (Current) {
    box.Check.Set(NCheckBox::kOff);
  } else if (box.GetCheckState() == NCheckBox::kOn) {
    Current = &box;
  }
}

void NRadioGroup::Select(NCheckBox& changed) {
  // Writes the bytes directly rather than through WriteState, which would call back into Select.
  // Members already in the right state are skipped, so just the changed ones repaint.
  for (NCheckBox* member : Members) {
    const uint8_t state = member == &changed ? NCheckBox::kOn : NCheckBox::kOff;
    if (member->Check.Get() == state) continue;
    member->Check.Set(state);
    member->Invalidate();
  }
  Current = &changed;
}

// -- Construction and state ----------------------------------------------------------

NCheckBox::NCheckBox(NControl* parent, const NString& name, const NCaptionHandle& caption,
                     const NBoolBinding& initial)
    : NStaticText(parent, name, caption) {
  Check.Bind(initial);
  // Writes the clamped state back, so the bound byte itself holds 0, 1 or 2 before it is copied as
  // the default.
  Check.Set(Clamped(Check.Get()));
  DefaultState = Check.Get();
  StyleElement = kElementCheckBox;
  HoverFeedback = true;
  CaptionAlpha = kCaptionAlpha;
}

NCheckBox::NCheckBox(NControl* parent, const NString& name, const NString& title,
                     const NString& description, const NBoolBinding& initial)
    : NCheckBox(parent, name, NCaptionHandle(NString(), NCaptionHandle::kCentred), initial) {
  const NString text = NFormat(NString("<b>{0}</b><p>{1}")).Arg(title).Arg(description).GetText();
  SetCaption(NCaptionHandle::Markup(text, NCaptionHandle::kCentred));
  // The caption is this box's alone, marked as markup.
  CaptionHandle.Edit().MarkupText = true;
  UpperCaseAllowed = false;
}

int32_t NCheckBox::GetCheckState() const {
  return Clamped(Check.Get());
}

bool NCheckBox::WriteState(int32_t state) {
  // Marked even when the state turns out equal, so an explicit write of the current value still
  // counts as assigned.
  Check.SetAssigned();
  if (state == Check.Get()) return false;
  Check.Set(static_cast<uint8_t>(state));
  Invalidate();
  // Select turns this box on whatever was written, so toggling the current member of a group off
  // leaves it on.
  if (RadioGroup) RadioGroup->Select(*this);
  return true;
}

void NCheckBox::SetCheckBinding(const NBoolBinding& binding) {
  if (!Check.Bind(binding)) return;
  const uint8_t clamped = Clamped(Check.Get());
  if (clamped != Check.Get()) Check.Set(clamped);
  Invalidate();
  if (RadioGroup) RadioGroup->Select(*this);
}

const NCaptionHandle* NCheckBox::GetStateImage(int32_t state) const {
  switch (state) {
  case kOn:
    return OnImageSet ? &OnImage : nullptr;
  case kOff:
    return OffImageSet ? &OffImage : nullptr;
  case kGrayed:
    return GrayedImageSet ? &GrayedImage : nullptr;
  default:
    NException::Raise(NString("Invalid checkbox state to get image to."));
  }
}

void NCheckBox::Toggle() {
  const int32_t state = GetCheckState();
  // Three states run 0, 1, 2, 0. With two, anything but off goes to off, so a grayed box is off
  // after one toggle, not on.
  const int32_t next = (BoxFlags & kThreeState) ? (state + 1) % 3 : (state == kOff ? kOn : kOff);
  WriteState(next);
  ExecuteOnChange();
}

bool NCheckBox::ApplyDefault() {
  if (DefaultState == GetCheckState()) return false;
  WriteState(DefaultState);
  ExecuteOnChange();
  Invalidate();
  return true;
}

bool NCheckBox::ResetToDefault(const NInputEvent* event) {
  // Ctrl with Shift fails the comparison and opens the menu, as does a plain release. A null event
  // skips the test and resets directly.
  if (event && (event->modifiers & kKeyModifiers) != kModifierControl) return ShowContextMenu();
  return ApplyDefault();
}

bool NCheckBox::ShowContextMenu() {
  NMenuRequest menu;
  menu.items.push_back({NString("Default value"),
                        NString("Resets the parameter to its default value."),
                        StdIconFromName(NString("reset")), kMenuDefault});
  if (!Help.IsEmpty())
    menu.items.push_back({NString("Help"), NString("Displays information about the parameter."),
                          StdIconFromName(NString("help")), kMenuHelp});
  switch (NMenuHost::Get().RunModal(*this, menu)) {
  case kMenuDefault:
    ApplyDefault();
    return true;
  case kMenuHelp:
    ShowHelp(false, this);
    return true;
  default:
    return false;
  }
}

// -- Input -------------------------------------------------------------------------

int32_t NCheckBox::GetCursorShape(NPoint point, NCursor*& custom) {
  (void)point, (void)custom;
  return kHandCursor;
}

int32_t NCheckBox::OnMouse(NInputEvent& event) {
  switch (event.type) {
  case NInputEvent::kLeftDown: {
    // Event coordinates less TotalPos are the box's own, as needed for VisibleRect; the press is
    // answered with 1 even when it misses the rectangle.
    const int32_t x = event.x - TotalPos.X, y = event.y - TotalPos.Y;
    if (x >= VisibleRect.Left && x <= VisibleRect.Right && y >= VisibleRect.Top &&
        y <= VisibleRect.Bottom)
      Toggle();
    return 1;
  }
  case NInputEvent::kRightUp:
    ResetToDefault(&event);
    return 1;
  case NInputEvent::kKeyDown:
    if (event.key != kKeyEnter) break;
    Toggle();
    return 1;
  case NInputEvent::kKeyUp:
    // The release of Enter is taken as well, so the base class does not see half of a key press
    // that toggled the box.
    if (event.key != kKeyEnter) break;
    return 1;
  default:
    break;
  }
  return NStaticText::OnMouse(event);
}

// -- Attributes and window state ---------------------------------------------------

void NCheckBox::ReadAttributes(NXmlElement& element) {
  NStaticText::ReadAttributes(element);
  const auto flag = [&](const NXmlKey& key, uint8_t bit) {
    if (!element.HasAttribute(key)) return;
    if (element.GetAttribute().ToBool())
      BoxFlags |= bit;
    else
      BoxFlags &= ~bit;
  };
  flag("threestate", kThreeState);
  // Both attributes are booleans, so neither can give grayed. The default is stored without
  // touching the state, while check goes through WriteState, which repaints and updates the group
  // but runs no OnChange.
  if (element.HasAttribute("default")) DefaultState = element.GetAttribute().ToBool() ? kOn : kOff;
  if (element.HasAttribute(kCheckKey)) WriteState(element.GetAttribute().ToBool() ? kOn : kOff);
  flag("radiobutton", kRadioButton);
}

bool NCheckBox::SaveWindowState(NXmlElement& element) {
  NStaticText::SaveWindowState(element);
  element.SetAttribute(kCheckKey, NVariant(static_cast<int32_t>(GetCheckState())));
  return true;
}

void NCheckBox::LoadWindowState(NXmlElement& element) {
  NStaticText::LoadWindowState(element);
  // The number is cut to a byte before clamping: -1 becomes 255 and loads as on, 5 loads as
  // grayed. A missing key falls back to the default state.
  if (element.HasAttribute(kCheckKey))
    Check.Set(Clamped(static_cast<uint8_t>(element.GetAttribute().ToInt())));
  else
    Check.Set(static_cast<uint8_t>(DefaultState));
}

void NCheckBox::ResetWindowState() {
  NStaticText::ResetWindowState();
  Check.Set(static_cast<uint8_t>(DefaultState));
}
