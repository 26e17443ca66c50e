#pragma once
// A frequency in hertz on a linear travel ("frequencylinear"): the frequency
// value's texts, typed input, tap and piano window, with the double value's
// linear positions. Its fine step moves the position by 1/4000 of the travel.

#include "params/units/NValueFrequency.h"

class NValueLinearFrequency : public NValueFrequency {
public:
  using NValueFrequency::NValueFrequency;

  double Normalize(double value) const override;
  double Denormalize(double position) const override;
  void DenormalizeBlock(double* block, int32_t count) const noexcept override;
  void DenormalizeBlockFloat(float* block, int32_t count) const noexcept override;
};
