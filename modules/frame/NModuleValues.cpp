/*
 * Converts shared parameter values to and from what controls and texts show: frequencies on a
 * base-10 scale, widths, dry/wet amounts and level pairs.
 */
#include "modules/frame/NModuleValues.h"

#include <algorithm>
#include <cmath>

#include "text/format/NFormat.h"
#include "text/format/NUnits.h"

double NLogScaleFrequencyParameter::ToDisplayScale(double value) const {
  return std::log10(value);
}

double NLogScaleFrequencyParameter::FromDisplayScale(double scale) const {
  const double value = std::pow(10.0, scale);
  const double min = GetValue().GetMin(), max = GetValue().GetMax();
  // A power of a logarithm can miss an end by rounding, so near misses snap to the exact limit;
  // scales beyond the range are clamped by the same tests.
  if (value < min + 0.0001) return min;
  if (value > max - 0.0001) return max;
  return value;
}

NValueWidening::NValueWidening(const NValueRef<double>& variable, double min, double max)
    : NMinimumText(variable, min, max, "Mono") {
  // Gives 0 as a fraction of the range: min -1 and max 1 make -1 / -2 = 0.5. Equal ends would
  // divide by zero and keep the origin as it was.
  if (min != max) SetOrigin(min / (min - max));
}

NString NValueDryWet::FormatNumber(double value) const {
  // At 0.5 this gives 50% wet and, from min(1.5, 1), 100% dry; at 1 both parts are full.
  const double wet = std::min(value, 1.0) * 100;
  const double dry = std::min(2 - value, 1.0) * 100;
  return NFormat(GetFormat())
      .ArgInt(static_cast<int64_t>(std::lround(wet)))
      .ArgInt(static_cast<int64_t>(std::lround(dry)))
      .GetText();
}

bool NValueDryWet::ReadNumber(const NString& text, double& value) const {
  // One number covers the whole range, so a typed 150 becomes 1.5, shown as 100% wet and 50% dry.
  value = text.ToDouble() * 0.01;
  return true;
}

NString FormatInOutLevels(double in, double out) {
  return NFormat("In : {0}\nOut : {1}")
      .Arg(FormatDecibels(in * in))
      .Arg(FormatDecibels(out * out))
      .GetText();
}
