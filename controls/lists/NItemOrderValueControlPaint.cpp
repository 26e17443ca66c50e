// The item-order control's measuring and painting: the items share the
// client rectangle along the main axis with a gap between them, the later
// positions taking the remainders; the selected item is painted last, at
// the drag position while a drag runs.

#include <algorithm>

#include "controls/lists/NItemOrderValueControl.h"
#include "controls/standard/NWindowPainter.h"
#include "core/threads/NEntryGuard.h"
#include "drawer/NDrawer.h"
#include "text/format/NColour.h"
#include "windows/styles/NStyleBase.h"

namespace {

constexpr int32_t kOffAlpha = 80;
constexpr int32_t kFrameValueShift = 60;

int32_t ScaledX(NControl& control, int32_t length) {
  const NStyleBase* style = control.GetStyleInstance();
  return style ? style->ScaleX(length) : length;
}

int32_t ScaledY(NControl& control, int32_t length) {
  const NStyleBase* style = control.GetStyleInstance();
  return style ? style->ScaleY(length) : length;
}

// Alpha is ignored. An item's unset colour, 0xFFFFFFFF, counts as grey, which is how PaintItem
// comes to use the style's colour for it.
bool IsGrey(uint32_t colour) {
  const uint32_t blue = colour & 0xFF, green = colour >> 8 & 0xFF, red = colour >> 16 & 0xFF;
  return blue == green && green == red;
}

} // namespace

void NItemOrderValueControl::GetExtraSize(int32_t& x, int32_t& y) {
  NMeasuringDrawer measuring(*this);
  int32_t w = 0, h = 0;
  for (const Item& item : Items) {
    int32_t width = 0, height = 0;
    // AddItem puts an empty caption in place of a missing one, so Get() yields something to
    // measure.
    item.Caption.Get()->GetSize(item.Caption, measuring.Get(), width, height);
    w = std::max(w, width);
    h = std::max(h, height);
  }
  const int32_t count = GetItemCount();
  const int32_t padX = 3 * ScaledX(*this, 4), padY = 3 * ScaledY(*this, 4);
  const int32_t sX = ScaledX(*this, 8), sY = ScaledY(*this, 8);
  if (LayoutFlags & kVertical) {
    x = w + padX + sX;
    y = count * (h + padY) + (count - 1) * sY;
  } else {
    // Each item gets the room of the largest caption. With no style, three items whose widest
    // caption is 50 need 3 * (50 + 12) + 2 * 8 = 202.
    x = count * (w + padX) + (count - 1) * sX;
    y = h + padY + sY;
  }
}

void NItemOrderValueControl::LayOutItems() {
  const bool vertical = LayoutFlags & kVertical;
  const NRect& c = ClientRect;
  const int32_t count = PositionCount();
  const int32_t gap = vertical ? ScaledY(*this, Gap) : ScaledX(*this, Gap);
  int32_t available = (vertical ? c.Bottom - c.Top + 1 : c.Right - c.Left + 1) + (1 - count) * gap;
  int32_t start = vertical ? c.Top : c.Left;
  for (int32_t p = 0; p < count; ++p) {
    // Sharing what is left among the positions left spreads the rounding without losing a pixel: a
    // width of 102 with a scaled gap of 2 and three positions leaves 98, split into 32, 33 and 33,
    // and the last item ends on the client edge.
    const int32_t span = available / (count - p);
    const int32_t item = Order->ItemAt(p);
    if (IsValidItem(item))
      Items[item].Rect = vertical ? NRect{c.Left, start, c.Right, start + span - 1}
                                  : NRect{start, c.Top, start + span - 1, c.Bottom};
    // A position without a valid item still takes up its share.
    start += span + gap;
    available -= span;
  }
}

