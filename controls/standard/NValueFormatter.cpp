#include "controls/standard/NValueFormatter.h"

#include "text/format/NFormat.h"
#include "text/format/NUnits.h"

NString& FormatPercentValue(NString& text, void*, double value) {
  return text = FormatPercent(value);
}

NString& FormatRootGainValue(NString& text, void*, double value) {
  return text = FormatDecibels(value * value);
}

NString& FormatDecibelValue(NString& text, void*, double value) {
  return text = NFormat(NString("{+0.2} dB")).ArgDouble(value).GetText();
}

NString& FormatLoudnessValue(NString& text, void*, double value) {
  text = NString::FromDouble(value, 2);
  return text.Append(NString(" LU"));
}
