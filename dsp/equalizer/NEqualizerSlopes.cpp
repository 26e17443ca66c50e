/*
 * Translates cut slopes between the names kept in stored settings and the indices the settings
 * hold, through two tables that share one index order.
 */
#include "dsp/equalizer/NEqualizerSlopes.h"

#include <algorithm>
#include <cstring>

#include "text/strings/KeywordSwitch.h"

namespace {

using SlopeNames = const char* const[kEqualizerSlopeCount];

SlopeNames kHighPass = {"Off",   "HP 6",  "HP 12", "HP 24", "HP 36",  "HP 48",
                        "HP 60", "HP 72", "HP 84", "HP 96", "HP 108", "HP 120"};
SlopeNames kLowPass = {"Off",   "LP 6",  "LP 12", "LP 24", "LP 36",  "LP 48",
                       "LP 60", "LP 72", "LP 84", "LP 96", "LP 108", "LP 120"};

NString NameOf(SlopeNames& names, int32_t index) {
  if (index < 0 || index >= kEqualizerSlopeCount) return NString();
  return NString::FromLiteral(names[index], static_cast<int32_t>(std::strlen(names[index])));
}

} // namespace

int32_t FindHighPassSlope(const NString& name) {
  // Built on the first call and reused by the later ones.
  static const KeywordSwitch<kEqualizerSlopeCount> slopes(kHighPass);
  return slopes.Find(name);
}

int32_t FindLowPassSlope(const NString& name) {
  static const KeywordSwitch<kEqualizerSlopeCount> slopes(kLowPass);
  return slopes.Find(name);
}

int32_t SlopeIndexOf(double value) {
  // Negated so that NaN, for which the comparison is false, gives 0 just as a negative value does.
  // Otherwise 3.9 gives 3 and 40 gives 11.
  if (!(value >= 0)) return 0;
  return static_cast<int32_t>(std::min<double>(value, kEqualizerSlopeCount - 1));
}

NString HighPassSlopeName(int32_t index) {
  return NameOf(kHighPass, index);
}

NString LowPassSlopeName(int32_t index) {
  return NameOf(kLowPass, index);
}
