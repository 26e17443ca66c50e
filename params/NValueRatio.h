#pragma once
// A ratio code: v >= 1 is the ratio v : 1, v below 1 the ratio 1 : (2 - v),
// and 20 an infinite ratio. Positions are the square root of the fraction.

#include "params/NValueDouble.h"

class NValueRatio : public NValueDouble {
public:
  using NValueDouble::NValueDouble;

  NString FormatValue() const override;
  bool SetValueText(const NString& text) override;
  bool StepFine(int32_t count) override;
  double Shape(double fraction) const override;
  double Unshape(double position) const override;
  void UnshapeBlock(double* block, int32_t count) const noexcept override;
  void UnshapeBlockFloat(float* block, int32_t count) const noexcept override;
  // "1 : x" gives 2 - x; any other text its leading number.
  double ParseDisplayText(const NString& text) const override;

protected:
  NString FormatNumber(double value) const override;
};
