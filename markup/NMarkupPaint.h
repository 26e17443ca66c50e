#pragma once
// The colour rules and fills every markup element paints with: the contrast
// colour that keeps text readable on an inverse background, the shifted
// colour a gradient band runs to, and the element background (inverse
// fill, border lines, fills by text colour or by own colour). Colours are
// 32-bit BGRA values (0xAARRGGBB); integer arithmetic throughout. GUI thread.

#include <cstdint>

#include "drawer/NRect.h"

class NDrawer;

// The brightest channel raised to 255 below 128, black from 128 on, white
// for black; alpha kept.
uint32_t MarkupContrastColor(uint32_t color);
// Brighter channels darkened by 16, darker ones brightened by 16; alpha kept.
uint32_t MarkupShiftedColor(uint32_t color);
// Blue, green and red inverted when invert is set.
uint32_t MarkupInvertedRgb(uint32_t color, bool invert);
// Alpha a scaled by factor as ((a + 1) * factor) / 256.
uint32_t MarkupScaledAlpha(uint32_t color, uint8_t factor);

// The upper half from colour to its shifted colour, the lower half back.
void PaintMarkupGradientBand(NDrawer& drawer, const NRect& rect, uint32_t color);

// What an element's background paints with.
struct NMarkupBackground {
  bool invert = false;
  uint8_t fillAlpha = 0;
  uint32_t fillColor = 0;
  int32_t borderLines = 0;
  uint8_t borderAlpha = 255;
};

// Paints the background into rect (shrunk by the border lines drawn) and
// returns the inverse flag of the content.
bool PaintMarkupBackground(NDrawer& drawer, NRect& rect, bool inverse,
                           const NMarkupBackground& background);
