/*
 * Sets how pitch shift values are displayed: octaves and semitones take the signed format, and a
 * pitch value has its origin at the middle position.
 */
#include "params/sets/NPitchShiftParameters.h"

#include <cmath>

#include "params/values/NValueInt.h"

NValuePitch::NValuePitch(const NValueRef<double>& variable, double min, double max)
    : NValueDouble(variable, min, max, "{0;+.02}") {
  SetOrigin(0.5);
}

NString NValuePitch::FormatNumber(double value) const {
  // Rounding remainders around zero show as a bare "0".
  if (std::fabs(value) < kTolerance) return "0";
  return NValueDouble::FormatNumber(value);
}

NPitchShiftParameters::NPitchShiftParameters() {
  octaves.GetValue().SetFormat(NValueInt::SignedFormat());
  semitones.GetValue().SetFormat(NValueInt::SignedFormat());
}
