/*
 * Derives readable colours and paints hint boxes and selection rectangles with them. The colours
 * are packed with alpha in the top byte, and the painters get their translucent fills by scaling
 * that byte alone. Both painters write back to the caller: the hint box a replaced text colour,
 * the selection its ordered corners.
 */
#include "editors/graph/NGraphEditorHint.h"

#include <algorithm>

#include "drawer/NDrawer.h"
#include "graphics/fonts/NFont.h"
#include "graphics/fonts/NTextLayout.h"

namespace {

constexpr uint32_t kAlphaMask = 0xFF000000u;

uint32_t Channel(uint32_t color, int32_t shift) {
  return (color >> shift) & 0xFFu;
}

uint32_t WithAlpha(uint32_t color, uint32_t alpha) {
  return (color & ~kAlphaMask) | ((alpha & 0xFFu) << 24);
}

// Alpha a scaled by the factor (a * factor + factor) / 256.
uint32_t ScaledAlpha(uint32_t color, uint32_t factor) {
  // Equals (alpha + 1) * factor / 256, so an opaque colour ends up with alpha exactly factor: 255
  // with factor 100 gives 100.
  return WithAlpha(color, (Channel(color, 24) * factor + factor) >> 8);
}

} // namespace

uint32_t GraphContrastColor(uint32_t color) {
  const uint32_t r = Channel(color, 16), g = Channel(color, 8), b = Channel(color, 0);
  const uint32_t largest = std::max({r, g, b});
  const uint32_t alpha = color & kAlphaMask;
  // Only the alpha bits remain, which is black. Passing this test and the next also leaves largest
  // between 1 and 127, a valid divisor.
  if (largest >= 128) return alpha;
  if (largest == 0) return alpha | 0x00FFFFFFu;
  // For example 64, 32, 16 becomes 255, 127, 63.
  return alpha | (r * 255 / largest) << 16 | (g * 255 / largest) << 8 | (b * 255 / largest);
}

uint32_t GraphGreyOf(uint32_t color) {
  // The weights add up to 65535, so the shifted sum fits in one byte.
  const uint32_t grey =
      (19595 * Channel(color, 16) + 38469 * Channel(color, 8) + 7471 * Channel(color, 0)) >> 16;
  return (color & kAlphaMask) | grey << 16 | grey << 8 | grey;
}

void PaintHintBox(NDrawer& drawer, const NString& text, uint32_t& textColor, uint32_t boxColor,
                  const NFont& font, NRect box) {
  if ((textColor & kAlphaMask) == 0) textColor = GraphContrastColor(drawer.GetColor(1));
  drawer.Rectangle(box, NColor(boxColor), BlendMode::AlphaBlend);
  box = {box.Left + 1, box.Top + 1, box.Right - 1, box.Bottom - 1};
  drawer.FillRectangle(box, NColor(ScaledAlpha(boxColor, 100)), BlendMode::AlphaBlend);
  box = {box.Left + 1, box.Top + 1, box.Right - 1, box.Bottom - 1};
  drawer.AlignedTextOut(font, box, text, 0, NColor(textColor), BlendMode::AlphaBlend);
}

void PaintSelectionRectangle(NDrawer& drawer, NRect& rect, int32_t colorIndex) {
  if (rect.Left > rect.Right) std::swap(rect.Left, rect.Right);
  if (rect.Top > rect.Bottom) std::swap(rect.Top, rect.Bottom);
  const uint32_t fill = ScaledAlpha(drawer.GetColor(colorIndex), 50);
  drawer.FillRectangle(rect, NColor(fill), BlendMode::AlphaBlend);
  const auto index = static_cast<uint32_t>(colorIndex);
  // The lowest byte goes to red, so index 5 gives 0xFF050000.
  const uint32_t outline =
      kAlphaMask | Channel(index, 0) << 16 | Channel(index, 8) << 8 | Channel(index, 16);
  drawer.Rectangle(rect, NColor(outline), BlendMode::AlphaBlend);
}
