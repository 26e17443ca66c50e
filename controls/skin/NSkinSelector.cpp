/*
 * Shows a value's text as a skinned control and turns presses, wheel turns and keys into steps or
 * item selections of that value. ReadSkin fills the design measures; painting and hit testing
 * multiply them by Scale at each use, so a new zoom needs no second read. Input goes through
 * OnMouse to StepValue, SelectNeighbourItem or the item menu. The two helpers repaint through
 * Actualise, but StepValue leaves the change handler to its caller while SelectNeighbourItem runs
 * it itself.
 */
#include "controls/skin/NSkinSelector.h"

#include <algorithm>
#include <cmath>

#include "core/threads/NEntryGuard.h"
#include "drawer/NDrawer.h"
#include "graphics/bitmap/NBitmap.h"
#include "graphics/bitmap/NColorAdjustment.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "params/values/NValue.h"
#include "windows/NInputEvent.h"

namespace {

constexpr uint8_t kKeyModifiers = kModifierControl | kModifierAlt | kModifierShift;
constexpr int32_t kWheelNotch = 120;

// Replaces the top byte and keeps the colour bytes: 0x80112233 with alpha 0x40 becomes 0x40112233.
uint32_t WithAlpha(uint32_t colour, uint8_t alpha) {
  return (colour & 0x00FFFFFFu) | (uint32_t{alpha} << 24);
}

// Whole notches, or the direction of a smaller turn.
int32_t WheelNotches(int32_t delta) {
  // A delta of 300 gives 2 notches and -120 gives -1; 40 is less than a notch but still gives 1,
  // and 0 gives 0.
  if (std::abs(delta) >= kWheelNotch) return delta / kWheelNotch;
  return (delta > 0) - (delta < 0);
}

} // namespace

NSkinSelector::NSkinSelector(NControl* parent, const NString& name, NValue* value, bool ownsValue)
    : NValueControl(parent, name, value, ownsValue) {
  SetBackgroundStyle(false);
}

NSkinSelector::~NSkinSelector() = default;

// -- Reading ------------------------------------------------------------------

void NSkinSelector::ReadSkin(NXmlElement& element, NSkinImageSource* images) {
  FontTemplate.Read(element);
  NColorAdjustment adjustment;
  // Filled before the two loads below, because both image series take the same adjustment.
  adjustment.Store(NStoreContext{0, &element});
  LoadSkinImages(Images, element, "image", images, adjustment);
  LoadSkinImages(DisabledImages, element, "imagedisabled", images, adjustment);
  // With images the control takes their size and a "size" attribute is not consulted.
  if (Images.Count() > 0) {
    Size = SkinImageSize(Images);
  } else {
    // Called for its exception alone; the pair itself is read on the next line.
    element.GetRequiredAttribute("size");
    const NPoint size = ReadSkinPair(element, "size", NPoint{});
    Size = {size.X, size.Y};
  }
  // The colour and both corners fall back to their present values, whereas most attributes below
  // fall back to fixed defaults.
  BackgroundColor = ReadSkinColor(element, "colorbg", BackgroundColor);
  Corner = ReadSkinPair(element, "corner", Corner);
  ContentCorner = ReadSkinPair(element, "contentcorner", ContentCorner);
  ArrowZoneWidth = ReadSkinInt(element, "arrowwidth", 0);
  ArrowZoneHeight = ReadSkinInt(element, "arrowheight", 0);
  DisabledAlpha = ReadDisabledAlpha(element);
  BitmapAlpha = ReadSkinByte(element, "bitmapalpha", 255);
  ShowArrows = ReadSkinByte(element, "showarrows", 0) != 0;
  ClickSwitch = ReadSkinByte(element, "clickswitch", 0) != 0;
  HideCategory = ReadSkinByte(element, "hidecategory", 0) != 0;
  // Arrows nobody coloured stay invisible.
  ArrowColor = ArrowFillColor = 0u;
  // Cleared before the test so that reading a skin without arrows leaves no measures from an
  // earlier one.
  ArrowX = ArrowWidth = ArrowHalfHeight = 0;
  if (ShowArrows) {
    ArrowColor = ReadSkinColor(element, "arrowcolor", 0u);
    ArrowFillColor = ReadSkinColor(element, "arrowfillcolor", 0u);
    ArrowX = ReadSkinInt(element, "arrowx", 0);
    ArrowWidth = ReadSkinInt(element, "arroww", 0);
    ArrowHalfHeight = ReadSkinInt(element, "arrowh", 0);
  }
  Resize = ReadSkinDouble(element, "resize", 1.0);
}

