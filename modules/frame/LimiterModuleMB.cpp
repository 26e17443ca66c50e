/*
 * Runs a multiband limiter: each band is an NDynamicsPlugin, and a SaturatorModule serves as the
 * master stage. PrepareModulation gives each band a threshold offset from the band count, its
 * place in the spectrum and the slope, then sums the resulting band thresholds to scale either the
 * output or the thresholds. The offsets must come first because the sum includes them. The bands
 * read one shared threshold multiplier through a pointer, and they are reset when an offset or a
 * compensation factor has moved.
 */
#include "modules/frame/LimiterModuleMB.h"

#include <algorithm>
#include <cmath>

#include "core/containers/NRounding.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "modules/frame/NModuleProductNames.h"
#include "modules/limiter/NDynamicsPlugin.h"
#include "modules/saturator/SaturatorModule.h"
#include "text/strings/KeywordSwitch.h"

namespace {

constexpr double kLog10Of20 = 1.3010299956639813;
constexpr double kLog10Of20000 = 4.301029995663981;
// Smaller differences count as no change, so rounding noise does not reset the bands on every
// pass.
constexpr double kMoved = 1e-10;

// The order must match the mode constants, since an item's index is the mode. The texts are also
// what Store writes, so rewording one stops saved settings from matching it.
const char* const kModeItems[] = {"Manual", "Automatic output gain compensation",
                                  "Automatic threshold compensation"};
const char* const* const kModeList = kModeItems;
const KeywordSwitch kModes(kModeItems);

// The cast is unchecked and relies on CreateParameters adding nothing but NDynamicsPlugin bands.
NDynamicsPlugin& Band(NAudioPluginMB& plugin, int32_t i) {
  return static_cast<NDynamicsPlugin&>(plugin.GetBand(i));
}

} // namespace

// -- Limiter mode --------------------------------------------------------------

LimiterModeValue::LimiterModeValue() : NValueList(NValueRef<int32_t>(0)) {
  SetItems(&kModeList, 3);
  SetId(NShortString("value"));
  BindVariable(mMode);
  SetIndex(kManual);
  SetDefaultIndex(kManual);
}

int32_t LimiterModeValue::ModeOfText(const NString& text) {
  if (text.IsEmpty()) return kManual;
  // A result below kManual is raised to it, so the list never gets a negative index.
  return std::max(kModes.Find(text), int32_t(kManual));
}

void LimiterModeValue::ReadSettings(NXmlElement& element) {
  ReadId(element);
  const bool withDefault = element.HasAttribute(NString("default"));
  if (withDefault) {
    const int32_t index = ModeOfText(element.GetAttribute().ToString());
    SetDefaultIndex(index);
    SetIndex(index);
  }
  if (element.HasAttribute(NString("value"))) {
    // A value without a default also becomes the default; with both present, the default read
    // above stays and only the current index changes.
    const int32_t index = ModeOfText(element.GetAttribute().ToString());
    SetIndex(index);
    if (!withDefault) SetDefaultIndex(index);
  }
  Validate();
}

bool LimiterModeValue::SetValueText(const NString& text) {
  const int32_t before = GetIndex();
  SetIndex(ModeOfText(text));
  return GetIndex() != before;
}

double LimiterModeValue::ParseDisplayText(const NString& text) const {
  return ModeOfText(text);
}

NString LimiterModeValue::GetDisplayText(double position) const {
  // Each item covers a third of the travel: 0.5 gives 1, and 1.0 gives 2.5, which rounds to the
  // even 2.
  const auto index = static_cast<int32_t>(std::clamp(RoundHalfEven(3 * position - 0.5), 0.0, 2.0));
  return ItemText(index);
}

// -- Module --------------------------------------------------------------------

LimiterModuleMB::LimiterModuleMB(const NPluginDescription& description)
    : NAudioPluginMB(NString::FromAnsi(kMultibandLimiterProductName)) {
  (void)description;
  SetNameAndCategory(NString::FromAnsi(kMultibandLimiterProductName), "Dynamics");
  SetExtraPluginPrefix("Saturation");
  SetFeatures(kInputGainFeature | kOutputGainFeature | kTempGainFeature);
  SetFeatures2(kLatencyCompensationFeature | kOptionalExtraFeature);
  Config().requestedMultiParameterCount = 64;
  Config().multiParameterCount = 64;
  Config().modulatorCount = 4;
  Config().optionJ[1] |= NPluginConfig::kMeterCapture;
  Config().optionL &= static_cast<uint8_t>(~NPluginConfig::kOffersLimiter);
  Config().optionQ |= NPluginConfig::kAnswersMeterLevel;
}

void LimiterModuleMB::CreateParameters() {
  // Bands are made only once, so a repeated call keeps the existing ones.
  if (GetBandSlots() == 0)
    for (int32_t i = 0; i < kBandModules; ++i) {
      auto band = std::make_unique<NDynamicsPlugin>(NPluginDescription{});
      band->Config().optionA |= NModulePlugin::kHostedModule;
      // The band keeps the address of this member, so a new multiplier reaches it without copying,
      // and the module must stay in place while its bands exist.
      band->thresholdMultiplier = &mThresholdMultiplier;
      AddBand(std::move(band));
    }
  auto master = std::make_unique<SaturatorModule>(NPluginDescription{});
  master->Config().optionA |= NModulePlugin::kHostedModule;
  SetExtraPlugin(std::move(master));
  NAudioPluginMB::CreateParameters();
  NValueRanged<double>& value = slope.Value();
  value.SetRange(-12, 12);
  value.UpdateRange();
  value.SetDefault(-3);
  value.SetValue(-3);
  slope.Declare(this, "Slope", NString(), NString());
  slope.ApplyStoredValue();
}

