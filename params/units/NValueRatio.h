#pragma once
// A ratio code: v >= 1 is the ratio v : 1, v below 1 the ratio 1 : (2 - v),
// and 20 an infinite ratio. Positions are the square root of the fraction.

#include "params/values/NValueCurves.h"
#include "params/values/NValueDouble.h"

class NValueRatio : public NSquareRootCurve<NValueDouble> {
public:
  using NSquareRootCurve::NSquareRootCurve;

  NString FormatValue() const override;
  bool SetValueText(const NString& text) override;
  // "1 : x" gives 2 - x; any other text its leading number.
  double ParseDisplayText(const NString& text) const override;

protected:
  NString FormatNumber(double value) const override;
};
