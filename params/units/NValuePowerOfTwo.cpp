#include "params/units/NValuePowerOfTwo.h"

#include "core/containers/NRounding.h"
#include "params/values/NValueFormat.h"

NString NValuePowerOfTwo::GetDisplayText(double position) const {
  const double exponent = RoundHalfEven(mMin + (double(mMax) - double(mMin)) * position);
  return FormatNumber(SaturateToInt<int32_t>(exponent));
}

NString NValuePowerOfTwo::FormatNumber(int32_t exponent) const {
  // The shift counts modulo 32, as the processor's shift does.
  const int32_t power = static_cast<int32_t>(uint32_t{1} << (uint32_t(exponent) & 31));
  if (!mFormat.IsEmpty()) return FormatInteger(mFormat, power);
  return NString::FromInt(power, 10, 0, u' ');
}

bool NValuePowerOfTwo::ReadNumber(const NString& text, int32_t& exponent) const {
  exponent = 0;
  for (int64_t m = ReadLeadingInteger(text); m >= 2; m /= 2)
    ++exponent;
  return true;
}
