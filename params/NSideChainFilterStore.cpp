// The side-chain filter's settings and those of its equaliser, stored here
// with the other settings that the store context carries.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/NVariant.h"
#include "dsp/NSideChainFilter.h"
#include "io/NXmlElement.h"
#include "io/NXmlKey.h"
#include "io/NStoreContext.h"
#include "text/KeywordSwitch.h"
#include "text/NString.h"

namespace {

constexpr double kLogMinFrequency = 1.3010299956639813; // log10 20
constexpr double kLogMaxFrequency = 4.301029995663981;  // log10 20000
constexpr int32_t kDefaultSlope = 2;

const char* const kHighPassSlopeNames[] = {"Off",   "HP 6",  "HP 12", "HP 24", "HP 36",  "HP 48",
                                           "HP 60", "HP 72", "HP 84", "HP 96", "HP 108", "HP 120"};
const char* const kLowPassSlopeNames[] = {"Off",   "LP 6",  "LP 12", "LP 24", "LP 36",  "LP 48",
                                          "LP 60", "LP 72", "LP 84", "LP 96", "LP 108", "LP 120"};

const KeywordSwitch<12>& HighPassSlopes() {
  static const KeywordSwitch<12> slopes(kHighPassSlopeNames);
  return slopes;
}

const KeywordSwitch<12>& LowPassSlopes() {
  static const KeywordSwitch<12> slopes(kLowPassSlopeNames);
  return slopes;
}

// One cut: its frequency (log10 Hz) and its slope as a name of the table.
// A missing, empty or unknown name reads as the default slope.
template <int32_t N>
void StoreCut(const NStoreContext& context, NEqualizerSetting& frequency, NEqualizerSetting& slope,
              const NXmlKey& frequencyKey, const NXmlKey& typeKey, double defaultFrequency,
              const char* const (&names)[N], const KeywordSwitch<N>& finder) {
  NXmlElement& element = *context.element;
  double f = frequency.GetSettingValue();
  StoreScalar(context, frequencyKey, f, defaultFrequency);
  if (context.IsWriting()) {
    const int32_t k = std::clamp(static_cast<int32_t>(slope.GetSettingValue()), 0, N - 1);
    element.SetAttribute(typeKey, NVariant(NString::FromLiteral(
                                      names[k], static_cast<int32_t>(std::strlen(names[k])))));
    return;
  }
  frequency.SetSettingValue(f);
  NString name;
  if (element.HasAttribute(typeKey)) element.GetAttribute().ToText(name);
  const int32_t k = finder.Find(name);
  slope.SetSettingValue(k < 0 ? kDefaultSlope : k);
}

} // namespace

void NSideChainFilter::Store(const NStoreContext& context, bool withBand) {
  static const NXmlKey kEnabled("EnabledSideChain"), kMinF("SideChainMinF"), kMaxF("SideChainMaxF"),
      kResonance("SideChainResonance"), kMaxQ("SideChainMaxQ"), kGain("SideChainGain"),
      kPsycho("DynamicsPsychoAcousticPrefiltering"),
      kItu("DynamicsPsychoAcousticPrefilteringITU1770"), kThreePhase("ThreePhaseFiltering"),
      kEqEnabled("SideChainEqEnabled");
  StoreScalar(context, kEnabled, EnabledSideChain, false);
  if (withBand) {
    StoreScalar(context, kMinF, SideChainMinF, kDefaultMinF);
    StoreScalar(context, kMaxF, SideChainMaxF, kDefaultMaxF);
    StoreScalar(context, kResonance, SideChainResonance, kDefaultResonance);
    StoreScalar(context, kMaxQ, SideChainMaxQ, kDefaultMaxQ);
    StoreScalar(context, kGain, SideChainGain, 1.0);
    if (std::isnan(SideChainGain)) SideChainGain = 1;
  }
  StoreScalar(context, kPsycho, DynamicsPsychoAcousticPrefiltering, false);
  StoreScalar(context, kItu, DynamicsPsychoAcousticPrefilteringITU1770, false);
  StoreScalar(context, kThreePhase, ThreePhaseFiltering, false);
  StoreScalar(context, kEqEnabled, SideChainEqEnabled, false);
  if (SideChainEqEnabled)
    equalizer.Store(context.ForElement(context.element->GetOrAddSubItem(NString("SideChainEq"))));
}

void NSideChainEqualizer::Store(const NStoreContext& context) {
  static const NXmlKey kAutoListen("AutoListenEnabled"), kHighPassF("HighPassF"),
      kHighPassType("HighPassType"), kLowPassF("LowPassF"), kLowPassType("LowPassType");
  NXmlElement& element = *context.element;
  const bool reading = !context.IsWriting();
  if (reading) {
    UpdateBands(true);
    for (int32_t i = 0; i < GetBands().Count(); ++i)
      GetBands()[i].enabled = false;
  }
  GetBands().Store(context.ForElement(element.GetOrAddSubItem(NString("Graph"))));
  GetAreas().Store(context.ForElement(element.GetOrAddSubItem(NString("Areas"))));
  UpdateBands(false);
  StoreScalar(context, kAutoListen, autoListen, false);
  if (lowCutFrequency && lowCutSlope)
    StoreCut(context, *lowCutFrequency, *lowCutSlope, kHighPassF, kHighPassType, kLogMinFrequency,
             kHighPassSlopeNames, HighPassSlopes());
  if (highCutFrequency && highCutSlope)
    StoreCut(context, *highCutFrequency, *highCutSlope, kLowPassF, kLowPassType, kLogMaxFrequency,
             kLowPassSlopeNames, LowPassSlopes());
  if (reading) RefreshAppliedCopies();
}
