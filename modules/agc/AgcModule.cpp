#include "modules/agc/AgcModule.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "dsp/dynamics/NLevelDetector.h"
#include "dsp/filters/NBiquadDesign.h"
#include "dsp/kernels/table/NSimdKernelTable.h"
#include "modules/frame/NModuleProductNames.h"
#include "platform/ipp/NIppVector.h"
#include "plugin/channels/ChannelBufferHelpers.h"

namespace {

constexpr double kDecibelToLinear = 0.11512925464970228;
constexpr double kLinearToDecibel = 8.685889638065037;
constexpr float kPowerFloor = 1e-10f;
// Bits of a parameter's flag bytes: byte 0 value 128, byte 1 value 0x20.
constexpr uint8_t kFlagBit7 = 0x80;
constexpr uint8_t kSecondFlagBit5 = 0x20;
// The most channels a meter hand-over passes (pointers on the stack).
constexpr int32_t kMeterChannels = 32;

// A gain that is not a number leaves the block as it is; the clamp would
// make a NaN the range's top.
void UnityWhereNotFinite(float* gains, int32_t n) noexcept {
  for (int32_t i = 0; i < n; ++i)
    if (!std::isfinite(gains[i])) gains[i] = 1.0f;
}

} // namespace

AgcModule::AgcModule(const NPluginDescription& description)
    : NModulePlugin(description, NString::FromAnsi(kAgcProductName), "Dynamics") {
  mMainWindow.SetLength(1);
  mSideWindow.SetLength(1);
  SetBusCounts(2, 1);
  SetActiveInputBusCount(2);
  Config().optionA |= 0x20;    // input metering
  Config().optionJ[1] |= 0x10; // meter capture
  // The framework's own output gain control is not offered.
  Config().optionL &= static_cast<uint8_t>(~0x20);
}

void AgcModule::CreateParameters() {
  NAudioPlugin::CreateParameters();
  DeclareValue(gainIn, "Gain In", "GainIn",
               "<name>Input gain</name> defines the input gain, power modification applied to the "
               "input signal, but not the side-chain.",
               -24, 24, 0, false);
  gainIn.SetCaption("Input");
  DeclareValue(gainOut, "Gain Out", "GainOut",
               "<name>Output gain</name> defines the power modification applied to the output "
               "signal.",
               -24, 24, 0, false);
  gainOut.SetCaption("Output");
  gainOut.SetFlag(1, kSecondFlagBit5, true);
  for (NParameterDouble* gain :
       {static_cast<NParameterDouble*>(&gainIn), static_cast<NParameterDouble*>(&gainOut)}) {
    SetResetOnChange(*gain, false);
    gain->SetFlag(0, kFlagBit7, false);
  }
  DeclareValue(range, "Range", "",
               "<name>Range</name> controls the maximum gain the plugin can "
               "perform.",
               0, 60, 40, false);
  range.Value().SetOrigin(0);
  SetResetOnChange(range, false);
  DeclareValue(speed, "Speed", "", "<name>Speed</name> defines the time response of the plugin.",
               0.001, 10, 0.3, false);
  struct Switch {
    NBoolParameter& parameter;
    const char* name;
    const char* id;
    const char* help;
  };
  // The prefiltering help is a macro key, which expands to nothing here.
  const Switch switches[] = {
      {prefiltering, "Psycho-acoustic prefiltering", "PsychoAcousticPrefiltering", ""},
      {setOutputGain, "Set output gain", "Set",
       "<name>Set output gain</name> when enabled takes the current level compensation and sets "
       "it as output gain. It also stops processing, so while Set is enabled, the level is kept "
       "stable."},
      {sideChainListen, "Side-chain listen", "SideChainListen",
       "<name>Side-chain listen</name> replaces the output with the side-chain signal. It is "
       "useful to monitor if the signal driving the processor is the correct one."},
  };
  for (const Switch& s : switches) {
    RegisterSwitchParameter(s.parameter, this, NString::FromAnsi(s.name), NString::FromAnsi(s.id),
                            NString::FromAnsi(s.help), false, 0, false);
    SetResetOnChange(s.parameter, false);
  }
}

double AgcModule::WindowLength() const {
  return std::max(1.0, std::trunc(speed.GetProcessingValue() * GetSampleRate()));
}

void AgcModule::SetupProcessing() {
  NAudioPlugin::SetupProcessing();
  mWasSet = setOutputGain.GetState();
  SetupKWeighting(mPrefilter, GetSampleRate());
  const int32_t channels = std::max(GetProcessingChannelCount(), 0);
  for (NChannelArray<ChannelState, 2>* states : {&mMainStates, &mSideStates}) {
    states->SetCount(channels);
    std::fill_n(states->Items(), channels, ChannelState{});
  }
  // Both windows keep the storage of the longest "Speed", so that a reset
  // to another length never allocates.
  const double longest = std::trunc(speed.Value().GetMax() * GetSampleRate());
  for (NMovingAverage* window : {&mMainWindow, &mSideWindow}) {
    window->SetLength(longest);
    window->Resize(WindowLength());
    window->Reset();
  }
  // A host's audio thread holds no scratch blocks of its own: blocks up to
  // the longest take these; a longer one, or one without them, the pools.
  mWork.Reserve(GetMaxBlockLength());
}

