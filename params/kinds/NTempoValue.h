#pragma once
// Tempos in beats per minute ("{0} bpm"). A tapped period sets the tempo of
// one beat of that length, at most 60 bpm for taps of a second or longer.
// The off variant shows its text at the minimum; the arpeggiator's tempo
// takes the time value's fourth-root curve and "Off" (the host's tempo) at
// its minimum of 10 bpm.

#include "params/kinds/NParameterDouble.h"
#include "params/values/NValueCurves.h"
#include "params/values/NValueDouble.h"
#include "params/values/NValueEndTexts.h"
#include "text/strings/NString.h"

class NTempoValue : public NValueDouble {
public:
  NTempoValue(const NValueRef<double>& variable, double min, double max)
      : NValueDouble(variable, min, max, "{0} bpm") {}

  bool SetFromPeriod(double seconds) override;
};

class NTempoOffValue : public NMinimumText<NTempoValue> {
public:
  NTempoOffValue(const NValueRef<double>& variable, double min, double max,
                 const NString& offText = NString())
      : NMinimumText(variable, min, max, offText) {}
};

class NArpTempoValue : public NFourthRootCurve<NTempoOffValue> {
public:
  using NFourthRootCurve::NFourthRootCurve;
};

class NArpTempoParameter : public NParameterDoubleT<NArpTempoValue> {
public:
  // 0..1 until declared; the arpeggiator declares 10..3200 at 10, "Off".
  NArpTempoParameter() : NParameterDoubleT(0.0, 1.0, NString("Off")) {}
};
