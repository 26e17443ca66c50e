/*
 * Mixes a main input with a side-chain, with all scratch memory sized at set-up. Two paths lead to
 * the same crossfade: ProcessBasicPlugin takes plain parameter values and ramps a moved ratio over
 * the block, while ProcessState takes modulated values and can follow the ratio per sample. In
 * both, volume, panorama and gain act on the main input first and the result lies in the outputs,
 * which then serve as the crossfade's main source. The curve index must be stored in mCurve before
 * gains are asked for, since the gain cache compares against it.
 */
#include "modules/mixer/RatioModule.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <span>

#include "core/memory/NTryGrow.h"
#include "dsp/kernels/table/NSimdKernelTable.h"
#include "dsp/mixing/CrossfadeGains.h"
#include "modules/mixer/RatioCrossfade.h"
#include "platform/ipp/NIppVector.h"
#include "plugin/channels/ChannelBufferHelpers.h"

namespace {

constexpr uint8_t kFlagBit6 = 0x40, kFlagBit7 = 0x80, kSecondFlagBit5 = 0x20;
// A pointer object of its own, because DeclareList is handed the address of a pointer to the
// items; the address of the array itself would have another type.
const char* const* const kCurveItems = CrossfadeCurveItems;

} // namespace

RatioModule::RatioModule(const NPluginDescription& description)
    : NModulePlugin(description, "Ratio", "Tools") {
  SetBusCounts(2, 1);
  SetActiveInputBusCount(2);
  Config().multiParameterCount = 2;
  Config().modulatorCount = 2;
  Config().optionN &= static_cast<uint8_t>(~kStandardOversampling);
}

void RatioModule::CreateParameters() {
  NAudioPlugin::CreateParameters();
  DeclareValue(ratio, "Ratio", "",
               "<name>Ratio</name> defines ratio between the 2 inputs, the main one and "
               "side-chain. It is the main feature of this plugin. It is often handy when having 2 "
               "different signals to mix them in requested ratio.",
               0, 1, 0.5, true);
  DeclareValue(gain, "Gain", "",
               "<name>Input gain</name> defines the input gain applied to the input only, not the "
               "side-chain. It serves as compensation for volume differences between input and "
               "side-chain.",
               -24, 24, 0, true);
  gain.SetCaption("Input");
  gain.SetFlag(0, kFlagBit6 | kFlagBit7, false);
  gain.SetFlag(1, kSecondFlagBit5, true);
  DeclareValue(volume, "Volume", "",
               "<name>Volume</name> defines the input volume adjustment applied to the input "
               "only, not the side-chain. It is basically only alternative to gain with different "
               "range.",
               0, 1, 1, true);
  DeclareValue(panorama, "Panorama", "panorama",
               "<name>Panorama</name> defines the panorama applied to the input.", -1, 1, 0, true);
  panorama.SetFlag(0, kFlagBit6 | kFlagBit7, false);
  // The default index 2 is "Constant power", the same value mCurve starts with.
  DeclareList(mode, "Mode", "",
              "<name>Mode</name> defines how the 2 signals are merged. You can see the profile in "
              "the bottom of the plugin.",
              &kCurveItems, kCrossfadeCurveCount, 2);
  mode.SetFlag(0, kFlagBit7, false);
}

void RatioModule::SetupProcessing() {
  NAudioPlugin::SetupProcessing();
  // The result can be ignored here: both processing paths ask again before they use the arrays and
  // fall back to constant gains if there is no room.
  FitScratch(std::max(GetMaxBlockLength(), GetHostMaxBlockLength()));
}

bool RatioModule::FitScratch(int32_t samples) noexcept {
  // Counted in 64 bits so that the product cannot overflow before the check against INT32_MAX. A
  // block of 512 samples needs 1536 floats.
  const int64_t needed = 3 * static_cast<int64_t>(std::max(samples, 1));
  if (mScratch.Count() >= needed) return true;
  if (needed > INT32_MAX) return false;
  return TryGrow([&] { mScratch.SetCount(static_cast<int32_t>(needed)); });
}

namespace {

// Every output is its own input or a buffer apart from every other input,
// output and side-chain channel: the crossfade can then read the inputs in
// place of the copies the input stage would make.
bool OutputsApart(float** inputs, float** side, float** outputs, int32_t channels) {
  for (int32_t c = 0; c < channels; ++c) {
    if (!inputs[c] || !outputs[c]) return false;
    // The side-chain is compared for k == c too, unlike inputs and outputs: an output that is also
    // a side-chain channel would be overwritten while it is still needed.
    for (int32_t k = 0; k < channels; ++k)
      if (outputs[c] == side[k] ||
          (k != c && (outputs[c] == inputs[k] || outputs[c] == outputs[k])))
        return false;
  }
  return true;
}

} // namespace

void RatioModule::SteadyGains(double x, float& s, float& m) noexcept {
  const auto bits = std::bit_cast<uint64_t>(x);
  SteadyCrossfade& known = mSteadyCrossfade;
  // Comparing the bits makes the test exact: any change of position, however small, computes new
  // gains, and a resting ratio costs no curve evaluation per block.
  if (!known.valid || known.curve != mCurve || known.position != bits) {
    known = {true, mCurve, bits, 0, 0};
    CrossfadeGains(&mCurve, x, &known.side, &known.main);
  }
  s = known.side;
  m = known.main;
}