NRect NItemOrderValueControl::DraggedRect(const NRect& slot) const {
  NRect r = slot;
  if (LayoutFlags & kVertical) {
    r.Bottom = DragPosition + (slot.Bottom - slot.Top + 1);
    r.Top = DragPosition;
  } else {
    r.Right = DragPosition + (slot.Right - slot.Left + 1);
    r.Left = DragPosition;
  }
  // Back inside the client rectangle: first against the far edge, then
  // against the near one.
  const NRect& c = ClientRect;
  // Left moves before Right is overwritten, because the overhang is computed from Right; 90 to 110
  // in a client area of 0 to 99 becomes 79 to 99. With the near edge handled last, an item longer
  // than the area keeps its start visible.
  if (r.Right > c.Right) r.Left -= r.Right - c.Right, r.Right = c.Right;
  if (r.Bottom > c.Bottom) r.Top -= r.Bottom - c.Bottom, r.Bottom = c.Bottom;
  if (r.Left < c.Left) r.Right += c.Left - r.Left, r.Left = c.Left;
  if (r.Top < c.Top) r.Bottom += c.Top - r.Top, r.Top = c.Top;
  return r;
}

void NItemOrderValueControl::Paint(NDrawer& drawer) {
  NGuardedCall(
      "NItemOrderValueControl::Paint", [&] { PaintItems(drawer); }, [](NException&) {});
}

void NItemOrderValueControl::PaintItems(NDrawer& drawer) {
  if (Items.empty()) return;
  // The order must be current before the layout, which gives each slot to the item the order names
  // there.
  ReadValue();
  LayOutItems();
  const int32_t selected = GetSelectedPosition();
  for (int32_t p = 0; p < PositionCount(); ++p) {
    const int32_t item = Order->ItemAt(p);
    if (p == selected || !IsValidItem(item) || Items[item].Rect.IsEmpty()) continue;
    PaintItem(drawer, p, item, Items[item].Rect, false);
  }
  const int32_t item = Order->ItemAt(selected);
  if (!IsValidItem(item)) return;
  const NRect& slot = Items[item].Rect;
  // The selected item is passed as dragged even at rest, so DraggedAlpha and the frame mark the
  // selection as well.
  PaintItem(drawer, selected, item, DragPosition == -1 ? slot : DraggedRect(slot), true);
}

void NItemOrderValueControl::PaintItem(NDrawer& drawer, int32_t position, int32_t item,
                                       const NRect& rect, bool dragged) {
  const bool on = IsItemOn(position);
  Item& shown = Items[item];
  uint32_t colour = IsGrey(shown.Colour) ? GetStyleColor(1) : shown.Colour;
  int32_t alpha = static_cast<int32_t>(colour >> 24);
  // Adding 1 lets 255 act as a full factor. An opaque item at the default 160 is filled with 160
  // when on; switched off it drops to 80 here and to 50 below.
  if (!on) alpha = ((alpha + 1) * kOffAlpha) >> 8;
  const int32_t factor = dragged ? DraggedAlpha : RestingAlpha;
  NColor fill(colour);
  fill.Alpha = static_cast<uint8_t>(((alpha + 1) * factor) >> 8);
  drawer.FillRectangle(rect, fill, BlendMode::AlphaBlend);
  if (dragged && (LayoutFlags & kDragFrame)) {
    uint8_t hue, saturation, value;
    RgbToHsv(colour, hue, saturation, value);
    // Dark colours are lightened and light ones darkened, 100 to 160 and 200 to 140, so the frame
    // stands out from the fill and the byte cannot wrap.
    value =
        static_cast<uint8_t>(value >= 128 ? value - kFrameValueShift : value + kFrameValueShift);
    HsvToRgb(colour, hue, saturation, value);
    NRectangleStyle frame;
    frame.Rect = rect;
    frame.BorderWidth = 1;
    frame.CornerSize = ScaledX(*this, 4);
    frame.BorderColor = NColor(colour);
    frame.Corner = CornerType::Round;
    drawer.PaintBevelFrame(frame);
  }
  NCaption& caption = shown.Caption.Edit();
  // Written on each paint, because the caption keeps its alphas and the switch may have changed
  // since.
  caption.TextAlpha = caption.ImageAlpha = on ? 255 : kOffAlpha;
  caption.Paint(shown.Caption, drawer, rect, -1, 255);
}
