#pragma once
// The modulator: a control-rate source owned by the plug-in that computes
// one value per block (an LFO, a level follower, an ADSR envelope started by
// notes or by the input level, a randomizer or a pitch follower) and writes
// it through its parameter links into any of the plug-in's parameters. The
// groups of all five modes live in every modulator; the parameters that
// analyse audio are declared only when the plug-in has an audio input.
//
// Everything but the detector, the pitch analyzer, the range proxies and the
// links is embedded, so a modulator is one allocation.
//
// Threads: construction, Attach, Reset, registration and destruction run in
// the plug-in's parameter creation and rebuilds (control thread). The
// Enabled handler runs on the thread that changed Enabled (host automation
// reaches it on the audio thread): it allocates nothing and holds the links
// lock only as long as loads hold it (the swap of a new list). The detector
// handlers only set a flag for the processing side.

#include <atomic>
#include <cstdint>
#include <memory>

#include "dsp/spectral/NPitchQuantizer.h"
#include "midi/NMIDITrigger.h"
#include "modulation/NLFODetector.h"
#include "modulation/NModulatorParameterClasses.h"
#include "modulation/NTimeGraph.h"
#include "modulation/groups/NLFOShape.h"
#include "modulation/groups/NTempoSync.h"
#include "multiparams/NParameterLinkOwner.h"
#include "params/kinds/NBoolParameter.h"
#include "params/kinds/NParameterDouble.h"
#include "params/kinds/NParameterInt.h"
#include "params/kinds/NParameterLogFrequency.h"
#include "params/parameters/NParameterList.h"
#include "params/sets/NADSRParameters.h"
#include "plugin/children/NPluginModulator.h"
#include "plugin/object/NAudioPlugin.h"
#include "signal/adsr/NADSR.h"
#include "signal/generator/NSignalGenerator.h"

class NPitchAnalyzer;

enum NLFOMode : int32_t {
  kLFONormal = 0,
  kLFOEnvelope = 1,
  kLFOMIDIEnvelope = 2,
  kLFORandom = 3,
  kLFOPitch = 4,
};

// Mode 1: the level of the input mapped between Level min and Level max.
struct NLFOFollower {
  NLFOFollower();

  NPercentParameter LFOModulation{0.0, 1.0};
  NTimeParameter Attack{0.0, 1.0};
  NTimeParameter Release{0.0, 10.0};
  NTimeParameter Hold{0.0, 10.0};
  NTimeParameter RMSLength{0.0, 1.0};
  NTimeParameter Delay{0.0, 10.0};
  int32_t ReleaseTimeMode = 0;
  bool Project = false;
  NLFOPhaseParameter Phase{0.0, 1.0};
  NLFOPhaseParameter IntervalSize{0.0, 2.0};
  bool Maximize = false;
  int32_t FollowerMode = 2;
  // dB
  NParameterDoubleT<NValueDouble> LevelMin{-120.0, 0.0};
  NParameterDoubleT<NValueDouble> LevelMax{-120.0, 0.0};
  NLFOLevelMarker LevelMinMarker;
  NLFOLevelMarker LevelMaxMarker;
  NLFOGainParameter Threshold{0.0, 1.0};
  NBandpassMinParameter BandpassMin;
  NBandpassMaxParameter BandpassMax;
  NQuarticDoubleParameter BandpassQ{0.05, 10.0};
  NTimeGraph graph{NString("Meters")};
};

// Mode 2: an ADSR envelope started by notes, the input level or Trigger.
struct NLFOEnvelope {
  NLFOEnvelope();

