#include "params/units/NValueRatio.h"

#include <cmath>

#include "params/values/NValueFormat.h"

namespace {

constexpr double kInfiniteRatio = 20;

} // namespace

NString NValueRatio::FormatValue() const {
  return GetDisplayText(GetNormalized());
}

bool NValueRatio::SetValueText(const NString& text) {
  return SetNormalized(ParseDisplayText(text));
}

double NValueRatio::ParseDisplayText(const NString& text) const {
  double second = 0;
  const double value = ScanDouble("1 : {0}", text, second) ? 2 - second : text.ToDouble();
  return Normalize(value);
}

NString NValueRatio::FormatNumber(double value) const {
  if (std::fabs(value - kInfiniteRatio) < kTolerance) return "Infinity";
  if (value + kTolerance >= 1) return FormatDouble("{0.2} : 1", value);
  return FormatDouble("1 : {0.2}", 2 - value);
}
