#include "text/format/NColour.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/containers/NRounding.h"
#include "text/format/NFormat.h"
#include "text/strings/NHexDigit.h"
#include "text/strings/NTextCompare.h"

namespace {

struct Rgb {
  int32_t red;
  int32_t green;
  int32_t blue;
};

int32_t Red(uint32_t colour) {
  return (colour >> 16) & 255;
}
int32_t Green(uint32_t colour) {
  return (colour >> 8) & 255;
}
int32_t Blue(uint32_t colour) {
  return colour & 255;
}
uint32_t Alpha(uint32_t colour) {
  return colour >> 24;
}

Rgb ChannelsOf(uint32_t colour) {
  return {Red(colour), Green(colour), Blue(colour)};
}

// Replaces blue, green and red (each 0 to 255) and keeps alpha.
void StoreRgb(uint32_t& colour, const Rgb& rgb) {
  colour = (colour & 0xFF000000u) | static_cast<uint32_t>(rgb.red) << 16 |
           static_cast<uint32_t>(rgb.green) << 8 | static_cast<uint32_t>(rgb.blue);
}

uint32_t Opaque(int32_t red, int32_t green, int32_t blue) {
  uint32_t colour = 0xFF000000u;
  StoreRgb(colour, {red, green, blue});
  return colour;
}

// Red, green and blue of a hue sector (0 to 5) from the value and the
// falling and rising levels p, q and t.
Rgb SectorRgb(int32_t sector, int32_t value, int32_t p, int32_t q, int32_t t) {
  switch (sector) {
  case 0:
    return {value, t, p};
  case 1:
    return {q, value, p};
  case 2:
    return {p, value, t};
  case 3:
    return {p, q, value};
  case 4:
    return {t, p, value};
  default:
    return {value, p, q};
  }
}

bool IsHexDigit(uint16_t unit) {
  return (unit >= '0' && unit <= '9') || (unit >= 'A' && unit <= 'F') ||
         (unit >= 'a' && unit <= 'f');
}

// 0 for a part that is not a number, else the part held to 0 to 1.
float UnitPart(float part) {
  return std::isnan(part) ? 0.0f : std::clamp(part, 0.0f, 1.0f);
}

// The hue taken modulo 1, in [0, 1); 0 for a hue that is not finite.
float WrappedHue(float hue) {
  if (!std::isfinite(hue)) return 0.0f;
  const float wrapped = hue - std::floor(hue);
  // A tiny negative hue rounds up to 1 itself, which is a full turn.
  return wrapped < 1.0f ? wrapped : 0.0f;
}

int32_t RoundToEven(float level) {
  return RoundToInt32(level);
}

// The pixel's value shifted toward the target's value vt by algorithm;
// saturation is the pixel's own.
int32_t AdjustedValue(int32_t value, int32_t saturation, int32_t vt, int32_t algorithm) {
  switch (algorithm) {
  case kNColorizeFullBrightness:
    // A dark target darkens, a bright one lightens.
    if (vt >= 128) return 255 - (((256 - value) * (255 - ((2 * vt) & 255))) >> 8);
    return ((value + 1) * (2 * vt + 1)) >> 8;
  case kNColorizeLinearBrightness:
    return std::clamp(value + vt - 128, 0, 255);
  case kNColorizeBrightnessOnlySaturated:
    return std::clamp(value + (vt - 128) * saturation * saturation / 32768, 0, 255);
  default:
    return value;
  }
}

// result * (255 - alpha) + target * alpha, on 8 bits.
int32_t Mix(int32_t result, int32_t target, int32_t alpha) {
  return (result * (255 - alpha) + target * alpha) >> 8;
}

struct Category {
  const char* name;
  int32_t red;
  int32_t green;
  int32_t blue;
};

constexpr Category kCategoriesByName[] = {
    {"Dynamics", 127, 93, 0},    {"Distortion", 127, 0, 0},    {"Modulation", 0, 73, 127},
    {"Stereo", 0, 127, 125},     {"Spectral", 127, 0, 50},     {"Special", 127, 0, 0},
    {"Synthesis", 127, 42, 110}, {"Instrument", 127, 42, 110}, {"Studio", 0, 73, 127},
    {"Guitar", 127, 0, 0},       {"Stomps Main", 0, 127, 27},  {"Stomps FX", 127, 93, 0},
};

constexpr Category kCategoriesByWord[] = {
    {"Reverb", 114, 127, 0},     {"Delay", 114, 127, 0}, {"EQ", 0, 127, 27},
    {"Generator", 127, 42, 110}, {"Filter", 0, 127, 27}, {"Saturation", 127, 0, 0},
    {"Limit", 127, 0, 0},        {"Time", 127, 42, 110}, {"Pitch", 127, 0, 50},
    {"FX", 127, 0, 0},
};

NString CategoryName(const Category& category) {
  return NString::FromLiteral(category.name, static_cast<int32_t>(std::strlen(category.name)));
}

} // namespace

NString FormatHexColor(uint32_t colour) {
  return NFormat("{0x;02}{1x;02}{2x;02}{3x;02}")
      .ArgInt(Red(colour))
      .ArgInt(Green(colour))
      .ArgInt(Blue(colour))
      .ArgInt(Alpha(colour))
      .GetText();
}

uint32_t ParseHexColor(const NString& text) {
  uint64_t digits = 0; // wraps on long texts; only the low 32 bits count
  for (int32_t i = 0; i < text.Length() && IsHexDigit(text.UnitAt(i)); ++i)
    digits = digits << 4 | HexDigitValue(text.UnitAt(i));
  const uint32_t low = static_cast<uint32_t>(digits);
  if (text.Length() == 8) return low >> 8 | low << 24; // RRGGBBAA
  return 0xFF000000u | (low & 0xFFFFFFu);
}

