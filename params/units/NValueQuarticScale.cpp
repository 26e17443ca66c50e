#include "params/units/NValueQuarticScale.h"

#include <algorithm>
#include <cmath>

#include "params/values/NValueCurves.h"
#include "params/values/NValueFormat.h"

namespace {

constexpr double kOneOver19_95 = 0.050125313283208024;
constexpr double kTwentyOver19_95 = 1.0025062656641606;
constexpr double kLowestShown = 0.05;
constexpr double kHighestShown = 20;

NString ScaleText(double x) {
  return FormatDouble("{0;.2}", 20 - 19.95 * FourthRootShape(x));
}

} // namespace

NString NValueQuarticScale::FormatValue() const {
  return ScaleText(mVariable.Get());
}

bool NValueQuarticScale::SetValueText(const NString& text) {
  const double before = mVariable.Get();
  mVariable.Set(ParseDisplayText(text));
  return !(std::fabs(mVariable.Get() - before) < kTolerance);
}

NString NValueQuarticScale::GetDisplayText(double position) const {
  return ScaleText(position);
}

double NValueQuarticScale::ParseDisplayText(const NString& text) const {
  // A NaN passes both limits and ends at 0 below.
  const double shown = std::min(std::max(text.ToDouble(), kLowestShown), kHighestShown);
  const double base = shown * kOneOver19_95 - kTwentyOver19_95;
  const double value = FourthPowerUnshape(base);
  if (!(value > 0)) return 0; // NaN too
  return value < 1 ? value : 1;
}
