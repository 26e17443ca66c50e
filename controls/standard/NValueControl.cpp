// The value control: its values, its text and value bar, the value
// operations and the window state. The menus and the text entry are in
// NValueControlMenus.cpp.

#include "controls/standard/NValueControl.h"

#include <algorithm>
#include <cmath>

#include "controls/menus/NMenuHost.h"
#include "core/threads/NEntryGuard.h"
#include "core/threads/NScopedLock.h"
#include "drawer/NDrawer.h"
#include "gui/descriptions/NGuiDescription.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "params/values/NValue.h"
#include "platform/os/NMillisecondClock.h"
#include "presets/presetable/NPresetDialogs.h"
#include "windows/NInputEvent.h"
#include "windows/styles/NStyleBase.h"

namespace {

constexpr int32_t kLabelTextFlags = NCaptionHandle::kCentred;
// One line, centred both ways.
constexpr uint8_t kValueTextFlags = 25;
constexpr int32_t kShapeColour = 1;
constexpr uint8_t kKeyModifiers = kModifierControl | kModifierAlt | kModifierShift;

// The tap's start, one for the process: a tap pressed on one control and
// released on another applies to the second.
struct TapStart {
  uint32_t time = 0;
  // Kept apart from the time because 0 is a possible clock reading.
  bool set = false;
};
TapStart gTap;

NCaptionHandle NewCaption(int32_t textFlags) {
  return NCaptionHandle(NString(), textFlags);
}

// The nearest integer of a position times a length.
int32_t Scaled(double position, int32_t length) {
  // Halves round away from zero: 0.5 of 101 gives 51.
  return static_cast<int32_t>(std::lround(position * length));
}

// s mixed towards b by F of 255: b's colour at 255, s at 0; s's alpha.
uint32_t MixTowards(uint32_t s, uint32_t b, uint32_t weight) {
  // The ends are handled apart because the loop divides by 256, not 255: a channel of 255 would
  // come out as 254 even at full weight.
  if (weight == 0) return s;
  if (weight >= 255) return (b & 0x00FFFFFF) | (s & 0xFF000000);
  uint32_t mixed = s & 0xFF000000;
  for (int32_t shift = 0; shift < 24; shift += 8) {
    const uint32_t from = (s >> shift) & 0xFF, to = (b >> shift) & 0xFF;
    // From 100 to 200 at weight 128 is (100 * 127 + 200 * 128) >> 8 = 149.
    mixed |= (((from * (255 - weight) + to * weight) >> 8) & 0xFF) << shift;
  }
  return mixed;
}

} // namespace

NValueControl::NValueControl(NControl* parent, const NString& name, NValue* value, bool ownsValue,
                             NValue* upperValue, bool ownsUpperValue)
    : NStaticText(parent, name, NewCaption(0)), Value(value), UpperValue(upperValue) {
  if (value && ownsValue) ValueFlags |= kOwnsValue;
  if (upperValue && ownsUpperValue) ValueFlags |= kOwnsUpperValue;
  if (!value) return;
  InvalidateRect(VisibleRect);
  // Runs before the body of a derived constructor, so the text is first built without the metrics
  // set there; a later UpdateText, such as the one in Paint, picks them up.
  UpdateText();
}

NValueControl::~NValueControl() {
  DeleteOwnedValues();
  TextEntryDialog.reset();
  ItemMenu.reset();
}

void NValueControl::DeleteOwnedValues() {
  if (ValueFlags & kOwnsValue) delete Value;
  if (ValueFlags & kOwnsUpperValue) delete UpperValue;
  // Pointers and flags are cleared together, so a second call, as from the destructor after
  // ReadAttributes, deletes nothing twice.
  Value = UpperValue = nullptr;
  ValueFlags &= ~(kOwnsValue | kOwnsUpperValue);
}

// -- Values --------------------------------------------------------------------

void NValueControl::SetValue(NValue* value, bool owned) {
  // Passing the value already held doesn't delete it; such a call only changes who owns it.
  // UpperValue is left alone.
  if ((ValueFlags & kOwnsValue) && Value != value) delete Value;
  Value = value;
  if (owned && value)
    ValueFlags |= kOwnsValue;
  else
    ValueFlags &= ~kOwnsValue;
  Actualise();
}

