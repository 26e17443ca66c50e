#include "params/units/NValuePanorama.h"

#include "text/format/NUnits.h"

NValuePanorama::NValuePanorama(const NValueRef<double>& variable)
    : NValuePercent(variable, -1.0, 1.0) {
  SetDefault(0.0);
  SetSteps(0.0005, 0.005);
  SetOrigin(0.5);
}

NString NValuePanorama::FormatNumber(double value) const {
  return FormatPanorama(value);
}
