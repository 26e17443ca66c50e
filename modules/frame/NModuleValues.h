#pragma once
// The parameter and value classes the effect modules share beyond the
// framework's general ones: a frequency on a logarithmic control, a stereo
// widening whose minimum reads "Mono", a dry/wet amount shown as both parts,
// and the text of an in/out level pair.

#include "params/kinds/NParameterDouble.h"
#include "params/values/NValueEndTexts.h"
#include "params/units/NValueFrequency.h"
#include "params/units/NValuePercent.h"

// A frequency in Hz whose control positions are logarithmic: position x is
// exp(ln min + (ln max - ln min) x); a value below the minimum sits at 0.
class NLogFrequencyParameter : public NParameterDoubleT<NValueFrequency> {
public:
  NLogFrequencyParameter(double min, double max) : NParameterDoubleT(min, max) {}

  // The display scale of the value, and back: identity here.
  virtual double ToDisplayScale(double value) const { return value; }
  virtual double FromDisplayScale(double scale) const { return scale; }
};

// The same on a base-10 logarithmic display scale; a scale value within
// 0.0001 of an end becomes that end.
class NLogScaleFrequencyParameter : public NLogFrequencyParameter {
public:
  using NLogFrequencyParameter::NLogFrequencyParameter;

  double ToDisplayScale(double value) const override;
  double FromDisplayScale(double scale) const override;
};

// A width from "Mono" at the minimum upwards, shown in percent ("{0.1}%",
// two decimals below 1%); typed text is percent. The origin is the position
// of 0, where a bipolar control starts its bar.
class NValueWidening : public NMinimumText<NValuePercent> {
public:
  NValueWidening(const NValueRef<double>& variable, double min, double max);
};

class NWideningParameter : public NParameterDoubleT<NValueWidening> {
public:
  NWideningParameter(double min, double max) : NParameterDoubleT(min, max) {}
};

// A dry/wet amount from 0 (dry) over 1 (both) to 2 (wet), shown as
// "{0}% wet, {1}% dry" with wet = min(v, 1) and dry = min(2 - v, 1), each in
// whole percent; typed text is percent.
class NValueDryWet : public NValueDouble {
public:
  NValueDryWet(const NValueRef<double>& variable, double min, double max)
      : NValueDouble(variable, min, max, "{0}% wet, {1}% dry") {}

protected:
  NString FormatNumber(double value) const override;
  bool ReadNumber(const NString& text, double& value) const override;
};

// "In : {0}\nOut : {1}", each level squared in decibels.
NString FormatInOutLevels(double in, double out);
