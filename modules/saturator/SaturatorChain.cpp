// The saturator's signal chain, its two processing paths, the reset, the
// set-up and the processing states.

#include <algorithm>
#include <cmath>
#include <new>
#include <span>

#include "core/memory/NTryGrow.h"
#include "dsp/dynamics/TransferCurve.h"
#include "dsp/kernels/table/NSimdKernelTable.h"
#include "dsp/shapers/NHarmonicGenerator.h"
#include "modules/saturator/SaturatorModule.h"
#include "platform/ipp/NIppVector.h"
#include "plugin/channels/ChannelBufferHelpers.h"

namespace {

// The natural logarithm of 10 divided by 20, so that exp(dB * k) equals 10^(dB / 20): 6 dB gives
// about 1.995 and -20 dB gives 0.1.
constexpr double kDecibelToLinear = 0.11512925464970228;
constexpr double kMoving = 1e-10;
constexpr double kEvenPresent = 1e-5;
// Keeps the level ratio defined in silence: both levels are raised to this floor, and their ratio
// is then 1.
constexpr float kLevelFloor = 1e-8f;
constexpr float kGainFloor = 1e-15f; // the expander never divides by a zero gain
constexpr double kInfiniteRatio = 1.7e308;
constexpr int32_t kCompanderCurvePoints = 64; // more than one threshold's curve makes

double Linear(double decibels) {
  return std::exp(decibels * kDecibelToLinear);
}

bool Moves(double current, double previous) {
  // The negated form makes a NaN count as moving.
  return !(std::abs(current - previous) < kMoving);
}

} // namespace

// The mix and input gain of one block: a start and a per-sample step each.
struct SaturatorModule::BlockValues {
  bool clipAtEnd = false;
  bool moving = false;
  double mix = 1, mixStep = 0;
  double gain = 1, gainStep = 0;
};

// SetupProcessing sizes the averages under this same condition, and ProcessChain checks their
// count again before it uses them.
bool SaturatorModule::MetersInput() const {
  return (Config().optionA & 0x20) != 0 && !HasModulatableParameters();
}

// Reading a moved value also consumes its ramp, so this may run once per block only: a second call
// would find nothing moving and return the end values without steps.
SaturatorModule::BlockValues SaturatorModule::ReadBlockValues(int32_t samples) noexcept {
  BlockValues values;
  values.clipAtEnd = mClippingSwitches && clipAtEnd.GetState();
  // ProcessState applies the input gain before the chain and the dry/wet after it, so mix and gain
  // stay at 1 here and do not act twice.
  if (HasModulatableParameters()) return values; // the direct path applies both
  const double w = dryWet.GetProcessingValue(), lastW = dryWet.GetRampStart();
  values.mix = w;
  if (Moves(w, lastW)) {
    values.mix = lastW;
    values.mixStep = (w - lastW) / samples;
    values.moving = true;
    dryWet.SetRampStartTo(w);
  }
  if (!mSaturationSwitchable) return values;
  const double d = inputGain.GetProcessingValue(), lastD = inputGain.GetRampStart();
  values.gain = Linear(d);
  if (Moves(d, lastD)) {
    values.gain = Linear(lastD);
    // The ramp is straight in linear gain, not in decibels. From 0 to 6 dB over 100 samples it
    // climbs from 1 to 1.995 in steps of 0.00995 and passes 1.498 halfway, where 3 dB would be
    // 1.413.
    values.gainStep = (Linear(d) - values.gain) / samples;
    inputGain.SetRampStartTo(d);
  }
  return values;
}

bool SaturatorModule::FitScratch(int32_t samples) noexcept {
  const int64_t channels = std::max(GetProcessingChannelCount(), 1);
  // Four areas of channels * samples floats: the compander gains, the input levels, the output
  // levels and the gained input of ProcessState. Two channels of 512 samples need 4096.
  const int64_t needed = 4 * channels * std::max(samples, 1);
  if (needed > INT32_MAX) return false;
  // Room that already suffices is left alone. ProcessState relies on this: it takes pointers into
  // both arrays, and the call inside ProcessChain for the same block must not move them.
  const bool fits = mScratch.Count() >= needed ||
                    TryGrow([&] { mScratch.SetCount(static_cast<int32_t>(needed)); });
  const bool pointers = mPointers.Count() >= 2 * channels ||
                        TryGrow([&] { mPointers.SetCount(static_cast<int32_t>(2 * channels)); });
  return fits && pointers;
}

