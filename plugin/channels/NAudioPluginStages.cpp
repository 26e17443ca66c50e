// The parameter-driven block stages the built-in modules share (gain,
// volume, width, panorama, dry/wet) and the reset before a state loads.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "dsp/kernels/table/NSimdKernelTable.h"
#include "params/parameters/NParameter.h"
#include "params/modulation/NParameterModulation.h"
#include "platform/ipp/NIppVector.h"
#include "plugin/object/NAudioPlugin.h"

namespace {

// ln(10) / 20: decibels to the exponent of a linear gain.
constexpr double kDecibelToExponent = 0.11512925464970228;
constexpr float kDecibelToExponentFloat = 0.115129254758358f;
constexpr double kTolerance = 1e-10;
// A mix at or above this is fully wet.
constexpr double kFullyWet = 0.9999999999;
constexpr float kHalfPiFloat = 1.5707964f;
// The pan law (dB) at which the near side keeps its level.
constexpr float kNeutralPanLaw = 6.0f;

bool Differs(double a, double b) {
  return !(std::abs(a - b) < kTolerance);
}

float DecibelsToGain(double decibels) {
  return static_cast<float>(std::exp(decibels * kDecibelToExponent));
}

// Per-sample decibels into linear gains, in place.
void DecibelsToGains(float* values, int32_t samples) {
  ippsMulC_32f_I(kDecibelToExponentFloat, values, samples);
  ippsExp_32f_I(values, samples);
}

// Unity: with add the inputs are added to the outputs, else every channel
// whose buffers differ is copied.
void PassThrough(float** inputs, float** outputs, int32_t channels, int32_t samples, bool add) {
  for (int32_t c = 0; c < channels; ++c) {
    if (add)
      ippsAdd_32f_I(inputs[c], outputs[c], samples);
    else if (inputs[c] != outputs[c])
      ippsCopy_32f(inputs[c], outputs[c], samples);
  }
}

// outputs = inputs * k, or outputs += inputs * k with add.
void ApplyConstantGain(float** inputs, float** outputs, int32_t channels, int32_t samples, float k,
                       bool add) {
  for (int32_t c = 0; c < channels; ++c) {
    if (add)
      gSimdKernels.VecMulAdd(outputs[c], inputs[c], samples, k);
    else if (inputs[c] == outputs[c])
      ippsMulC_32f_I(k, outputs[c], samples);
    else
      ippsMulC_32f(inputs[c], k, outputs[c], samples);
  }
}

// outputs = inputs * gains per sample, or outputs += that with add.
void ApplyGainBlock(float** inputs, float** outputs, int32_t channels, int32_t samples,
                    const float* gains, bool add) {
  for (int32_t c = 0; c < channels; ++c) {
    if (add)
      ippsAddProduct_32f(inputs[c], gains, outputs[c], samples);
    else
      ippsMul_32f(inputs[c], gains, outputs[c], samples);
  }
}

// The squared volume, or the unity pass when the volume is 1.
void ApplyVolumeValue(float** inputs, float** outputs, int32_t channels, int32_t samples,
                      double volume, bool add) {
  if (Differs(volume, 1))
    ApplyConstantGain(inputs, outputs, channels, samples, static_cast<float>(volume * volume), add);
  else
    PassThrough(inputs, outputs, channels, samples, add);
}

// The parameter's modulation moves its value within the block (one value
// stands for a block without modulation, or whose modulation holds still).
bool VariesInBlock(NParameter& parameter) {
  return parameter.GetActiveModulation() && !parameter.GetBlock().HoldsOverBlock();
}

// The parameter's per-sample values, or its one value for the block in every
// sample.
void FillValues(NParameter& parameter, NModulationContext& context, int32_t samples,
                float* values) {
  if (VariesInBlock(parameter))
    parameter.RenderModulatedBlock(context, samples, values);
  else
    ippsSet_32f(static_cast<float>(parameter.GetModulatedValue(context, samples)), values, samples);
}

// The parameter's per-sample values in the first stage buffer; null when its
// modulation does not vary within the block or the buffers cannot hold the
// block, which then takes one value.
float* RenderPerSample(NStageBuffers& buffers, NParameter& parameter, NModulationContext& context,
                       int32_t samples) {
  if (!VariesInBlock(parameter) || !buffers.Fit(samples)) return nullptr;
  float* values = buffers.Get(0);
  parameter.RenderModulatedBlock(context, samples, values);
  return values;
}

// The panorama matrix per sample, with k = gain * (1 + (law - 1) |pan|):
// pan >= 0 moves left into right, pan < 0 right into left. Null gains or
// laws count as 1.
void PanBlock(float** inputs, float** outputs, int32_t samples, const float* gains,
              const float* pans, const float* laws, bool add) {
  const float* inLeft = inputs[0];
  const float* inRight = inputs[1];
  float* outLeft = outputs[0];
  float* outRight = outputs[1];
  for (int32_t i = 0; i < samples; ++i) {
    const float p = pans[i];
    float k = gains ? gains[i] : 1.0f;
    if (laws) k *= 1.0f + (laws[i] - 1.0f) * std::abs(p);
    const float left = inLeft[i], right = inRight[i];
    const float l = p >= 0 ? k * (1.0f - p) * left : k * (left - p * right);
    const float r = p >= 0 ? k * (right + p * left) : k * (1.0f + p) * right;
    outLeft[i] = add ? outLeft[i] + l : l;
    outRight[i] = add ? outRight[i] + r : r;
  }
}

// The width cross-feed of the pair with factor 1 + width, then the level
// compensation of that width.
void Widen(float* left, float* right, int32_t samples, double width) {
  if (std::abs(width) < kTolerance) return;
  gSimdKernels.VecStereoCross(left, right, left, right, samples, static_cast<float>(1 + width),
                              false);
  const double decibels = width >= 0 ? 0.55 * width * width - 4.85 * width : -2.3 * width;
  const float k = DecibelsToGain(decibels);
  ippsMulC_32f_I(k, left, samples);
  ippsMulC_32f_I(k, right, samples);
}

} // namespace

