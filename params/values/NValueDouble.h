#pragma once
// A double value: stored with ten significant digits, shown with four
// decimals or through the format text.

#include "params/values/NValueRanged.h"
#include "text/strings/NString.h"

class NValueDouble : public NValueRanged<double> {
public:
  // The format of the decibel parameters: a sign, two decimals, " dB".
  static NString DecibelFormat() { return "{+0.2} dB"; }
  // Two decimals: "0.25".
  static NString TwoDecimalFormat() { return "{0.2}"; }

  NValueDouble(const NValueRef<double>& variable, double min, double max)
      : NValueRanged(variable, min, max) {}
  NValueDouble(const NValueRef<double>& variable, double min, double max, const NString& format)
      : NValueRanged(variable, min, max) {
    SetFormat(format);
  }
};
