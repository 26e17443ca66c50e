// The vibrato module: construction, parameters and set-up.
#include "modules/vibrato/VibratoModule.h"

#include <algorithm>
#include <cmath>

#include "dsp/kernels/table/NSimdKernelTable.h"
#include "params/modulation/NParameterModulation.h"

namespace {

// Option byte N bit 7: the plug-in offers the sinc option ("Sinc").
constexpr uint8_t kOffersSinc = 0x80;
// The first option of the tempo-sync group: its phase parameter.
constexpr uint8_t kSyncPhaseOption = NTempoSync::kPhase;

} // namespace

// With exponent 2 a fraction of 0.25 sits at position 0.5, so small depths get more of the
// control's travel. The clamp turns a slightly negative fraction into 0, for which the square root
// would otherwise give NaN.
double VibratoDepthValue::Shape(double fraction) const {
  const double f = std::max(0.0, fraction);
  return exponent == 2 ? std::sqrt(f) : f;
}

double VibratoDepthValue::Unshape(double position) const {
  return exponent == 2 ? position * position : position;
}

// The curve of Unshape over a block, in place. The two must stay in step, or a depth rendered per
// sample would differ from the same depth read as one value.
void VibratoDepthValue::UnshapeBlock(double* block, int32_t count) const noexcept {
  if (exponent != 2) return;
  for (int32_t i = 0; i < count; ++i)
    block[i] *= block[i];
}

void VibratoDepthValue::UnshapeBlockFloat(float* block, int32_t count) const noexcept {
  if (exponent != 2) return;
  for (int32_t i = 0; i < count; ++i)
    block[i] *= block[i];
}

// Joins the curve and the range in one pass: with exponent 2 and a range of 0 to 0.01, position
// 0.5 becomes 0.25 * 0.01 = 0.0025. The block must still hold positions; after UnshapeBlock the
// square would be applied twice.
void VibratoDepthValue::DenormalizeBlock(double* block, int32_t count) const noexcept {
  const double span = mMax - mMin;
  if (exponent == 2)
    gSimdKernels.VecSquareScaleOffsetD(block, block, count, span, mMin);
  else
    gSimdKernels.VecScaleOffsetD(block, block, count, span, mMin);
}

void VibratoDepthValue::DenormalizeBlockFloat(float* block, int32_t count) const noexcept {
  const auto span = static_cast<float>(mMax - mMin);
  const auto min = static_cast<float>(mMin);
  if (exponent == 2)
    gSimdKernels.VecSquareScaleOffset(block, block, count, span, min);
  else
    gSimdKernels.VecScaleOffset(block, block, count, span, min);
}

VibratoModule::VibratoModule(const NPluginDescription& description)
    : NModulationPluginBaseT(description, "Vibrato", "Modulation") {
  // ORed in, so the option bits already set in the configuration survive.
  Config().optionN |= kOffersSinc;
}

void VibratoModule::CreateParameters() {
  NAudioPlugin::CreateParameters();
  DeclareDepth();
  // This splits the set-up in two: modulatable parameters bring a phase per voice, while without
  // them the LFO override is declared.
  const bool modulatable = HasModulatableParameters();
  NLogFrequencyParameter& rate = GetRate();
  DeclareValue(rate, "Rate", "rate",
               "<name>Rate</name> defines the speed of the low frequency oscillator. This is "
               "available only when synchronization to host is disabled.",
               0.01, (Config().optionF & kAlternativeRanges) != 0 ? 100 : 20, 4, true);
  if (modulatable) SetResetOnChange(rate, false);
  if (modulatable) DeclareVoicePhase();
  DeclareValue(phaseDifference, "Phase difference", "phasediff",
               "<name>Width</name> defines the phase difference between particular channels. "
               "This is very simple and often practical way to accomplish a kind of stereo "
               "expansion.",
               -1, 1, 0, false);
  phaseDifference.GetValue().SetOrigin(0.5);
  phaseDifference.SetCaption("Width");
  phaseDifference.SetFlag(0, 0x01, true);
  SetResetOnChange(phaseDifference, false);
  DeclareValue(tremolo, "Tremolo", "tremolodepth",
               "<name>Tremolo</name> defines how powerful the additional tremolo effect is.", 0, 1,
               0, true);
  SetResetOnChange(tremolo, false);
  DeclareValue(tremoloPhase, "Tremolo phase", "TremoloPhase",
               "<name>Tremolo phase</name> defines the phase offset of the tremolo generator to "
               "the vibrato shape generator.",
               0, 1, 0, true);
  SetResetOnChange(tremoloPhase, false);
  if (!modulatable) DeclareOverride();
  DeclareShapeParameters();
  // With modulatable parameters the phase belongs to each voice's own clock, so the sync group
  // loses its phase option and keeps its other ones.
  if (modulatable) GetTempoSync().SetOptions(GetTempoSync().GetOptions() & ~kSyncPhaseOption);
  GetTempoSync().Setup(this);
  RegisterMIDITrigger();
  GetShapeGroup().Setup(this, &GetShapeGenerator(), NString("Shape"), true);
  // Makes the first block that runs with realistic shapes build the integral, which does not exist
  // yet.
  mStateRefresh.store(true);
}

