#pragma once
// A double with a text of its own at the maximum (such as "Off"), on a
// fourth-root curve.

#include "params/NValueCurves.h"
#include "params/NValueDouble.h"
#include "text/NString.h"

class NValueDoubleMaxText : public NFourthRootCurve<NValueDouble> {
public:
  NValueDoubleMaxText(const NValueRef<double>& variable, double min, double max,
                      const NString& maxText)
      : NFourthRootCurve(variable, min, max), mMaxText(maxText) {}

  NString FormatValue() const override;
  NString GetDisplayText(double position) const override;

  const NString& GetMaxText() const { return mMaxText; }
  void SetMaxText(const NString& text) { mMaxText = text; }

private:
  NString mMaxText;
};
