#pragma once
// The fourth-root curve that gives the small end of a range most of a
// control's travel: a fraction f sits at the position f^(1/4), so the first
// 1/16 of the range fills half of the travel.

#include <cmath>

inline double FourthRootShape(double fraction) {
  return std::sqrt(std::sqrt(fraction));
}

inline double FourthPowerUnshape(double position) {
  const double square = position * position;
  return square * square;
}
