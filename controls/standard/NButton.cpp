// The push buttons: switching, clicks, mouse and Enter, captions, painting,
// attributes and window state; the repeat button's timing.

#include "controls/standard/NButton.h"

#include <algorithm>

#include "controls/standard/NWindowPainter.h"
#include "core/threads/NEntryGuard.h"
#include "core/events/NEventQueue.h"
#include "core/threads/NScopedLock.h"
#include "core/containers/NVariant.h"
#include "drawer/NDrawer.h"
#include "gui/descriptions/NStandardNames.h"
#include "io/xml/NXmlElement.h"
#include "windows/NWindowSystem.h"

namespace {
constexpr uint8_t kKeyModifiers = kModifierControl | kModifierAlt | kModifierShift;
constexpr int32_t kStandardHeight = 24;
constexpr int32_t kShapeColour = 1;
constexpr int32_t kCursorLink = 4;
constexpr uint32_t kSwitchedOnColour = 0xFF00FF00u;
constexpr uint32_t kSwitchedOffColour = 0xFFFF0000u;

const NString kSwitchedKey("switched");

// Events without a pointer position, such as reset and change, carry the point 0, 0.
NControlEventData EventRecord(NControl& control, NPoint point = {}) {
  NControlEventData data;
  data.source = &control;
  data.control = &control;
  data.pos = point;
  return data;
}

// The largest of red, green and blue becomes 255 for a dark colour and 0
// for a light one, the proportions kept; alpha stays.
uint32_t ContrastOf(uint32_t colour) {
  NColor c(colour);
  // For 100, 50, 0 the maximum is 100, so k is 255 and the result is 255, 127, 0. For 200, 100, 50
  // k is 0 and the result is black. Pure black has no proportions to keep and becomes white, which
  // also avoids the division by zero.
  const int32_t m = std::max({c.Red, c.Green, c.Blue});
  const int32_t k = m < 128 ? 255 : 0;
  const auto scaled = [m, k](uint8_t channel) {
    return static_cast<uint8_t>(m == 0 ? k : channel * k / m);
  };
  c.Red = scaled(c.Red), c.Green = scaled(c.Green), c.Blue = scaled(c.Blue);
  return c.Value();
}

int32_t ModalValueOf(const NVariant& value) {
  NString text;
  return NStandardNames::ModalValues().Read(value.ToText(text));
}

struct StandardKind {
  const char* text;
  int32_t result;
};
// Indexed by StandardButtonType, so the rows must keep the enum's order. Cancel and Close share
// result 2; Process has 0, so its click does not end the window.
constexpr StandardKind kStandardKinds[] = {{"Ok", 1},  {"Cancel", 2}, {"Close", 2},
                                           {"Yes", 3}, {"No", 4},     {"Process", 0}};

NCaptionHandle StandardCaption(StandardButtonType kind) {
  // A negative kind turns into a huge index, so the single comparison catches values on both sides
  // of the table.
  const auto index = static_cast<size_t>(kind);
  if (index >= std::size(kStandardKinds))
    return NCaptionHandle(NString(), NCaptionHandle::kCentred);
  if (kind == StandardButtonType::Process) {
    NCaptionHandle caption =
        MakeTextIconCaption("Process", StdIconFromName(NString("process")), NCaption::kImageLeft);
    caption.Edit().TextFlags = NCaptionHandle::kCentred;
    return caption;
  }
  return NCaptionHandle(NString::FromAnsi(kStandardKinds[index].text), NCaptionHandle::kCentred);
}

int32_t StandardResult(StandardButtonType kind) {
  const auto index = static_cast<size_t>(kind);
  return index < std::size(kStandardKinds) ? kStandardKinds[index].result : 0;
}

} // namespace

// -- NButtonBase -----------------------------------------------------------------

NButtonBase::NButtonBase(NControl* parent, const NString& name)
    : NStaticText(parent, name, NCaptionHandle()) {}

void NButtonBase::ResetState() {
  NStaticText::ResetState();
  NControlEventData data = EventRecord(*this);
  // Handlers run before ResetState returns and see the state the base has already reset.
  OnReset.ExecuteImmediately(data);
}

