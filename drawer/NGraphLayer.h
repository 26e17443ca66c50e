#pragma once
// A layer of a graph control: something drawn over the control's value
// ranges (a curve, markers), owned by a module for its editor display. The
// control is the least interface a layer needs of its host: a rectangle, the
// two value ranges and a repaint request. GUI thread, except where a field
// says otherwise.

#include <cstdint>

#include "drawer/NDrawer.h"

class NGraphLayer;

struct NGraphValueRange {
  double min = 0;
  double max = 1;
};

class NGraphControl {
public:
  virtual ~NGraphControl() = default;

  virtual NDrawRect GetRect() const = 0;
  virtual NGraphValueRange GetHorizontalRange() const = 0;
  virtual NGraphValueRange GetVerticalRange() const = 0;
  // Repaints what layer covers.
  virtual void RepaintLayer(NGraphLayer& layer) = 0;
  // The layer is going away; the control forgets it.
  virtual void RemoveLayer(NGraphLayer& layer) = 0;
};

class NGraphLayer {
public:
  static constexpr uint32_t kHorizontalRangeFromControl = 32;
  static constexpr uint32_t kVerticalRangeFromControl = 64;

  NGraphLayer() = default;
  NGraphLayer(const NGraphLayer&) = delete;
  NGraphLayer& operator=(const NGraphLayer&) = delete;
  // Leaves the control that holds it.
  virtual ~NGraphLayer();

  virtual void Paint(NGraphControl& control, NDrawer& drawer) { (void)control, (void)drawer; }
  // Takes the control's rectangle and ranges before a paint.
  virtual void Update(NGraphControl& control) { (void)control; }

  // The layer's own colour; its alpha byte 0 means none (the style's is used).
  uint32_t color = 0x00ffffffu;
  int32_t styleColorIndex = 1;
  float alphaFactor = 1.0f;
  uint32_t flags = 1 | 2 | 16 | kHorizontalRangeFromControl | kVerticalRangeFromControl;
  NGraphControl* owner = nullptr; // the control the layer is placed in
};
