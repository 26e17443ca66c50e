// The limiter's block processing: the engine pass, the saturation stage with
// its dry/wet ramp, the clamp and the ceiling, the meter hand-over, and the
// processing states of the module and of the direct path's voices.

#include <algorithm>
#include <cmath>
#include <new>

#include "core/threads/NLockable.h"
#include "dsp/kernels/table/NSimdKernelTable.h"
#include "modules/limiter/NDynamicsPlugin.h"
#include "platform/ipp/NIppVector.h"

namespace {

constexpr double kDecibelToLinear = 0.11512925464970228;
constexpr double kStill = 1e-10;
constexpr int32_t kSoft1 = 0;
constexpr int32_t kMeterChannels = LimiterProcessingState::kMeterChannels;

// Where the amount of this block starts and how it moves; false when the
// stage is off for the whole block.
struct AmountRamp {
  double start = 0;
  double step = 0;
};

bool RampAmount(double a, double& previous, int32_t n, AmountRamp& ramp) {
  if (std::fabs(a - previous) >= kStill) {
    ramp = {previous, (a - previous) / n};
    previous = a;
    return true;
  }
  ramp = {a, 0};
  return std::fabs(a) >= kStill;
}

} // namespace

// -- Processing states -------------------------------------------------------

int32_t NDynamicsPlugin::GetProcessingStateSize(void* memory) {
  if (memory) {
    auto* state = new (memory) LimiterProcessingState();
    state->shaper.SetShape(kSoft1, 0, false);
  }
  return static_cast<int32_t>(sizeof(LimiterProcessingState));
}

bool NDynamicsPlugin::InitProcessingState(const NMIDINoteEvent& note, void* memory) {
  (void)note;
  auto& state = *static_cast<LimiterProcessingState*>(memory);
  state.Resize(GetProcessingChannelCount(), mEngine);
  for (int32_t c = 0; c < state.ChannelCount(); ++c)
    ReserveChannel(state.channels[c]);
  return true;
}

// The longest look-ahead line and hold window the parameters allow, so that
// no later reset grows them; then the detector set-up.
void NDynamicsPlugin::ReserveChannel(LimiterProcessingState::Channel& channel) {
  const int32_t longest = LongestLookAhead();
  channel.lookAhead.Reserve(longest);
  const double hold = peakHold.Value().GetMax() * GetSampleRate();
  channel.holdWindow.Setup(static_cast<int32_t>(std::ceil(hold)) + 2, false);
  mEngine.SetupChannel(channel);
}

void NDynamicsPlugin::SetupProcessing() {
  NAudioPlugin::SetupProcessing();
  mEngine.SetSideChainSampleRate(GetSampleRate());
  mEngine.maxBlockLength = GetMaxBlockLength();
  mEngine.keepEnvelope = mEngine.keepGain = true;
  mEngine.SetLock(&GetMeterLock());
  mState.Resize(GetProcessingChannelCount(), mEngine);
  for (int32_t c = 0; c < mState.ChannelCount(); ++c)
    ReserveChannel(mState.channels[c]);
  // Off the audio thread: the equaliser design, the channels' states for it
  // and the compiled curves are made here; the resets on the audio thread
  // then reuse their storage.
  ApplySettings(true);
  if (mMeters) {
    mMeters->lock = &GetMeterLock();
    mMeters->Setup(GetProcessingChannelCount(), GetSampleRate());
    mMeters->Reset();
  }
}

void NDynamicsPlugin::ProcessIdle(int32_t samples) noexcept {
  const int32_t n = std::min(samples, GetMaxBlockLength());
  if (n > 0) mEngine.ProcessSilence(n, mState.ChannelCount(), mState.pointers.Items());
}

// -- Block processing --------------------------------------------------------

void NDynamicsPlugin::ProcessBasicPlugin(float** inputs, float** outputs,
                                         int32_t samples) noexcept {
  ProcessBlock(mState, inputs, outputs, samples, true);
}

int32_t NDynamicsPlugin::ProcessState(NModulationContext& context, void* state, float** inputs,
                                      float** outputs, int32_t samples, bool flag) noexcept {
  (void)context, (void)flag;
  if (!state) return 0;
  ProcessBlock(*static_cast<LimiterProcessingState*>(state), inputs, outputs, samples, false);
  return 0;
}

