#pragma once
// A pitch offset: octaves and semitones as signed whole numbers ("+3"), cents
// through NValuePitch, whose zero reads "0" whatever its format.

#include "params/kinds/NParameterDouble.h"
#include "params/kinds/NParameterInt.h"
#include "params/values/NValueDouble.h"

class NValuePitch : public NValueDouble {
public:
  // Origin in the middle, format "{0;+.02}".
  NValuePitch(const NValueRef<double>& variable, double min, double max);

protected:
  NString FormatNumber(double value) const override;
};

class NPitchParameter : public NParameterDoubleT<NValuePitch> {
public:
  NPitchParameter(double min, double max) : NParameterDoubleT(min, max) {}
};

// The pitch modulator's shift: -12..12 cents until the modulator declares
// its ranges.
struct NPitchShiftParameters {
  NPitchShiftParameters();

  NParameterInt octaves;
  NParameterInt semitones;
  NPitchParameter cents{-12, 12};
};
