/*
 * Gives the maximum's own text once the value or position is within kTolerance of the top, and
 * otherwise the curve's text.
 */
#include "params/NValueDoubleMaxText.h"

NString NValueDoubleMaxText::FormatValue() const {
  if (mMax <= mVariable.Get() + kTolerance) return mMaxText;
  return NFourthRootCurve::FormatValue();
}

NString NValueDoubleMaxText::GetDisplayText(double position) const {
  if (position + kTolerance >= 1) return mMaxText;
  return NFourthRootCurve::GetDisplayText(position);
}