void NAudioPlugin::SizeStageBuffers() {
  const int64_t samples = int64_t{mHostMaxBlockLength} * std::max(mConfig.oversamplingFactor, 1);
  // A failure leaves the growth to the first block that needs it.
  mStageBuffers.Fit(static_cast<int32_t>(std::min<int64_t>(samples, INT32_MAX)));
}

void NAudioPlugin::ApplyGain(NAudioPlugin& plugin, NModulationContext& context, NParameter& gain,
                             float** inputs, float** outputs, int32_t samples, float factor,
                             int32_t channelLimit) noexcept {
  const int32_t channels = std::min(channelLimit, plugin.GetProcessingChannelCount());
  if (samples <= 0 || channels <= 0) return;
  if (float* gains = RenderPerSample(plugin.mStageBuffers, gain, context, samples)) {
    DecibelsToGains(gains, samples);
    ApplyGainBlock(inputs, outputs, channels, samples, gains, false);
    if (Differs(factor, 1))
      for (int32_t c = 0; c < channels; ++c)
        ippsMulC_32f_I(factor, outputs[c], samples);
    return;
  }
  const double decibels = gain.GetModulatedValue(context, samples);
  if (Differs(decibels, 0) || Differs(factor, 1))
    ApplyConstantGain(inputs, outputs, channels, samples, DecibelsToGain(decibels) * factor, false);
  else
    PassThrough(inputs, outputs, channels, samples, false);
}

void NAudioPlugin::ApplyVolume(NAudioPlugin& plugin, NModulationContext& context,
                               NParameter& volume, float** inputs, float** outputs, int32_t samples,
                               bool add) noexcept {
  const int32_t channels = plugin.GetProcessingChannelCount();
  if (samples <= 0 || channels <= 0) return;
  if (float* gains = RenderPerSample(plugin.mStageBuffers, volume, context, samples)) {
    ippsSqr_32f_I(gains, samples);
    ApplyGainBlock(inputs, outputs, channels, samples, gains, add);
    return;
  }
  ApplyVolumeValue(inputs, outputs, channels, samples, volume.GetModulatedValue(context, samples),
                   add);
}

void NAudioPlugin::ApplyStereoWidth(NAudioPlugin& plugin, NModulationContext& context,
                                    NParameter& width, float** channels, int32_t samples) noexcept {
  if (plugin.GetProcessingChannelCount() < 2 || samples <= 0) return;
  if (float* widths = RenderPerSample(plugin.mStageBuffers, width, context, samples)) {
    // Each piece of the modulation length takes the width of its first sample.
    const int32_t piece = std::max(plugin.GetSecondModulationBlockLength(), 1);
    for (int32_t start = 0; start < samples; start += piece)
      Widen(channels[0] + start, channels[1] + start, std::min(piece, samples - start),
            widths[start]);
    return;
  }
  Widen(channels[0], channels[1], samples, GetBlockModulatedValue(width, context, samples));
}