bool NButtonBase::RaiseValueEvent(int64_t payload) {
  NButtonValueEventData data;
  data.source = data.control = this;
  data.payload = payload;
  return OnValue.ExecuteImmediately(data);
}

// -- Construction ------------------------------------------------------------------

NButton::NButton(NControl* parent, const NString& name, const NCaptionHandle& caption,
                 const NEventCallback& onClick)
    : NButton(parent, name, caption, nullptr, onClick) {}

NButton::NButton(NControl* parent, const NString& name, const NCaptionHandle& caption,
                 uint8_t* switched, const NEventCallback& onClick)
    : NButtonBase(parent, name) {
  CaptionHandle = caption;
  // Binding alone does not make a switch: Click flips the byte only once kSwitchable is set too.
  if (switched) Switched.Bind(NBoolBinding(switched));
  InitState();
  // During construction this virtual call reaches NButton's own version, not an override in a
  // derived class.
  PrepareCaption(&CaptionHandle);
  if (onClick.target) OnClicked.Connect({NNoFilter(), onClick});
}

NButton::NButton(NControl* parent, const NString& name, const NCaptionHandle& caption,
                 OutsideFlag outside)
    : NButton(parent, name, caption) {
  // kClickToggles is in the default Flags already, so this one bit is enough for Click to flip the
  // state.
  Flags |= kSwitchable;
  // Binding to null keeps the own storage; a new variable repaints.
  if (Switched.Bind(NBoolBinding(outside.flag))) Invalidate();
}

NButton::NButton(NControl* parent, const NString& name, StandardButtonType kind)
    : NButton(parent, name, NCaptionHandle()) {
  SetCaption(StandardCaption(kind));
  ModalValue = StandardResult(kind);
  MinClientSize.Height = std::max(MinClientSize.Height, kStandardHeight);
}

NButton::~NButton() {
  // The window's list holds plain pointers, so the entry must go before the button does. Window is
  // used here only for dialog buttons and must still exist for them.
  if (Flags2 & kDialogButton) std::erase(Window->DefaultButtons, this);
}

void NButton::InitState() {
  Switched.SetAssigned();
  StateFlag.SetAssigned();
  StyleElement = kElementButton;
  HoverFeedback = true;
}

// -- Switching ---------------------------------------------------------------------

bool NButton::IsSelected() const {
  // Members that share a switched value are selected together.
  return GroupValue ? *GroupValue == SwitchedValue : Switched.Get() != 0;
}

// Callers check GroupValue first; it must not be null here. With SwitchedValue 3 and the group at
// 2, the first call writes 3. A second call writes UnswitchedValue, -1 by default, if
// kUnswitchable is set, and otherwise changes nothing and skips the repaint.
void NButton::SelectInGroup() {
  if (!IsSelected())
    *GroupValue = SwitchedValue;
  else if (Flags & kUnswitchable)
    *GroupValue = UnswitchedValue;
  else
    return;
  Invalidate();
}

void NButton::SetSwitched(bool on) {
  if (GroupValue) return SelectInGroup();
  // The comparison is by truth, so a bound byte holding 5 counts as on and is not rewritten to 1.
  if (on == (Switched.Get() != 0)) return;
  Switched.Set(on ? 1 : 0);
  Invalidate();
}

void NButton::ToggleSwitch() {
  if (GroupValue) return SelectInGroup();
  Switched.Set(Switched.Get() ? 0 : 1);
  Invalidate();
}

void NButton::SetSwitchedValue(int32_t value) {
  SwitchedValue = value;
  Invalidate();
}

void NButton::SetUnswitchedValue(int32_t value) {
  UnswitchedValue = value;
  Invalidate();
}

void NButton::SetSwitchGroup(int32_t* group) {
  // Switched is not written while the button acts in a group, so leaving with null brings back the
  // state from before.
  GroupValue = group;
  Invalidate();
}

// -- Clicks ------------------------------------------------------------------------

