#pragma once
// The ADSR envelope: fourteen settings built into one piecewise curve in
// samples (delay, attack, hold, decay, a 50 ms sustain plateau, release),
// compiled once into the template that voices copy when they start. Stage
// times may snap to the host tempo; a tremolo read from a signal
// generator's table dips the sustain (and optionally the decay and the
// release).
//
// Threads: Update and the settings are the owner's set-up and GUI side;
// TryUpdate, ProcessVoice, ReleaseVoice, NextValue and SetTempo run on the
// audio thread and allocate nothing once Update has run. There the lock is
// only tried, and shared: while it is busy the old template plays and the
// next block tries again.

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/events/NEvent.h"
#include "core/threads/NLockable.h"
#include "params/sets/NADSRSettings.h"
#include "presets/manager/NPresetManager.h"
#include "presets/presetable/NCurrentPresetInfo.h"
#include "presets/presetable/NStorePresetable.h"
#include "signal/envelope/NEnvelope.h"
#include "signal/envelope/NEnvelopeCurve.h"

class NADSRParameters;
class NSignalGenerator;
class NModulationContext;

// One playing envelope; the first group is also the template.
struct NADSRVoice {
  NADSRVoice() = default;
  NADSRVoice(const NADSRVoice&) = delete;
  NADSRVoice& operator=(const NADSRVoice&) = delete;

  // The owners' idle reset. Audio thread.
  void ResetToIdle() noexcept;

  // Stage ends, in samples from the start of the envelope.
  double DelayEnd = -1e50, AttackEnd = -1e50, HoldEnd = -1e50;
  double DecayEnd = -1e50, ReleaseStart = -1e50, ReleaseEnd = -1e50;
  double FadeInRate = 1;       // tremolo fade-in per sample
  double ReleaseRate = 1;      // 1 / release samples
  double TremoloIncrement = 0; // tremolo cycles per sample
  double TremoloDepth = 0;
  NEnvelopeCurve Curve;
  bool TremoloOn = false;
  bool VoiceTremolo = false; // the tremolo comes from the voice's own values below
  double VoiceTremoloRate = 0, VoiceTremoloDepth = 0, VoiceSustain = 0, VoiceFadeIn = 0;
  NADSRSettings::Block VoiceSettings = {}; // filled only by the per-voice modulation

  bool Released = false;
  bool ReleasePending = false;
  bool Finished = false;
  bool FadeInActive = false;
  double Time = -1e50; // idle at -1e10 or less
  double ReleaseCountdown = 1e50;
  double ReleaseScale = 1;
  double TremoloPhase = 0; // cycles, kept in 0 .. 1
  double TremoloFade = 0;
};

class NADSR : public NStorePresetable {
public:
  enum { kTremoloSyncCount = 25, kStageSyncCount = 8 };

  NADSR();
  ~NADSR() override;
  NADSR(const NADSR&) = delete;
  NADSR& operator=(const NADSR&) = delete;

  // Rebuilds the template from the effective settings under the lock
  // (waiting; "Could not acquire lock." when it refuses) and makes the
  // tremolo generator on first use. Set-up and GUI threads.
  void Update();
  // The audio thread's Update: tries the lock shared and rebuilds the
  // template, without making the tremolo generator; false when the lock is
  // busy and the old template stays. Raises what a build raises.
  bool TryUpdate();
  // Fills envelope and the stage times and rates of target from settings.
  // The envelope reuses its point objects. The caller holds the lock.
  void BuildEnvelope(NADSRVoice& target, NEnvelope& envelope, const NADSRSettings::Block& settings);
  // Stores the tempo (bpm), rebuilds a tempo-synced template when it changed
  // and the lock is free, and computes target's tremolo values. Audio thread.
  void SetTempo(NADSRVoice& target, double bpm) noexcept;
  // Starts or retriggers voice offset samples into the block. Audio thread.
  // With a source and OwnerParameters the voice takes the owner's settings
  // modulated for that source and builds a curve of its own instead of the
  // template's: that path allocates and waits for the lock (no owner passes
  // a source); a failure there leaves the voice on the template.
  void ProcessVoice(NADSRVoice& voice, double offset,
                    NModulationContext* source = nullptr) noexcept;
  // Schedules the release offset samples ahead; with a source as above, a
  // modulated release time or shape rebuilds the voice's curve. Audio thread.
  void ReleaseVoice(NADSRVoice& voice, double offset, bool allowImmediate,
                    NModulationContext* source = nullptr) noexcept;
  // The voice's level now; then its time advances by step samples. Audio thread.
  double NextValue(NADSRVoice& voice, double step) noexcept;

  // Writes the settings into the context's element, or reads them (a time or
  // level that is not finite reads as its default), then commits the stored
  // settings over the effective ones; a read marks Dirty and rebuilds. Holds
  // the lock throughout. GUI and state threads.
  void Store(const NStoreContext& context) override;
  // Two times in three switches the tremolo off (stored, effective and the
  // template's). GUI thread.
  void PostProcessRandomPreset() override;

  // A time in seconds snapped by ADSRTempoSync at the present tempo.
  double SnapTime(double seconds) const;

  NADSRSettings Settings; // Edited: the stored settings; Active: the effective ones
  NADSRVoice Template;
  double SampleRate = 0;
  double Tempo = 120;
  int32_t TremoloSync = 0;
  NEnvelope Envelope; // the built curve, x in samples
  bool CustomShape = false;
  NEnvelope EnvelopeAttack;
  NEnvelope EnvelopeRelease;
  NLockable* Lock = nullptr;                  // the owner's, re-entrant; null: no locking
  NADSRParameters* OwnerParameters = nullptr; // read only by the per-voice modulation
  bool ImmediateRelease = true;
  bool TremoloInDecayStage = false;
  bool TremoloInReleaseStage = false;
  bool TremoloRandomPhase = false;
  bool TremoloBySustain = false;
  int32_t ADSRTempoSync = 0;
  std::unique_ptr<NSignalGenerator> TremoloShapeGenerator;
  // The envelope's own presets, in the store "NADSR"; bound to this ADSR.
  NPresetManager PresetManager;
  NEvent<NEventData> TempoChanged;
  NCurrentPresetInfo CurrentPreset;
  std::atomic<bool> Dirty{false};

private:
  // The template from the effective settings; the caller holds the lock.
  void RebuildHeld();
  void BuildCustomShape(NADSRVoice& target, NEnvelope& envelope, double attack, double release);
  void BuildStages(NADSRVoice& target, NEnvelope& envelope, const NADSRSettings::Block& s,
                   double attack, double release);
  double StartTime(NADSRVoice& voice, double offset) noexcept;
  void CopyTemplate(NADSRVoice& voice) noexcept;
  void ComputeTremolo(NADSRVoice& target, double bpm) noexcept;
  // The per-voice path: the listed settings of voice modulated for source,
  // then the voice's own curve and tremolo values.
  void ModulateVoice(NADSRVoice& voice, NModulationContext& source, const int32_t* settings,
                     int32_t count);
  void BuildVoiceCurve(NADSRVoice& voice);
  double TremoloWave(double phase) const noexcept;
  void ResetDrawnShapes();
  void StoreSettings(const NStoreContext& context);
  void StoreDrawnShapes(const NStoreContext& context);
  void StoreTremoloShape(const NStoreContext& context);
  NSignalGenerator& TremoloGenerator();

  NEnvelope mReleaseCopy;               // the release shape scaled and moved by a build
  NADSRSettings::Block mEffective = {}; // the last whole copy of the effective settings
  bool mRebuildPending = false;         // a tempo-synced rebuild found the lock busy
};
