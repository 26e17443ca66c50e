#pragma once
// A percentage around the middle of its range with a centre-weighted
// response: positions near the centre cover a narrow band of values, so small
// settings around the centre are fine to adjust.

#include "params/units/NValuePercent.h"

class NValueBipolarPercent : public NValuePercent {
public:
  using NValuePercent::NValuePercent;

  double Shape(double fraction) const override;
  double Unshape(double position) const override;
  void UnshapeBlock(double* block, int32_t count) const noexcept override;
  // Computed in double precision.
  void UnshapeBlockFloat(float* block, int32_t count) const noexcept override;
};
