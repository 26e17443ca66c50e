#pragma once
// How a drawing primitive combines its source with the target's pixels; the
// names are also the modes' names in style definitions, in this order.
// Every value outside 1..26 draws nothing.

#include <cstdint>

#include "text/strings/NString.h"

enum class BlendMode : int32_t {
  None = 0,
  AlphaBlend = 1,
  Combine = 2,
  Modulate = 3,
  Screen = 4,
  ModulateScreen = 5,
  ScreenModulate = 6,
  Color = 7,
  ColorWithSaturation = 8,
  ColorMulSaturation = 9,
  CopyS = 10,
  CopyV = 11,
  Copy = 12,
  Overlay = 13,
  Invert = 14,
  Add = 15,
  Subtract = 16,
  Average = 17,
  Min = 18,
  Max = 19,
  Lighten = 20,
  Darken = 21,
  Difference = 22,
  IncContrast = 23,
  DecContrast = 24,
  LightenByContrast = 25,
  DarkenByContrast = 26,
};

inline constexpr int32_t kBlendModeCount = 27;

// The value of the mode named by text, case ignored ("alphablend" gives 1),
// or -1 for a text that names none. Any thread.
int32_t BlendModeFromName(const NString& text);