void SaturatorModule::ProcessChain(SaturatorState& state, float** inputs, float** outputs,
                                   int32_t samples) noexcept {
  const int32_t channels = GetProcessingChannelCount();
  if (!inputs || !outputs || channels < 1 || samples <= 0) return;
  for (int32_t c = 0; c < channels; ++c)
    if (!inputs[c] || !outputs[c]) return;
  const auto count = static_cast<size_t>(channels);
  const std::span<const float* const> in(inputs, count);
  const std::span<float* const> out(outputs, count);
  // This check comes before ReadBlockValues, so a block passed through dry does not consume the
  // parameter ramps.
  if (!FitScratch(samples) || state.antiAliasing.Count() < channels ||
      state.detectors.Count() < channels) {
    CopyChannelBuffers(*this, in, out, samples); // not set up for this block: dry
    return;
  }
  const int64_t stride = samples;
  float* const gains = mScratch.Items();
  float* const levelsIn = gains + channels * stride;
  float* const levelsOut = levelsIn + channels * stride;
  const BlockValues values = ReadBlockValues(samples);
  const bool meters = MetersInput() && mInputAverages.GetCount() >= channels &&
                      mOutputAverages.GetCount() >= channels;
  // The input's level is taken first: the outputs may be the inputs.
  if (meters)
    for (int32_t c = 0; c < channels; ++c) {
      ippsAbs_32f(inputs[c], levelsIn + c * stride, samples);
      // The shaper applies the input gain inside Saturate, so the input level is scaled by it here
      // to be comparable with the output level.
      ippsMulC_32f_I(static_cast<float>(values.gain), levelsIn + c * stride, samples);
    }
  // Either branch leaves the signal to be saturated in the outputs; from here on the chain works
  // on them in place. Compress also leaves its gains behind for the expander further down.
  if (mCompanderOn)
    Compress(state, inputs, outputs, gains, samples);
  else
    CopyChannelBuffers(*this, in, out, samples);

  float peak = 0;
  const bool marker = mCurveDisplay && (GetEditorWindow() || GetSecondEditorWindow());
  if (marker || meters) {
    for (int32_t c = 0; c < channels; ++c)
      for (int32_t i = 0; i < samples; ++i)
        peak = std::max(peak, std::abs(outputs[c][i]));
    // The peak is taken after the compander and scaled by the input gain, so it is the level that
    // enters the shaper.
    peak *= static_cast<float>(values.gain);
  }
  // One smoothing step per block: a marker at 0.5 with a new peak of 1 moves to 0.2 * 0.5 + 0.8 *
  // 1 = 0.9.
  if (marker) mLevelMarker.SetMarkerValue((1 - 0.8) * mLevelMarker.GetMarkerValue() + 0.8 * peak);

  if (!mSaturationSwitchable || mSaturationActive) Saturate(state, outputs, values, samples);
  if (mSaturationSwitchable && harmonics.GetState()) AddHarmonics(outputs, values.mix, samples);
  // Divides by the very gains Compress applied, which restores the dynamics around the saturation.
  // A sample of 0.8 with gain 0.5 is saturated at 0.4 and then doubled.
  if (mCompanderOn)
    for (int32_t c = 0; c < channels; ++c) {
      float* g = gains + c * stride;
      ippsThreshold_LT_32f_I(g, samples, kGainFloor);
      // IPP divides the second source by the first, so the gains are the divisor.
      ippsDiv_32f(g, outputs[c], outputs[c], samples);
    }
  if (meters) ReportLevelRatio(outputs, peak, levelsIn, levelsOut, samples);
  const bool clipOn = !mClippingSwitches || clipping.GetState();
  // Must stay last, because the harmonics and the expander's division can raise the signal after
  // the saturation.
  if (values.clipAtEnd && clipOn) Clip(outputs, samples);
}

