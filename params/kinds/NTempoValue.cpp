#include "params/kinds/NTempoValue.h"

#include <algorithm>

bool NTempoValue::SetFromPeriod(double seconds) {
  // The 1 s floor first, so a NaN period also gives 60.
  mVariable.Set(60 / std::max(1.0, seconds));
  Validate();
  return true;
}
