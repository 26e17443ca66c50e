#pragma once
// Takes a fixed border off the rectangle and places nothing
// ("occupyborder"). The offsets are design lengths, scaled to the window.
// GUI thread.

#include <cstdint>

#include "gui/controls/NLayout.h"

class NRectLayout : public NLayout {
public:
  NRectLayout(NControl& control, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
      : NLayout(control), X1(x1), Y1(y1), X2(x2), Y2(y2) {}

  // The base keys and "x1", "y1", "x2", "y2" (left, top, right, bottom).
  void ReadAttributes(NXmlElement& element) override;
  // Nothing: the children made inside the element are not held here.
  void ReadChildAttributes(NControl& child, NXmlElement& element) override {
    (void)child, (void)element;
  }
  void AddChild(NControl& child) override { (void)child; }
  // The rect less the border, never narrower or lower than one pixel.
  NRect Place(NControl& control, const NRect& rect) override;
  // A top strip of the border's height that needs its width, then a left
  // strip of its width that needs its height.
  void Measure(NControl& control, NLayoutTotals& totals, const NLayoutMeasurer& measurer) override;

  int32_t X1, Y1, X2, Y2;
};
