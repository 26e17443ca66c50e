#include "params/units/NValueFloatPercent.h"

#include <cmath>

#include "text/format/NUnits.h"

NString NValueFloatPercent::GetValueText() const {
  return FormatPercent(double(GetValue()));
}

bool NValueFloatPercent::SetValueText(const NString& text) {
  const float before = mVariable.Get();
  mVariable.Set(static_cast<float>(text.ToDouble() * 0.01));
  Validate();
  const float after = mVariable.Get();
  if (std::isnan(before) || std::isnan(after)) return false;
  return after != before;
}

NString NValueFloatPercent::GetDisplayText(double position) const {
  return FormatPercent(Denormalize(position));
}

double NValueFloatPercent::Denormalize(double position) const {
  const float span = mMax - mMin;
  const float scaled = static_cast<float>(double(span) * position);
  return mMin + scaled;
}
