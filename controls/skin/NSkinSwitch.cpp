#include "controls/skin/NSkinSwitch.h"

#include <algorithm>

#include "drawer/NDrawer.h"
#include "graphics/bitmap/NBitmap.h"
#include "io/xml/NXmlElement.h"
#include "params/values/NValue.h"
#include "windows/NInputEvent.h"

namespace {

constexpr uint8_t kKeyModifiers = kModifierControl | kModifierAlt | kModifierShift;
constexpr uint32_t kOpaqueBlack = 0xFF000000u;

uint32_t WithAlpha(uint32_t colour, uint32_t alpha) {
  return (colour & 0x00FFFFFFu) | ((alpha & 0xFFu) << 24);
}

bool Holds(const NRect& rect, NPoint point) {
  return point.X >= rect.Left && point.X <= rect.Right && point.Y >= rect.Top &&
         point.Y <= rect.Bottom;
}

} // namespace

NSkinSwitch::NSkinSwitch(NControl* parent, const NString& name, NValue* value, bool ownsValue)
    : NSkinKnob(parent, name, value, ownsValue) {
  AutoCount = false;
}

NSkinSwitch::~NSkinSwitch() = default;

// -- Reading ------------------------------------------------------------------

void NSkinSwitch::ReadSkin(NXmlElement& element, NSkinImageSource* images) {
  NSkinKnob::ReadSkin(element, images);
  const int32_t divisor = FrameCount >= 2 ? FrameCount : 1;
  FrameHeight = ReadSkinInt(element, "height", SkinImageSize(Images).Height / divisor);
  Size.Height = FrameHeight;
  if (element.HasAttribute("size")) {
    const NPoint size = ReadSkinPair(element, "size", NPoint{});
    Size = {size.X, size.Y};
  }
  RectMode = ReadSkinInt(element, "rectenable", 0) != 0;
  OffColor = OnColor = kOpaqueBlack;
  OffFill = OnFill = 255;
  CornerRadius = 0;
  if (RectMode) {
    OffColor = ReadSkinColor(element, "rectcolor0", kOpaqueBlack);
    OnColor = ReadSkinColor(element, "rectcolor1", kOpaqueBlack);
    OffFill = ReadSkinByte(element, "rectfilled0", 255);
    OnFill = ReadSkinByte(element, "rectfilled1", 255);
    CornerRadius = ReadSkinInt(element, "rectround", 0);
  }
  // Read whether or not the knob read it, so "unitsinside" uses it.
  FontTemplate.Read(element);
  Spacing = ReadSkinInt(element, "spacing", 0);
  Blend = ReadSkinByte(element, "blend", 0) != 0;
  ClickSwitch = ReadSkinByte(element, "clickswitch", 1) != 0;
  Arrows = ReadSkinByte(element, "arrows", 0) != 0;
  Vertical = ReadSkinByte(element, "vertical", 0) != 0;
  BitmapAlpha = ReadSkinByte(element, "bitmapalpha", 255);
  OffAlpha = ReadSkinByte(element, "alpha0", 255);
  OnAlpha = ReadSkinByte(element, "alpha1", 255);
  MinClickAlpha = ReadSkinByte(element, "minclickalpha", 0);
  ReadItems(element);
}

void NSkinSwitch::ReadItems(NXmlElement& element) {
  for (NXmlElement* item = element.GetSubItems().First(); item; item = item->Next()) {
    if (item->GetName() != NString("item")) continue;
    NSkinSwitchItem read;
    read.value = item->GetRequiredAttribute("value").ToDouble();
    item->GetRequiredAttribute("pos");
    const NPoint pos = ReadSkinPair(*item, "pos", NPoint{});
    item->GetRequiredAttribute("size");
    const NPoint size = ReadSkinPair(*item, "size", NPoint{});
    read.area = {pos.X, pos.Y, pos.X + size.X - 1, pos.Y + size.Y - 1};
    Items.push_back(read);
  }
}

// -- Painting -------------------------------------------------------------------

void NSkinSwitch::Paint(NDrawer& drawer) {
  if (RectMode)
    PaintCells(drawer);
  else
    NSkinKnob::Paint(drawer);
}

void NSkinSwitch::PaintCells(NDrawer& drawer) {
  const int32_t n = FrameCount;
  if (n < 1) return;
  const int32_t w = GetWidth();
  const int32_t h = GetHeight();
  const double p = GetPaintPosition();
  if (n == 1) {
    PaintCell(drawer, {0, 0, w - 1, h - 1}, p >= 0.5);
    return;
  }
  const int32_t selected = SkinRound((n - 1) * p);
  const int64_t length = Vertical ? h : w;
  const int64_t spacing = SkinRound(Spacing * Scale.x);
  for (int32_t i = 0; i < n; ++i) {
    // Along the length, with the spacing shared out: the last cell ends on
    // the control's edge.
    const int32_t from = static_cast<int32_t>(i * (length + spacing) / n);
    const int32_t to = static_cast<int32_t>((i + 1) * (length + spacing) / n - spacing - 1);
    const NRect cell = Vertical ? NRect{0, from, w - 1, to} : NRect{from, 0, to, h - 1};
    PaintCell(drawer, cell, i == selected);
  }
}

void NSkinSwitch::PaintCell(NDrawer& drawer, const NRect& cell, bool on) {
  const uint32_t colour = on ? OnColor : OffColor;
  const uint32_t fill = on ? OnFill : OffFill;
  const uint32_t alpha = on ? OnAlpha : OffAlpha;
  const int32_t radius = SkinRound(CornerRadius * Scale.x);
  const uint32_t v = (alpha * ((colour >> 24) + 1)) >> 8;
  if (fill > 0)
    drawer.FillRoundRectangle(cell, radius, NColor(WithAlpha(colour, ((v + 1) * fill) >> 8)),
                              BlendMode::AlphaBlend);
  if (fill != 255)
    drawer.RoundRectangle(cell, radius, NColor(WithAlpha(colour, v)), BlendMode::AlphaBlend);
}