void NButton::Click(NPoint point) {
  // The switch flips before any event is raised, so handlers see the new state.
  if ((Flags & kSwitchable) && (Flags & kClickToggles)) ToggleSwitch();
  NControlEventData change = EventRecord(*this);
  // The change event is queued even if nothing was toggled. With a modal result the click handlers
  // run at once and so can come before it.
  OnChange.Post(NEventQueue::ProcessQueue(), change);
  NControlEventData clicked = EventRecord(*this, point);
  if (ModalValue == 0) {
    OnClicked.Post(NEventQueue::ProcessQueue(), clicked);
    return;
  }
  // Queued handlers could run after the window had ended; run here, they finish before EndWindow.
  OnClicked.ExecuteImmediately(clicked);
  EndWindow();
}

void NButton::EndWindow() {
  if (Window && Window->HasNativeWindow) Window->EndModal(ModalValue);
}

bool NButton::OnPress(NPoint point) {
  (void)point;
  return true;
}

void NButton::OnRelease(NPoint point) {
  // The point is moved from window to control coordinates: with TotalPos.X at 100, a point at 130
  // becomes 30. The bounds are inclusive, and a release outside the visible part drops the click.
  const int32_t x = point.X - TotalPos.X, y = point.Y - TotalPos.Y;
  if (x >= VisibleRect.Left && x <= VisibleRect.Right && y >= VisibleRect.Top &&
      y <= VisibleRect.Bottom)
    Click(point);
}

// Nothing happens on the key down; the click comes with OnKeyRelease. NRepeatButton reverses this.
void NButton::OnKeyPress(NPoint point) {
  (void)point;
}

void NButton::OnKeyRelease(NPoint point) {
  Click(point);
}

// -- Input -------------------------------------------------------------------------
// A relayout forgets the held states, so a hold is marked after the update
// that shows it.

int32_t NButton::OnMouse(NInputEvent& event) {
  const NPoint point{event.x, event.y};
  switch (event.type) {
  case NInputEvent::kLeftDown:
  case NInputEvent::kLeftDoubleClick:
    // Exactly Control and Alt together, without Shift, consumes the press without holding or
    // clicking.
    if ((event.modifiers & kKeyModifiers) == (kModifierControl | kModifierAlt)) return 1;
    // The hold is set before OnPress so that a click made inside it already finds the button
    // pressed; a false result takes it back.
    Flags |= kHeldByMouse;
    if (!OnPress(point)) Flags &= ~kHeldByMouse;
    Invalidate();
    return 1;
  case NInputEvent::kLeftUp:
    if (!(Flags & kHeldByMouse)) break;
    // The button is released and updated before OnRelease, whose click may run handlers and end
    // the window.
    Flags &= ~kHeldByMouse;
    Update();
    OnRelease(point);
    return 1;
  case NInputEvent::kKeyDown:
    if (event.key != kKeyEnter) break;
    Update();
    Flags |= kHeldByKey;
    Invalidate();
    OnKeyPress(point);
    return 1;
  case NInputEvent::kKeyUp:
    if (event.key != kKeyEnter) break;
    // OnKeyRelease is called below even if the hold is gone, so a relayout between key down and
    // key up does not lose the click.
    if (Flags & kHeldByKey) {
      Flags &= ~kHeldByKey;
      Update();
    }
    OnKeyRelease(point);
    return 1;
  default:
    break;
  }
  return NButtonBase::OnMouse(event);
}

int32_t NButton::OnWindowMouseDown(NInputEvent& event) {
  const NPoint point{event.x, event.y};
  if (event.key == kKeyEnter && event.type == NInputEvent::kKeyDown) {
    // The press and the update both come before the hold is marked, since a relayout caused by
    // either would clear it.
    OnKeyPress(point);
    Update();
    Flags |= kHeldByKey;
    Invalidate();
    return 1;
  }
  // A key up whose key down a control took is not this button's.
  if (event.key == kKeyEnter && event.type == NInputEvent::kKeyUp && (Flags & kHeldByKey)) {
    Flags &= ~kHeldByKey;
    Update();
    OnKeyRelease(point);
    return 1;
  }
  return NButtonBase::OnWindowMouseDown(event);
}

