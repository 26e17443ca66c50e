/*
 * Keeps an LFO phase clock that a MIDI trigger can restart. ResetLFOPhase leaves the wanted phase
 * in an atomic, and PrepareBlock moves it into the clock record supplied by the derived class
 * before the block runs. AdvancePhase computes the next phase but stores nothing, so its caller
 * has to write the result back.
 */
#include "modules/vibrato/NLFOPluginBase.h"

#include <cmath>
#include <limits>

#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "modules/frame/NModuleProductNames.h"
#include "params/modulation/NParameterModulation.h"

namespace {

// NaN marks an empty slot because every real phase, 0 included, is a valid request. It has to be
// tested with isnan, since NaN never compares equal.
constexpr double kNoPendingPhase = std::numeric_limits<double>::quiet_NaN();
// Option byte A bit 1: the plug-in takes MIDI input.
constexpr uint8_t kTakesMIDI = 0x02;

} // namespace

NLFOPluginBase::NLFOPluginBase(const NPluginDescription& description, NString name,
                               NString category)
    : NModulePlugin(description, std::move(name), std::move(category)),
      mPendingPhase(kNoPendingPhase) {
  if (description.name.FindNoCase(kDrumProductName, 0) >= 0) mLFOFlags |= kOtherProduct;
}

NLFOPluginBase::~NLFOPluginBase() {
  // The trigger is a member and dies before the base class does, so it must leave the child list
  // first.
  RemoveChild(&mTrigger);
}

void NLFOPluginBase::OnReset() {
  mTempoSync.UpdateLength();
}

void NLFOPluginBase::SetupProcessing() {
  NModulePlugin::SetupProcessing();
  const double rate = GetSampleRate();
  // Without a sample rate the inverse is 0, not infinity.
  mInverseSampleRate = rate > 0 ? 1.0 / rate : 0;
}

void NLFOPluginBase::PrepareBlock(int32_t samples) noexcept {
  NModulePlugin::PrepareBlock(samples);
  TakePendingPhaseReset();
  RefreshBlockSmoothing(mRate, mRateSmoothing);
}

void NLFOPluginBase::ResetLFOPhase() noexcept {
  if ((mLFOFlags & kMIDIResetAvailable) == 0) return;
  // A second restart before the next block replaces the first.
  mPendingPhase.store(mTrigger.settings.Phase, std::memory_order_release);
}

void NLFOPluginBase::TakePendingPhaseReset() noexcept {
  // Reading and clearing are one step, so a request that arrives in between cannot be lost.
  const double phase = mPendingPhase.exchange(kNoPendingPhase, std::memory_order_acq_rel);
  if (!std::isnan(phase)) GetLFOState().phase = phase;
}

double NLFOPluginBase::AdvancePhase(double phase, double increment, int32_t n) const noexcept {
  phase += n * increment;
  // From 0.9, 20 samples at 0.01 reach 1.1: this wraps to 0.1, or stops at a gate level of 1 in
  // single-shot mode.
  if (IsSingleShot()) return std::min(mTrigger.GetGateLevel(), phase);
  return phase - std::floor(phase);
}

void NLFOPluginBase::DeclareVoicePhase() {
  DeclareValue(mVoicePhase, "Voice phase", "VoicePhase",
               "<name>Voice phase</name> defines the initial phase for each voice. Set maximum "
               "value for \"random phase\".",
               0, 1, 0, true);
  SetResetOnChange(mVoicePhase, false);
  mVoicePhase.GetValue().SetMaxText("Random");
  if (NParameterModulation* modulation = mVoicePhase.GetModulation()) modulation->VoiceFlag = 1;
  mVoicePhaseDeclared = true;
}

void NLFOPluginBase::RegisterMIDITrigger() {
  Config().optionA |= kTakesMIDI;
  // This must precede the test below, which then skips the registration.
  if (HasModulatableParameters()) mLFOFlags &= static_cast<uint8_t>(~kMIDIResetAvailable);
  if (!IsMIDIResetInForce()) return;
  mTrigger.owner = this;
  // A repeated call must not add the trigger twice.
  for (int32_t i = 0; i < children.Count(); ++i)
    if (children[i] == &mTrigger) return;
  children.Add(&mTrigger);
}

void NLFOPluginBase::Store(const NStoreContext& context) {
  NModulePlugin::Store(context);
  if (!IsMIDIResetInForce()) return;
  mTrigger.Store(context.ForElement(context.element->GetOrAddSubItem("MIDIReset")));
}
