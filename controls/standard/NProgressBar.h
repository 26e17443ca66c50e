#pragma once
// A bar showing how far a value has come between a minimum and a maximum:
// the style paints the bar filled to GetNormalized(Value), the control
// writes the percentage across it. The value is not held to the range.
// GUI thread.

#include <atomic>
#include <cstdint>

#include "gui/controls/NControl.h"

class NProgressBar : public NControl {
public:
  NProgressBar(NControl* parent, const NString& name);

  // The control's attributes, then "min", "max" and "value".
  void ReadAttributes(NXmlElement& element) override;
  // The size of "100%" in the control's font.
  void GetExtraSize(int32_t& x, int32_t& y) override;
  // Stretches across only.
  void GetResizableDirections(int32_t& bits) override { bits = 1; }
  // The percentage, centred on one line.
  void Paint(NDrawer& drawer) override;
  void ExportHelp(NXmlElement& element) override;

  // (x - Minimum) / (Maximum - Minimum); 1 for a range narrower than 1e-10.
  double GetNormalized(double x) const;
  // Value's percentage of the range, rounded half to even, with "%".
  NString GetPercentText() const;

  double Minimum = 0.0;
  double Maximum = 100.0;
  double Value = 0.0;
  // A word any thread may exchange to tell the bar's owner something; 0 at
  // creation.
  std::atomic<int32_t> Flag{0};
  // The millisecond clock (GetMillisecondTime) when the bar was made.
  const uint32_t CreationTime;
};
