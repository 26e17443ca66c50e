#pragma once
// The nine-colour spectrum ramp, dark red through red, orange, yellow,
// green, cyan, blue and violet to magenta, with one alpha for all nine
// stops and a base colour of its own.

#include <cstdint>

#include "drawer/NColorRamp.h"

class NSpectrumRamp : public NColorRamp {
public:
  static constexpr int32_t kStops = 9;

  NSpectrumRamp(uint8_t alpha, NColor baseColor);

  bool IsUniform() const override { return true; }
  // Between the two stops around 9t (limited to 0..8), mixed by weights out
  // of 255; the ends give the stops exactly.
  NColor GetColorAt(float t) const override;
  NColor GetBaseColor() const override { return mBase; }
  // The stops' alphas only; the base colour keeps its own. Returns the last
  // stop's new alpha.
  uint8_t ScaleAlpha(float factor) override;

  const NColor& Stop(int32_t index) const { return mStops[index]; }

private:
  NColor mStops[kStops];
  NColor mBase;
};