void NButton::Realign() {
  NButtonBase::Realign();
  // After this a left button up no longer counts as a release of this button and goes to the base,
  // so no click follows.
  Flags &= ~(kHeldByMouse | kHeldByKey);
}

void NButton::GetState(uint8_t& bits) const {
  NButtonBase::GetState(bits);
  // The base's pressed bit is dropped first, so it reflects only selection and holds.
  bits &= ~kStatePressed;
  if (IsSelected() || (Flags & (kHeldByMouse | kHeldByKey))) bits |= kStatePressed;
}

// -- Captions ----------------------------------------------------------------------

void NButton::PrepareCaption(NCaptionHandle* caption) {
  caption->Edit().Alignment = 0;
}

NCaptionHandle NButton::GetDisplayCaption() {
  // No measuring drawer is made unless an alternate caption may be shown.
  if (!(Flags & kAlternateAllowed)) return GetDisplayCaption(nullptr, {});
  NMeasuringDrawer measuring(*this);
  return GetDisplayCaption(&measuring.Get(), {ClientRect.Right - ClientRect.Left + 1,
                                              ClientRect.Bottom - ClientRect.Top + 1});
}

NCaptionHandle NButton::GetDisplayCaption(NDrawer* drawer, NSize available) {
  // The lock covers measuring and choosing, and the returned handle is copied before it is
  // released, so a replacement cannot come in between.
  NScopedLock lock(CaptionLock, true, true);
  if ((Flags & kAlternateAllowed) && drawer && available.Width > 0 && AlternateCaption.Get()) {
    int32_t width = 0, height = 0;
    AlternateCaption.Get()->GetSize(AlternateCaption, *drawer, width, height);
    // An exact fit counts: a caption 80 wide is shown in 80 pixels, and at 81 the choice falls
    // through to the captions below.
    if (width <= available.Width && height <= available.Height) return AlternateCaption;
  }
  // The state caption wins over the switched one. The switched caption depends on the boolean, not
  // on the group's selection.
  if (StateFlag.Get()) return StateCaption;
  if ((Flags & kSwitchedCaptionSet) && Switched.Get()) return SwitchedCaption;
  return CaptionHandle;
}

void NButton::ReplaceCaption(NCaptionHandle& target, const NCaptionHandle& caption) {
  // Preparation happens under the same lock as the assignment, so painting cannot read a caption
  // that is not yet prepared.
  NScopedLock lock(CaptionLock, true, true);
  target = caption;
  PrepareCaption(&target);
}

void NButton::SetSwitchedCaption(const NCaptionHandle& caption) {
  ReplaceCaption(SwitchedCaption, caption);
  Flags |= kSwitchedCaptionSet;
  Invalidate();
}

void NButton::ClearSwitchedCaption() {
  // Only the flag goes; the stored caption stays but is no longer chosen.
  Flags &= ~kSwitchedCaptionSet;
  Invalidate();
}

void NButton::SetStateCaption(const NCaptionHandle& caption) {
  ReplaceCaption(StateCaption, caption);
  Invalidate();
}

void NButton::SetAlternateCaption(const NCaptionHandle& caption) {
  ReplaceCaption(AlternateCaption, caption);
  Invalidate();
}

void NButton::SetColoredStateCaption(NButton& button, int32_t colorIndex) {
  NCaptionHandle copy;
  {
    // The lock is held just for the copy. The colours are then set on the copy, and
    // SetStateCaption takes the lock again itself. The new caption shows only while StateFlag is
    // true.
    NScopedLock lock(button.CaptionLock, true, true);
    copy = button.CaptionHandle;
  }
  NCaption& caption = copy.Edit();
  caption.ColorIndex = colorIndex;
  caption.MaskColorIndex = colorIndex;
  button.SetStateCaption(copy);
}

// -- Painting ----------------------------------------------------------------------

