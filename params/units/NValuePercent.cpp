#include "params/units/NValuePercent.h"

#include "text/format/NUnits.h"

NString NValuePercent::FormatNumber(double value) const {
  return FormatPercent(value);
}

bool NValuePercent::ReadNumber(const NString& text, double& value) const {
  value = text.ToDouble() * 0.01;
  return true;
}