double LimiterModuleMB::BandCountOffset(int32_t bands) {
  // Indexed by band count less one: four bands give -6 dB, and counts outside 1 to 6 take the
  // nearest entry.
  static constexpr double kOffsets[] = {0, -3, -5, -6, -6.7, -7.2};
  return kOffsets[std::clamp(bands, 1, 6) - 1];
}

double LimiterModuleMB::GetBandOffset(int32_t band) const {
  auto& self = const_cast<LimiterModuleMB&>(*this);
  return band < GetBandSlots() ? Band(self, band).thresholdOffset : 0;
}

void LimiterModuleMB::PrepareModulation() {
  NAudioPluginMB::PrepareModulation();
  bool changed = false;
  UpdateOffsets(changed);
  UpdateCompensation(changed);
  // Resets wait until both updates are done, so that no band is asked to rebuild from a new offset
  // and an old multiplier.
  if (changed)
    for (int32_t i = 0; i < GetBandSlots(); ++i)
      GetBand(i).RequestReset();
}

// Band i sits at the middle of its edges, 0 at 20 Hz to 1 at 20 kHz; a
// negative slope raises the low bands, a positive one the high bands.
void LimiterModuleMB::UpdateOffsets(bool& changed) noexcept {
  const int32_t n = GetBandSlots();
  const double g = BandCountOffset(n);
  const double s = slope.GetProcessingValue();
  double lo = kLog10Of20;
  for (int32_t i = 0; i < n; ++i) {
    // Splits are held as log10 of the frequency, like the two end constants; the last band runs up
    // to 20 kHz.
    const double hi =
        i < n - 1 && i < GetSplitCount() ? GetSplit(i).GetValue().GetValue() : kLog10Of20000;
    // This is the midpoint less log10(20), divided by the three decades: a single band gives 5.602
    // / 6 - 0.434 = 0.5.
    const double position = (lo + hi) / 6 - 0.4336766652213271;
    // Subtracting a negative slope keeps the tilt from going below g: at slope -3, position 0 gets
    // g + 3 and position 1 gets g.
    const double offset = g - std::min(s, 0.0) + position * s;
    NDynamicsPlugin& band = Band(*this, i);
    if (std::fabs(band.thresholdOffset - offset) >= kMoved) {
      band.thresholdOffset = offset;
      changed = true;
    }
    lo = hi;
  }
}

void LimiterModuleMB::UpdateCompensation(bool& changed) noexcept {
  double sum = 0;
  for (int32_t i = 0; i < GetBandSlots(); ++i) {
    NDynamicsPlugin& band = Band(*this, i);
    // Thresholds are added as linear amplitudes, not decibels: two bands at 0 dB sum to 2, so the
    // compensating factor is 0.5.
    sum += std::pow(10.0, (band.threshold.GetProcessingValue() + band.thresholdOffset) / 20);
  }
  double multiplier = 1;
  float output = 1;
  const int32_t m = mode.GetIndex();
  if (m == LimiterModeValue::kOutputCompensation && sum > 0) output = static_cast<float>(1 / sum);
  if (m == LimiterModeValue::kThresholdCompensation && sum > 0) multiplier = 1 / sum;
  if (std::fabs(multiplier - mThresholdMultiplier) >= kMoved ||
      std::fabs(double{output} - mOutputCompensation) >= kMoved)
    changed = true;
  mThresholdMultiplier = multiplier;
  mOutputCompensation = output;
  SetOutputScale(output);
}

void LimiterModuleMB::Store(const NStoreContext& context) {
  NAudioPluginMB::Store(context);
  NValueRanged<double>& value = slope.Value();
  double s = value.GetValue();
  context.StoreDouble("LimiterSlope", s, -3);
  NXmlElement& element = *context.element;
  if (context.IsWriting()) {
    element.SetAttribute("LimiterMode", NVariant(mode.GetText()));
    return;
  }
  // Reached only on loading, where s holds the stored slope; without a stored mode the current one
  // stays.
  slope.FollowValue(s);
  if (element.HasAttribute(NString("LimiterMode")))
    mode.SetIndex(LimiterModeValue::ModeOfText(element.GetAttribute().ToString()));
}

bool LimiterModuleMB::TranslateParameterName(NString& name) {
  // A bare "Threshold" is redirected to the master saturator, whose parameters carry the
  // "Saturation" prefix set in the constructor.
  if (!EqualsNoCase(name, NString("Threshold"))) return false;
  name = NString("Saturation - Threshold");
  return true;
}

double LimiterModuleMB::GetMeterLevel() {
  NAudioPlugin* master = GetExtraPlugin();
  return GetMasterEnabled() && master ? master->GetMeterLevel() : -1;
}