NCaptionHandle NValueControl::GetLabelCaption() {
  return NewCaption(kLabelTextFlags);
}

NString NValueControl::GetDisplayName() {
  NString name;
  // The companion's text names the control if it has any; an empty one falls through to the
  // control's own label.
  if (Companion) {
    auto* text = dynamic_cast<NStaticText*>(Companion);
    const NCaptionHandle caption = text ? text->GetDisplayCaption() : Companion->GetCaptionHandle();
    if (caption.Get()) caption.GetText(name);
    if (!name.IsEmpty()) return name;
  }
  const NCaptionHandle label = GetLabelCaption();
  if (label.Get()) label.GetText(name);
  return name;
}

void NValueControl::BindValue(NValue* value, int32_t flags) {
  (void)flags;
  // The value stays the caller's. One owned before is deleted by SetValue, unless it is the same.
  SetValue(value, false);
}

bool NValueControl::IsSingleDiscreteValue() const {
  return Value && !UpperValue && Value->GetItemCount() > 0;
}

NValue* NValueControl::ValueFor(bool upper) const {
  // Asking for the upper value of a single-value control gives the only one. The result may be
  // null, which callers have to test.
  return upper && UpperValue ? UpperValue : Value;
}

void NValueControl::ReadAttributes(NXmlElement& element) {
  NStaticText::ReadAttributes(element);
  // The old values go first, so an element without "value" or "maxvalue" leaves the control
  // without that value.
  DeleteOwnedValues();
  if (NXmlElement* sub = element.FindSubItem(NString("value")))
    SetValue(CreateValueFromType(*sub).release(), true);
  if (NXmlElement* sub = element.FindSubItem(NString("maxvalue"))) {
    UpperValue = CreateValueFromType(*sub).release();
    if (UpperValue) ValueFlags |= kOwnsUpperValue;
  }
  Actualise();
}

// -- Text and refresh ------------------------------------------------------------

void NValueControl::UpdateText() {
  NCaptionHandle caption;
  if (!Value) {
    caption = NewCaption(kLabelTextFlags);
  } else if (UpperValue) {
    const double lower = Value->GetNormalized(), upper = UpperValue->GetNormalized();
    // Values that crossed trade places: 0.7 and 0.3 become 0.3 and 0.7. Both positions were read
    // beforehand, so the first write doesn't spoil the second, and the owner is told because its
    // values changed.
    if (lower > upper && !(ValueFlags & kValuesMayCross)) {
      Value->SetNormalized(upper);
      UpperValue->SetNormalized(lower);
      ExecuteOnChange();
    }
    NString text = Value->GetValueText();
    text.Append(NString(" .. ")).Append(UpperValue->GetValueText());
    {
      // The lock covers just the reading of CaptionHandle; the text is set after it is released.
      NScopedLock hold(CaptionLock, true, true);
      caption = CaptionHandle.Get() ? CaptionHandle : NewCaption(kLabelTextFlags);
    }
    NCaption& own = caption.Edit();
    own.GetTextFrom = nullptr;
    caption.SetText(text);
  } else {
    caption = Value->GetValueCaption();
  }
  if (Value) {
    NCaption& own = caption.Edit();
    if (TextColouring & 1) ApplyTextColouring(own);
    own.TextFlags = kValueTextFlags;
  }
  // Replacing and preparing the caption share one lock, so another holder of CaptionLock doesn't
  // meet a new caption that is still unprepared.
  NScopedLock hold(CaptionLock, true, true);
  CaptionHandle = caption;
  PrepareCaption(&CaptionHandle);
}

void NValueControl::ApplyTextColouring(NCaption& caption) {
  NStyleBase* style = GetStyleInstance();
  const uint8_t alpha =
      CaptionAlphaMetric != -1 && style
          ? static_cast<uint8_t>(std::clamp(style->GetMetric(CaptionAlphaMetric), 0, 255))
          : ValueTextAlpha;
  // Set before the early return, so the alpha applies even when no colour is mixed.
  caption.TextAlpha = caption.ImageAlpha = alpha;
  if (ColourMixMetric == -1 || !style) return;
  uint32_t shape = 0, bar = 0;
  style->GetColor(shape, kShapeColour, this, GetStateFlags());
  style->GetValueButtonColor(bar, this);
  const uint32_t metric =
      static_cast<uint32_t>(std::clamp(style->GetMetric(ColourMixMetric), 0, 255));
  // The added 1 lets an opaque bar pass the metric unchanged: alpha 255 and metric 128 give 128,
  // alpha 127 gives 64, and alpha 0 gives 0, which leaves the shape colour.
  const uint32_t weight = (((bar >> 24) + 1) * metric) >> 8;
  caption.Color = MixTowards(shape, bar, weight);
  caption.ColorIndex = -1;
}

