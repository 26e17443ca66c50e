#pragma once
// An exponent n shown and typed as 2^n: a typed number m selects
// floor(log2 m) (so 5 selects 4), anything below 2 selects 1.

#include "params/values/NValueInt.h"

class NValuePowerOfTwo : public NValueInt {
public:
  using NValueInt::NValueInt;

  NString GetDisplayText(double position) const override;

protected:
  NString FormatNumber(int32_t exponent) const override;
  // The format is not used.
  bool ReadNumber(const NString& text, int32_t& exponent) const override;
};