// Declares one of the two depth parameters, both under the id "depth". The choice is kept in
// mTimeDepthDeclared, which Depth, DepthSeconds and SetupProcessing follow, so it must not change
// afterwards.
void VibratoModule::DeclareDepth() {
  const NString help("<name>Depth</name> defines how powerful the effect is.");
  mTimeDepthDeclared = (Config().optionF & kAlternativeRanges) != 0;
  if (mTimeDepthDeclared) {
    // Set ahead of the declaration, so that any conversion between value and position made there
    // already uses this curve.
    depthTime.GetValue().exponent = (Config().optionF & kFineCurve) != 0 ? 2 : 1;
    DeclareValue(depthTime, "Depth", "depth", help, 0, kTimeDepthSeconds, 0.001, true);
    SetResetOnChange(depthTime, false);
  } else {
    DeclareValue(depthRelative, "Depth", "depth", help, 0, 1, 0.4, false);
    SetResetOnChange(depthRelative, false);
  }
}

void VibratoModule::DeclareShapeParameters() {
  RegisterSwitchParameter(invertTremolo, this, "Invert tremolo phase", "tremoloinvert",
                          "<name>Invert tremolo phase</name> inverts the resulting tremolo shape.",
                          false, 0, false);
  SetResetOnChange(invertTremolo, false);
  RegisterSwitchParameter(
      realisticShapes, this, "Simulate realistic shapes", "ClassicMode",
      "<name>Simulate realistic shapes</name> enables advanced processing which tries to "
      "approximate the response of real vibrato. This is unfortunately not possible with digital "
      "signals, only synthesizers can do that when generating the sound.",
      false, 0, false);
  SetResetOnChange(realisticShapes, false);
  realisticShapes.NotifyEvent().Connect(*this, &VibratoModule::OnRealisticShapesChanged);
}

void VibratoModule::OnRealisticShapesChanged(NParameterEventData& data) {
  (void)data;
  // Only raises a flag. The integral is built by the next block that runs with the switch on, so
  // the thread that changes the parameter does no table work.
  InvalidateModulationState();
}

void VibratoModule::SetupProcessing() {
  NModulationPluginBaseT::SetupProcessing();
  const double rate = GetSampleRate();
  const double seconds = mTimeDepthDeclared ? kTimeDepthSeconds : kRelativeDepthSeconds;
  // At 44.1 kHz this gives 441 samples for a time depth and 200 for a relative one. It must be
  // known before InitState, which sizes the lines from it, and TargetDelay later caps the delay
  // with it.
  mMaxDelay = static_cast<int32_t>(rate * seconds);
  InitState(mState);
  mStateRefresh.store(true);
  // The integral is guarded by the same lock as the shape table it is made from.
  mIntegrated.LockReference = TableLock();
  // A host's audio thread has no scratch blocks of its own: a voice block up
  // to the longest announced takes these; a longer one grows the pools once.
  const int64_t longest = std::max(GetMaxBlockLength(), GetHostMaxBlockLength());
  // Doubled because a double takes the room of two floats: 512 samples need 1024 floats. The
  // product is formed in 64 bits and capped, so a huge announced length cannot overflow.
  mVoiceWork.Reserve(static_cast<int32_t>(std::min<int64_t>(2 * longest, INT32_MAX)));
}

// Serves both the module's own state and every voice's, so the two paths start with the same
// channel count, rate, line size and reader.
void VibratoModule::InitState(VibratoState& state) {
  state.Init(GetProcessingChannelCount(), GetSampleRate(), mMaxDelay, IsSinc());
}

int32_t VibratoModule::GetTailSamples() {
  return mState.lines.Count() > 0 ? mState.lines[0].Length() : -1;
}
