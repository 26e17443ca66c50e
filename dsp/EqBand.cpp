/*
 * Starts a band with every harmonic on and translates filter types to names and back, index by
 * index through two tables in the same order.
 */
#include "dsp/EqBand.h"

#include "text/KeywordSwitch.h"

namespace {

// Indices 10 and 11 share one name, so the name alone cannot tell them apart.
const char* const kTypeNames[] = {"Peak",     "PeakAnalog", "LowShelf", "HighShelf",
                                  "LowPass",  "HighPass",   "LowPass6", "HighPass6",
                                  "BandPass", "Notch",      "AllPass",  "AllPass"};
// Only the offered types are read back, so "AllPass" comes back as 0.
const char* const kOfferedNames[EqBand::kOfferedTypes] = {
    "Peak",     "PeakAnalog", "LowShelf",  "HighShelf", "LowPass",
    "HighPass", "LowPass6",   "HighPass6", "BandPass",  "Notch"};

} // namespace

EqBand::EqBand() {
  for (bool& item : harmonics)
    item = true;
  RefreshAppliedCopy();
}

const char* EqBand::TypeName(int32_t type) {
  constexpr int32_t count = sizeof(kTypeNames) / sizeof(kTypeNames[0]);
  return type >= 0 && type < count ? kTypeNames[type] : "";
}

int32_t EqBand::FindType(const NString& name) {
  static const KeywordSwitch<kOfferedTypes> types(kOfferedNames);
  if (name.IsEmpty()) return 0;
  const int32_t type = types.Find(name);
  // Any result below 1 becomes 0, the index of Peak, which an empty name gets too.
  return type < 1 ? 0 : type;
}

const char* const* EqBand::OfferedTypeNames() {
  return kOfferedNames;
}
