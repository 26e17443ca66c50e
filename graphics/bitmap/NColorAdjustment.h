#pragma once
// How a skin image is recoloured: tinted toward a colour and shifted in
// brightness, contrast, saturation and hue. Equal key texts share one
// adjusted copy of an image.

#include <cstdint>

#include "text/format/NColour.h"

class NString;
struct NStoreContext;

struct NColorAdjustment {
  // Nothing below has an effect unless set.
  bool ColorizeEnable = false;
  // The tint, blue, green, red, alpha; its alpha is the tint's strength.
  uint32_t Colorize = 0xFF800000u;
  // Fractions of full scale (hue: of the whole circle); contrast a factor.
  double AdjustBrightness = 0;
  double AdjustContrast = 1;
  double AdjustSaturation = 0;
  double AdjustHue = 0;
  // The tint also takes over the colour's saturation, or its brightness by
  // the algorithm.
  bool ColorizeSaturation = false;
  bool ColorizeBrightness = false;
  int32_t ColorizeAlgorithm = kNColorizeFullBrightness;

  // One of the four Adjust values differs from its default by 1e-10 or more.
  bool AdjustsValues() const;
  // Applying the adjustment changes an image.
  bool ChangesImage() const;
  // Writes or reads the nine keys, a default value stored as no key.
  void Store(const NStoreContext& context);
  // The key text: the colour's digits, and when enabled the adjust values,
  // the colorize flags and the algorithm that differ from their defaults.
  void GetKey(NString& key) const;
};
