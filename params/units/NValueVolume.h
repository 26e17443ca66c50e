#pragma once
// A linear gain shown and typed in decibels: 0.5 reads "-6.02 dB", gains
// below 1e-10 read "silence"; a typed "-6" gives 0.501. The format text is
// not used.

#include "params/values/NValueDouble.h"

class NValueVolume : public NValueDouble {
public:
  using NValueDouble::NValueDouble;

protected:
  NString FormatNumber(double value) const override;
  bool ReadNumber(const NString& text, double& value) const override;
};