void AgcModule::OnReset() {
  mMainWindow.Resize(WindowLength());
  mSideWindow.Resize(WindowLength());
}

void AgcModule::MeasurePower(float* const* channels, int32_t channelCount, ChannelState* states,
                             float* power, float* scratch, int32_t samples) noexcept {
  if (!channels) {
    ippsZero_32f(power, samples); // no side-chain: silence
  } else {
    const bool filtered = prefiltering.GetState();
    for (int32_t c = 0; c < channelCount; ++c) {
      const float* x = channels[c];
      if (filtered) {
        gSimdKernels.BiquadCascadeProcess(mPrefilter, states[c].s, mSectionCount, x, scratch,
                                          samples, false);
        x = scratch;
      }
      if (c == 0)
        ippsSqr_32f(x, power, samples);
      else
        gSimdKernels.VecMulMulAddScalar(power, x, x, samples, 1.0f);
    }
    if (channelCount > 1) ippsMulC_32f_I(1.0f / static_cast<float>(channelCount), power, samples);
    // A NaN or an infinity would stay in the window for its whole length.
    NLevelDetector::ZeroNonFinite(power, samples);
  }
}

void AgcModule::Correct(float** inputs, float** outputs, float** side, int32_t channels,
                        int32_t samples, float& firstGain) noexcept {
  const auto count = static_cast<size_t>(channels);
  const std::span<float* const> out(outputs, count);
  AddWithGainParameter(*this, gainIn, std::span<const float* const>(inputs, count), out, samples,
                       false);
  const bool measured = mWork.With(samples, [&](float* const* work) {
    float* p = work[0];
    float* q = work[1];
    float* t = work[2];
    MeasurePower(outputs, channels, mMainStates.Items(), p, t, samples);
    MeasurePower(side, channels, mSideStates.Items(), q, t, samples);
    // The two windows average side by side.
    NMovingAverage* windows[] = {&mMainWindow, &mSideWindow};
    float* powers[] = {p, q};
    NMovingAverage::ProcessTogether(windows, powers, 2, samples);
    ippsThreshold_LT_32f_I(p, samples, kPowerFloor);
    ippsThreshold_LT_32f_I(q, samples, kPowerFloor);
    ippsDiv_32f(p, q, p, samples); // q / p
    ippsSqrt_32f_I(p, samples);
    UnityWhereNotFinite(p, samples);
    const double r = range.GetProcessingValue();
    gSimdKernels.VecClamp(p, p, samples, static_cast<float>(std::exp(-kDecibelToLinear * r)),
                          static_cast<float>(std::exp(kDecibelToLinear * r)));
    firstGain = p[0];
    for (int32_t c = 0; c < channels; ++c)
      ippsMul_32f_I(p, outputs[c], samples);
    float* gains[kMeterChannels];
    const int32_t metered = std::min(channels, kMeterChannels);
    std::fill_n(gains, metered, p);
    UpdateInputMeter(gains, samples);
  });
  (void)measured; // without scratch memory the block passes uncorrected
}

// The correction of the block's first sample becomes "Gain Out" on a switch
// of "Set output gain" to on, 0 dB on a switch to off. The audio hears it
// from the next block; the host and undo learn of it from the change signal.
void AgcModule::FreezeCorrection(float firstGain, bool set) noexcept {
  double decibels = set ? kLinearToDecibel * std::log(static_cast<double>(firstGain)) : 0.0;
  const NValueRanged<double>& value = gainOut.Value();
  decibels = std::clamp(decibels, value.GetMin(), value.GetMax());
  gainOut.FollowValue(decibels);
  try {
    gainOut.SignalChange(true, true, true);
  } catch (...) {
    // The value is set; only its report is lost.
  }
}

void AgcModule::ProcessBasicPlugin(float** inputs, float** outputs, int32_t samples) noexcept {
  if (!inputs || !outputs || samples <= 0) return;
  const int32_t channels =
      std::min({GetProcessingChannelCount(), mMainStates.Count(), mSideStates.Count()});
  for (int32_t c = 0; c < channels; ++c)
    if (!inputs[c] || !outputs[c]) return;
  const auto count = static_cast<size_t>(std::max(channels, 0));
  const std::span<float* const> out(outputs, count);
  float** side = GetSideChain(inputs);
  const bool set = setOutputGain.GetState();
  const bool was = mWasSet;
  float firstGain = 1;
  if (was && set) {
    CopyChannelBuffers(*this, std::span<const float* const>(inputs, count), out, samples);
  } else {
    mWasSet = set;
    if (channels > 0) Correct(inputs, outputs, side, channels, samples, firstGain);
  }
  ApplyGainParameter(*this, gainOut, out, samples);
  if (set != was) FreezeCorrection(firstGain, set);
  if (sideChainListen.GetState()) {
    if (side)
      CopyChannelBuffers(*this, std::span<const float* const>(side, count), out, samples);
    else
      ClearChannelBuffers(*this, out, samples);
  }
}
