/*
 * Resets the detector settings and moves them to or from a stored element. Numbers pass through
 * StoreBounded, which limits what a load may bring in, while the release mode and the two laws
 * travel as names and are looked up through the keyword tables. The sample rate and the floor
 * level take no part in Store.
 */
#include "dsp/dynamics/NLevelDetectorSettings.h"

#include <algorithm>
#include <cmath>

#include "io/store/NStoreContext.h"
#include "io/xml/NXmlKey.h"
#include "text/strings/KeywordSwitch.h"
#include "text/strings/NString.h"

// The position of a name is the enum value it stands for, so reordering this list alone would make
// Store save one mode under the name of another.
const char* const NLevelDetectorSettings::kReleaseTimeModeNames[kReleaseTimeModeCount] = {
    "Manual", "Automatic", "Automatic fast", "Linear 1", "Linear 2", "Opto"};
const char* const NLevelDetectorSettings::kLawNames[kDetectorLawCount] = {
    "Slowest", "Slow", "Medium", "Fast", "Fastest", "Extreme", "Custom", "Custom (logarithmic)"};

namespace {

const KeywordSwitch kReleaseTimeModes(NLevelDetectorSettings::kReleaseTimeModeNames);
const KeywordSwitch kLaws(NLevelDetectorSettings::kLawNames);

// A read value inside [0, max]; a NaN or an infinity is the default.
void StoreBounded(const NStoreContext& context, const NXmlKey& key, double& value,
                  double defaultValue, double max) {
  StoreScalar(context, key, value, defaultValue);
  // A save ends here, so it never modifies the live field.
  if (context.IsWriting()) return;
  // The finite test comes first because clamp would let a NaN through and, with an unbounded
  // maximum, an infinity too. With a maximum of 10, a stored 25 reads as 10 and -1 as 0.
  value = std::isfinite(value) ? std::clamp(value, 0.0, max) : defaultValue;
}

int32_t FindReleaseTimeMode(const NString& name) {
  return kReleaseTimeModes.Find(name);
}
int32_t FindLaw(const NString& name) {
  return kLaws.Find(name);
}

} // namespace

void NLevelDetectorSettings::SetDefaults() {
  // The assignment below overwrites the whole object, floor level included, so the rate is carried
  // across it.
  const double rate = sampleRate;
  *this = NLevelDetectorSettings{};
  sampleRate = rate;
}

void NLevelDetectorSettings::Store(const NStoreContext& context) {
  constexpr double kUnbounded = HUGE_VAL;
  StoreBounded(context, "Attack", attack, 0.001, kUnbounded);
  StoreBounded(context, "Release", release, 0.01, kUnbounded);
  StoreBounded(context, "ReleaseMin", releaseMin, 0, kUnbounded);
  StoreBounded(context, "AutoReleaseSpeed", autoReleaseSpeed, 0.1, kMaxAutoReleaseSpeed);
  StoreScalar(context, "Threshold", threshold, 0.3);
  // The threshold has no range: a finite negative value is kept as read.
  if (!context.IsWriting() && !std::isfinite(threshold)) threshold = 0.3;
  StoreBounded(context, "RMSLength", rmsLength, 0, kMaxRMSLength);
  StoreBounded(context, "PeakHold", peakHold, 0, kMaxPeakHold);
  // A missing "TrueRMS" reads as on and a missing "TrueHold" as off, whatever
  // a fresh object holds.
  StoreScalar(context, "TrueRMS", trueRMS, true);
  StoreScalar(context, "TrueHold", trueHold, false);
  StoreScalar(context, "LimitLevel", limitLevel, false);
  // An empty or unknown name reads as the default.
  StoreIndexByName(context, "ReleaseTimeMode", releaseTimeMode, kReleaseManual, kReleaseManual,
                   kReleaseTimeModeNames, kReleaseTimeModeCount, FindReleaseTimeMode);
  StoreIndexByName(context, "AttackMode", attackMode, kLawFast, kLawFast, kLawNames,
                   kDetectorLawCount, FindLaw);
  StoreIndexByName(context, "ReleaseMode", releaseMode, kLawFast, kLawFast, kLawNames,
                   kDetectorLawCount, FindLaw);
}
