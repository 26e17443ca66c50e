#pragma once
// A colour source for the drawer's graph fills and the curve painters: a
// colour for every place t from 0 to 1 along a ramp, and a base colour.

#include "drawer/NColor.h"

class NColorRamp {
public:
  virtual ~NColorRamp() = default;

  // True when every place has the same colour rule (no per-row gradient).
  virtual bool IsUniform() const = 0;
  virtual NColor GetColorAt(float t) const = 0;
  virtual NColor GetBaseColor() const = 0;
  // Multiplies the ramp's alphas by factor (limited to 0..255, truncated);
  // returns the last alpha computed.
  virtual uint8_t ScaleAlpha(float factor) = 0;
};
