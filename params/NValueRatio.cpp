/*
 * Converts a ratio code to text and back, and spreads its range over positions by a square root.
 * Formatting and typing both pass through the normalized position: ParseDisplayText returns one
 * and SetValueText applies it.
 */
#include "params/NValueRatio.h"

#include <algorithm>
#include <cmath>

#include "params/NValueFormat.h"
#include "platform/ipp/NIppValueStandIns.h"

namespace {

constexpr double kTolerance = 1e-10;
constexpr double kInfiniteRatio = 20;

} // namespace

NString NValueRatio::FormatValue() const {
  return GetDisplayText(GetNormalized());
}

bool NValueRatio::SetValueText(const NString& text) {
  return SetNormalized(ParseDisplayText(text));
}

bool NValueRatio::StepFine(int32_t count) {
  return StepFineInPositions(count);
}

double NValueRatio::Shape(double fraction) const {
  // A fraction slightly below 0 from rounding would otherwise give NaN.
  return std::sqrt(std::max(0.0, fraction));
}

double NValueRatio::Unshape(double position) const {
  return position * position;
}

void NValueRatio::UnshapeBlock(double* block, int32_t count) const noexcept {
  if (count > 0) ippsSqr_64f_I(block, count);
}

void NValueRatio::UnshapeBlockFloat(float* block, int32_t count) const noexcept {
  if (count > 0) ippsSqr_32f_I(block, count);
}

double NValueRatio::ParseDisplayText(const NString& text) const {
  double second = 0;
  // "1 : 4" becomes the code 2 - 4 = -2, which FormatNumber turns back into 1 : 4.
  const double value = ScanDouble("1 : {0}", text, second) ? 2 - second : text.ToDouble();
  return Normalize(value);
}

NString NValueRatio::FormatNumber(double value) const {
  // Tested first, because 20 also passes the test for v : 1 below.
  if (std::fabs(value - kInfiniteRatio) < kTolerance) return "Infinity";
  if (value + kTolerance >= 1) return FormatDouble("{0.2} : 1", value);
  return FormatDouble("1 : {0.2}", 2 - value);
}
