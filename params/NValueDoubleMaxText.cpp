#include "params/NValueDoubleMaxText.h"

namespace {

constexpr double kTolerance = 1e-10;

} // namespace

NString NValueDoubleMaxText::FormatValue() const {
  if (mMax <= mVariable.Get() + kTolerance) return mMaxText;
  return NFourthRootCurve::FormatValue();
}

NString NValueDoubleMaxText::GetDisplayText(double position) const {
  if (position + kTolerance >= 1) return mMaxText;
  return NFourthRootCurve::GetDisplayText(position);
}
