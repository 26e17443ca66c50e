#pragma once
// The parameter and marker classes particular to the modulator: its
// frequency on a quartic position curve, the band-pass limits with "Off" at
// their ends, the band-pass Q, the FFT size shown as a power of two, and the
// level markers drawn over its time graphs.

#include <cstdint>
#include <memory>

#include "params/modulation/NModulatorParameters.h"
#include "params/kinds/NParameterDouble.h"
#include "params/kinds/NParameterInt.h"
#include "params/values/NValueCurves.h"
#include "params/units/NValuePowerOfTwo.h"
#include "text/strings/NString.h"

// The LFO's frequency in Hz, value = min + (max - min) * position^4, shown
// and typed as a frequency.
class NLFOFrequencyParameter : public NParameterDoubleT<NFourthRootCurve<NValueDouble>> {
public:
  NLFOFrequencyParameter() : NParameterDoubleT(0.001, 100.0) {}

  NString GetDisplayText(double position) const override;
  double ParseDisplayText(const NString& text) const override;
};

// A fraction of a cycle, shown in degrees and percent.
using NLFOPhaseParameter = NParameterPhase;
// A linear gain shown and typed in decibels.
using NLFOGainParameter = NParameterLevel;

// The detector's band-pass limits: "Off" at the open end.
class NBandpassMinParameter : public NParameterFrequencyMinText {
public:
  NBandpassMinParameter() : NParameterFrequencyMinText(20.0, 20000.0, NString("Off")) {}
};

class NBandpassMaxParameter : public NParameterFrequencyMaxText {
public:
  NBandpassMaxParameter() : NParameterFrequencyMaxText(20.0, 20000.0, NString("Off")) {}
};

// A plain double on the quartic position curve (the band-pass Q).
class NQuarticDoubleParameter : public NParameterDoubleT<NFourthRootCurve<NValueDouble>> {
public:
  NQuarticDoubleParameter(double min, double max) : NParameterDoubleT(min, max) {}
};

// An exponent n shown as 2^n (the FFT size).
class NPowerOfTwoParameter : public NParameterInt {
public:
  NPowerOfTwoParameter(int32_t min, int32_t max, int32_t value)
      : NParameterInt(std::make_unique<NValuePowerOfTwo>(NValueRef<int32_t>(value), min, max)) {}
};

// A marker of a time graph at a bound level in dB, kept as data until the
// graph layers draw it. Style 1 marks the lower level, 255 the upper.
struct NLFOLevelMarker {
  NString name;
  const NParameterDouble* level = nullptr;
  uint8_t style = 0;
};
