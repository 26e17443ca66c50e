#pragma once
// A 0..1 value shown on a reversed fourth-root scale: 20 - 19.95 x^(1/4),
// so 0 shows 20.00 and 1 shows 0.05.

#include "params/NValueDouble.h"

class NValueQuarticScale : public NValueDouble {
public:
  explicit NValueQuarticScale(const NValueRef<double>& variable) : NValueDouble(variable, 0, 1) {}

  NString FormatValue() const override;
  // No Validate; true when the variable moved by 1e-10 or more.
  bool SetValueText(const NString& text) override;
  NString GetDisplayText(double position) const override;
  // The inverse of the scale, limited to 0..1.
  double ParseDisplayText(const NString& text) const override;
};
