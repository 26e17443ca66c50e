/*
 * Clears two inherited range flags on each bar layer and gives the layers their style index,
 * colours and opacity.
 */
#include "analysis/NMeterBarLayers.h"

NMeterBarLayer::NMeterBarLayer() {
  flags &= ~(kHorizontalRangeFromControl | kVerticalRangeFromControl);
}

NMeterBarLayers::NMeterBarLayers() {
  for (int32_t i = 0; i < kLayers; ++i) {
    NMeterBarLayer& layer = layers[i];
    layer.styleColorIndex = 1;
    layer.color = i < 2 ? kFixedColor : (kFixedColor & 0x00FFFFFFu);
    layer.alphaFactor = kOpacity;
  }
}
