#pragma once
// One shown child over the whole rectangle ("overlay"). GUI thread.

#include "gui/controls/NLayout.h"

class NOverlayLayout : public NLayout {
public:
  explicit NOverlayLayout(NControl& control) : NLayout(control) {}

  // The first shown child takes the whole rect; nothing is left.
  NRect Place(NControl& control, const NRect& rect) override;
  void Measure(NControl& control, NLayoutTotals& totals, const NLayoutMeasurer& measurer) override;
  void GetResizableDirections(int32_t& bits) override;

  // Hidden children are measured too, which keeps the owner's size steady
  // while the shown one changes.
  bool MeasureHidden = false;
};
