// The waveshaper's audio paths: the block processing with its meter, the
// shaping of a block through the compiled curve in four modes, the DC
// blocker and the automatic gain control stage, and the direct path with
// the processing states of its voices.

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <span>

#include "core/memory/NTryGrow.h"
#include "dsp/kernels/table/NSimdKernelTable.h"
#include "modules/waveshaper/WaveShaperModule.h"
#include "platform/ipp/NIppVector.h"
#include "plugin/channels/ChannelBufferHelpers.h"

namespace {

constexpr double kDecibelToLinear = 0.11512925464970228;
constexpr float kLevelFloor = 1e-8f;
constexpr float kOneThird = 0.3333333432674408f; // the float nearest to 1/3
constexpr float kLn2 = 0.6931471824645996f;
constexpr float kInverseLn2 = 1.4426950216293335f;

// The magnitudes warped before the lookup.
void WarpForward(float* y, int32_t n, int32_t m) noexcept {
  switch (m) {
  case WaveShaperModule::kSquared:
    ippsSqrt_32f_I(y, n);
    return;
  case WaveShaperModule::kCubic:
    for (int32_t i = 0; i < n; ++i)
      y[i] = std::pow(y[i], kOneThird);
    return;
  case WaveShaperModule::kLogarithmic: // 2^y - 1
    ippsMulC_32f_I(kLn2, y, n);
    ippsExp_32f_I(y, n);
    ippsAddC_32f_I(-1.0f, y, n);
    return;
  default:
    return;
  }
}

// The magnitudes warped back after the lookup.
void WarpBackward(float* y, int32_t n, int32_t m) noexcept {
  switch (m) {
  case WaveShaperModule::kSquared:
    ippsSqr_32f_I(y, n);
    return;
  case WaveShaperModule::kCubic:
    gSimdKernels.VecCube(y, y, n);
    return;
  case WaveShaperModule::kLogarithmic: // log2(y + 1)
    ippsAddC_32f_I(1.0f, y, n);
    ippsLn_32f_I(y, n);
    ippsMulC_32f_I(kInverseLn2, y, n);
    return;
  default:
    return;
  }
}

} // namespace

// -- Shaping -----------------------------------------------------------------

void WaveShaperModule::ShapeChannel(const float* x, float* y, int32_t n, int32_t m,
                                    bool asym) noexcept {
  uint8_t* s = mSigns.Items();
  gSimdKernels.VecAbsWithSign(s, y, x, n);
  WarpForward(y, n, m);
  if (asym) {
    // -1 .. 1 onto the curve's 0 .. 1 and back.
    gSimdKernels.VecApplySign(y, y, s, n);
    gSimdKernels.VecAddMul(y, y, n, 1.0f, 0.5f);
    mCurve.Evaluate(y, y, n);
    gSimdKernels.VecScaleOffset(y, y, n, 2.0f, -1.0f);
    gSimdKernels.VecAbsWithSign(s, y, y, n);
  } else {
    mCurve.Evaluate(y, y, n);
  }
  WarpBackward(y, n, m);
  gSimdKernels.VecApplySign(y, y, s, n);
}

void WaveShaperModule::ShapeBlock(float* const* work, float* const* outputs,
                                  int32_t samples) noexcept {
  ShapeChannels(work, outputs, GetProcessingChannelCount(), samples);
}

void WaveShaperModule::ShapeChannels(float* const* work, float* const* outputs, int32_t channels,
                                     int32_t samples) noexcept {
  if (samples <= 0 || mSigns.Count() < samples) return;
  const int32_t m = std::clamp(mode.GetValue().GetIndex(), 0, 3);
  const bool asym = asymmetric.GetState();
  for (int32_t c = 0; c < channels; ++c)
    ShapeChannel(work[c], outputs[c], samples, m, asym);
}

void WaveShaperModule::CompileShape() noexcept {
  try {
    mCurve.Build(mShape, false, false);
  } catch (...) {
    // A point of an unknown type: the curve keeps the segments it made.
  }
}

void WaveShaperModule::CompileChangedShape() noexcept {
  if (!mCurve.IsBuiltFrom(mShape)) CompileShape();
}

// -- Block processing --------------------------------------------------------

bool WaveShaperModule::FitWork(int32_t channels, int32_t samples) noexcept {
  const bool signs = mSigns.Count() >= samples || TryGrow([&] { mSigns.SetCount(samples); });
  return signs && mWork.Fit(3 * channels, samples);
}

