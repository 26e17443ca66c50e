#pragma once
// The software drawer's per-pixel rules of the blend modes, in exact 8-bit
// integer arithmetic. Pixels are 0xAARRGGBB (bytes blue, green, red, alpha).
//
//   BlendPixel<BlendMode::Screen>(colour, *target.Pixel(x, y), coverage);
//   BlendSample<BlendMode::Screen>(modulation, *target.Pixel(x, y), sample);
//
// BlendPixel blends a source of one colour: its weight is
// ((colour alpha + 1) x alpha) >> 8, alpha being what the caller adds (a
// coverage byte, or 255). BlendSample blends a pixel taken from a bitmap: the
// caller's copy of it gets the alpha ((sample alpha + 1) x modulation alpha)
// >> 8, which is then its weight. Both give a pixel the same result for the
// same weight. A weight of 0 leaves the pixel as it was, 255 writes the
// mode's result and any other weight w mixes it in as
// (d x (255 - w) + r x w) >> 8. Only Overlay and Average write the alpha
// byte; Copy replaces pixels and has no rule here, each primitive writes its
// source itself. The caller passes pixels inside the target and its clip.

#include <algorithm>
#include <cstdint>

#include "drawer/NBlendMode.h"
#include "text/format/NColour.h"

namespace NBlendDetail {

constexpr uint32_t kAlphaMask = 0xFF000000u;
constexpr uint32_t kColourMask = 0x00FFFFFFu;

constexpr uint32_t Byte(uint32_t pixel, int32_t shift) {
  return pixel >> shift & 0xFFu;
}
constexpr uint32_t Alpha(uint32_t pixel) {
  return pixel >> 24;
}
constexpr uint32_t Weight(uint32_t sourceAlpha, uint32_t alpha) {
  return ((sourceAlpha + 1) * (alpha & 0xFFu)) >> 8;
}
constexpr uint32_t Mix(uint32_t d, uint32_t r, uint32_t w) {
  return (d * (255 - w) + r * w) >> 8;
}
constexpr uint32_t LargestChannel(uint32_t pixel) {
  return std::max({Byte(pixel, 0), Byte(pixel, 8), Byte(pixel, 16)});
}

// The blue, green and red of a rule applied channel by channel.
template <class Rule>
constexpr uint32_t PerChannel(uint32_t source, uint32_t destination, Rule rule) {
  return rule(Byte(source, 0), Byte(destination, 0)) |
         rule(Byte(source, 8), Byte(destination, 8)) << 8 |
         rule(Byte(source, 16), Byte(destination, 16)) << 16;
}

// Blue, green and red of result into the pixel by the weight (1 to 255);
// the pixel's alpha stays. Red and blue are mixed in one multiplication: each
// 16-bit half holds a channel's d x (255 - w) + r x w, which stays below 2^16.
inline void WriteWeighted(uint32_t& pixel, uint32_t result, uint32_t w) {
  const uint32_t d = pixel;
  if (w == 255) {
    pixel = (d & kAlphaMask) | (result & kColourMask);
    return;
  }
  const uint32_t keep = 255 - w;
  const uint32_t redBlue = ((d & 0x00FF00FFu) * keep + (result & 0x00FF00FFu) * w) >> 8;
  const uint32_t green = ((d & 0x0000FF00u) * keep + (result & 0x0000FF00u) * w) >> 8;
  pixel = (d & kAlphaMask) | (redBlue & 0x00FF00FFu) | (green & 0x0000FF00u);
}

constexpr uint32_t CombineChannel(uint32_t s, uint32_t d) {
  if (d < 128) return (((d + 1) * s) >> 7) & 254;
  return 255 - (((255 - s) * (512 - 2 * d)) >> 8);
}
constexpr uint32_t ModulateChannel(uint32_t s, uint32_t d) {
  return ((d + 1) * s) >> 8;
}
constexpr uint32_t ScreenChannel(uint32_t s, uint32_t d) {
  return 255 - (((256 - d) * (255 - s)) >> 8);
}
// The modulated and the screened result, weighted by the destination: dark
// destinations lean to the modulated one.
constexpr uint32_t ModulateScreenChannel(uint32_t s, uint32_t d) {
  const uint32_t m = ModulateChannel(s, d), c = ScreenChannel(s, d);
  if (d == 0) return m;
  if (d == 255) return c;
  return (m * (255 - d) + c * d) >> 8;
}
constexpr uint32_t ScreenModulateChannel(uint32_t s, uint32_t d) {
  const uint32_t m = ModulateChannel(s, d), c = ScreenChannel(s, d);
  if (d == 0) return c;
  if (d == 255) return m;
  return (m * d + c * (255 - d)) >> 8;
}
constexpr uint32_t DifferenceChannel(uint32_t s, uint32_t d) {
  return s > d ? s - d : 0; // one-sided
}
constexpr uint32_t IncContrastChannel(uint32_t s, uint32_t d) {
  const int32_t k = 4335 - 16 * int32_t(s); // 17 x 255 for black down to 255 for white
  const int32_t u = std::clamp(k * (int32_t(d) - 127) / 255, -127, 128);
  return uint32_t(u + 127);
}
constexpr uint32_t DecContrastChannel(uint32_t s, uint32_t d) {
  return uint32_t((int32_t(d) - 127) * int32_t(s) / 255 + 127);
}
constexpr uint32_t LightenByContrastChannel(uint32_t s, uint32_t d, uint32_t w) {
  const uint32_t t = (w * (s + 1)) >> 8;
  if (t == 255) return 255;
  return std::min<uint32_t>(d * 255 / (255 - t), 255);
}
constexpr uint32_t DarkenByContrastChannel(uint32_t s, uint32_t d, uint32_t w) {
  const int32_t t = int32_t((w * (256 - s)) >> 8);
  if (t == 255) return 0;
  return uint32_t(std::clamp((int32_t(d) - t) * 255 / (255 - t), 0, 255));
}

// Every channel scaled by newLargest / largest, so the hue stays; a black
// pixel becomes the grey fill.
inline void ScaleBrightness(uint32_t& pixel, uint32_t largest, uint32_t newLargest, uint32_t fill) {
  const uint32_t d = pixel;
  if (largest == 0) {
    pixel = (d & kAlphaMask) | fill | fill << 8 | fill << 16;
    return;
  }
  pixel = (d & kAlphaMask) | Byte(d, 0) * newLargest / largest |
          (Byte(d, 8) * newLargest / largest) << 8 | (Byte(d, 16) * newLargest / largest) << 16;
}

// The colour modes' result: hue, saturation and value picked from the
// source's and the destination's 8-bit HSV.
template <BlendMode Mode>
inline uint32_t ColourResult(uint32_t source, uint32_t destination) {
  uint8_t hs, ss, vs, hd, sd, vd;
  RgbToHsv(source, hs, ss, vs);
  RgbToHsv(destination, hd, sd, vd);
  uint32_t result = 0;
  if constexpr (Mode == BlendMode::Color)
    HsvToRgb(result, hs, sd, vd);
  else if constexpr (Mode == BlendMode::ColorWithSaturation)
    HsvToRgb(result, hs, ss, vd);
  else if constexpr (Mode == BlendMode::ColorMulSaturation)
    HsvToRgb(result, hs, uint8_t(((ss + 1) * sd) >> 8), vd);
  else if constexpr (Mode == BlendMode::CopyS)
    HsvToRgb(result, hd, ss, vd);
  else
    HsvToRgb(result, hd, sd, vs);
  return result;
}

// The result of the modes whose rule is written by the weight.
template <BlendMode Mode>
inline uint32_t WeightedResult(uint32_t s, uint32_t d) {
  using enum BlendMode;
  if constexpr (Mode == AlphaBlend || Mode == Overlay)
    return s;
  else if constexpr (Mode == Combine)
    return PerChannel(s, d, CombineChannel);
  else if constexpr (Mode == Modulate)
    return PerChannel(s, d, ModulateChannel);
  else if constexpr (Mode == Screen)
    return PerChannel(s, d, ScreenChannel);
  else if constexpr (Mode == ModulateScreen)
    return PerChannel(s, d, ModulateScreenChannel);
  else if constexpr (Mode == ScreenModulate)
    return PerChannel(s, d, ScreenModulateChannel);
  else if constexpr (Mode >= Color && Mode <= CopyV)
    return ColourResult<Mode>(s, d);
  else if constexpr (Mode == Invert)
    return ~d;
  else if constexpr (Mode == Average)
    return PerChannel(s, d, [](uint32_t a, uint32_t b) { return (a + b) >> 1; });
  else if constexpr (Mode == Min)
    return PerChannel(s, d, [](uint32_t a, uint32_t b) { return std::min(a, b); });
  else if constexpr (Mode == Max)
    return PerChannel(s, d, [](uint32_t a, uint32_t b) { return std::max(a, b); });
  else if constexpr (Mode == Difference)
    return PerChannel(s, d, DifferenceChannel);
  else if constexpr (Mode == IncContrast)
    return PerChannel(s, d, IncContrastChannel);
  else {
    static_assert(Mode == DecContrast, "a mode with a rule of its own");
    return PerChannel(s, d, DecContrastChannel);
  }
}

// The rule of a drawing mode other than Copy with the weight w (0 to 255)
// already found.
template <BlendMode Mode>
inline void BlendWeighted(uint32_t source, uint32_t& pixel, uint32_t w) {
  using enum BlendMode;
  static_assert(Mode > None && Mode <= DarkenByContrast && Mode != Copy,
                "Copy and None have no rule");
  const uint32_t d = pixel;
  if constexpr (Mode == Overlay || Mode == Average) {
    if (Alpha(d) == 0) {
      // A transparent pixel takes the source colour unweighted, alpha w.
      pixel = (source & kColourMask) | w << 24;
      return;
    }
  }
  if (w == 0) return;
  if constexpr (Mode == Overlay) {
    WriteWeighted(pixel, source, w);
    pixel = (pixel & kColourMask) | std::min<uint32_t>(Alpha(d) + w, 255) << 24;
  } else if constexpr (Mode == Add) {
    pixel = (d & kAlphaMask) | PerChannel(source, d, [w](uint32_t s, uint32_t c) {
              return std::min<uint32_t>(c + (((s + 1) * w) >> 8), 255);
            });
  } else if constexpr (Mode == Subtract) {
    pixel = (d & kAlphaMask) | PerChannel(source, d, [w](uint32_t s, uint32_t c) {
              const uint32_t t = ((s + 1) * w) >> 8;
              return c > t ? c - t : 0;
            });
  } else if constexpr (Mode == Lighten) {
    const uint32_t largest = LargestChannel(d);
    const uint32_t lighter =
        std::min<uint32_t>(largest + (((LargestChannel(source) + 1) * w) >> 8), 255);
    ScaleBrightness(pixel, largest, lighter, lighter);
  } else if constexpr (Mode == Darken) {
    const uint32_t largest = LargestChannel(d);
    const uint32_t t = (w * (256 - LargestChannel(source))) >> 8;
    ScaleBrightness(pixel, largest, largest > t ? largest - t : 0, 0);
  } else if constexpr (Mode == LightenByContrast) {
    pixel = (d & kAlphaMask) | PerChannel(source, d, [w](uint32_t s, uint32_t c) {
              return LightenByContrastChannel(s, c, w);
            });
  } else if constexpr (Mode == DarkenByContrast) {
    pixel = (d & kAlphaMask) | PerChannel(source, d, [w](uint32_t s, uint32_t c) {
              return DarkenByContrastChannel(s, c, w);
            });
  } else {
    WriteWeighted(pixel, WeightedResult<Mode>(source, d), w);
  }
}

} // namespace NBlendDetail

// Blends a source of one colour into pixel; alpha's low 8 bits count.
template <BlendMode Mode>
inline void BlendPixel(uint32_t colour, uint32_t& pixel, uint32_t alpha) {
  NBlendDetail::BlendWeighted<Mode>(colour, pixel,
                                    NBlendDetail::Weight(NBlendDetail::Alpha(colour), alpha));
}

// Blends a bitmap's pixel (the caller's copy in sample) into pixel; only the
// modulation's alpha is read. sample keeps its scaled alpha.
template <BlendMode Mode>
inline void BlendSample(uint32_t modulation, uint32_t& pixel, uint32_t& sample) {
  const uint32_t w =
      NBlendDetail::Weight(NBlendDetail::Alpha(sample), NBlendDetail::Alpha(modulation));
  sample = (sample & NBlendDetail::kColourMask) | w << 24;
  NBlendDetail::BlendWeighted<Mode>(sample, pixel, w);
}
