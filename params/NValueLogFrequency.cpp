#include "params/NValueLogFrequency.h"

#include <cmath>

#include "text/NUnits.h"

namespace {

constexpr double kLn10 = 2.302585092994046;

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
