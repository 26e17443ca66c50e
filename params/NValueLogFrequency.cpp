/*
 * Holds a frequency as its base-10 logarithm: typed hertz and periods become log10 on the way in,
 * and display goes back through exp(x * ln 10).
 */
#include "params/NValueLogFrequency.h"

#include <cmath>

#include "params/NValueToolWindows.h"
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
  // Written as a negation so that NaN is refused along with zero and negatives; value then stays
  // untouched.
  if (!(hertz > 0)) return false;
  value = std::log10(hertz);
  return true;
}

void NValueLogFrequency::OpenTool(NControl* control) {
  if (!(mMax > kMin && mMin < kMax)) return;
  if (auto create = GetValueToolWindows().createNoteToFrequencyWindow) create(control);
}

bool NValueLogFrequency::SetFromPeriod(double seconds) {
  if (!(seconds - kTolerance > 0)) return false;
  // log10(1/s) equals -log10(s): a period of 0.01 s stores 2, which is 100 Hz.
  mVariable.Set(-std::log10(seconds));
  Validate();
  return true;
}
