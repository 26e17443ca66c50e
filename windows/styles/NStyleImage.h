#pragma once
// The look of one control state in a textured style: its bitmaps and frame
// rectangle, tinted by the colorization that heads it. GUI thread.

#include <cstdint>

#include "windows/styles/NStyleColorization.h"

class NStyle;

struct NStyleImage {
  // colour pulled toward the style's main colours as used (after the colour
  // inversion) by colorization's main amounts or, for a rectangle colour,
  // its rectangle amounts.
  static uint32_t ColorizeByStyle(const NStyleColorization& colorization, uint32_t colour,
                                  const NStyle& style, NStyleColorization::Amounts which);
};