void RatioModule::Crossfade(const float* const* main, float** side, float** outputs,
                            int32_t samples, float s, float m) noexcept {
  // One pass, the product with m rounded before the side is added, as the
  // scaling and the accumulation in turn round it; a side-chain channel that
  // is the output itself (main is then the outputs) takes them in turn.
  for (int32_t c = 0; c < GetProcessingChannelCount(); ++c) {
    if (side[c] != outputs[c]) {
      // The gains follow the order of the sources: m belongs to main, s to the side-chain.
      gSimdKernels.VecLinComb(outputs[c], main[c], side[c], samples, m, s);
      continue;
    }
    ippsMulC_32f_I(m, outputs[c], samples);
    gSimdKernels.VecMulAdd(outputs[c], side[c], samples, s);
  }
}

void RatioModule::Crossfade(const float* const* main, float** side, float** outputs,
                            int32_t samples, const float* s, const float* m) noexcept {
  for (int32_t c = 0; c < GetProcessingChannelCount(); ++c) {
    float* out = outputs[c];
    const float* from = main[c];
    const float* in = side[c];
    // Both sources are read at index i before the output is written there, so out may be the same
    // buffer as from.
    for (int32_t i = 0; i < samples; ++i)
      out[i] = from[i] * m[i] + in[i] * s[i];
  }
}

void RatioModule::CrossfadeByRatio(const float* const* main, float** side, float** outputs,
                                   int32_t samples) noexcept {
  mCurve = mode.GetValue().GetIndex();
  const double r = ratio.GetProcessingValue();
  const double r0 = ratio.GetRampStart();
  // Written as a negated comparison so that a NaN difference counts as a move. If the scratch has
  // no room, the ratio jumps to its new value through the constant gains below.
  if (!(std::abs(r - r0) < 1e-10) && FitScratch(samples)) {
    ratio.SetRampStartTo(r);
    float* s = mScratch.Items();
    float* m = s + samples;
    // The ramp starts on the old ratio and stops one step short of the new one, where the next
    // block begins. From 0.5 to 0.75 over 250 samples the step is 0.001 and the last position
    // 0.749.
    RatioCrossfadeRamp(mCurve, r0, (r - r0) / samples, samples, s, m);
    return Crossfade(main, side, outputs, samples, s, m);
  }
  // Also consumes a move that was too small to ramp or found no room, so that it is not ramped
  // later.
  ratio.SetRampStartTo(r);
  float s = 0, m = 0;
  SteadyGains(std::clamp(r, 0.0, 1.0), s, m);
  Crossfade(main, side, outputs, samples, s, m);
}

void RatioModule::ProcessInputStage(float** inputs, float** outputs, int32_t samples) noexcept {
  const auto count = static_cast<size_t>(GetProcessingChannelCount());
  const std::span<float* const> out(outputs, count);
  // Volume and panorama carry the signal from the inputs to the outputs; the gain then works on
  // the outputs in place, so it must come second.
  AddWithGainAndPanParameters(*this, volume, panorama, std::span<const float* const>(inputs, count),
                              out, samples, false);
  ApplyGainParameter(*this, gain, out, samples);
}

void RatioModule::ProcessBasicPlugin(float** inputs, float** outputs, int32_t samples) noexcept {
  const int32_t channels = GetProcessingChannelCount();
  if (!inputs || !outputs || channels < 1 || samples <= 0) return;
  float** side = GetSideChain(inputs);
  // At unity the input stage only copies: the crossfade reads the inputs.
  if (side && RestsAt(volume, 1) && RestsAt(panorama, 0) && RestsAt(gain, 0) &&
      OutputsApart(inputs, side, outputs, channels))
    return CrossfadeByRatio(inputs, side, outputs, samples);
  ProcessInputStage(inputs, outputs, samples);
  if (side) CrossfadeByRatio(outputs, side, outputs, samples);
}

void RatioModule::PrepareBlock(int32_t samples) noexcept {
  NAudioPlugin::PrepareBlock(samples);
  // The order has to match the slots of mSmoothing: ProcessState reads slot 0 as the ratio's.
  NParameterDouble* smoothed[4] = {&ratio, &gain, &volume, &panorama};
  for (int32_t i = 0; i < 4; ++i)
    RefreshBlockSmoothing(*smoothed[i], mSmoothing[i]);
}

int32_t RatioModule::ProcessState(NModulationContext& context, void* state, float** inputs,
                                  float** outputs, int32_t samples, bool flag) noexcept {
  (void)state, (void)flag;
  const int32_t channels = GetProcessingChannelCount();
  if (!inputs || !outputs || channels < 1 || samples <= 0) return 0;
  ApplyVolumeAndPanorama(*this, context, volume, panorama, inputs, outputs, samples, false);
  ApplyGain(*this, context, gain, outputs, outputs, samples, 1.0f, channels);
  float** side = GetSideChain(inputs);
  if (!side) return 0;
  mCurve = mode.GetValue().GetIndex();
  const NBlockSmoothing& smoothing = mSmoothing[0];
  // The scratch is asked for last, only when the ratio really varies within the block. In the
  // other cases one position, and so one pair of gains, serves the whole block.
  if (!ratio.GetModulation() || smoothing.constantOverBlock || !FitScratch(samples)) {
    const double x = std::clamp(ratio.GetModulatedValue(context, samples), 0.0, 1.0);
    float s = 0, m = 0;
    SteadyGains(x, s, m);
    Crossfade(outputs, side, outputs, samples, s, m);
    return 0;
  }
  float* s = mScratch.Items();
  float* m = s + samples;
  // The third part of the scratch. With 256 samples, s starts at 0, m at 256 and the positions at
  // 512, so rendering the positions and filling the gains do not overlap.
  float* positions = m + samples;
  ratio.RenderModulatedBlock(context, samples, positions);
  RatioCrossfadeCurve(mCurve, positions, samples, s, m);
  Crossfade(outputs, side, outputs, samples, s, m);
  return 0;
}