void SaturatorModule::Compress(SaturatorState& state, float** inputs, float** outputs, float* gains,
                               int32_t samples) noexcept {
  for (int32_t c = 0; c < GetProcessingChannelCount(); ++c) {
    float* g = gains + static_cast<int64_t>(c) * samples;
    // The gain array first holds the squared input; the engine then turns it into gains in place.
    // The input is multiplied in last, so an output may be its own input.
    ippsSqr_32f(inputs[c], g, samples);
    mEngine.ComputeGain(state.detectors[c], g, samples);
    ippsMul_32f(inputs[c], g, outputs[c], samples);
  }
}

void SaturatorModule::Saturate(SaturatorState& state, float** outputs, const BlockValues& values,
                               int32_t samples) noexcept {
  const int32_t channels = GetProcessingChannelCount();
  const double e = evenHarmonics.GetProcessingValue(), lastE = evenHarmonics.GetRampStart();
  double even = e, evenStep = 0;
  bool moving = values.moving, antiAlias = false;
  if (Moves(e, lastE)) {
    even = lastE;
    evenStep = (e - lastE) / samples;
    evenHarmonics.SetRampStartTo(e);
    moving = true;
  } else {
    // Antialiasing is considered only while the even term is at rest and practically absent.
    antiAlias = e < kEvenPresent && (antialiasing.GetState() || mCeilingMode);
  }
  const double t = threshold.GetProcessingValue();
  // The shape takes the square of the threshold parameter, as in OnReset: 0.5 sets an amount of
  // 0.25.
  state.shaper.SetShape(mode.GetValue().GetIndex(), t * t, antiAlias);
  state.shaper.ProcessChannels(state.antiAliasing.Items(), outputs, outputs, samples, channels,
                               moving, values.mix, values.mixStep, values.gain, values.gainStep,
                               even, evenStep);
  // Fully wet without the even term the shape's own bound holds.
  const bool clipOn = !mClippingSwitches || clipping.GetState();
  const bool bounded = !Moves(values.mix, 1) && !(even > kEvenPresent);
  // With clipAtEnd set, the clip is left to the end of ProcessChain, after the harmonics and the
  // expander.
  if (!values.clipAtEnd && clipOn && !bounded) Clip(outputs, samples);
}

void SaturatorModule::AddHarmonics(float** outputs, double mix, int32_t samples) noexcept {
  NHarmonicGenerator generator;
  generator.drive = Linear(harmonicsGain.GetProcessingValue());
  // The first amount is fixed and only the other four follow the mix: at mix 0.5 a second harmonic
  // of 0.4 enters as 0.2, and at mix 0 none of the four is added.
  generator.amounts[0] = 1;
  generator.amounts[1] = second.GetProcessingValue() * mix;
  generator.amounts[2] = third.GetProcessingValue() * mix;
  generator.amounts[3] = fourth.GetProcessingValue() * mix;
  generator.amounts[4] = fifth.GetProcessingValue() * mix;
  for (int32_t c = 0; c < GetProcessingChannelCount(); ++c)
    generator.Process(outputs[c], samples);
}

