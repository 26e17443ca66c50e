// The dynamics module's processing set-up, block, idle step and sleep test.

#include <algorithm>

#include "modules/dynamics/DynamicsModule.h"

void DynamicsModule::SetupProcessing() {
  NAudioPlugin::SetupProcessing();
  mEngine.SetSideChainSampleRate(GetSampleRate());
  mEngine.maxBlockLength = GetMaxBlockLength();
  mEngine.keepEnvelope = mEngine.keepGain = true;
  mEngine.SetLock(&GetParameterLock());
  mChannels.Resize(GetProcessingChannelCount(), mEngine);
  for (int32_t c = 0; c < mChannels.ChannelCount(); ++c) {
    mChannels.channels[c].lookAhead.Reserve(LongestLookAhead());
    mEngine.SetupChannel(mChannels.channels[c]);
  }
  // Off the audio thread: the equaliser design and the compiled curves are
  // made here; the resets on the audio thread then reuse their storage.
  UpdateSettings(GetSampleRate(), true);
}

void DynamicsModule::ProcessBasicPlugin(float** inputs, float** outputs, int32_t samples) noexcept {
  const int32_t channels = std::min(GetProcessingChannelCount(), mChannels.ChannelCount());
  if (!inputs || !outputs || samples <= 0 || channels <= 0) return;
  for (int32_t c = 0; c < channels; ++c)
    if (!inputs[c] || !outputs[c]) return;
  float** side = GetInputBusCount() >= 2 ? GetInputBus(inputs, 1) : inputs;
  if (mEngine.SideChainSecondaryChannel)
    for (int32_t c = 0; c < channels; ++c)
      if (!side[c]) return;
  mEngine.Process(inputs, outputs, side, samples, channels, mChannels.pointers.Items(), false);
  // The detector levels go to the output meter before the gains go to the
  // input meter.
  float* meter[NDynamicsChannels::kMeterChannels];
  const int32_t shown = std::min(channels, NDynamicsChannels::kMeterChannels);
  const int32_t detectors = mEngine.gainChannelCount;
  if ((Config().optionA & NPluginConfig::kOutputMetering) != 0) {
    mChannels.PointMeters(meter, shown, detectors, &NDynamicsChannels::Channel::envelopeCopy,
                          samples);
    UpdateOutputMeter(meter, shown, samples);
  }
  mChannels.PointMeters(meter, shown, detectors, &NDynamicsChannels::Channel::gainCopy, samples);
  UpdateInputMeter(meter, samples);
}

void DynamicsModule::ProcessIdle(int32_t samples) noexcept {
  const int32_t n = std::min(samples, GetMaxBlockLength());
  if (n > 0) mEngine.ProcessSilence(n, mChannels.ChannelCount(), mChannels.pointers.Items());
}

bool DynamicsModule::CanSleep() {
  if (mEngine.bypass || mChannels.ChannelCount() == 0) return true;
  return mEngine.IsQuiet(mChannels.ChannelCount(), mChannels.pointers.Items());
}