void NValueControl::Actualise() {
  Invalidate();
  UpdateText();
}

void NValueControl::Realign() {
  NStaticText::Realign();
  Actualise();
}

void NValueControl::GetExtraSize(int32_t& x, int32_t& y) {
  // The text has to be current before the base measures it.
  UpdateText();
  NStaticText::GetExtraSize(x, y);
}

// -- Painting ----------------------------------------------------------------------

void NValueControl::Paint(NDrawer& drawer) {
  NGuardedCall(
      "NValueControl::Paint",
      [&] {
        // Refreshing on each paint shows a value that was changed elsewhere without a call to
        // Actualise.
        UpdateText();
        if (Value && ValueButtonAlpha != 0) PaintValueBar(drawer);
        // The value text is painted without the style's text effect.
        struct Restore {
          NControl& control;
          bool effect;
          // A destructor puts the flag back even when the base's Paint throws; the guard around it
          // swallows an NException, and without this the effect would stay off.
          ~Restore() { control.TextEffect = effect; }
        } restore{*this, TextEffect};
        TextEffect = false;
        NStaticText::Paint(drawer);
      },
      [](NException&) {});
}

void NValueControl::PaintValueBar(NDrawer& drawer) {
  NStyleBase* style = GetStyleInstance();
  if (!style) return;
  // The bar runs from the value's origin to its position, on either side: over 0 to 100, origin
  // 0.5 and position 0.25 fill 25 to 50.
  const double origin = Value->GetNormalizedOrigin(), position = Value->GetQuantizedNormalized();
  const NRect& c = ClientRect;
  NRect bar = c;
  if (ValueFlags & kHorizontalBar) {
    const int32_t width = c.Right - c.Left;
    const int32_t from = std::clamp(c.Left + Scaled(origin, width), c.Left, c.Right);
    const int32_t to = std::clamp(c.Left + Scaled(position, width), c.Left, c.Right);
    bar.Left = std::min(from, to), bar.Right = std::max(from, to);
  } else {
    const int32_t height = c.Bottom - c.Top;
    // Measured up from the bottom, since y grows downwards: with top 0 and bottom 40, origin 0 and
    // position 0.25 fill 30 to 40.
    const int32_t from = std::clamp(c.Bottom - Scaled(origin, height), c.Top, c.Bottom);
    const int32_t to = std::clamp(c.Bottom - Scaled(position, height), c.Top, c.Bottom);
    bar.Top = std::min(from, to), bar.Bottom = std::max(from, to);
  }
  uint32_t colour = 0;
  style->GetValueButtonColor(colour, this);
  drawer.FillRectangle(bar, NColor(colour), BlendMode::AlphaBlend);
}

// -- Value operations --------------------------------------------------------------

void NValueControl::Step(int32_t count, bool upper) {
  NValue* value = ValueFor(upper);
  if (!value || count == 0) return;
  // The refresh depends on a real change, but the notice below is sent regardless, for instance
  // when the value is already at its limit.
  if (value->StepFine(count)) Actualise();
  ExecuteOnChange();
}

void NValueControl::SetNormalized(double position, bool upper) {
  NValue* value = ValueFor(upper);
  if (!value) return;
  // NaN lands on 0.
  position = position > 1.0 ? 1.0 : (position >= 0.0 ? position : 0.0);
  if (value->SetNormalized(position)) Actualise();
  ExecuteOnChange();
}

void NValueControl::TapTempo(bool pressed, bool upper) {
  NValue* value = ValueFor(upper);
  if (!value) return;
  const uint32_t now = GetMillisecondTime();
  if (pressed) {
    // Each press overwrites the last start, so the time runs from the latest one.
    gTap = {now, true};
    return;
  }
  if (!gTap.set) return;
  const double seconds = ElapsedMilliseconds(now, gTap.time) * 0.001;
  // One start serves one release; a further release finds nothing set and returns. 500 ms between
  // the two arrive as 0.5 seconds.
  gTap.set = false;
  if (value->SetFromPeriod(seconds)) Actualise();
  ExecuteOnChange();
}