bool NButton::PaintStyleElement(NDrawer& drawer) {
  if (StyleElement != kElementNoBackground) {
    // The tint is set again at every paint, so a bound byte changed from outside gets its colour
    // with the next repaint.
    if ((Flags & kSwitchable) && (Flags2 & kColoredByState))
      Colorize = IsSelected() ? kSwitchedOnColour : kSwitchedOffColour;
    return NButtonBase::PaintStyleElement(drawer);
  }
  PaintFlatHighlight(drawer);
  return true;
}

uint32_t NButton::FlatHighlightColour(NDrawer& drawer, uint8_t state) {
  // The default ExplicitColor has alpha 0 and therefore gives way to ColorIndex.
  const bool isExplicit = (ExplicitColor >> 24) != 0;
  uint32_t colour =
      isExplicit ? ExplicitColor : drawer.GetColor(ColorIndex == -1 ? kShapeColour : ColorIndex);
  const int32_t a0 = static_cast<int32_t>(colour >> 24);
  int32_t alpha = 0;
  if (state & kStatePressed) {
    if (PressedAlpha == 0) return 0;
    // Adding 1 before the shift lets 255 act as full strength. With a0, PressedAlpha and
    // HighlightAlpha all 255, alpha goes 255, then 230, and stays 230. With PressedAlpha 128 it
    // goes 128, then 115, and stays 115.
    alpha = ((a0 + 1) * PressedAlpha) >> 8;
    // Only the default shape colour is turned to its contrast; a colour chosen by index or
    // explicitly is kept.
    if (ColorIndex == -1 && !isExplicit) colour = ContrastOf(colour);
    alpha = ((alpha + 1) * 230) >> 8;
  } else if (state & kStateHovered) {
    // A full-strength colour gives a hover alpha of 30.
    alpha = ((a0 + 1) * 30) >> 8;
  } else if (isExplicit && (Flags2 & kSolidColor)) {
    alpha = a0;
  }
  alpha = ((alpha + 1) * HighlightAlpha) >> 8;
  return (colour & 0x00FFFFFFu) | static_cast<uint32_t>(alpha) << 24;
}

void NButton::PaintFlatHighlight(NDrawer& drawer) {
  // Returning here also leaves OpaqueBackground as it was.
  if (HighlightAlpha == 0) return;
  const uint8_t state = GetStateFlags();
  if (PressedAlpha == 255) OpaqueBackground = (state & kStatePressed) != 0;
  // This overrides the pressed rule above. Inverted swaps the result: ForcedLook 1 gives false and
  // 0 gives true while it is set.
  if (ForcedLook == 0 || ForcedLook == 1) OpaqueBackground = (ForcedLook == 1) != Inverted;
  const uint32_t colour = FlatHighlightColour(drawer, state);
  if ((colour >> 24) == 0) return;
  const NSize size = GetEffectiveSize();
  drawer.FillRectangle({0, 0, size.Width - 1, size.Height - 1}, NColor(colour),
                       BlendMode::AlphaBlend);
}

int32_t NButton::GetCursorShape(NPoint, NCursor*&) {
  return kCursorLink;
}

// -- Attributes and window state ---------------------------------------------------

void NButton::ReadAttributes(NXmlElement& element) {
  NButtonBase::ReadAttributes(element);
  const auto flag = [&element](const NXmlKey& key, uint8_t& flags, uint8_t bit) {
    // GetAttribute takes no key and gives the attribute this call found, so the two must stay
    // together. A missing attribute leaves the bit unchanged.
    if (!element.HasAttribute(key)) return;
    if (element.GetAttribute().ToBool())
      flags |= bit;
    else
      flags &= ~bit;
  };
  flag("switchable", Flags, kSwitchable);
  flag("unswitchable", Flags, kUnswitchable);
  flag("buttoncolored", Flags2, kColoredByState);
  if (element.HasAttribute(kSwitchedKey)) {
    Switched.SetAssigned();
    SetSwitched(element.GetAttribute().ToBool());
  }
  if (element.HasAttribute("switchedvalue")) SetSwitchedValue(element.GetAttribute().ToInt());
  if (element.HasAttribute("unswitchedvalue")) SetUnswitchedValue(element.GetAttribute().ToInt());
  if (element.HasAttribute("modalvalue")) ModalValue = ModalValueOf(element.GetAttribute());
  if (element.HasAttribute("showbackground")) SetBackgroundStyle(element.GetAttribute().ToBool());
}

