#pragma once
// A fraction kept in a 32-bit float and shown as a percentage (1 = 100 %);
// a typed number is read as percent. The parameter records that embed one
// bind it to their own float over the range 0..1.

#include "params/values/NValueFloat.h"

class NValueFloatPercent : public NValueFloat {
public:
  using NValueFloat::NValueFloat;

  // The variable widened to double, as a percentage: a stored 0.01 lies just
  // below the double 0.01 and shows as "1.00%".
  NString GetValueText() const override;
  // The number in the text times 0.01 (0 without a number), validated;
  // true when the variable changed (false when either value is not a number).
  bool SetValueText(const NString& text) override;
  NString GetDisplayText(double position) const override;
  // min + (max - min) x position in the float arithmetic of the variable:
  // the span in float, the product in double rounded to float, min added in
  // float.
  double Denormalize(double position) const override;
};
