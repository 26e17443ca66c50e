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
  const double reduction = 1 - std::exp(ShownValue(meter) * kDecibelToExponent);
  const double deepest = RiseTo(reduction * FactorOver(plugin, n), 1 - gain);
  const double remaining = 1 - deepest;
  Show(meter, kExponentToDecibel * std::log(remaining > kFloorGain ? remaining : kFloorGain));
}
