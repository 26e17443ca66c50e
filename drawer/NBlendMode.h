#pragma once
// How a drawing's source meets the pixels under it. The names are the ones
// style definitions use, and a name's position in the list is its value.
// Drawing code passes any int32 through: a value outside AlphaBlend ..
// DarkenByContrast draws nothing.

#include <cstdint>
#include <utility>

#include "text/NString.h"

enum class BlendMode : int32_t {
  None = 0,
  AlphaBlend,
  Combine,
  Modulate,
  Screen,
  ModulateScreen,
  ScreenModulate,
  Color,
  ColorWithSaturation,
  ColorMulSaturation,
  CopyS,
  CopyV,
  Copy,
  Overlay,
  Invert,
  Add,
  Subtract,
  Average,
  Min,
  Max,
  Lighten,
  Darken,
  Difference,
  IncContrast,
  DecContrast,
  LightenByContrast,
  DarkenByContrast,
};

// None included.
constexpr int32_t kBlendModeCount = 27;

// True for the modes that draw (AlphaBlend to DarkenByContrast).
constexpr bool IsDrawingBlendMode(BlendMode mode) {
  return static_cast<int32_t>(mode) >= 1 && static_cast<int32_t>(mode) < kBlendModeCount;
}

namespace NBlendModeDetail {
template <class Visitor, int32_t... Values>
bool WithBlendMode(int32_t mode, Visitor& visit, std::integer_sequence<int32_t, Values...>) {
  return ((mode == Values + 1 && (visit.template operator()<BlendMode(Values + 1)>(), true)) ||
          ...);
}
} // namespace NBlendModeDetail

// Calls visit.template operator()<Mode>() once for a drawing mode, so that a
// primitive picks its kernel once per call; false, without a call, for None
// and every value outside the list.
//
//   WithBlendMode(mode, [&]<BlendMode Mode>() { Kernel<Mode>(target, rect); });
template <class Visitor>
bool WithBlendMode(BlendMode mode, Visitor&& visit) {
  return NBlendModeDetail::WithBlendMode(
      static_cast<int32_t>(mode), visit,
      std::make_integer_sequence<int32_t, kBlendModeCount - 1>());
}

// The value of the mode named by text, case ignored ("alphablend" gives 1),
// or -1 for a text that names none. Any thread.
int32_t BlendModeFromName(const NString& text);