float WaveShaperModule::MeterInputGain() noexcept {
  const double decibels = inputGain.GetProcessingValue();
  if (decibels != mMeterGainDecibels) { // NaN never matches
    mMeterGainDecibels = decibels;
    mMeterGain = static_cast<float>(std::exp(decibels * kDecibelToLinear));
  }
  return mMeterGain;
}

// The asymmetric shaper's meter averages the levels, and outputs that are
// the inputs lose them: then the input levels are kept before the block.
bool WaveShaperModule::KeepsInputLevels(float** inputs, float** outputs,
                                        int32_t channels) const noexcept {
  if (asymmetric.GetState()) return true;
  for (int32_t c = 0; c < channels; ++c)
    if (inputs[c] == outputs[c]) return true;
  return false;
}

void WaveShaperModule::TakeInputLevels(float** inputs, float* const* levels, int32_t channels,
                                       int32_t samples) noexcept {
  const float g = MeterInputGain();
  for (int32_t c = 0; c < channels; ++c) {
    ippsAbs_32f(inputs[c], levels[c], samples);
    ippsMulC_32f_I(g, levels[c], samples);
  }
}

namespace {

bool SharesBuffers(float** inputs, float** outputs, int32_t channels) {
  for (int32_t c = 0; c < channels; ++c)
    if (std::find(outputs, outputs + channels, inputs[c]) != outputs + channels) return true;
  return false;
}

// r = |y| / (|x| g), both levels floored at 1e-8 first, at most 1; r may
// be x or y. The compiler keeps such compares scalar (they may trap), so
// the loop takes four at a time itself: maxps(floor, a) is std::max(a,
// floor) and minps(1, t) std::min(t, 1), NaN included.
void LevelRatio(const float* x, float g, const float* y, float* r, int32_t n) noexcept {
  const __m128 floor = _mm_set1_ps(kLevelFloor), one = _mm_set1_ps(1.0f), gain = _mm_set1_ps(g);
  const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128 a = _mm_and_ps(_mm_loadu_ps(y + i), magnitude);
    const __m128 b = _mm_mul_ps(_mm_and_ps(_mm_loadu_ps(x + i), magnitude), gain);
    const __m128 t = _mm_div_ps(_mm_max_ps(floor, a), _mm_max_ps(floor, b));
    _mm_storeu_ps(r + i, _mm_min_ps(one, t));
  }
  for (; i < n; ++i) {
    const float t =
        std::max(std::fabs(y[i]), kLevelFloor) / std::max(std::fabs(x[i]) * g, kLevelFloor);
    r[i] = std::min(t, 1.0f);
  }
}

} // namespace

// The input meter shows the output-to-input level ratio, at most 1; the
// asymmetric shaper's levels are averaged over 100 ms first.
void WaveShaperModule::ReportLevelRatio(float** inputs, float** outputs, bool kept,
                                        int32_t channels, int32_t samples) noexcept {
  float* const* levelsIn = mWork.Pointers() + channels;
  float* const* levelsOut = mWork.Pointers() + 2 * channels;
  const bool averaged = asymmetric.GetState() && mInputAverages.GetCount() >= channels &&
                        mOutputAverages.GetCount() >= channels;
  const float g = MeterInputGain();
  for (int32_t c = 0; c < channels; ++c) {
    if (averaged) {
      float* a = levelsIn[c];
      float* b = levelsOut[c];
      mInputAverages[c].Process(a, a, samples);
      ippsAbs_32f(outputs[c], b, samples);
      mOutputAverages[c].Process(b, b, samples);
      LevelRatio(a, 1.0f, b, a, samples);
    } else if (kept) {
      LevelRatio(levelsIn[c], 1.0f, outputs[c], levelsIn[c], samples);
    } else {
      LevelRatio(inputs[c], g, outputs[c], levelsIn[c], samples);
    }
  }
  UpdateInputMeter(mWork.Pointers() + channels, samples);
}

// The inputs through the input gain into the work channels. Resting at
// 0 dB the gain would only copy them there, so the shaper and the dry mix
// then read the inputs themselves, unless an output is one of them.
float* const* WaveShaperModule::GainedInputs(float** inputs, float** outputs, int32_t channels,
                                             int32_t samples) noexcept {
  if (RestsAt(inputGain, 0) && !SharesBuffers(inputs, outputs, channels)) return inputs;
  const auto count = static_cast<size_t>(channels);
  AddWithGainParameter(*this, inputGain, std::span<const float* const>(inputs, count),
                       std::span<float* const>(mWork.Pointers(), count), samples, false);
  return mWork.Pointers();
}

