#include "core/containers/NRounding.h"

#include <cmath>

double RoundHalfEven(double value) {
  const double down = std::floor(value);
  const double rest = value - down; // exact: below 2^52 rest < 1, above it 0
  if (rest > 0.5 || (rest == 0.5 && std::fmod(down, 2.0) != 0.0)) return down + 1.0;
  return down;
}

int32_t RoundToInt32(double value) {
  const double rounded = RoundHalfEven(value);
  return rounded >= -2147483648.0 && rounded <= 2147483647.0 ? static_cast<int32_t>(rounded)
                                                             : INT32_MIN;
}

bool FitsInt64(double value) {
  return value >= -9223372036854775808.0 && value < 9223372036854775808.0;
}
