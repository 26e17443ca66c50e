#include "plugin/channels/MeterFollowers.h"

#include <cmath>

#include "params/kinds/NParameterDouble.h"
#include "plugin/object/NAudioPluginBase.h"

namespace {

// ln(10) / 20 and its inverse: decibels to the exponent of a gain and back.
constexpr double kDecibelToExponent = 0.11512925464970228;
constexpr double kExponentToDecibel = 8.685889638065037;
// The gain of -200 dB, the floor of the reduction meter.
constexpr double kFloorGain = 1e-10;

// The shown value, which only the audio thread writes.
double ShownValue(const NParameterDouble& meter) {
  return meter.Value().LoadValueRelaxed();
}

// The per-sample falloff factor over a block; 1 for none.
double FactorOver(const NAudioPluginBase& plugin, int32_t n) {
  return n > 0 ? plugin.GetExponentialFalloffOver(n) : 1.0;
}

// The larger of a fallen value and a reading; a NaN reading is none.
double RiseTo(double fallen, double reading) {
  return reading > fallen ? reading : fallen;
}

// The new value limited to the range (a NaN taking the minimum) into the
// processing variable and the shown value, then the coalesced post.
void Show(NParameterDouble& meter, double value) {
  meter.FollowValue(value);
  meter.PostValueChanged();
}

// As Show, posting only a value that moved.
void ShowFallen(NParameterDouble& meter, double value) {
  if (meter.FollowValue(value)) meter.PostValueChanged();
}

// The reduction 1 - gain a reduction meter's dB value shows, and back.
double ReductionOf(double decibels) {
  return 1 - std::exp(decibels * kDecibelToExponent);
}
double ReductionDecibels(double reduction) {
  const double remaining = 1 - reduction;
  return kExponentToDecibel * std::log(remaining > kFloorGain ? remaining : kFloorGain);
}

} // namespace

void UpdatePeakMeter(const NAudioPluginBase& plugin, NParameterDouble& meter, double level,
                     int32_t n) noexcept {
  Show(meter, RiseTo(ShownValue(meter) * FactorOver(plugin, n), level));
}

void UpdateDecibelMeter(const NAudioPluginBase& plugin, NParameterDouble& meter, double decibels,
                        int32_t n) noexcept {
  const double fall = n > 0 ? n * plugin.GetLinearFalloff() : 0.0;
  Show(meter, RiseTo(ShownValue(meter) - fall, decibels));
}

void UpdateReductionMeter(const NAudioPluginBase& plugin, NParameterDouble& meter, double gain,
                          int32_t n) noexcept {
  const double deepest = RiseTo(ReductionOf(ShownValue(meter)) * FactorOver(plugin, n), 1 - gain);
  Show(meter, ReductionDecibels(deepest));
}

void ReleasePeakMeter(const NAudioPluginBase& plugin, NParameterDouble& meter, int32_t n) noexcept {
  ShowFallen(meter, ShownValue(meter) * std::pow(plugin.GetExponentialFalloff(), n));
}

void ReleaseDecibelMeter(const NAudioPluginBase& plugin, NParameterDouble& meter,
                         int32_t n) noexcept {
  ShowFallen(meter, ShownValue(meter) - n * plugin.GetLinearFalloff());
}

void ReleaseReductionMeter(const NAudioPluginBase& plugin, NParameterDouble& meter,
                           int32_t n) noexcept {
  const double reduction = ReductionOf(ShownValue(meter));
  ShowFallen(meter, ReductionDecibels(reduction * std::pow(plugin.GetExponentialFalloff(), n)));
}
