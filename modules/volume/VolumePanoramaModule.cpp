/*
 * Applies output gain, volume, side trims, panorama and widening to a block, along one of two
 * paths. ProcessBasicPlugin copies the inputs when no stage would change them and otherwise runs
 * ProcessStages. The direct path is ProcessState, for which PrepareBlock refreshes the smoothing
 * records. Both paths keep the same stage order: the gain carries the inputs into the outputs, and
 * the later stages work in place there.
 */
#include "modules/volume/VolumePanoramaModule.h"

#include <cstring>
#include <span>

#include "plugin/channels/ChannelBufferHelpers.h"

namespace {

// Bit 7 of a parameter's first flag byte, which the module clears on its
// gain, volume and panorama parameters.
constexpr uint8_t kTopOption = 0x80;

} // namespace

VolumePanoramaModule::VolumePanoramaModule(const NPluginDescription& description)
    : NModulePlugin(description, "Volume & Panorama", "Filter") {}

void VolumePanoramaModule::CreateParameters() {
  NAudioPlugin::CreateParameters();
  DeclareValue(volume, "Volume", "", "<name>Volume</name> controls the output level.", 0, 1, 1,
               true);
  DeclareValue(gain, "Gain", "", "<name>Output gain</name> defines the output gain.", -24, 24, 0,
               true);
  gain.SetCaption("Output");
  DeclareValue(panorama, "Panorama", "", "<name>Panorama</name> defines the output panorama.", -1,
               1, 0, true);
  // Help texts given as macro keys expand to nothing in this product.
  DeclareValue(panoramaLaw, "Panorama law", "PanoramaLaw", NString(), -12, 12, 6, true);
  DeclareValue(gainLeft, "Gain left", "GainLeft",
               "<name>Gain left</name> defines the output volume adjustment for the left channel.",
               -24, 24, 0, false);
  DeclareValue(gainRight, "Gain right", "GainRight",
               "<name>Gain right</name> defines the output volume adjustment for the right "
               "channel.",
               -24, 24, 0, false);
  DeclareValue(widening, "Widening", "", NString(), -1, 2, 0, true);
  for (NParameter* parameter : std::initializer_list<NParameter*>{
           &volume, &gain, &panorama, &panoramaLaw, &gainLeft, &gainRight})
    parameter->SetFlag(0, kTopOption, false);
  SetResetOnChangeForAll(false);
}

// The values tested are the defaults CreateParameters declares, so a module left untouched takes
// the copy path. A new stage needs its own test here, or the copy would skip it.
inline bool VolumePanoramaModule::IsPlainCopy() const {
  // The law only shapes a pan away from the centre.
  return RestsAt(gain, 0) && RestsAt(volume, 1) && RestsAt(gainLeft, 0) &&
         RestsAt(gainRight, 0) && RestsAt(panorama, 0) && RestsAt(widening, 0);
}

void VolumePanoramaModule::ProcessBasicPlugin(float** inputs, float** outputs,
                                              int32_t samples) noexcept {
  const int32_t channels = GetProcessingChannelCount();
  if (!inputs || !outputs || channels < 1) return;
  // The count is tested first because CopyInputs converts it to size_t, where a negative one would
  // become a huge length.
  if (samples > 0 && IsPlainCopy()) return CopyInputs(inputs, outputs, channels, samples);
  ProcessStages(inputs, outputs, channels, samples);
}

// As the gain stage copies at unity: a missing channel is left alone.
inline void VolumePanoramaModule::CopyInputs(float** inputs, float** outputs, int32_t channels,
                                             int32_t samples) noexcept {
  // Buffers processed in place need no copy, and memmove allows for those that partly overlap.
  for (int32_t c = 0; c < channels; ++c)
    if (inputs[c] && outputs[c] && inputs[c] != outputs[c])
      std::memmove(outputs[c], inputs[c], sizeof(float) * static_cast<size_t>(samples));
}

void VolumePanoramaModule::ProcessStages(float** inputs, float** outputs, int32_t channels,
                                         int32_t samples) noexcept {
  const auto count = static_cast<size_t>(channels);
  const std::span<const float* const> in(inputs, count);
  const std::span<float* const> out(outputs, count);
  AddWithGainParameter(*this, gain, in, out, samples, false);
  ApplyGainParameter(*this, volume, out, samples);
  AddChannelWithGainParameter(gainLeft, outputs[0], outputs[0], samples, false);
  // A single channel is finished here: the stages below need outputs[1], which a mono array does
  // not have.
  if (channels < 2) return;
  AddChannelWithGainParameter(gainRight, outputs[1], outputs[1], samples, false);
  PanStereoPairWithLaw(panorama, panoramaLaw, outputs[0], outputs[1], outputs[0], outputs[1],
                       samples);
  WidenStereoPair(*this, widening, out, samples, true);
}

void VolumePanoramaModule::PrepareBlock(int32_t samples) noexcept {
  NAudioPlugin::PrepareBlock(samples);
  // The position in this list picks the record in mSmoothing, so order and length must stay in
  // step with that array. The two trims have no record in it.
  NParameterDouble* smoothed[5] = {&volume, &gain, &panorama, &panoramaLaw, &widening};
  for (int32_t i = 0; i < 5; ++i)
    RefreshBlockSmoothing(*smoothed[i], mSmoothing[i]);
}

// Nothing is kept per voice, so state is never read and may be null. The result is 0 whether or
// not the block was processed.
int32_t VolumePanoramaModule::ProcessState(NModulationContext& context, void* state, float** inputs,
                                           float** outputs, int32_t samples, bool flag) noexcept {
  (void)state, (void)flag;
  const int32_t channels = GetProcessingChannelCount();
  if (!inputs || !outputs || channels < 1) return 0;
  ApplyGain(*this, context, gain, inputs, outputs, samples, 1.0f, channels);
  ApplyVolume(*this, context, volume, outputs, outputs, samples, false);
  ApplyPanorama(*this, context, panorama, panoramaLaw, outputs, outputs, samples, false);
  // A channel count of 1 keeps the left trim to outputs[0]. Further down, outputs + 1 makes
  // channel 1 the first of the array, so the same call trims the right channel alone.
  ApplyGain(*this, context, gainLeft, outputs, outputs, samples, 1.0f, 1);
  if (channels > 1)
    ApplyGain(*this, context, gainRight, outputs + 1, outputs + 1, samples, 1.0f, 1);
  ApplyStereoWidth(*this, context, widening, outputs, samples);
  return 0;
}