// -- Hit test and cursor ----------------------------------------------------------

bool NSkinSwitch::HitTest(NPoint point) {
  if (MinClickAlpha == 0 || RectMode || Images.Count() == 0) return true;
  const int32_t width = std::max(1, GetWidth());
  const int32_t height = std::max(1, GetHeight());
  const NBitmap& image = PickImageForSize(Images, width, false);
  if (!image.HasPixels()) return true;
  const int32_t n = FrameCount;
  // A strip is tested on its second frame, the "on" look.
  const int32_t frame = n >= 2 ? image.Height / n : image.Height;
  const int32_t start = n >= 2 ? frame : 0;
  const int32_t column =
      std::clamp(SkinRound(double(image.Width - 1) * point.X / width), 0, image.Width - 1);
  const int32_t row =
      std::clamp(start + SkinRound(double(frame - 1) * point.Y / height), 0, image.Height - 1);
  return (*image.Pixel(column, row) >> 24) >= MinClickAlpha;
}

int32_t NSkinSwitch::GetCursorShape(NPoint point, NCursor*& custom) {
  if (!HitTest(point)) return kCursorNone;
  if (Items.empty() || ItemAt(point)) return kCursorHand;
  return NControl::GetCursorShape(point, custom);
}

const NSkinSwitchItem* NSkinSwitch::ItemAt(NPoint point) const {
  // Items are in design pixels.
  const NPoint design = {SkinRound(point.X / Scale.x), SkinRound(point.Y / Scale.y)};
  for (const NSkinSwitchItem& item : Items)
    if (Holds(item.area, design)) return &item;
  return nullptr;
}

// -- Input ----------------------------------------------------------------------

int32_t NSkinSwitch::OnMouse(NInputEvent& event) {
  if (!Value) {
    // An action button: the control base fires the click on the release.
    if (event.type == NInputEvent::kLeftDown || event.type == NInputEvent::kRightDown) return 1;
    return NControl::OnMouse(event);
  }
  if (FrameCount >= 2) {
    if (event.type == NInputEvent::kLeftDown) return OnStatesPress(event);
    if (event.type == NInputEvent::kRightUp) return OnStatesRightRelease(event);
    return NControl::OnMouse(event);
  }
  switch (event.type) {
  case NInputEvent::kLeftDown:
    return OnTogglePress(event);
  case NInputEvent::kRightDown:
    return OnToggleRightPress(event);
  case NInputEvent::kLeftUp:
    return 1;
  default:
    return NControl::OnMouse(event);
  }
}

int32_t NSkinSwitch::OnStatesPress(NInputEvent& event) {
  const int32_t n = FrameCount;
  const NPoint point = {event.x - TotalPos.X, event.y - TotalPos.Y};
  int32_t state = 0;
  if (!Items.empty()) {
    const NSkinSwitchItem* item = ItemAt(point);
    if (item) Switch(item->value / std::max(n - 1, 1));
    return 1;
  }
  if (Arrows) {
    state = (CurrentState() + (point.X < GetWidth() / 2 ? n - 1 : 1)) % n;
  } else if (ClickSwitch) {
    if (!HitTest(point)) return HandOn(event);
    state = (CurrentState() + 1) % n;
  } else {
    const double offset = Vertical ? point.Y : point.X;
    const double length = std::max(Vertical ? GetHeight() : GetWidth(), 1);
    const double fraction = std::clamp(offset / length, 0.0, 1.0);
    state = std::min(n - 1, static_cast<int32_t>(n * fraction));
  }
  Switch(double(state) / (n - 1));
  return 1;
}

int32_t NSkinSwitch::OnStatesRightRelease(NInputEvent& event) {
  if (Arrows || !ClickSwitch || !Items.empty()) {
    if (ResetOnCtrl(event)) return 1;
    return NControl::OnMouse(event);
  }
  const int32_t n = FrameCount;
  SetNormalized(double((CurrentState() + n - 1) % n) / (n - 1));
  return 1;
}

int32_t NSkinSwitch::OnTogglePress(NInputEvent& event) {
  if (!HitTest({event.x - TotalPos.X, event.y - TotalPos.Y})) return HandOn(event);
  Switch(Value->GetNormalized() >= 0.5 ? 0.0 : 1.0);
  return 1;
}

int32_t NSkinSwitch::OnToggleRightPress(NInputEvent& event) {
  ResetOnCtrl(event);
  return 1;
}

int32_t NSkinSwitch::HandOn(NInputEvent& event) {
  const NPoint point = {event.x, event.y};
  NControl* target = FindChildAt(point, true);
  if (!target) target = FindNextSiblingAt(point, true);
  if (!target) return NControl::OnMouse(event);
  // The press is not this switch's: it must not look pressed.
  LeftPressed = false;
  return target->RouteEvent(event);
}

int32_t NSkinSwitch::CurrentState() const {
  return SkinRound((FrameCount - 1) * Value->GetNormalized());
}

void NSkinSwitch::Switch(double normalized) {
  normalized = std::clamp(normalized, 0.0, 1.0);
  SetNormalized(normalized);
  if (!(normalized > 0.5)) return;
  NControlEventData data;
  data.source = this;
  data.control = this;
  OnSwitchedOn.ExecuteImmediately(data);
}

bool NSkinSwitch::ResetOnCtrl(const NInputEvent& event) {
  if ((event.modifiers & kKeyModifiers) != kModifierControl) return false;
  if (Value->ResetToDefault()) Actualise();
  ExecuteOnChange();
  return true;
}
