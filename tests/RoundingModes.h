#pragma once
// A host may leave any rounding mode set on the thread that calls us: runs
// check under each of the four, then restores the mode.

#include <cfenv>

template <class Check>
void UnderEveryRoundingMode(const Check& check) {
  const int saved = std::fegetround();
  for (int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    std::fesetround(mode);
    check();
  }
  std::fesetround(saved);
}
