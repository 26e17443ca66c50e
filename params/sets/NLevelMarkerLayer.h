#pragma once
// The decibel axis of the level markers in the modulator graphs: -80 dB at
// position 0, 0 dB at 1, not limited. The layer's drawing and mouse handling
// are the value-marker layer's.

#include "params/values/NValueFormatCallback.h"
#include "text/strings/NString.h"

class NLevelMarkerLayer {
public:
  static double ToPosition(double decibels) { return decibels * 0.0125 + 1; }
  static double FromPosition(double position) { return 80 * position - 80; }
  // The caller's value formatter's text for value.
  static NString& FormatLabel(NString& out, const NValueFormatCallback& formatter, double value) {
    return formatter.Invoke(out, value);
  }
};
