// The side-chain filter's settings and those of its equaliser, stored here
// with the other settings that the store context carries.

#include <algorithm>
#include <cmath>

#include "core/NVariant.h"
#include "dsp/NEqualizerSlopes.h"
#include "dsp/NSideChainFilter.h"
#include "io/NXmlElement.h"
#include "io/NXmlKey.h"
#include "io/NStoreContext.h"
#include "text/NString.h"

namespace {

// Both limits are log10 Hz and also serve as the defaults of the cuts: the high-pass at the lowest
// frequency, the low-pass at the highest.
constexpr double kLogMinFrequency = NEqualizer::kLogFrequencyMin;
constexpr double kLogMaxFrequency = NEqualizer::kLogFrequencyMax;
constexpr int32_t kDefaultSlope = 2;

// One cut: its frequency (log10 Hz) and its slope as a name of the table.
// A missing, empty or unknown name reads as the default slope.
using SlopeFinder = int32_t (*)(const NString& name);
using SlopeNamer = NString (*)(int32_t index);

// Handles both directions: writing takes the values from the two settings, reading puts them back.
// The name and find functions must belong to the same slope table, or a written name would not be
// found again.
void StoreCut(const NStoreContext& context, NEqualizerSetting& frequency, NEqualizerSetting& slope,
              const NXmlKey& frequencyKey, const NXmlKey& typeKey, double defaultFrequency,
              SlopeNamer name, SlopeFinder find) {
  NXmlElement& element = *context.element;
  double f = frequency.GetSettingValue();
  StoreScalar(context, frequencyKey, f, defaultFrequency);
  if (context.IsWriting()) {
    const double k = slope.GetSettingValue();
    // The slope is limited as a double before the cast, so a huge value cannot overflow the
    // integer. A negative value or NaN gives index 0, and fractions are cut off: 1.9 gives 1.
    const int32_t index =
        k >= 0 ? static_cast<int32_t>(std::min<double>(k, kEqualizerSlopeCount - 1)) : 0;
    element.SetAttribute(typeKey, NVariant(name(index)));
    return;
  }
  frequency.SetSettingValue(f);
  NString text;
  // GetAttribute takes no key and relies on the HasAttribute call just before it, so no other
  // lookup on this element may come between them.
  if (element.HasAttribute(typeKey)) element.GetAttribute().ToText(text);
  const int32_t index = find(text);
  slope.SetSettingValue(index < 0 ? kDefaultSlope : index);
}

} // namespace

// Without withBand the frequencies, resonance, Q and gain are neither written nor read and keep
// their current values.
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
    // A gain beyond 1e15 would overflow the detector's float squares.
    if (std::isnan(SideChainGain)) SideChainGain = 1;
    // Clamping passes NaN through, so the NaN test has to come first. Negative gains are kept, and
    // the limit's square, 1e30, still fits a float.
    SideChainGain = std::clamp(SideChainGain, -1e15, 1e15);
  }
  StoreScalar(context, kPsycho, DynamicsPsychoAcousticPrefiltering, false);
  StoreScalar(context, kItu, DynamicsPsychoAcousticPrefilteringITU1770, false);
  StoreScalar(context, kThreePhase, ThreePhaseFiltering, false);
  StoreScalar(context, kEqEnabled, SideChainEqEnabled, false);
  // The flag has just been stored or read, so on reading the stored state decides. While it is
  // off, no equaliser element is added and the equaliser's settings stay untouched.
  if (SideChainEqEnabled)
    equalizer.Store(context.ForElement(context.element->GetOrAddSubItem(NString("SideChainEq"))));
}

// The bands and areas are stored first, then the cuts, whose settings may be absent. When reading,
// the steps before and after the transfer matter as much as the transfer itself.
void NSideChainEqualizer::Store(const NStoreContext& context) {
  static const NXmlKey kAutoListen("AutoListenEnabled"), kHighPassF("HighPassF"),
      kHighPassType("HighPassType"), kLowPassF("LowPassF"), kLowPassType("LowPassType");
  NXmlElement& element = *context.element;
  const bool reading = !context.IsWriting();
  if (reading) {
    // Each band is switched off before reading, so one that the stored graph does not set stays
    // off instead of keeping its earlier state.
    UpdateBands(true);
    for (int32_t i = 0; i < GetBands().Count(); ++i)
      GetBands()[i].enabled = false;
  }
  GetBands().Store(context.ForElement(element.GetOrAddSubItem(NString("Graph"))));
  GetAreas().Store(context.ForElement(element.GetOrAddSubItem(NString("Areas"))));
  UpdateBands(false);
  StoreScalar(context, kAutoListen, autoListen, false);
  // A cut is stored only when both its frequency and its slope exist. The low cut goes under the
  // high-pass keys, and the high cut below under the low-pass keys.
  if (lowCutFrequency && lowCutSlope)
    StoreCut(context, *lowCutFrequency, *lowCutSlope, kHighPassF, kHighPassType, kLogMinFrequency,
             HighPassSlopeName, FindHighPassSlope);
  if (highCutFrequency && highCutSlope)
    StoreCut(context, *highCutFrequency, *highCutSlope, kLowPassF, kLowPassType, kLogMaxFrequency,
             LowPassSlopeName, FindLowPassSlope);
  // Comes last so that the copies are refreshed from the complete set of values, cuts included;
  // writing changes no equaliser setting here and needs no refresh.
  if (reading) RefreshAppliedCopies();
}
