#pragma once
// A graph layer that marks values of the control's horizontal range with
// vertical lines; a module's level marker is one, its first value written by
// the audio thread and read by the display (relaxed: a stale value only
// draws one frame late).

#include <atomic>
#include <cstdint>

#include "drawer/NGraphLayer.h"

class NValueMarkerLayer : public NGraphLayer {
public:
  NValueMarkerLayer() { alphaFactor = 0.5f; }

  double GetMarkerValue() const { return mMarkerValue.load(std::memory_order_relaxed); }
  void SetMarkerValue(double value) { mMarkerValue.store(value, std::memory_order_relaxed); }

  // A repaint of the marker by the control that owns it, else by display;
  // nothing when neither is there.
  void RequestRepaint(NGraphControl* display);

  int32_t markerCount = 0;
  uint32_t displayOptions = 0;

private:
  std::atomic<double> mMarkerValue{0.0};
};
