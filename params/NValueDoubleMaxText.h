#pragma once
// A double with a text of its own at the maximum (such as "Off"), on a
// fourth-root curve.

#include "params/NValueDouble.h"
#include "text/NString.h"

class NValueDoubleMaxText : public NValueDouble {
public:
  NValueDoubleMaxText(const NValueRef<double>& variable, double min, double max,
                      const NString& maxText)
      : NValueDouble(variable, min, max), mMaxText(maxText) {}

  NString FormatValue() const override;
  bool StepFine(int32_t count) override;
  double Shape(double fraction) const override;
  double Unshape(double position) const override;
  void UnshapeBlock(double* block, int32_t count) const noexcept override;
  void UnshapeBlockFloat(float* block, int32_t count) const noexcept override;
  NString GetDisplayText(double position) const override;

  const NString& GetMaxText() const { return mMaxText; }
  void SetMaxText(const NString& text) { mMaxText = text; }

private:
  NString mMaxText;
};
