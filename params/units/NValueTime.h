#pragma once
// Durations in seconds, shown and typed in milliseconds, on a fourth-root
// curve (the square root for NValueTimeMinTextSqrt). A period from a tap
// sets the time; the tool window beside the control is the note-to-frequency
// window with its "Sync" and "Tap" buttons.
//
// The minimum-text variants build on NValueTime, whose behaviour they share.

#include "params/values/NValueCurves.h"
#include "params/values/NValueDouble.h"
#include "params/values/NValueEndTexts.h"
#include "text/strings/NString.h"

class NValueTime : public NFourthRootCurve<NValueDouble> {
public:
  using NFourthRootCurve::NFourthRootCurve;

  void OpenTool(NControl* control) override;
  bool SetFromPeriod(double seconds) override;

protected:
  NString FormatNumber(double value) const override;
  bool ReadNumber(const NString& text, double& value) const override;
};

// A time with a text of its own ("Off" unless set) at the minimum.
class NValueTimeMinText : public NMinimumText<NValueTime> {
public:
  // The free-standing form of the parameters: 0..1 s, inc 0.00025, maxinc
  // 0.0025, default 0.
  explicit NValueTimeMinText(const NValueRef<double>& variable, double min = 0, double max = 1)
      : NMinimumText(variable, min, max, "Off") {}
};

// The minimum-text time on a square-root curve: the first quarter of the
// range fills half of the travel.
class NValueTimeMinTextSqrt : public NSquareRootCurve<NValueTimeMinText> {
public:
  using NSquareRootCurve::NSquareRootCurve;
};
