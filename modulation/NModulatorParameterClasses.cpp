/*
 * Converts between curve position and frequency text by way of hertz; position 0.5 stands for
 * about 6.25 Hz.
 */
#include "modulation/NModulatorParameterClasses.h"

#include "text/format/NUnits.h"

NString NLFOFrequencyParameter::GetDisplayText(double position) const {
  return FormatFrequency(Value().Denormalize(position));
}

double NLFOFrequencyParameter::ParseDisplayText(const NString& text) const {
  return Value().Normalize(ParseFrequency(text));
}
