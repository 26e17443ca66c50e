#pragma once
// A 0..1 value shown on a reversed fourth-root scale: 20 - 19.95 x^(1/4),
// so 0 shows 20.00 and 1 shows 0.05. A typed number is limited to
// 0.05..20 before it is converted back, so that one beyond 20 does not
// fold back into the scale.

#include "params/values/NValueDouble.h"

class NValueQuarticScale : public NValueDouble {
public:
  explicit NValueQuarticScale(const NValueRef<double>& variable) : NValueDouble(variable, 0, 1) {}

  NString FormatValue() const override;
  // No Validate; true when the variable moved by 1e-10 or more.
  bool SetValueText(const NString& text) override;
  NString GetDisplayText(double position) const override;
  // The inverse of the scale for the number limited to 0.05..20; a NaN
  // reads as 0.
  double ParseDisplayText(const NString& text) const override;
};