// -- Painting -------------------------------------------------------------------

void NSkinSelector::Paint(NDrawer& drawer) {
  const int32_t w = GetWidth();
  const int32_t h = GetHeight();
  if (w <= 0 || h <= 0 || !IsShownInTree()) return;
  // Applied to the background colour and the arrows; the image and the text get their disabled
  // look from their own helpers.
  const uint8_t opacity = IsEnabledInTree() ? 255 : DisabledAlpha;
  const NRect whole = {0, 0, w - 1, h - 1};
  // A font that cannot be made loses this control's paint, not the window's.
  NGuardedCall(
      "NSkinSelector::Paint",
      [&] {
        if (const uint8_t alpha = static_cast<uint8_t>(BackgroundColor >> 24))
          drawer.FillRectangle(whole,
                               NColor(WithAlpha(BackgroundColor, CombineSkinAlpha(alpha, opacity))),
                               BlendMode::AlphaBlend);
        PaintBackgroundImage(drawer, whole);
        PaintText(drawer, whole);
        if (ShowArrows) PaintArrows(drawer, whole, opacity);
      },
      [](NException&) {});
}

void NSkinSelector::PaintBackgroundImage(NDrawer& drawer, const NRect& whole) {
  const NSkinLayer layer = ChooseSkinLayer(*this, Images, &DisabledImages, DisabledAlpha);
  if (!layer.series) return;
  // At least 1, since both natural measures are divisors below.
  const int32_t natural = std::max(1, SkinImageSize(*layer.series).Width);
  const int32_t naturalHeight = std::max(1, SkinImageSize(*layer.series).Height);
  // With corners the variant is chosen for the corners' scale, else for the
  // drawn width.
  const NBitmap& image =
      Corner.X != 0 ? PickImageForSize(*layer.series, SkinRound(natural * Scale.x * Resize), false)
                    : PickImageForSize(*layer.series, whole.Right + 1, true);
  // The corner is given for the natural image but is cut from the picked variant, so it grows with
  // it: natural width 100, picked width 200 and corner 10 give 20 source pixels. The last argument
  // of the draw call then carries the factor 100 / 200, which brings the drawn corner back to 10
  // times Scale.x and Resize. The products are 64-bit so that large measures do not overflow.
  const int32_t picked = std::max(1, image.Width);
  const NPoint corner = {static_cast<int32_t>(int64_t{picked} * Corner.X / natural),
                         static_cast<int32_t>(int64_t{Corner.Y} * image.Height / naturalHeight)};
  drawer.PaintBitmapBorder(whole, image, {0, 0, image.Width - 1, image.Height - 1}, corner,
                           BitmapLayout::Stretch, BitmapLayout::Stretch, BitmapLayout::Stretch,
                           CombineSkinAlpha(BitmapAlpha, layer.opacity), BlendMode::AlphaBlend,
                           Scale.x * Resize * natural / picked);
}

