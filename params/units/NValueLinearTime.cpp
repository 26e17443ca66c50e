#include "params/units/NValueLinearTime.h"

#include "params/values/NValueToolWindows.h"
#include "text/format/NUnits.h"

void NValueLinearTime::OpenTool(NControl* control) {
  if (auto create = GetValueToolWindows().createNoteToFrequencyWindow) create(control);
}

bool NValueLinearTime::SetFromPeriod(double seconds) {
  mVariable.Set(seconds);
  Validate();
  return true;
}

NString NValueLinearTime::FormatNumber(double value) const {
  return FormatTime(value);
}

bool NValueLinearTime::ReadNumber(const NString& text, double& value) const {
  value = text.ToDouble() * 0.001; // typed in milliseconds
  return true;
}
