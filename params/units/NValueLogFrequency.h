#pragma once
// Frequencies held as log10 of hertz, from 20 Hz to 20 kHz: the equaliser's
// band frequencies and the graph areas' bounds. The texts show 10^value as a
// frequency; a typed frequency reads back as its log10.

#include "params/values/NValueDouble.h"
#include "text/strings/NString.h"

// The text of the frequency 10^x: FormatLogFrequency(3) is "1000 Hz".
NString FormatLogFrequency(double x);

class NValueLogFrequency : public NValueDouble {
public:
  static constexpr double kMin = 1.3010299956639813;     // 20 Hz
  static constexpr double kMax = 4.301029995663981;      // 20 kHz
  static constexpr double kDefault = 2.6434526764861874; // 440 Hz

  // The range 20 Hz .. 20 kHz with its steps 0.00075 / 0.0075; the default
  // 440 Hz, which an own variable starts at (a bound one keeps its value).
  explicit NValueLogFrequency(const NValueRef<double>& variable);

  // The piano window over 10^min..10^max Hz, for a range that reaches into
  // 20 Hz..20 kHz.
  void OpenTool(NControl* control) override;
  // The frequency whose period is seconds; false for a period not above 0.
  bool SetFromPeriod(double seconds) override;

protected:
  NString FormatNumber(double value) const override { return FormatLogFrequency(value); }
  // False for a text that names no frequency above 0.
  bool ReadNumber(const NString& text, double& value) const override;
};