void NSkinSelector::PaintText(NDrawer& drawer, const NRect& whole) {
  NString text = Value ? Value->GetValueText() : NString();
  if (text.IsEmpty()) return;
  if (HideCategory) {
    // "Bass # Deep" has its mark at 4, so 7 characters go and "Deep" stays. Text without the mark
    // is shown whole.
    const int32_t mark = text.Find(NString(" # "), 0);
    if (mark >= 0) text.Delete(0, mark + 3);
  }
  text = FontTemplate.TransformText(text);
  FontTemplate.UpdateFont(Scale);
  const uint32_t colour = SkinColorForState(*this, FontTemplate.colour, DisabledAlpha);
  const int32_t inset = SkinRound(ContentCorner.X * Scale.x * Resize);
  const int32_t fx = SkinRound(FontTemplate.textShift.X * Scale.x);
  const int32_t fy = SkinRound(FontTemplate.textShift.Y * Scale.y);
  // The inset narrows the box at both ends, while the shift moves it without changing its size.
  // With Right 99, inset 12 and shift 2 it runs from 14 to 89.
  const NRect box = {inset + fx, fy, whole.Right - inset + fx, whole.Bottom + fy};
  drawer.AlignedTextOut(FontTemplate.font, box, text, FontTemplate.layout, NColor(colour),
                        BlendMode::AlphaBlend);
}

void NSkinSelector::PaintArrows(NDrawer& drawer, const NRect& whole, uint8_t opacity) {
  const int32_t a = SkinRound(ArrowX * Scale.x);
  const int32_t w = SkinRound(ArrowWidth * Scale.x);
  const int32_t h = SkinRound(ArrowHalfHeight * Scale.y);
  const int32_t m = whole.Bottom / 2;
  const int32_t right = whole.Right - a;
  // Both arrows point outward, with the tip nearest the end. For a distance of 8 and a width of 12
  // in a control 200 wide, the left tip is at 8 with its base at 20, the right tip at 191 with its
  // base at 179.
  PaintArrow(drawer, {a, m}, {a + w, m - h}, {a + w, m + h}, opacity);
  PaintArrow(drawer, {right, m}, {right - w, m - h}, {right - w, m + h}, opacity);
}

void NSkinSelector::PaintArrow(NDrawer& drawer, NPoint tip, NPoint upper, NPoint lower,
                               uint8_t opacity) {
  // Fill and outline carry separate alphas, so either can be left out while the other is drawn.
  const uint8_t fill = CombineSkinAlpha(static_cast<uint8_t>(ArrowFillColor >> 24), opacity);
  if (fill > 0)
    drawer.FillTriangle(tip, upper, lower, NColor(WithAlpha(ArrowFillColor, fill)),
                        BlendMode::AlphaBlend);
  const uint8_t outline = CombineSkinAlpha(static_cast<uint8_t>(ArrowColor >> 24), opacity);
  if (outline == 0) return;
  const NPen pen{NColor(WithAlpha(ArrowColor, outline)), 1, BlendMode::AlphaBlend};
  drawer.Line(tip, upper, pen);
  drawer.Line(upper, lower, pen);
  drawer.Line(lower, tip, pen);
}

// -- Input ----------------------------------------------------------------------

NSkinSelector::Zone NSkinSelector::ZoneAt(NPoint point) const {
  // Arrows at the bottom and top are measured upward from the bottom edge.
  const bool vertical = ArrowZoneHeight > 0;
  // A control 80 wide with a scaled zone of 20 has Back at 0 to 19, Menu at 20 to 60 and Forward
  // from 61. A zone of 0 makes the whole control Menu. If the zones overlap, Back wins because it
  // is tested first.
  const int32_t zone =
      vertical ? SkinRound(ArrowZoneHeight * Scale.y) : SkinRound(ArrowZoneWidth * Scale.x);
  const int32_t length = vertical ? GetHeight() : GetWidth();
  const int32_t offset = vertical ? GetHeight() - point.Y : point.X;
  if (offset < zone) return Zone::Back;
  if (offset > length - zone) return Zone::Forward;
  return Zone::Menu;
}