void WaveShaperModule::BlockDc(WaveShaperState& state, float** outputs, int32_t channels,
                               int32_t samples) noexcept {
  for (int32_t c = 0; c < std::min(channels, state.ChannelCount()); ++c)
    gSimdKernels.BiquadProcessF(&mDcFilter, &state.dcBlocker[c], outputs[c], outputs[c], samples);
}

void WaveShaperModule::ProcessBasicPlugin(float** inputs, float** outputs,
                                          int32_t samples) noexcept {
  const int32_t channels = std::min(GetProcessingChannelCount(), mState.ChannelCount());
  if (!inputs || !outputs || samples <= 0 || channels <= 0) {
    if (Meters()) UpdateInputMeter(nullptr, 0);
    return;
  }
  for (int32_t c = 0; c < channels; ++c)
    if (!inputs[c] || !outputs[c]) return;
  const auto count = static_cast<size_t>(channels);
  if (!FitWork(channels, samples)) {
    CopyChannelBuffers(*this, std::span<const float* const>(inputs, count),
                       std::span<float* const>(outputs, count), samples);
    return;
  }
  float* const* work = mWork.Pointers();
  const bool meters = Meters();
  const bool agc = automaticGain.GetState();
  // Everything that reads the raw input runs first: outputs may be inputs.
  if (agc) mState.autoGain.MeasureInput(inputs, samples, channels);
  const bool kept = meters && KeepsInputLevels(inputs, outputs, channels);
  if (kept) TakeInputLevels(inputs, work + channels, channels, samples);
  const std::span<float* const> out(outputs, count);
  float* const* shaped = GainedInputs(inputs, outputs, channels, samples);
  CompileChangedShape();
  ShapeChannels(shaped, outputs, channels, samples);
  MixDryWetParameter(*this, dryWet, std::span<const float* const>(shaped, count), out, samples,
                     false);
  if (meters) ReportLevelRatio(inputs, outputs, kept, channels, samples);
  ApplyGainParameter(*this, outputGain, out, samples);
  if (dcBlocker.GetState()) BlockDc(mState, outputs, channels, samples);
  if (agc) mState.autoGain.ApplyOutput(outputs, samples, channels);
}

// -- Direct path -------------------------------------------------------------

int32_t WaveShaperModule::GetProcessingStateSize(void* memory) {
  if (memory) new (memory) WaveShaperState();
  return static_cast<int32_t>(sizeof(WaveShaperState));
}

bool WaveShaperModule::InitProcessingState(const NMIDINoteEvent& note, void* state) {
  (void)note;
  if (!state) return false;
  static_cast<WaveShaperState*>(state)->Setup(GetProcessingChannelCount(), GetSampleRate(),
                                              GetMaxBlockLength());
  return true;
}

void WaveShaperModule::PrepareBlock(int32_t samples) noexcept {
  NAudioPlugin::PrepareBlock(samples);
  NParameterDouble* smoothed[3] = {&inputGain, &dryWet, &outputGain};
  for (int32_t i = 0; i < 3; ++i)
    RefreshBlockSmoothing(*smoothed[i], mSmoothing[i]);
  CompileShape();
}

int32_t WaveShaperModule::ProcessState(NModulationContext& context, void* memory, float** inputs,
                                       float** outputs, int32_t samples, bool flag) noexcept {
  (void)flag;
  if (!memory || !inputs || !outputs || samples <= 0) return 0;
  auto& state = *static_cast<WaveShaperState*>(memory);
  const int32_t channels = std::min(GetProcessingChannelCount(), state.ChannelCount());
  if (channels <= 0 || !FitWork(channels, samples)) return 0;
  for (int32_t c = 0; c < channels; ++c)
    if (!inputs[c] || !outputs[c]) return 0;
  float** work = mWork.Pointers();
  const bool agc = automaticGain.GetState();
  if (agc) state.autoGain.MeasureInput(inputs, samples, channels);
  ApplyGain(*this, context, inputGain, inputs, work, samples, 1.0f, channels);
  ShapeChannels(work, outputs, channels, samples);
  ApplyDryWet(*this, context, dryWet, work, outputs, samples, false);
  ApplyGain(*this, context, outputGain, outputs, outputs, samples, 1.0f, channels);
  if (dcBlocker.GetState()) BlockDc(state, outputs, channels, samples);
  if (agc) state.autoGain.ApplyOutput(outputs, samples, channels);
  return 0;
}