void NDynamicsPlugin::ProcessBlock(LimiterProcessingState& state, float** inputs, float** outputs,
                                   int32_t samples, bool withMeters) noexcept {
  const int32_t channels = std::min(GetProcessingChannelCount(), state.ChannelCount());
  if (!inputs || !outputs || samples <= 0 || channels <= 0) return;
  for (int32_t c = 0; c < channels; ++c)
    if (!inputs[c] || !outputs[c]) return;
  mEngine.Process(inputs, outputs, inputs, samples, channels, state.pointers.Items(), false);
  if (mBandSet)
    SaturateBand(state, outputs, samples);
  else
    SaturateFull(state, outputs, samples);
  if (withMeters) FeedMeters(state, samples);
}

void NDynamicsPlugin::SaturateFull(LimiterProcessingState& state, float** outputs,
                                   int32_t n) noexcept {
  const int32_t channels = std::min(GetProcessingChannelCount(), state.ChannelCount());
  AmountRamp ramp;
  if (RampAmount(saturation.GetProcessingValue(), state.previousAmount, n, ramp)) {
    const double v = saturationThreshold.GetProcessingValue();
    state.shaper.SetShape(saturationMode.GetValue().GetIndex(), v * v, true);
    for (int32_t c = 0; c < channels; ++c)
      state.shaper.Process(&state.shaperStates[c], outputs[c], outputs[c], n, ramp.start,
                           ramp.step);
  }
  const auto g =
      static_cast<float>(std::min(std::exp(ceiling.GetProcessingValue() * kDecibelToLinear), 1.0));
  mMeterLevel.store(g, std::memory_order_relaxed);
  for (int32_t c = 0; c < channels; ++c) {
    gSimdKernels.VecClamp(outputs[c], outputs[c], n, -1.0f, 1.0f);
    if (std::fabs(g - 1.0f) >= kStill) ippsMulC_32f_I(g, outputs[c], n);
  }
}

// The soft shape around the band's threshold level T: x -> T f(x / T).
void NDynamicsPlugin::SaturateBand(LimiterProcessingState& state, float** outputs,
                                   int32_t n) noexcept {
  const int32_t channels = std::min(GetProcessingChannelCount(), state.ChannelCount());
  const auto a = static_cast<float>(saturation.GetProcessingValue());
  const auto p = static_cast<float>(state.previousAmount);
  float start = a, step = 0;
  if (std::fabs(a - p) >= kStill) {
    start = p;
    step = (a - p) / static_cast<float>(n);
    state.previousAmount = a;
  } else if (std::fabs(a) < kStill) {
    return;
  }
  state.shaper.SetShape(kSoft1, 0, true);
  const auto t = static_cast<float>(mThresholdLevel);
  if (!(t > 0)) return;
  for (int32_t c = 0; c < channels; ++c) {
    float* x = outputs[c];
    NShaperState& shaperState = state.shaperStates[c];
    for (int32_t i = 0; i < n; ++i) {
      const float w = start + static_cast<float>(i) * step;
      x[i] = (1 - w) * x[i] + w * t * state.shaper.ProcessSample(shaperState, x[i] / t);
    }
  }
}

// The detector levels go to the output meter before the gains go to the
// gain-reduction display and the input meter.
void NDynamicsPlugin::FeedMeters(LimiterProcessingState& state, int32_t n) noexcept {
  const int32_t channels =
      std::min({GetProcessingChannelCount(), state.ChannelCount(), kMeterChannels});
  const int32_t detectors = mEngine.gainChannelCount;
  float* levels[kMeterChannels];
  if ((Config().optionA & NPluginConfig::kOutputMetering) != 0) {
    state.PointMeters(levels, channels, detectors, &LimiterProcessingState::Channel::envelopeCopy,
                      n);
    UpdateOutputMeter(levels, channels, n);
  }
  float* gains[kMeterChannels];
  state.PointMeters(gains, channels, detectors, &LimiterProcessingState::Channel::gainCopy, n);
  if (mMeters && mMeters->lock && mMeters->lock->Acquire(false, true, false)) {
    if (mMeters->HasGainSource() && (mMeters->IsSourceActive() || mMeters->IsGraphActive()))
      mMeters->FeedGain(gains, n, std::min(channels, mMeters->GetGraphChannelCount()));
    mMeters->lock->Release(true);
  }
  UpdateInputMeter(gains, n);
}
