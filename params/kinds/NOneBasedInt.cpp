/*
 * Adds one wherever the index becomes text and takes it off again when text is read, while the
 * value itself stays counted from 0.
 */
#include "params/kinds/NOneBasedInt.h"

#include "core/containers/NRounding.h"
#include "params/values/NCaptionHandle.h"
#include "params/values/NValueFormat.h"

NString NOneBasedIntValue::GetDisplayText(double position) const {
  // With a range of 0 to 7, position 0.5 gives 3.5, which rounds to the even 4 and shows as 5.
  const double index = RoundHalfEven(mMin + (double(mMax) - double(mMin)) * position);
  return FormatNumber(SaturateToInt<int32_t>(index));
}

NCaptionHandle NOneBasedIntValue::GetItemCaption(int32_t index) const {
  return MakeCaption(NString::FromInt(int64_t(mMin) + index + 1, 10, 0, u' '));
}

void NOneBasedIntValue::SelectItem(int32_t index) {
  AssignValue(SaturateToInt<int32_t>(int64_t(mMin) + index));
}

NString NOneBasedIntValue::FormatNumber(int32_t value) const {
  // Widened first, since the largest int32_t plus one would overflow.
  const int64_t shown = int64_t(value) + 1;
  if (!mFormat.IsEmpty()) return FormatInteger(mFormat, shown);
  return NString::FromInt(shown, 10, 0, u' ');
}

bool NOneBasedIntValue::ReadNumber(const NString& text, int32_t& value) const {
  // Text without digits yields -1; this limits to int32_t, not to the parameter's range.
  value = SaturateToInt<int32_t>(double(ReadLeadingInteger(text)) - 1);
  return true;
}
