#include "params/units/NValueLogFrequency.h"

#include <cmath>

#include "params/values/NValueToolWindows.h"
#include "text/format/NUnits.h"

namespace {

constexpr double kLn10 = 2.302585092994046;
// The piano window covers the audible range.
constexpr double kLowestAudible = 20;
constexpr double kHighestAudible = 20000;

} // namespace

NString FormatLogFrequency(double x) {
  return FormatFrequency(std::exp(x * kLn10));
}

NValueLogFrequency::NValueLogFrequency(const NValueRef<double>& variable)
    : NValueDouble(variable, kMin, kMax) {
  SetDefault(kDefault);
  if (mVariable.IsOwn()) SetValue(kDefault);
}

bool NValueLogFrequency::ReadNumber(const NString& text, double& value) const {
  const double hertz = ParseFrequency(text);
  if (!(hertz > 0)) return false;
  value = std::log10(hertz);
  return true;
}

void NValueLogFrequency::OpenTool(NControl* control) {
  const double min = std::pow(10.0, mMin);
  const double max = std::pow(10.0, mMax);
  if (!(max > kLowestAudible && min < kHighestAudible)) return;
  if (auto create = GetValueToolWindows().createPianoWindow) create(control, min, max);
}

bool NValueLogFrequency::SetFromPeriod(double seconds) {
  if (!(seconds - kTolerance > 0)) return false;
  mVariable.Set(-std::log10(seconds));
  Validate();
  return true;
}
