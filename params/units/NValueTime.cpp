#include "params/units/NValueTime.h"

#include "params/values/NValueToolWindows.h"
#include "text/format/NUnits.h"

void NValueTime::OpenTool(NControl* control) {
  if (auto create = GetValueToolWindows().createNoteToFrequencyWindow) create(control);
}

bool NValueTime::SetFromPeriod(double seconds) {
  mVariable.Set(seconds);
  Validate();
  return true;
}

NString NValueTime::FormatNumber(double value) const {
  return FormatTime(value);
}

bool NValueTime::ReadNumber(const NString& text, double& value) const {
  value = text.ToDouble() * 0.001; // typed in milliseconds
  return true;
}
