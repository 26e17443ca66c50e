/*
 * Converts between a ranged value and its display text, with the normalized position as the step
 * between.
 */
#include "params/values/NValueTextThroughDisplay.h"

NString ValueTextThroughDisplay(const NValueRanged<double>& value) {
  const double position =
      value.GetMax() != value.GetMin() ? value.Normalize(value.GetValue()) : 0.0;
  return value.GetDisplayText(position);
}

bool SetValueTextThroughDisplay(NValueRanged<double>& value, const NString& text) {
  const double v = value.Denormalize(value.ParseDisplayText(text));
  // Decided before Validate, so nothing Validate does shows in the result.
  const bool changed = v != value.GetValue();
  value.SetValue(changed ? v : value.GetValue());
  value.Validate();
  return changed;
}