bool NButton::SaveWindowState(NXmlElement& element) {
  const bool wrote = NButtonBase::SaveWindowState(element);
  // A group member is saved by its selection as 0 or 1, whether or not kSwitchable is set.
  if (GroupValue) {
    element.SetAttribute(kSwitchedKey, NVariant(static_cast<int8_t>(IsSelected() ? 1 : 0)));
    return true;
  }
  if (Flags & kSwitchable) {
    element.SetAttribute(kSwitchedKey, NVariant(static_cast<int8_t>(Switched.Get())));
    return true;
  }
  return wrote;
}

void NButton::LoadWindowState(NXmlElement& element) {
  NButtonBase::LoadWindowState(element);
  if (GroupValue) {
    // A saved 0 is ignored. Only the member saved as selected writes the shared value, so the
    // order in which members load does not disturb it.
    if (element.HasAttribute(kSwitchedKey) && element.GetAttribute().ToInt() != 0 &&
        !IsSelected()) {
      *GroupValue = SwitchedValue;
      Invalidate();
    }
  } else if ((Flags & kSwitchable) && element.HasAttribute(kSwitchedKey)) {
    const auto value = static_cast<uint8_t>(element.GetAttribute().ToInt());
    // The byte is compared and stored as saved, and an equal value costs no repaint.
    if (value == Switched.Get()) return;
    Switched.Set(value);
    Invalidate();
  }
}

// -- NRepeatButton -----------------------------------------------------------------

NRepeatButton::NRepeatButton(NControl* parent, const NString& name, const NCaptionHandle& caption)
    : NButton(parent, name, caption) {
  mTimer.GetTickEvent().Connect(*this, &NRepeatButton::OnRepeat);
}

NRepeatButton::~NRepeatButton() {
  // The tick calls OnRepeat on this object, so the timer stops before its members are destroyed.
  mTimer.Stop();
}

void NRepeatButton::Realign() {
  NButton::Realign();
  // The base has just forgotten the hold, so the mouse release would not reach OnRelease and the
  // repeat would run on.
  StopRepeat();
}

void NRepeatButton::StartRepeat(NPoint point) {
  Click(point);
  // Each new hold starts again from the long first delay, however short the last one had become.
  Period = FirstPeriod;
  mTimer.Start(Period);
}

void NRepeatButton::StopRepeat() {
  if (mTimer.IsRunning()) mTimer.Stop();
}

bool NRepeatButton::OnPress(NPoint point) {
  StartRepeat(point);
  return true;
}

void NRepeatButton::OnKeyPress(NPoint point) {
  StartRepeat(point);
}

void NRepeatButton::OnRelease(NPoint point) {
  (void)point;
  // The press has clicked already, so the release only stops the timer and does not add a click.
  StopRepeat();
}

void NRepeatButton::OnKeyRelease(NPoint point) {
  (void)point;
  StopRepeat();
}

void NRepeatButton::OnRepeat(NEventData& data) {
  (void)data;
  NGuardedCall(
      "NRepeatButton::OnRepeat",
      [this] {
        NPoint point;
        NWindowSystem* system = GetWindowSystem();
        // A tick brings no position, so the pointer is asked for. Without a native window or
        // window system the click gets 0, 0.
        if (Window->HasNativeWindow && system) point = system->GetCursorPosInWindow(Window);
        Click(point);
        // The product is cut to whole milliseconds: 500, 450, 405, 364, 327 and so on, until 44
        // would give 39 and is held at 40. An exception from Click skips both this step and the
        // restart.
        Period = std::max(static_cast<int32_t>(Period * 0.9), MinimumPeriod);
        mTimer.Start(Period);
      },
      [](NException&) {});
}
