// The style's colour rules: state alphas, the automatic contrast of
// AdjustColor, and the value button, value and bar meter colours.

#include <algorithm>
#include <cmath>

#include "text/format/NColour.h"
#include "windows/NWindowControl.h"
#include "windows/styles/NStyle.h"

namespace {

uint8_t Alpha(uint32_t colour) {
  return static_cast<uint8_t>(colour >> 24);
}

uint32_t WithAlpha(uint32_t colour, uint32_t alpha) {
  return (colour & 0x00FFFFFF) | (alpha << 24);
}

// The largest of red, green and blue.
uint8_t LargestChannel(uint32_t colour) {
  return static_cast<uint8_t>(
      std::max({colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF}));
}

// Each channel (c (255 - A) + t A) >> 8 with A the tint's alpha; c's alpha stays.
uint32_t Mix(uint32_t colour, uint32_t tint) {
  const uint32_t a = Alpha(tint);
  if (a == 0) return colour;
  if (a == 255) return (colour & 0xFF000000) | (tint & 0x00FFFFFF);
  uint32_t mixed = colour & 0xFF000000;
  for (int32_t shift = 0; shift < 24; shift += 8) {
    const uint32_t c = (colour >> shift) & 0xFF, t = (tint >> shift) & 0xFF;
    mixed |= ((c * (255 - a) + t * a) >> 8) << shift;
  }
  return mixed;
}

// colour with its saturation and value raised to at least the minimums.
uint32_t RaiseSaturationAndValue(uint32_t colour, uint8_t saturation, uint8_t value) {
  uint8_t h, s, v;
  RgbToHsv(colour, h, s, v);
  HsvToRgb(colour, h, std::max(s, saturation), std::max(v, value));
  return colour;
}

// The tint of a main colour: its hue and saturation at value, alpha given.
uint32_t Tint(uint32_t mainColour, uint8_t value, uint32_t alpha) {
  uint8_t h, s, v;
  RgbToHsv(mainColour, h, s, v);
  uint32_t tint = WithAlpha(0, std::min<uint32_t>(alpha, 255));
  HsvToRgb(tint, h, s, value);
  return tint;
}

// The control's own colour over colour: its hue, its saturation scaled by
// colour's, colour's largest channel as value, mixed in by its alpha.
uint32_t ApplyOwnColour(uint32_t colour, uint32_t own) {
  if (Alpha(own) == 0) return colour;
  uint8_t h, s, v, colourHue, colourSaturation, colourValue;
  RgbToHsv(own, h, s, v);
  RgbToHsv(colour, colourHue, colourSaturation, colourValue);
  uint32_t tint = own;
  HsvToRgb(tint, h, static_cast<uint8_t>(((s + 1) * colourSaturation) >> 8),
           LargestChannel(colour));
  return Mix(colour, tint);
}

} // namespace

float NStyle::StateAlphaFactor(uint8_t flags) const {
  float factor = (flags & 1) ? 1.0f : mDisabledAlpha;
  if (flags & 2) factor *= mFocusedAlpha;
  if (flags & 4) factor *= mHighlightedAlpha;
  if (flags & 8) factor *= mClickedAlpha;
  return factor;
}

uint32_t NStyle::ApplyStateAlphas(uint32_t colour, uint8_t flags) const {
  const float alpha = std::clamp(StateAlphaFactor(flags) * Alpha(colour), 0.0f, 255.0f);
  return WithAlpha(colour, static_cast<uint32_t>(alpha));
}

void NStyle::GetColor(uint32_t& colour, int32_t index, const NWindowControl* control,
                      uint8_t flags) {
  if (index < 0 || index >= kColorCount) index = kText;
  colour = mColors[index];
  if (!control) return;
  if (IsInverted(control, flags)) colour = mAlternateColors[index];
  colour = ApplyStateAlphas(colour, flags);
}

void NStyle::GetHalfAlphaColor(uint32_t& colour) const {
  const uint32_t main = mMainColors[4];
  colour = WithAlpha(main, (Alpha(main) * 128u + 128u) >> 8);
}

void NStyle::AdjustColor(uint32_t& result, uint32_t colour, const NWindowControl* control,
                         uint8_t flags) {
  const uint32_t adjusted = ApplyStateAlphas(colour, flags);
  const bool inverted = IsInverted(control, flags);
  const bool lightShapes = LargestChannel(mColors[kShape]) >= 129;
  // Light shapes are drawn over a dark background, and the other way round.
  const bool darkBackground = lightShapes != inverted;
  const int32_t target = darkBackground ? 255 : 0;
  result = adjusted;
  if (std::abs(LargestChannel(adjusted) - target) < 140) return;
  uint8_t h, s, v;
  RgbToHsv(adjusted, h, s, v);
  HsvToRgb(result, h, std::min<uint8_t>(s, 128), darkBackground ? 255 : 96);
}

void NStyle::GetValueColorOf(uint32_t& colour, const NWindowControl* control, int16_t colorize,
                             int16_t alpha, bool alwaysApplyAlpha) {
  GetColor(colour, kShape, control, control ? control->GetStateFlags() : 1);
  if (colorize < 0) colorize = static_cast<int16_t>(mMetrics[37]);
  if (colorize > 0) {
    colour = RaiseSaturationAndValue(colour, 64, 64);
    const uint32_t main = mMainColors[3];
    colour = Mix(colour, Tint(main, LargestChannel(colour), (colorize * (Alpha(main) + 1)) >> 8));
  }
  if (control) colour = ApplyOwnColour(colour, control->GetColor());
  if (alpha == 0 && !alwaysApplyAlpha) return;
  const int32_t factor = std::clamp(alpha < 0 ? mMetrics[36] : int32_t{alpha}, 0, 255);
  colour = WithAlpha(colour, static_cast<uint32_t>(((Alpha(colour) + 1) * factor) >> 8));
}

void NStyle::GetValueButtonColor(uint32_t& colour, const NWindowControl* control) {
  GetValueColorOf(colour, control, control ? control->ValueButtonColorize : int16_t{-1},
                  control ? control->ValueButtonAlpha : int16_t{-1}, false);
}

void NStyle::GetValueColor(uint32_t& colour, const NWindowControl* control) {
  GetValueColorOf(colour, control, control ? control->SecondValueColorize : int16_t{-1},
                  control ? control->SecondValueAlpha : int16_t{-1}, true);
}

void NStyle::GetBarMeterColor(uint32_t& colour, const NWindowControl* control) {
  GetColor(colour, kShape, control, control ? control->GetStateFlags() : 1);
  const int32_t colorize = mMetrics[32];
  if (colorize == 0) return;
  colour =
      RaiseSaturationAndValue(colour, 64, static_cast<uint8_t>(std::clamp(mMetrics[33], 0, 255)));
  const uint32_t main = mMainColors[0];
  colour = Mix(colour, Tint(main, LargestChannel(colour), (colorize * (Alpha(main) + 1)) >> 8));
}
