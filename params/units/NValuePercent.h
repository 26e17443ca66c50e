#pragma once
// A fraction shown as a percentage (1 = 100 %); a typed number is read as
// percent. The format text is not used.

#include "params/values/NValueDouble.h"

class NValuePercent : public NValueDouble {
public:
  using NValueDouble::NValueDouble;

protected:
  NString FormatNumber(double value) const override;
  bool ReadNumber(const NString& text, double& value) const override;
};
