#pragma once
// A 32-bit BGRA colour: bytes blue, green, red, alpha in memory order, so
// that read as one 32-bit value (0xAARRGGBB) the alpha is the top byte.
// Alpha 0 is transparent, 255 opaque.

#include <cstdint>

struct NColor {
  uint8_t Blue = 0;
  uint8_t Green = 0;
  uint8_t Red = 0;
  uint8_t Alpha = 0;

  constexpr NColor() = default;
  constexpr explicit NColor(uint32_t value)
      : Blue(static_cast<uint8_t>(value)), Green(static_cast<uint8_t>(value >> 8)),
        Red(static_cast<uint8_t>(value >> 16)), Alpha(static_cast<uint8_t>(value >> 24)) {}
  constexpr uint32_t Value() const {
    return uint32_t{Blue} | uint32_t{Green} << 8 | uint32_t{Red} << 16 | uint32_t{Alpha} << 24;
  }
  bool operator==(const NColor&) const = default;
};
static_assert(sizeof(NColor) == 4);
