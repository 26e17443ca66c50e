#include "dsp/dynamics/NLevelDetectorSettings.h"

#include <algorithm>
#include <cmath>

#include "core/NVariant.h"
#include "io/NStoreContext.h"
#include "io/NXmlElement.h"
#include "text/KeywordSwitch.h"
#include "text/NString.h"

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
  if (context.IsWriting()) return;
  value = std::isfinite(value) ? std::clamp(value, 0.0, max) : defaultValue;
}

// An index stored as its name unless it is the default; an empty or unknown
// name reads as the default.
template <int32_t N>
void StoreName(const NStoreContext& context, const NXmlKey& key, int32_t& index,
               int32_t defaultIndex, const char* const (&names)[N],
               const KeywordSwitch<N>& keywords) {
  NXmlElement& element = *context.element;
  if (context.IsWriting()) {
    if (index != defaultIndex && index >= 0 && index < N)
      element.SetAttribute(key, NVariant(NString::FromAnsi(names[index])));
  } else if (!element.HasAttribute(key)) {
    index = defaultIndex;
  } else {
    NString name;
    const int32_t found = keywords.Find(element.GetAttribute().ToText(name));
    index = found >= 0 ? found : defaultIndex;
  }
}

} // namespace

void NLevelDetectorSettings::SetDefaults() {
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
  if (!context.IsWriting() && !std::isfinite(threshold)) threshold = 0.3;
  StoreBounded(context, "RMSLength", rmsLength, 0, kMaxRMSLength);
  StoreBounded(context, "PeakHold", peakHold, 0, kMaxPeakHold);
  // A missing "TrueRMS" reads as on and a missing "TrueHold" as off, whatever
  // a fresh object holds.
  StoreScalar(context, "TrueRMS", trueRMS, true);
  StoreScalar(context, "TrueHold", trueHold, false);
  StoreScalar(context, "LimitLevel", limitLevel, false);
  StoreName(context, "ReleaseTimeMode", releaseTimeMode, kReleaseManual, kReleaseTimeModeNames,
            kReleaseTimeModes);
  StoreName(context, "AttackMode", attackMode, kLawFast, kLawNames, kLaws);
  StoreName(context, "ReleaseMode", releaseMode, kLawFast, kLawNames, kLaws);
}
