#pragma once
// Frequencies in hertz on logarithmic positions: equal position steps are
// equal frequency ratios (position 0.5 of 20..20000 Hz is 632.45 Hz). min
// must be above 0. Typed texts may carry a kilo unit; a period sets 1 /
// period; the tool window beside the control is the piano window.

#include "params/values/NValueEndTexts.h"
#include "params/values/NValueFineStep.h"
#include "text/strings/NString.h"

class NValueFrequency : public NValueFineStep {
public:
  NValueFrequency(const NValueRef<double>& variable, double min, double max);

  void OpenTool(NControl* control) override;
  bool SetFromPeriod(double seconds) override;
  // Values above max are not limited here; Validate keeps the variable inside.
  double Normalize(double value) const override;
  void UpdateRange() override;
  double Denormalize(double position) const override;
  void DenormalizeBlock(double* block, int32_t count) const noexcept override;
  // The scaling in double precision, the exponential in single precision.
  void DenormalizeBlockFloat(float* block, int32_t count) const noexcept override;

protected:
  NString FormatNumber(double value) const override;
  bool ReadNumber(const NString& text, double& value) const override;

private:
  void UpdateLogarithms();

  double mLogMin = 0;
  double mLogMax = 0;
};

// A frequency with a text of its own at the minimum.
class NValueFrequencyMinText : public NMinimumText<NValueFrequency> {
public:
  using NMinimumText::NMinimumText;
};

// A frequency with a text of its own at the maximum.
class NValueFrequencyMaxText : public NMaximumText<NValueFrequency> {
public:
  using NMaximumText::NMaximumText;
};