  NPercentParameter LFOModulation{0.0, 1.0};
  NADSR adsr;
  NADSRParameters adsrParameters;
  NADSRVoice voice;
  // The audio gate (0 or 1), or the held notes in the single actions.
  int32_t gate = 0;
  bool Project = false;
  NLFOPhaseParameter Phase{0.0, 1.0};
  NLFOPhaseParameter IntervalSize{0.0, 2.0};
  // 0 MIDI, 1 Audio.
  int32_t triggerSource = 0;
  // 0 "Start single" .. 6 "Ignore".
  int32_t ActionOn = 0;
  int32_t ActionOff = 4;
  NBoolParameter Trigger;
  bool lastTrigger = false;
  // 0 any, else the channel + 1.
  int32_t MIDIChannel = 0;
  int32_t MIDINoteMin = 0;
  int32_t MIDINoteMax = 127;
  // dB
  NParameterDoubleT<NValueDouble> ThresholdOn{-80.0, 0.0};
  NParameterDoubleT<NValueDouble> ThresholdOff{-80.0, 0.0};
  NLFOLevelMarker OnMarker;
  NLFOLevelMarker OffMarker;
  NTimeParameter Attack{0.0, 1.0};
  NTimeParameter Release{0.0, 10.0};
  NTimeParameter Hold{0.0, 10.0};
  NTimeParameter RMSLength{0.0, 1.0};
  int32_t ReleaseTimeMode = 0;
  NBandpassMinParameter BandpassMin;
  NBandpassMaxParameter BandpassMax;
  NQuarticDoubleParameter BandpassQ{0.05, 10.0};
  NTimeGraph graph{NString("Meters")};
};

// Mode 3: random values at a tempo-related speed, smoothed.
struct NLFORandomizer {
  NPercentParameter LFOModulation{0.0, 1.0};
  NPercentParameter Speed{-10.0, 10.0};
  NPercentParameter Smoothness{0.0, 1.0};
  int32_t mode = 0;
  bool EachTargetDifferent = false;
  bool SyncToLFO = false;
  bool Project = false;
  NLFOPhaseParameter Phase{0.0, 1.0};
  NLFOPhaseParameter IntervalSize{0.0, 2.0};
  // Beats.
  double position = 0;
  bool TrueRandom = false;
  uint64_t lastStep = 0;
  uint64_t points[4] = {0, 0, 0, 0};
  double value = 0;
};

// Mode 4: the detected pitch of the input mapped between Min and Max
// frequency.
struct NLFOPitch {
  NLFOPitch();
  ~NLFOPitch();

  NPercentParameter LFOModulation{0.0, 1.0};
  // log10 Hz
  NParameterLogFrequency MinFrequency;
  NParameterLogFrequency MaxFrequency;
  NParameterLogFrequency MinRecognizedFrequency;
  NParameterLogFrequency MaxRecognizedFrequency;
  NParameterList PitchDetectionMode;
  NTimeParameter Stabilization{0.0, 1.0};
  NPercentParameter Speed{0.0, 1.0};
  NLFOGainParameter Threshold{0.0, 1.0};
  NPercentParameter DetectionAccuracy{0.0, 1.0};
  // log2 of the size, 8..14.
  NPowerOfTwoParameter FFTSize{8, 14, 12};
  bool AutoTuneEnable = false;
  NPercentParameter AutoTuneSpeed{0.0, 1.0};
  NPercentParameter AutoTuneDepth{0.0, 1.0};
  NParameterInt ShiftOctaves{-10, 10, 0};
  NParameterInt ShiftSemitones{-24, 24, 0};
  NParameterDoubleT<NValueDouble> ShiftCents{-100.0, 100.0};
  // Made on first use.
  std::unique_ptr<NPitchAnalyzer> analyzer;
  // The auto-tune's note and its glide.
  double autoTuneNote = -1;
  double autoTuneValue = 0;
  double lastPitch = 0;
  // The auto-tune: attackSpeed is Auto-tune speed, smoothingSpeed its depth.
  NPitchQuantizer autoTune;
};

// The randomizer's modes.
enum NLFORandomMode : int32_t { kRandomSmooth = 0, kRandomSteps = 1, kRandomOnNote = 2 };

