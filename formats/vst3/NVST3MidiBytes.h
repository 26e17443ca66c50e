#pragma once
// The MIDI data bytes of a VST3 host's normalised event values, rounded the
// same whatever rounding mode the host's thread runs in.

#include <algorithm>
#include <cstdint>

#include "core/containers/NRounding.h"

// value x 127 to the nearest (halves to even), within 0..127.
inline uint8_t SevenBitsOf(double value) {
  if (!(value > 0)) return 0;
  return static_cast<uint8_t>(std::min(127.0, RoundHalfEven(value * 127.0)));
}