int32_t NSkinSelector::OnMouse(NInputEvent& event) {
  switch (event.type) {
  case NInputEvent::kLeftDown:
  case NInputEvent::kLeftDoubleClick:
    return OnLeftPress(event);
  case NInputEvent::kRightDown:
    return OnRightPress(event);
  case NInputEvent::kRightUp:
    return 1;
  case NInputEvent::kWheel:
    // With a modifier held the wheel goes to the base class, as a left press does.
    if (event.modifiers & kKeyModifiers) break;
    if (StepValue(WheelNotches(event.value), true)) ExecuteOnChange();
    return 1;
  case NInputEvent::kKeyDown:
    return OnKeyDown(event);
  case NInputEvent::kKeyUp:
    return OnKeyUp(event);
  default:
    break;
  }
  return NValueControl::OnMouse(event);
}

int32_t NSkinSelector::OnLeftPress(NInputEvent& event) {
  if (event.modifiers & kKeyModifiers) return NValueControl::OnMouse(event);
  if (ClickSwitch) {
    SelectNeighbourItem(1);
    return 1;
  }
  // Event positions are relative to the same origin as TotalPos, while ZoneAt expects control
  // coordinates.
  switch (ZoneAt({event.x - TotalPos.X, event.y - TotalPos.Y})) {
  case Zone::Menu:
    ShowItemMenu();
    return 1;
  case Zone::Back:
    StepValue(-1, false);
    break;
  case Zone::Forward:
    StepValue(1, false);
    break;
  }
  // Reached from both end zones whether or not the step changed the value; the wheel and the arrow
  // keys run the handler after a change alone.
  ExecuteOnChange();
  return 1;
}

int32_t NSkinSelector::OnRightPress(NInputEvent& event) {
  if (ClickSwitch)
    SelectNeighbourItem(-1);
  else
    ResetOrShowMenu(&event);
  return 1;
}

int32_t NSkinSelector::OnKeyDown(NInputEvent& event) {
  switch (event.key) {
  case kKeyEnter:
    if (!OpensItemMenu()) break;
    ShowItemMenu();
    return 1;
  case kKeyDown:
  case kKeyUp:
    // The key is consumed even when the value is already at its limit and nothing changes.
    if (StepValue(event.key == kKeyUp ? 1 : -1, false)) ExecuteOnChange();
    return 1;
  default:
    break;
  }
  return NValueControl::OnMouse(event);
}

int32_t NSkinSelector::OnKeyUp(NInputEvent& event) {
  // Releases are consumed for the same keys as OnKeyDown handles, so the base class does not see
  // half of a key stroke.
  if (event.key == kKeyUp || event.key == kKeyDown) return 1;
  if (event.key == kKeyEnter && OpensItemMenu()) return 1;
  return NValueControl::OnMouse(event);
}

void NSkinSelector::SelectNeighbourItem(int32_t delta) {
  if (!Value) return;
  const int32_t count = std::max(Value->GetItemCount(), 1);
  // Adding count again keeps the result from going negative: with 5 items, item 0 and delta -1
  // give -1, then 4. Item 4 and delta 1 give 0. The lower bound of 1 on count prevents a division
  // by zero.
  const int32_t item = ((GetItem() + delta) % count + count) % count;
  Value->SelectItem(item);
  Actualise();
  ExecuteOnChange();
}

bool NSkinSelector::StepValue(int32_t count, bool fine) {
  if (!Value) return false;
  const bool changed = fine ? Value->StepFine(count) : Value->Step(count, 0);
  if (changed) Actualise();
  return changed;
}

int32_t NSkinSelector::GetCursorShape(NPoint point, NCursor*& custom) {
  (void)custom;
  return ZoneAt(point) == Zone::Menu ? kCursorArrow : kCursorHand;
}

// -- Item control ---------------------------------------------------------------

int32_t NSkinSelector::GetItem() const {
  if (!Value) return 0;
  const int32_t count = Value->GetItemCount();
  // Items are spread evenly over 0 to 1: with 5 items a position of 0.3 gives 1.2, which rounds to
  // item 1.
  return count < 2 ? 0 : SkinRound((count - 1) * Value->GetNormalized());
}

// Does not run the change handler, unlike SelectNeighbourItem.
void NSkinSelector::SetItem(int32_t item) {
  if (!Value) return;
  Value->SelectItem(item);
  Actualise();
}
