/*
 * Forces every band's x and y into the list's ranges.
 */
#include "dsp/NEqBandList.h"

namespace {

double Clamp(double value, double min, double max) {
  if (value > max) value = max;
  // The negated test also catches NaN, which becomes min.
  if (!(value >= min)) value = min;
  return value;
}

} // namespace

void NEqBandList::ClampBands() {
  for (int32_t i = 0; i < bands.Count(); ++i) {
    EqBand& band = *bands[i];
    band.x = Clamp(band.x, xMin, xMax);
    band.y = Clamp(band.y, yMin, yMax);
  }
}
