/*
 * Computes colours with integer channel arithmetic and paints element backgrounds from them. A
 * background is an inversion, or else optional border lines followed by at most one fill. The
 * returned flag tells the caller whether the content on top is to be drawn inverse, so it must be
 * passed on to the children.
 */
#include "markup/NMarkupPaint.h"

#include <algorithm>

#include "drawer/NDrawer.h"

namespace {

uint32_t Channel(uint32_t color, int32_t shift) { return (color >> shift) & 0xffu; }

uint32_t Brightest(uint32_t color) {
  return std::max({Channel(color, 0), Channel(color, 8), Channel(color, 16)});
}

// Every colour channel mapped by f, alpha kept.
template <class F> uint32_t MapChannels(uint32_t color, F f) {
  uint32_t result = color & 0xff000000u;
  for (int32_t shift = 0; shift < 24; shift += 8)
    result |= (f(Channel(color, shift)) & 0xffu) << shift;
  return result;
}

uint32_t TextColor(const NDrawer& drawer, bool inverse) {
  return MarkupInvertedRgb(drawer.GetColor(0), inverse);
}

} // namespace

uint32_t MarkupContrastColor(uint32_t color) {
  const uint32_t m = Brightest(color);
  if (m == 0) return MapChannels(color, [](uint32_t) { return 255u; });
  if (m >= 128) return MapChannels(color, [](uint32_t) { return 0u; });
  // Scaling by the brightest channel keeps the hue: 0xFF204060 has m = 96 and becomes 0xFF55AAFF.
  return MapChannels(color, [m](uint32_t c) { return c * 255 / m; });
}

uint32_t MarkupShiftedColor(uint32_t color) {
  const uint32_t m = Brightest(color);
  if (m == 0) return MapChannels(color, [](uint32_t) { return 16u; });
  if (m >= 128) return MapChannels(color, [m](uint32_t c) { return c * (m - 16) / m; });
  // No channel exceeds m, so the result is at most m + 16, below 256. With m = 100, a channel of
  // 50 becomes 58.
  return MapChannels(color, [m](uint32_t c) { return c * (m + 16) / m; });
}

uint32_t MarkupInvertedRgb(uint32_t color, bool invert) {
  return invert ? color ^ 0x00ffffffu : color;
}

uint32_t MarkupScaledAlpha(uint32_t color, uint8_t factor) {
  // The + 1 lets 255 scaled by 255 stay 255 instead of dropping to 254.
  const uint32_t alpha = ((color >> 24) + 1) * factor / 256;
  return (color & 0x00ffffffu) | alpha << 24;
}

void PaintMarkupGradientBand(NDrawer& drawer, const NRect& rect, uint32_t color) {
  const int32_t middle = (rect.Top + rect.Bottom) / 2;
  const NColor first(color);
  const NColor shifted(MarkupShiftedColor(color));
  drawer.FillRectangleGradient({rect.Left, rect.Top, rect.Right, middle}, first, shifted, 0,
                               BlendMode::AlphaBlend);
  // Starting at middle + 1 keeps the halves apart; a shared row would be blended twice. Rows 0 to
  // 9 split into 0 to 4 and 5 to 9.
  drawer.FillRectangleGradient({rect.Left, middle + 1, rect.Right, rect.Bottom}, shifted, first, 0,
                               BlendMode::AlphaBlend);
}

bool PaintMarkupBackground(NDrawer& drawer, NRect& rect, bool inverse,
                           const NMarkupBackground& background) {
  const uint32_t text = TextColor(drawer, inverse);
  // Inversion wins over borders and fills and leaves rect unshrunk. Returning the opposite flag
  // makes nested inversions cancel out.
  if (background.invert) {
    const uint32_t alpha = ((text >> 24) * 255 + 255) / 256;
    PaintMarkupGradientBand(drawer, rect, (text & 0x00ffffffu) | alpha << 24);
    return !inverse;
  }
  if (background.borderLines > 0) {
    const NColor border(MarkupScaledAlpha(text, background.borderAlpha));
    for (int32_t i = 0; i < background.borderLines; ++i) {
      drawer.Rectangle(rect, border, BlendMode::AlphaBlend);
      // Shrinking after each line puts the next line, and then the fill, inside the border.
      rect = {rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1};
    }
  }
  if (background.fillAlpha != 0) {
    PaintMarkupGradientBand(drawer, rect, MarkupScaledAlpha(text, background.fillAlpha));
    return inverse;
  }
  if ((background.fillColor >> 24) != 0) {
    // The contrast colour already accounts for an inverse surrounding, so the content goes back to
    // normal drawing.
    PaintMarkupGradientBand(drawer, rect, inverse ? MarkupContrastColor(background.fillColor)
                                                  : background.fillColor);
    return false;
  }
  return inverse;
}