// The input meter shows the smoothed ratio of output to input level, at
// most 1, and at most 1 / peak once the compressed peak reaches full scale.
void SaturatorModule::ReportLevelRatio(float** outputs, float peak, float* levelsIn,
                                       float* levelsOut, int32_t samples) noexcept {
  const int32_t channels = GetProcessingChannelCount();
  // Uses only the first half of mPointers; the second half may hold the input pointers of a
  // ProcessState call that is still running.
  float** ratios = mPointers.Items();
  const auto in = [&](int32_t c) { return levelsIn + static_cast<int64_t>(c) * samples; };
  const auto out = [&](int32_t c) { return levelsOut + static_cast<int64_t>(c) * samples; };
  // The windows of two channels at a time average side by side.
  for (int32_t c = 0; c < channels; c += 2) {
    // An odd channel count ends with a single channel: three channels make one call with four
    // windows and one with two.
    const int32_t pair = std::min(channels - c, 2);
    NMovingAverage* averages[4];
    float* levels[4];
    for (int32_t k = 0; k < pair; ++k) {
      ippsAbs_32f(outputs[c + k], out(c + k), samples);
      averages[2 * k] = &mInputAverages[c + k];
      averages[2 * k + 1] = &mOutputAverages[c + k];
      levels[2 * k] = in(c + k);
      levels[2 * k + 1] = out(c + k);
    }
    NMovingAverage::ProcessTogether(averages, levels, 2 * pair, samples);
  }
  for (int32_t c = 0; c < channels; ++c) {
    float* a = in(c);
    float* b = out(c);
    ippsThreshold_LT_32f_I(a, samples, kLevelFloor);
    ippsThreshold_LT_32f_I(b, samples, kLevelFloor);
    // The first source is the divisor, so this is output over input, written over the input level.
    // Levels of 0.5 in and 0.25 out give 0.5.
    ippsDiv_32f(a, b, a, samples);
    // The upper limit falls with the peak: a peak of 2 allows at most 0.5, while a peak of 1 or
    // less allows 1.
    gSimdKernels.VecClamp(a, a, samples, 0.0f, peak >= 1 ? 1 / peak : 1.0f);
    ratios[c] = a;
  }
  UpdateInputMeter(ratios, samples);
}

void SaturatorModule::Clip(float** outputs, int32_t samples) noexcept {
  for (int32_t c = 0; c < GetProcessingChannelCount(); ++c)
    gSimdKernels.VecClamp(outputs[c], outputs[c], samples, -1.0f, 1.0f);
}

void SaturatorModule::ProcessBasicPlugin(float** inputs, float** outputs,
                                         int32_t samples) noexcept {
  const int32_t channels = GetProcessingChannelCount();
  if (!inputs || !outputs || channels < 1) return;
  ProcessChain(mState, inputs, outputs, samples);
  ApplyGainParameter(*this, outputGain, std::span<float* const>(outputs, channels), samples);
  if (mCeilingMode) SetMeterLevel(Linear(outputGain.GetProcessingValue()));
}

void SaturatorModule::PrepareBlock(int32_t samples) noexcept {
  NAudioPlugin::PrepareBlock(samples);
  // The order fixes which slot of mSmoothing belongs to which parameter.
  NParameterDouble* smoothed[3] = {&inputGain, &dryWet, &outputGain};
  for (int32_t i = 0; i < 3; ++i)
    RefreshBlockSmoothing(*smoothed[i], mSmoothing[i]);
}

int32_t SaturatorModule::ProcessState(NModulationContext& context, void* state, float** inputs,
                                      float** outputs, int32_t samples, bool flag) noexcept {
  (void)flag;
  const int32_t channels = GetProcessingChannelCount();
  if (!state || !inputs || !outputs || channels < 1 || samples <= 0) return 0;
  if (!FitScratch(samples)) return 0;
  // The second half of mPointers and the last quarter of the scratch are the areas ProcessChain
  // does not write. With two channels of 512 samples the gained channels start at 3072 and 3584.
  float** gained = mPointers.Items() + channels;
  for (int32_t c = 0; c < channels; ++c)
    gained[c] = mScratch.Items() + (3 * channels + c) * static_cast<int64_t>(samples);
  // The gained signal goes into the scratch and not back into the inputs, because ApplyDryWet is
  // given the inputs again as the dry side.
  ApplyGain(*this, context, inputGain, inputs, gained, samples, 1.0f, channels);
  ProcessChain(*static_cast<SaturatorState*>(state), gained, outputs, samples);
  ApplyGain(*this, context, outputGain, outputs, outputs, samples, 1.0f, channels);
  ApplyDryWet(*this, context, dryWet, inputs, outputs, samples, false);
  return 0;
}

void SaturatorModule::OnReset() {
  const int32_t m = mode.GetValue().GetIndex();
  bool antiAlias = evenHarmonics.GetProcessingValue() < kEvenPresent;
  if (mSaturationSwitchable) {
    // Decided here and not per block: ProcessChain skips Saturate while the flag is false.
    mSaturationActive = m < kDisabledMode;
    antiAlias = antiAlias && antialiasing.GetState();
  }
  const double t = threshold.GetProcessingValue();
  mState.shaper.SetShape(m, t * t, antiAlias);
  // The compander switch is likewise latched here, so compression and expansion agree within a
  // block.
  mCompanderOn = mCompanderPresent && compander.GetState();
  if (mCompanderOn) SetupCompander();
  RequestEditorRefresh(kEditorRefresh);
}