void NAudioPlugin::ApplyPanorama(NAudioPlugin& plugin, NModulationContext& context, NParameter& pan,
                                 NParameter& panLaw, float** inputs, float** outputs,
                                 int32_t samples, bool add) noexcept {
  const int32_t channels = plugin.GetProcessingChannelCount();
  if (samples <= 0) return;
  if (channels != 2) return PassThrough(inputs, outputs, channels, samples, add);
  NStageBuffers& buffers = plugin.mStageBuffers;
  if ((VariesInBlock(pan) || VariesInBlock(panLaw)) && buffers.Fit(samples)) {
    float* pans = buffers.Get(0);
    float* laws = buffers.Get(1);
    FillValues(pan, context, samples, pans);
    FillValues(panLaw, context, samples, laws);
    ippsAddC_32f_I(-kNeutralPanLaw, laws, samples);
    DecibelsToGains(laws, samples);
    PanBlock(inputs, outputs, samples, nullptr, pans, laws, add);
    return;
  }
  const double p = pan.GetModulatedValue(context, samples);
  if (std::abs(p) < kTolerance) return PassThrough(inputs, outputs, channels, samples, add);
  const double law = panLaw.GetModulatedValue(context, samples);
  gSimdKernels.VecStereoPanoramaLaw(outputs[0], outputs[1], inputs[0], inputs[1], samples, 1.0f,
                                    static_cast<float>(p), DecibelsToGain(law - kNeutralPanLaw),
                                    add, nullptr);
}

void NAudioPlugin::ApplyVolumeAndPanorama(NAudioPlugin& plugin, NModulationContext& context,
                                          NParameter& volume, NParameter& pan, float** inputs,
                                          float** outputs, int32_t samples, bool add) noexcept {
  const int32_t channels = plugin.GetProcessingChannelCount();
  if (channels != 2) return ApplyVolume(plugin, context, volume, inputs, outputs, samples, add);
  if (samples <= 0) return;
  NStageBuffers& buffers = plugin.mStageBuffers;
  if ((VariesInBlock(volume) || VariesInBlock(pan)) && buffers.Fit(samples)) {
    float* gains = buffers.Get(0);
    float* pans = buffers.Get(1);
    FillValues(volume, context, samples, gains);
    ippsSqr_32f_I(gains, samples);
    FillValues(pan, context, samples, pans);
    PanBlock(inputs, outputs, samples, gains, pans, nullptr, add);
    return;
  }
  const double v = volume.GetModulatedValue(context, samples);
  const double p = pan.GetModulatedValue(context, samples);
  if (std::abs(p) < kTolerance) return ApplyVolumeValue(inputs, outputs, channels, samples, v, add);
  gSimdKernels.VecStereoPanorama(outputs[0], outputs[1], inputs[0], inputs[1], samples,
                                 static_cast<float>(v * v), static_cast<float>(p), add, nullptr);
}

void NAudioPlugin::ApplyDryWet(NAudioPlugin& plugin, NModulationContext& context, NParameter& mix,
                               float** dry, float** wet, int32_t samples,
                               bool equalPower) noexcept {
  const int32_t channels = plugin.GetProcessingChannelCount();
  if (samples <= 0 || channels <= 0) return;
  NStageBuffers& buffers = plugin.mStageBuffers;
  if (float* mixes = RenderPerSample(buffers, mix, context, samples)) {
    if (equalPower) {
      float* wetGains = buffers.Get(1);
      float* dryGains = buffers.Get(2);
      ippsMulC_32f_I(kHalfPiFloat, mixes, samples);
      ippsSinCos_32f_A24(mixes, wetGains, dryGains, samples);
      for (int32_t c = 0; c < channels; ++c)
        gSimdKernels.VecWeightedSum(wet[c], dry[c], samples, wetGains, dryGains);
    } else {
      for (int32_t c = 0; c < channels; ++c)
        gSimdKernels.VecLerp(wet[c], dry[c], wet[c], samples, mixes);
    }
    return;
  }
  const double m = mix.GetModulatedValue(context, samples);
  if (m >= kFullyWet) return;
  float wetGain = static_cast<float>(m), dryGain = static_cast<float>(1 - m);
  if (equalPower) {
    const float angle = static_cast<float>(m) * kHalfPiFloat;
    wetGain = std::sin(angle);
    dryGain = std::cos(angle);
  }
  for (int32_t c = 0; c < channels; ++c)
    gSimdKernels.VecLinCombInPlace(wet[c], dry[c], samples, wetGain, dryGain);
}

double NAudioPlugin::GetBlockModulatedValue(NParameter& parameter, NModulationContext& context,
                                            int32_t samples) noexcept {
  return parameter.GetModulatedValue(context, samples);
}

void NAudioPlugin::ResetForLoad(const NStoreContext& context) {
  if (context.IsWriting()) return;
  for (auto& multiParameter : mMultiParameters)
    multiParameter->ClearLinks();
  for (auto& modulator : mModulators)
    modulator->ClearLinks();
  if (!(context.IsPresetDocument() && mKeepControllersOnPresetLoad))
    for (auto& controller : mMIDIControllers)
      controller->Reset();
  for (auto& controller : mNoteControllers)
    controller->Reset();
}