void RgbToHsv(uint32_t colour, uint8_t& hue, uint8_t& saturation, uint8_t& value) {
  const Rgb rgb = ChannelsOf(colour);
  const int32_t max = std::max({rgb.red, rgb.green, rgb.blue});
  const int32_t min = std::min({rgb.red, rgb.green, rgb.blue});
  const int32_t delta = max - min;
  value = static_cast<uint8_t>(max);
  if (delta == 0) {
    hue = 0;
    saturation = 0;
    return;
  }
  saturation = static_cast<uint8_t>(delta * 255 / max);
  int32_t turn;
  if (max == rgb.red)
    turn = (rgb.green - rgb.blue) * 255 / (6 * delta);
  else if (max == rgb.green)
    turn = 85 + (rgb.blue - rgb.red) * 255 / (6 * delta);
  else
    turn = 170 + (rgb.red - rgb.green) * 255 / (6 * delta);
  hue = static_cast<uint8_t>(turn & 255); // a negative red-sector hue wraps below 256
}

void HsvToRgb(uint32_t& colour, uint8_t hue, uint8_t saturation, uint8_t value) {
  if (saturation == 0) {
    StoreRgb(colour, {value, value, value});
    return;
  }
  // 8-bit fixed point: the sector is the integer part of hue * 6 / 256, f its
  // fraction in 1/256.
  const int32_t sector = (hue * 6) >> 8;
  const int32_t f = (hue * 6) & 255;
  const int32_t w = value + 1;
  const int32_t p = (w * (255 - saturation)) >> 8;
  const int32_t q = (w * (255 - (((saturation + 1) * f) >> 8))) >> 8;
  const int32_t t = (w * (255 - (((saturation + 1) * (255 - f)) >> 8))) >> 8;
  StoreRgb(colour, SectorRgb(sector, value, p, q, t));
}

void IndexColor(uint32_t& colour, int32_t index, uint8_t saturation, uint8_t value) {
  const int64_t spread = static_cast<int64_t>(std::max(index, 0)) * 47;
  colour = 0;
  HsvToRgb(colour, static_cast<uint8_t>((spread ^ 255) & 0xFF), saturation, value);
  colour |= 0xFF000000u;
}

void HsvToRgbFloat(uint32_t& colour, float hue, float saturation, float value) {
  saturation = UnitPart(saturation);
  const float v = UnitPart(value) * 255.0f;
  if (saturation == 0.0f) {
    const int32_t grey = static_cast<int32_t>(v);
    StoreRgb(colour, {grey, grey, grey});
    return;
  }
  const float h6 = WrappedHue(hue) * 6.0f;
  // At most 5: a wrapped hue lies below 1.
  const int32_t sector = std::min(static_cast<int32_t>(h6), 5);
  const float f = h6 - static_cast<float>(sector);
  const int32_t p = RoundToEven((1.0f - saturation) * v);
  const int32_t q = RoundToEven((1.0f - f * saturation) * v);
  const int32_t t = RoundToEven((1.0f - (1.0f - f) * saturation) * v);
  StoreRgb(colour, SectorRgb(sector, RoundToEven(v), p, q, t));
}

void ColorizePixel(uint32_t& pixel, uint32_t target, bool keepTargetSaturation,
                   bool adjustBrightness, int32_t algorithm) {
  uint8_t ignoredHue, saturation, value;
  RgbToHsv(pixel, ignoredHue, saturation, value);
  uint8_t targetHue, targetSaturation, targetValue;
  RgbToHsv(target, targetHue, targetSaturation, targetValue);

  int32_t newValue = value;
  if (adjustBrightness) newValue = AdjustedValue(value, saturation, targetValue, algorithm);
  const int32_t newSaturation =
      keepTargetSaturation ? targetSaturation : ((saturation + 1) * targetSaturation) >> 8;
  HsvToRgb(pixel, targetHue, static_cast<uint8_t>(newSaturation), static_cast<uint8_t>(newValue));

  const int32_t alpha = static_cast<int32_t>(Alpha(target));
  if (alpha == 0) return;
  const Rgb wanted = ChannelsOf(target);
  if (alpha == 255) {
    StoreRgb(pixel, wanted);
    return;
  }
  const Rgb result = ChannelsOf(pixel);
  StoreRgb(pixel, {Mix(result.red, wanted.red, alpha), Mix(result.green, wanted.green, alpha),
                   Mix(result.blue, wanted.blue, alpha)});
}

bool FindCategoryColor(const NString& name, uint32_t& colour) {
  for (const Category& category : kCategoriesByName)
    if (EqualsNoCase(name, CategoryName(category))) {
      colour = Opaque(category.red, category.green, category.blue);
      return true;
    }
  for (const Category& category : kCategoriesByWord)
    if (name.FindNoCase(CategoryName(category), 0) >= 0) {
      colour = Opaque(category.red, category.green, category.blue);
      return true;
    }
  return false;
}

uint32_t CategoryColor(const NString& name) {
  uint32_t colour = 0;
  return FindCategoryColor(name, colour) ? colour : Opaque(79, 108, 127);
}

uint32_t PositionColor(int32_t position, uint8_t saturation, uint8_t value) {
  // Hues a golden-ratio turn apart never repeat and stay far from their
  // neighbours.
  constexpr double kGoldenTurn = 0.6180339887498949;
  const double turn = static_cast<double>(position) * kGoldenTurn;
  uint32_t colour = 0xFF000000u;
  HsvToRgb(colour,
           static_cast<uint8_t>(static_cast<int32_t>((turn - std::floor(turn)) * 256) & 255),
           saturation, value);
  return colour;
}