void SaturatorModule::SetupCompander() {
  NDynamicsSettings& settings = mCompanderSettings;
  settings.SetDefaults();
  settings.sampleRate = GetSampleRate();
  settings.attack = companderAttack.GetProcessingValue();
  settings.release = companderRelease.GetProcessingValue();
  const double t = companderThreshold.GetProcessingValue();
  settings.threshold = t * t;
  settings.mix = companderDryWet.GetProcessingValue();
  settings.inputGain = 1;
  settings.outputGain = Linear(companderOutput.GetProcessingValue());
  settings.gainFactor = 1;
  settings.makeUpAmount = 0.5;
  settings.invert = false;
  settings.curveDomain = kCurveSquareRoot;
  settings.secondCurve = false;
  settings.transferCurve.DeleteAllPoints();
  settings.secondTransferCurve.DeleteAllPoints();
  const double r = companderRatio.GetProcessingValue();
  // A ratio of 20 is replaced by a value near the largest double and so acts as an infinite one; a
  // ratio of 4 stays 4.
  const TransferSegment segment{t * t, Moves(r, 20) ? r : kInfiniteRatio, 0, 96, true};
  BuildTransferCurve(&segment, 1, nullptr, settings.transferCurve, 0, false);
  settings.transferCurve.BumpVersion();
  mEngine.SetupGain(settings);
  // With modulatable parameters the detectors belong to the separate processing states, which
  // InitProcessingState prepares, so those of mState are not needed.
  if (HasModulatableParameters()) return;
  for (int32_t c = 0; c < mState.detectors.Count(); ++c)
    mEngine.SetupChannel(mState.detectors[c]);
}

void SaturatorModule::SetupProcessing() {
  NAudioPlugin::SetupProcessing();
  const int32_t channels = GetProcessingChannelCount();
  const int32_t longest = std::max(GetMaxBlockLength(), GetHostMaxBlockLength());
  // Has to precede PrepareState, which sets up the detectors for this length.
  mEngine.maxBlockLength = longest;
  // The compander's curve is rebuilt at every reset from these points.
  mCompanderSettings.transferCurve.ReservePoints(kCompanderCurvePoints);
  if (MetersInput()) {
    mInputAverages.Resize(channels, true);
    mOutputAverages.Resize(channels, true);
    for (int32_t c = 0; c < channels; ++c) {
      // Both windows span a tenth of a second, 4800 samples at 48 kHz, so that the meter compares
      // input and output over the same stretch.
      mInputAverages[c].SetLength(0.1 * GetSampleRate());
      mOutputAverages[c].SetLength(0.1 * GetSampleRate());
    }
  }
  if (!HasModulatableParameters()) PrepareState(mState);
  FitScratch(longest);
}

// Sized for the channels, the detector states set up for the engine's block
// length, so that a reset later allocates nothing.
void SaturatorModule::PrepareState(SaturatorState& state) {
  state.Resize(GetProcessingChannelCount(), mEngine);
  for (int32_t c = 0; c < state.detectors.Count(); ++c)
    mEngine.SetupChannel(state.detectors[c]);
}

// Called with null it only reports the size. With memory it also constructs the state there, so
// the caller must provide that many suitably aligned bytes; InitProcessingState then sizes it for
// the channels.
int32_t SaturatorModule::GetProcessingStateSize(void* memory) {
  if (memory) new (memory) SaturatorState();
  return static_cast<int32_t>(sizeof(SaturatorState));
}

bool SaturatorModule::InitProcessingState(const NMIDINoteEvent& note, void* state) {
  (void)note;
  if (state) PrepareState(*static_cast<SaturatorState*>(state));
  return true;
}

void SaturatorModule::ProcessUpdate() {
  NAudioPlugin::ProcessUpdate();
  if (mMarkerDisplay) mLevelMarker.RequestRepaint(mMarkerDisplay);
}
