#pragma once
// A module with an LFO clock: the tempo-sync group, "Rate", the per-voice
// start phase ("Voice phase"), and a MIDI trigger that restarts the clock.
// The derived class owns the phase record the clock advances.
//
// Threads: declared and set up on the control thread; PrepareBlock and the
// clock run on the audio thread. A MIDI reset arrives on the audio thread
// with the notes: it is kept as a pending phase that the next sub-block (the
// driver cuts blocks at MIDI events) takes before it runs, so it waits for no
// lock and keeps its timing.

#include <atomic>
#include <cstdint>

#include "midi/NMIDITrigger.h"
#include "modulation/groups/NTempoSync.h"
#include "modules/frame/NModulePlugin.h"
#include "modules/frame/NModuleValues.h"
#include "modules/vibrato/VibratoState.h"
#include "params/modulation/NModulatorParameters.h"
#include "params/values/NValueEndTexts.h"

// A start phase in cycles with a text of its own ("Random") at the maximum.
class VoicePhaseValue : public NMaximumText<NValuePhase> {
public:
  using NMaximumText::NMaximumText;
};

class VoicePhaseParameter : public NParameterDoubleT<VoicePhaseValue> {
public:
  VoicePhaseParameter() : NParameterDoubleT(0.0, 1.0, NString("Off")) {}
};

class NLFOPluginBase : public NModulePlugin {
public:
  // LFO option bits.
  static constexpr uint8_t kMIDIResetAvailable = 0x01;
  static constexpr uint8_t kOtherProduct = 0x04; // the description names the drum product

  NLFOPluginBase(const NPluginDescription& description, NString name, NString category);
  ~NLFOPluginBase() override;

  // The sync factor from the sync parameters.
  void OnReset() override;
  void SetupProcessing() override;
  // A pending reset, a pending MIDI restart and the block state of "Rate".
  void PrepareBlock(int32_t samples) noexcept override;

  // The record the clock advances.
  virtual NLFOClock& GetLFOState() = 0;
  // The MIDI restart: the main clock jumps to the trigger's "Phase" at the
  // start of the next sub-block. Audio thread; waits for nothing.
  void ResetLFOPhase() noexcept;
  // MIDI reset available and the description not naming the drum product.
  bool IsMIDIResetInForce() const {
    return (mLFOFlags & (kMIDIResetAvailable | kOtherProduct)) == kMIDIResetAvailable;
  }
  // The trigger restarts in single-shot mode.
  bool IsSingleShot() const { return mTrigger.settings.Enabled && mTrigger.settings.SingleShot; }
  // The clock after n samples: wrapped into one cycle, or held at the gate
  // level in single-shot mode.
  double AdvancePhase(double phase, double increment, int32_t n) const noexcept;

  NTempoSync& GetTempoSync() { return mTempoSync; }
  NLogFrequencyParameter& GetRate() { return mRate; }
  VoicePhaseParameter& GetVoicePhase() { return mVoicePhase; }
  bool HasVoicePhase() const { return mVoicePhaseDeclared; }
  NMIDITrigger& GetTrigger() { return mTrigger; }
  uint8_t GetLFOFlags() const { return mLFOFlags; }

  // The "MIDIReset" settings while MIDI reset is in force, after the
  // parameters.
  void Store(const NStoreContext& context) override;

protected:
  // The pending MIDI restart, if any, on the main clock. Audio thread.
  void TakePendingPhaseReset() noexcept;
  void DeclareVoicePhase();
  void RegisterMIDITrigger();

  double mInverseSampleRate = 0;
  NBlockSmoothing mRateSmoothing;

private:
  class Trigger : public NMIDITrigger {
  public:
    void OnTrigger() override {
      if (owner) owner->ResetLFOPhase();
    }
    NLFOPluginBase* owner = nullptr;
  };

  NTempoSync mTempoSync;
  NLogFrequencyParameter mRate{20.0, 20000.0};
  uint8_t mLFOFlags = kMIDIResetAvailable;
  VoicePhaseParameter mVoicePhase;
  bool mVoicePhaseDeclared = false;
  Trigger mTrigger;
  // NaN: no restart pending.
  std::atomic<double> mPendingPhase;
};
