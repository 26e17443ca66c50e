#pragma once
// The square root of a linear amplitude gain, shown and typed in decibels of
// the squared value, so that a control's travel is linear in the root.

#include "params/values/NValueDouble.h"

class NValueGain : public NValueDouble {
public:
  using NValueDouble::NValueDouble;

protected:
  NString FormatNumber(double value) const override;
  bool ReadNumber(const NString& text, double& value) const override;
};
