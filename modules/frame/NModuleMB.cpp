/*
 * Builds each multiband variant in its constructor. The NModuleMB constructor runs first and sets
 * the name, the shared gain features and the parameter and modulator counts; the variant then
 * appends its six bands and adjusts options on top. Only the dynamics variant adds work while
 * running: its PrepareModulation derives a gain compensation from the ratios of its bands.
 */
#include "modules/frame/NModuleMB.h"

#include <algorithm>

#include "modules/dynamics/DynamicsModule.h"
#include "modules/frame/NModuleProductNames.h"
#include "modules/mixer/RatioModule.h"
#include "modules/saturator/SaturatorModule.h"
#include "modules/vibrato/VibratoModule.h"
#include "modules/waveshaper/WaveShaperModule.h"

namespace {

constexpr int32_t kBandModules = 6;
// Option byte N: the phase-sync ("SynchronizePhase") and sinc ("Sinc") options.
constexpr uint8_t kOffersPhaseSync = 0x40;
constexpr uint8_t kOffersSinc = 0x80;
constexpr uint8_t kGains = NAudioPluginMB::kDryWetFeature | NAudioPluginMB::kInputGainFeature |
                           NAudioPluginMB::kOutputGainFeature;

} // namespace

NModuleMB::NModuleMB(const NPluginDescription& description, const char* name, const char* category)
    : NAudioPluginMB(NString::FromAnsi(name)), mDescription(description) {
  SetNameAndCategory(NString::FromAnsi(name), NString::FromAnsi(category));
  SetFeatures(kGains);
  Config().requestedMultiParameterCount = 64;
  Config().multiParameterCount = 64;
  Config().modulatorCount = 4;
}

VibratoModuleMB::VibratoModuleMB(const NPluginDescription& description)
    : NModuleMB(description, "Multiband Vibrato", "Modulation") {
  CreateBandModules<VibratoModule>(kBandModules);
  Config().optionN |= kOffersPhaseSync | kOffersSinc;
  SetOutputGainVersion(1);
}

WaveShaperModuleMB::WaveShaperModuleMB(const NPluginDescription& description)
    : NModuleMB(description, kMultibandWaveShaperProductName, "Distortion") {
  CreateBandModules<WaveShaperModule>(kBandModules);
  Config().optionJ[1] |= NPluginConfig::kMeterCapture;
  SetOutputGainVersion(1);
}

DynamicsModuleMB::DynamicsModuleMB(const NPluginDescription& description)
    : NModuleMB(description, kMultibandDynamicsProductName, "Dynamics") {
  CreateBandModules<DynamicsModule>(kBandModules);
  // Adding to GetFeatures() keeps the dry/wet, input gain and output gain bits set by the
  // NModuleMB constructor.
  SetFeatures(GetFeatures() | kTempGainFeature);
  SetFeatures2(GetFeatures2() | kLatencyCompensationFeature);
  Config().optionJ[1] |= NPluginConfig::kMeterCapture;
  Config().firstHighIdModulator = 0;
  // A product of the family built on this variant shows its own name.
  if (EqualsNoCase(description.name, kSpectralDynamicsProductName))
    SetDisplayName(NString::FromAnsi(kSpectralDynamicsProductName));
}

void DynamicsModuleMB::PrepareModulation() {
  NAudioPluginMB::PrepareModulation();
  double sum = 0;
  int32_t on = 0;
  // A negative temporary gain skips the loop, so the count stays 0 and the compensation becomes 1.
  if (GetTempGain().GetProcessingValue() >= 0)
    for (int32_t i = 0; i < std::min(GetBandCount(), GetBandSlots()); ++i) {
      // The unchecked cast relies on the constructor having added DynamicsModule bands; a band of
      // another type would make it undefined behaviour.
      auto& band = static_cast<DynamicsModule&>(GetBand(i));
      if (!band.processor1.GetState()) continue;
      sum += band.ratio1.GetProcessingValue();
      ++on;
    }
  // Ratios 2 and 6 average 4 and give 0.25. A mean of 0.5 is raised to 1, so the compensation
  // never boosts, and with no active band the division is skipped.
  mTempGainCompensation = on > 0 ? 1 / std::max(sum / on, 1.0) : 1;
  SetTempGainReversal(mTempGainCompensation);
}

SaturatorModuleMB::SaturatorModuleMB(const NPluginDescription& description)
    : NModuleMB(description, kMultibandSaturatorProductName, "Distortion") {
  CreateBandModules<SaturatorModule>(kBandModules);
  Config().optionJ[1] |= NPluginConfig::kMeterCapture;
}

RatioModuleMB::RatioModuleMB(const NPluginDescription& description)
    : NModuleMB(description, "Multiband Ratio", "Tools") {
  CreateBandModules<RatioModule>(kBandModules);
  SetBusCounts(2, 2);
  SetActiveInputBusCount(2);
  // The cast narrows the inverted mask back to a byte; only this option's bit is cleared and the
  // others stay.
  Config().optionN &= static_cast<uint8_t>(~NModulePlugin::kStandardOversampling);
}