bool NValueControl::ResetValues() {
  // Two separate statements, so both values are reset. Joined in one || expression, a changed
  // lower value would skip the upper one.
  const bool lower = Value && Value->ResetToDefault();
  const bool upper = UpperValue && UpperValue->ResetToDefault();
  return lower || upper;
}

bool NValueControl::ResetOrShowMenu(const NInputEvent* event) {
  // A null event asks for the reset outright; otherwise Ctrl must be the only modifier.
  const bool reset = !event || (event->modifiers & kKeyModifiers) == kModifierControl;
  if (!reset && Value) {
    ShowContextMenu();
    return true;
  }
  // Reached without a reset only when there is no Value, and then just the upper value is
  // restored.
  const bool changed = reset ? ResetValues() : UpperValue && UpperValue->ResetToDefault();
  ExecuteOnChange();
  if (changed) Actualise();
  return changed;
}

void NValueControl::SelectRelativeItem(int32_t delta) {
  if (!IsSingleDiscreteValue()) return;
  const int64_t count = Value->GetItemCount();
  // Turns the position back into an index: with 5 items, 0.5 gives item 2.
  const int64_t current = count < 2 ? 0 : std::llround((count - 1) * Value->GetNormalized());
  // Wraps at both ends. The remainder of a negative sum is negative, hence the second step: from
  // item 2 of 5, a delta of -3 gives -1 and then 4. 64 bits keep the sum from overflowing.
  const int64_t index = ((int64_t{delta} + current) % count + count) % count;
  Value->SelectItem(static_cast<int32_t>(index));
  ExecuteOnChange();
  RepaintForItemChange();
}

void NValueControl::RepaintForItemChange() {
  // Before the window's layout is active there is nothing to realign.
  if (!Window->LayoutActive) return;
  if (IsWindow()) {
    RelayoutWindow();
  } else if (IsShownInTree()) {
    Invalidate();
    RealignTree();
  }
}

// -- Window state ------------------------------------------------------------------

bool NValueControl::SaveWindowState(NXmlElement& element) {
  bool wrote = NStaticText::SaveWindowState(element);
  const struct {
    NValue* value;
    const char* name;
  } stores[] = {{Value, "Value"}, {UpperValue, "MaxValue"}};
  for (const auto& store : stores) {
    if (!store.value) continue;
    NXmlElement& sub = element.GetOrAddSubItem(NString::FromAnsi(store.name));
    store.value->Store(NStoreContext(NStoreContext::kWrite, &sub));
    if (sub.IsEmpty()) sub.Delete();
    wrote = true;
  }
  return wrote;
}

void NValueControl::LoadWindowState(NXmlElement& element) {
  NStaticText::LoadWindowState(element);
  // The attribute wins over the value elements. GetAttribute() is called without a name, so it has
  // to follow this HasAttribute directly.
  if (element.HasAttribute("selected")) {
    if (Value) Value->SelectItem(element.GetAttribute().ToInt());
  } else {
    if (Value) {
      NXmlElement* sub = element.FindSubItem(NString("Value"));
      // Without a "Value" element the value reads from the control's own element.
      Value->Store(NStoreContext(0, sub ? sub : &element));
    }
    if (UpperValue) {
      // Without its element the upper value reads an empty one: its default.
      NXmlElement empty;
      NXmlElement* sub = element.FindSubItem(NString("MaxValue"));
      UpperValue->Store(NStoreContext(0, sub ? sub : &empty));
    }
  }
  // The text is refreshed before the handlers run, so they find the control up to date.
  Actualise();
  RunStateLoaded();
}

void NValueControl::ResetWindowState() {
  NStaticText::ResetWindowState();
  // Both values go back to their defaults, and OnStateLoaded runs as after a load.
  ResetValues();
  Actualise();
  RunStateLoaded();
}

void NValueControl::RunStateLoaded() {
  NControlEventData data;
  data.control = this;
  OnStateLoaded.ExecuteImmediately(data);
}
