#include "params/kinds/NMultiParameterBoundValue.h"

#include <cmath>

#include "params/values/NValueTextThroughDisplay.h"

NString NMultiParameterBoundValue::FormatValue() const {
  return ValueTextThroughDisplay(*this);
}

bool NMultiParameterBoundValue::SetValueText(const NString& text) {
  double value = ParseDisplayText(text);
  if (std::abs(GetValue() - value) < kTolerance) return false;
  // A NaN counts as below the range, as everywhere in the ranged values.
  if (!(value >= GetMin())) value = GetMin();
  if (value > GetMax()) value = GetMax();
  SetValue(value);
  return true;
}
