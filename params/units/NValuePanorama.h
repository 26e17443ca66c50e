#pragma once
// A pan position from -1 (left) to 1 (right) shown in words: "center" near
// 0, else the percentage and the side ("25% right", "50% left"). Typed
// numbers are read as percent.

#include "params/units/NValuePercent.h"

class NValuePanorama : public NValuePercent {
public:
  // -1..1, default 0, steps 0.0005 and 0.005, origin at the middle.
  explicit NValuePanorama(const NValueRef<double>& variable);

protected:
  NString FormatNumber(double value) const override;
};
