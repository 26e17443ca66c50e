#include "modulation/NModulatorParameterClasses.h"

#include "text/NUnits.h"

NString NLFOFrequencyParameter::GetDisplayText(double position) const {
  return FormatFrequency(Value().Denormalize(position));
}

double NLFOFrequencyParameter::ParseDisplayText(const NString& text) const {
  return Value().Normalize(ParseFrequency(text));
}