class NAudioPlugin::NLFO : public NParameterLinkOwner,
                           public NMIDITrigger,
                           public NPluginModulator {
public:
  // The shape group's tag floor and the tag of modulators past the owner's
  // early ones.
  static constexpr int32_t kShapeVersionFloor = 5;
  static constexpr int32_t kLateVersionTag = 90000;
  static constexpr int32_t kPitchModeVersion = 160500;

  // Builds every member, declares every parameter (Reset), declares the
  // tempo-sync group and connects the detector handlers. A failure unwinds
  // what was built and leaves by exception.
  explicit NLFO(NAudioPlugin& owner);
  NLFO(const NLFO&) = delete;
  NLFO& operator=(const NLFO&) = delete;
  // Frees the detector first, then the members in reverse order.
  ~NLFO() override;
  // Fills the plug-in core's creator of modulators (at start-up).
  static void InstallCreator();

  // Once, right after the owner stored the modulator: the shape group and
  // the ADSR parameter set.
  void Attach();
  // Deletes every link and declares every parameter anew with its default;
  // the plain members take theirs. Never makes a detector; resets one that
  // exists.
  void Reset();

  // The Enabled change: with RestoreWhenDisabled, switching on keeps each
  // link's target value and switching off restores it.
  void OnEnabledChanged(NParameterEventData&);
  void OnFollowerDetectorChanged(NParameterEventData&) { followerSetupPending = true; }
  void OnEnvelopeDetectorChanged(NParameterEventData&) { envelopeSetupPending = true; }

  // Makes a detector from the current settings, replacing one that exists
  // (the new one is made first). Control thread.
  void BuildProcessor();
  // Frees the detector. Control thread.
  void FreeProcessor() noexcept;
  // The plug-in has an audio input and the mode analyses audio.
  bool NeedsProcessor() const;

  // The range proxies and the shape group's optional parameters; true when
  // either was made.
  bool CreateRangeParameters() override;
  // Ranges no link targets are switched off, then the shape group's unused
  // block.
  void DropUnusedRanges() override;

  // The Enabled attribute and the link list in the context's element.
  void StoreParameterList(const NStoreContext& context);

  // The MIDI trigger's restart: the running phase takes the trigger's
  // phase while the modulator is enabled. Audio thread.
  void OnTrigger() override;

  // NPluginModulator.
  void ResolveLinks() override { ResolveTargets(); }
  // Asked by the modulation-active flag on whatever thread changed Enabled.
  int32_t GetLinkCount() const override { return GetPublishedLinkCount(); }
  int32_t GetLinkTarget(int32_t link) const override;
  void SetParameterIdBase(int32_t base) override { versionTag = base; }
  void ApplyInitialSettings() override { Attach(); }
  bool IsEnabled() const override { return Enabled.GetState(); }
  bool UsesSideChain() const override { return SideChain.GetState(); }
  bool RunsPerBlock() const override { return true; }
  void RegisterParameters(NAudioPluginBase& plugin) override;
  // The links stay: a load replaces them, a rebuild finds them again by
  // name. The shape block is brought up to date by RegisterParameters.
  bool ClearLinks() override { return false; }
  NMIDIProcessorBase& GetMIDIProcessor() override { return *this; }
  void OnArpeggiatorRestart() override;
  bool HasEnabledLink() const override { return true; }
  void StoreParameters(const NStoreContext& context) override { StoreParameterList(context); }
  void ResetToDefaults() override { Reset(); }
  // The plug-in core's set-up calls: the rate's set-up, then (enabled) an
  // empty block that writes the present value.
  void SetSampleRate(double rate) override { (void)rate, Setup(); }
  void SetupChannels(int32_t channels) override { Process(nullptr, 0, channels); }
  void ProcessBlock(float** inputs, int32_t samples, int32_t channels) override {
    Process(inputs, samples, channels);
  }
  // The settings in the context's element (NLFOStore.cpp): only the
  // selected mode's are written; a load resets every other mode's. XML
  // errors leave as NException. (Store itself stays the link list's.)
  void StoreSettings(const NStoreContext& context) override;

  // The block engine (NLFOProcess.cpp).
  // For the owner's processing rate and channels: phase 1, the detector and
  // the pitch analyzer made and set up when the mode listens to audio, the
  // envelope and the random state anew. Under the owner's exclusive
  // processing lock.
  void Setup();
  // One block: the mode's value from inputs (channelCount pointers, null
  // allowed for an empty block) written through the links. An empty block
  // writes the present value and moves nothing. Audio thread: allocates
  // nothing, waits on no lock, throws nothing; a busy links lock skips the
  // block's writes.
  void Process(float* const* inputs, int32_t sampleCount, int32_t channelCount) noexcept;
  // The trigger, the randomizer's fresh value and the envelope's notes.
  // Audio thread.
  void ProcessNote(NMIDINoteEvent& event) override;
  // The time graphs' block and the shape position for the editor. Audio
  // thread, while the editor is open.
  void ProcessUpdate() override;
  // The shape table at x (0..1, beyond only by the table's wrap).
  double ShapeAt(double x) const noexcept;

  // The listening modes (NLFODetection.cpp, NLFOPitchFollower.cpp).
  // The detector's settings from the active mode's parameters; the delay
  // stays within the line reserved at set-up. Set-up, loads and the block.
  void UpdateDetector() noexcept;
  // The active mode's attack, release, hold, RMS length and release mode
  // into s. Any thread.
  void FillDetectorTimes(NLevelDetectorSettings& s) noexcept;
  // The detector chain over n samples of channelCount channels: the
  // band-pass, the mean square (or Maximize's 0/1), the pitch and transient
  // blends, the level detector and the delay. The last value becomes the
  // follower level; null without values (an empty block, no detector, or
  // "Direct", which leaves the midpoint of the samples as the level).
  const float* DetectLevel(float* const* channels, int32_t n, int32_t channelCount, bool direct,
                           double bandMin, double bandMax, double bandQ, bool maximize) noexcept;
  // Blends the detected pitch and the transients into the n values x;
  // true when the transient blend ran.
  bool ModulateDetectorInput(float* const* channels, int32_t n, float* x) noexcept;
  // ActionOn when the gate opened, else ActionOff, at the block's start.
  void ApplyGateAction(bool gateOn) noexcept;
  // The detected pitch of channels[0]: linear 0..1 or logarithmic -1..1;
  // the last value while nothing new is detected.
  double DetectPitch(float* const* channels, int32_t n, bool linear) noexcept;

  // The most channels a block analyses.
  static constexpr int32_t kMaxChannels = 32;

  NAudioPlugin& GetOwner() const { return *GetPlugin(); }
  bool HasAudioInput() const { return GetOwner().GetInputBusCount() > 0; }

  // Members in the order they are built.
  NBoolParameter Enabled;
  // Exchanged by the Enabled handler, which any thread may run.
  std::atomic<bool> lastEnabled{false};
  NSignalGenerator shape;
  NLFOShape shapeGroup;
  NLFOFrequencyParameter Frequency;
  NBoolParameter SideChain;
  // 1-based, 0 for none.
  int32_t FeedbackChannel = 0;
  int32_t Mode = kLFONormal;
  NLFOFollower follower;
  NLFOEnvelope envelope;
  NLFORandomizer randomizer;
  NLFOPitch pitch;
  NPercentParameter PitchModulation{0.0, 1.0};
  NPercentParameter TransientModulation{0.0, 1.0};
  int32_t TransientMode = 0;
  std::unique_ptr<NLFODetector> detector;
  bool RestoreWhenDisabled = false;
  // Cycles.
  double phase = 1.0;
  double followerLevel = 0;
  double envelopeLevel = 0;
  int32_t PhaseSyncGroup = 0;
  NTempoSync tempoSync;
  // Cycles per sample of the last block.
  double phaseIncrement = 0;
  NBoolParameter MIDIResetParameter;
  bool lastMIDIReset = false;
  bool ArpReset = false;
  // Position in the owner's list, from 0.
  int32_t index = 0;
  int32_t versionTag = 0;
  // Written by the detector handlers (any thread), taken by the set-up.
  std::atomic<bool> followerSetupPending{false};
  std::atomic<bool> envelopeSetupPending{false};

private:
  struct DetectorHelp;

  // The block engine's steps (NLFOProcess.cpp, NLFODetection.cpp,
  // NLFOPitchFollower.cpp).
  void AdvanceClock(double increment, int32_t sampleCount, double rate) noexcept;
  void UpdateShapeTable() noexcept;
  double ShapePosition() const noexcept;
  // A level 0..1 through the shape window (project) or onto -1..1.
  double Project(bool project, double level, const NLFOPhaseParameter& offset,
                 const NLFOPhaseParameter& interval) const noexcept;
  // Fills values (64) and returns the first.
  double RandomizerValue(double lfo, int32_t sampleCount, double* values,
                         bool eachDifferent) noexcept;
  double RandomPosition(int32_t sampleCount) noexcept;
  void EnvelopeNote(const NMIDINoteEvent& event) noexcept;
  double DetectionModeValue(float* const* inputs, int32_t sampleCount, int32_t channelCount,
                            double lfo) noexcept;
  // The channels a detection mode analyses: the main input, the side-chain
  // bus or a feedback channel, whose block it consumes.
  struct Source {
    float* const* channels = nullptr;
    int32_t samples = 0;
    int32_t channelCount = 0;
  };
  Source SelectSource(float* const* inputs, int32_t sampleCount, int32_t channelCount) noexcept;
  bool SelectFeedbackChannel(Source& source) noexcept;
  // A feedback channel's buffers for the block.
  float* mFeedbackPointers[kMaxChannels] = {};
  double FollowerBlock(float* const* channels, int32_t n, int32_t channelCount,
                       double lfo) noexcept;
  double EnvelopeBlock(float* const* channels, int32_t n, int32_t count, int32_t channelCount,
                       double lfo) noexcept;
  void ScanEnvelopeGate(float* const* channels, int32_t n, int32_t channelCount) noexcept;
  void UpdateEnvelope() noexcept;
  // The channel pointers moved offset samples on, at most kMaxChannels.
  static int32_t Offset(float* const* channels, int32_t channelCount, int32_t offset,
                        float** moved) noexcept;
  void SetupDetector();
  bool NeedsPitchAnalyzer() const;
  void SetupPitch();
  double AutoTune(double frequency, int32_t n) noexcept;
  void StoreMIDIReset(const NStoreContext& context);
  void StoreFollower(const NStoreContext& context);
  void ResetFollowerSettings();
  void StoreDetectorOptions(const NStoreContext& context);
  void StoreFeedbackChannel(const NStoreContext& context);
  void StoreEnvelope(const NStoreContext& context);
  void ResetEnvelopeSettings();
  void StoreRandomizer(const NStoreContext& context);
  void StorePitch(const NStoreContext& context);

  void ResetDetector();
  void ResetFollower(const DetectorHelp& help);
  void ResetEnvelope(const DetectorHelp& help);
  void ResetRandomizer();
  void ResetPitch();
  void RegisterAudioGroups(NAudioPluginBase& plugin, const NString& base, const NString& follower);
  void RegisterEnvelope(NAudioPluginBase& plugin, const NString& group);
  void RegisterPitch(NAudioPluginBase& plugin, const NString& group);
  // The registration mark max(versionTag, number).
  int32_t Mark(int32_t number) const { return versionTag > number ? versionTag : number; }
};
