#pragma once
// The four bar layers of a meter set: graph layers over 0 .. 1 on both axes
// that draw a bar at their value. The first two have a fixed yellow, the
// last two take the style's colour (their fixed alpha is 0); all four draw
// at 0.9 of their alpha. GUI thread.

#include <cstdint>

#include "drawer/NGraphLayer.h"

class NMeterBarLayer : public NGraphLayer {
public:
  NMeterBarLayer();

  // The layer's own ranges, not the control's.
  NGraphValueRange horizontal;
  NGraphValueRange vertical;
  float value = 0;
  float position = 0;
};

struct NMeterBarLayers {
  static constexpr int32_t kLayers = 4;
  // B 0x00, G 0xFF, R 0xFF, A 0xFF.
  static constexpr uint32_t kFixedColor = 0xFFFFFF00u;
  static constexpr float kOpacity = 0.9f;

  NMeterBarLayers();

  NMeterBarLayer layers[kLayers];
};
