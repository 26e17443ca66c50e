#pragma once
// Durations in seconds on a linear travel, shown and typed in milliseconds
// ("250 ms" for 0.25). A period from a tap sets the time; the tool window
// beside the control is the note-to-frequency window. Unlike NValueTime it
// has no curve, and its fine step is the double value's inc.

#include "params/values/NValueDouble.h"
#include "text/strings/NString.h"

class NValueLinearTime : public NValueDouble {
public:
  using NValueDouble::NValueDouble;

  void OpenTool(NControl* control) override;
  bool SetFromPeriod(double seconds) override;

protected:
  NString FormatNumber(double value) const override;
  bool ReadNumber(const NString& text, double& value) const override;
};
