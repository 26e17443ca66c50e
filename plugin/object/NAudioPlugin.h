#pragma once
// The framework's audio plug-in: one per plug-in instance a host makes, and
// one per band, module or nested plug-in inside a container. It adds to the
// base object the standard parameters (oversampling, bypass), the channel
// configuration, the configuration fields derived classes set in their
// constructors, and the lists of multiparameters, modulators and
// controllers it owns.
//
// Order: constructor -> derived constructor -> Initialize (control thread,
// once) -> set-up and processing -> Uninitialize -> destructor.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "core/containers/NStringArray.h"
#include "core/memory/NRebuildSlot.h"
#include "core/threads/NBlockExclusion.h"
#include "core/threads/NCriticalSection.h"
#include "core/threads/NSRWLock.h"
#include "dsp/buffers/NDelayLine.h"
#include "dsp/dynamics/NAutoGain.h"
#include "dsp/filters/NOversampler.h"
#include "midi/NMIDINoteEvent.h"
#include "params/kinds/NBoolParameter.h"
#include "params/modulation/NParameterModulation.h"
#include "params/parameters/NParameterList.h"
#include "platform/ui/NGuiOwners.h"
#include "plugin/automation/NParameterChangeData.h"
#include "plugin/channels/NBlockBuffer.h"
#include "plugin/channels/NChannelBuffers.h"
#include "plugin/channels/NLatencyLines.h"
#include "plugin/channels/NPluginProcessState.h"
#include "plugin/channels/NStageBuffers.h"
#include "plugin/channels/NSurroundConfiguration.h"
#include "plugin/children/NPluginChildCreators.h"
#include "plugin/children/NPluginEditorWindow.h"
#include "plugin/object/NAudioPluginBase.h"
#include "plugin/object/NPluginConfig.h"
#include "plugin/object/NPluginDefinitionBase.h"
#include "plugin/object/NPluginEditorSupport.h"
#include "plugin/object/NPluginGlobalOptions.h"
#include "plugin/object/NPluginSleepPermissions.h"
#include "plugin/object/NProductShapeOptions.h"
#include "plugin/registry/NMultiParameterNumbering.h"
#include "plugin/registry/NPluginFeedbackChannels.h"
#include "plugin/registry/NPluginModulatorList.h"
#include "plugin/state/NPhaseSyncState.h"

class NControl;
class NModule;
class NParameterDouble;
class NParameterPlain;
class NXmlElement;

class NAudioPlugin : public NAudioPluginBase {
public:
  static constexpr int32_t kOversamplingChoices = 15;
  // The factor of each oversampling choice.
  static constexpr int32_t kOversamplingFactors[kOversamplingChoices] = {
      1, 2, 3, 4, 5, 6, 7, 8, 16, 32, 64, 128, 256, 512, 1024};
  // Modulators from the configured first index on get this id base.
  static constexpr int32_t kHighParameterIdBase = 90000;

  // The framework's modulator (modulation/NLFO.h).
  class NLFO;

  // The fields derived constructors set (plugin/object/NPluginConfig.h).
  using Configuration = NPluginConfig;

  // Option byte P: the host sees the multiparameters and no other parameter.
  static constexpr uint8_t kOnlyMultiParametersPublic = 0x08;

  explicit NAudioPlugin(const NString& name);
  ~NAudioPlugin() override;

  // Creates the parameters and lists, builds the registry (unless the owner
  // builds it), sizes blocks; returns the previous undo-suspension count.
  int32_t InitializePlugin();
  void Initialize() override { InitializePlugin(); }
  void Uninitialize() override;
  void ResetArpeggiator() override;

  virtual void CreateParameters();
  virtual void SetupChannels();
  virtual void OnParametersRegistered() {}
  // Sets the "Bypass" switch (0.5 and above is on); true when it changed.
  virtual bool SetBypass(bool on);
  // Raises a proposed channel count to the minimum and returns it.
  virtual int32_t SetChannelCount(int32_t& count);
  // The maximum block length from the requested one, capped for wide
  // channel counts.
  virtual void UpdateMaxBlockSize();
  // Releases what the editor's controls are bound to: the definition's
  // display engines, the presets window and every multiparameter's bound
  // controls, under the GUI lock; swallows failures. GUI thread.
  virtual void DestroyEditorContents();

  // Set-up under both locks (processing, then parameter); nothing before a
  // sample rate or before Initialize. Lets no exception out.
  virtual void Setup();
  // The set-up itself; callers hold both locks.
  void Setup_Locked() override;
  virtual void UpdateOversamplingFactor();
  // Selects the smallest oversampling choice not below factor (1x above 1024).
  void SetOversampling(int32_t factor);
  // Arms the processing driver's reset and wakes the plug-in from sleep.
  virtual void Reset();
  // Samples at the host rate.
  // Sets up again after an oversampling change and keeps the latency to report.
  void UpdateLatency();
  // Any thread, never waiting: while a set-up runs on another thread, the
  // latency and tail the last set-up left.
  int32_t GetLatency();
  int32_t GetReportedLatency();
  // What UpdateLatency last kept.
  int32_t GetKeptLatency() const { return mReportedLatency; }
  int32_t GetHostTailSamples();
  // Passes this plug-in's rate and channel counts down to a child; runs the
  // child's set-up when asked. Returns the child's offline flag.
  bool SetupSubPlugin(NAudioPlugin& child, bool runSetup);
  // The two modulation block lengths of the coming block.
  virtual void PrepareModulation();
  void SetupOversampler(bool rebuild);
  // Builds the latency lines for the current latency and makes them the
  // current ones; set-up, with the audio thread shut out.
  void SetupLatencyBuffers();
  // Grow by appending zeroed objects; with shrink a smaller count destroys the
  // surplus.
  static void ResizeDelayLines(std::vector<std::unique_ptr<NDelayLine>>& lines, int32_t count,
                               bool shrink);
  void ResizeOversamplerStates(int32_t count, bool shrink);

  // What the derived classes answer; the bodies here are the plain plug-in's.
  virtual void OnReset() {}
  virtual void StorePreset(const NStoreContext& context) { Store(context); }
  virtual NString GetInfoText() const { return NString(); }
  // The display name that hosts show.
  virtual NString GetName() const { return mDisplayName; }
  // The current program's name for the host; empty without programs.
  virtual NString GetProgramName() const { return NString(); }
  // The derived class's DSP for one block. Audio thread.
  virtual void ProcessBasicPlugin(float** inputs, float** outputs, int32_t samples) noexcept {
    (void)inputs, (void)outputs, (void)samples;
  }
  // Samples at the processing rate.
  virtual int32_t GetInternalLatency() { return 0; }
  // -1: an infinite tail.
  virtual int32_t GetTailSamples() { return -1; }
  // The name the program gives the MIDI pitch; (-1, -1) asks whether the
  // plug-in names pitches at all. False here. Host main thread.
  virtual bool GetProgramPitchName(int32_t program, int32_t pitch, NString& name) {
    (void)program, (void)pitch, (void)name;
    return false;
  }
  // The host's track name or colour changed (NAudioPluginInterface keeps
  // them). Host main thread.
  virtual void OnChannelInfoChanged() {}
  virtual bool IsParameterAvailable(int32_t index) {
    (void)index;
    return true;
  }
  // Fires the parameter-change event with (index, value).
  void NotifyParameterChanged(int32_t index, double value) override;
  // Appends this plug-in; containers append their sub-plug-ins too.
  virtual void CollectPlugins(std::vector<NAudioPlugin*>& plugins) { plugins.push_back(this); }
  virtual void InvalidateLatency() { mLatencyRecheck.store(-1, std::memory_order_relaxed); }
  virtual void SetupProcessing() { ResetArpeggiator(); }
  virtual bool CanCheckLatency() { return true; }
  // The meter level when option byte Q bit 5 is set, else -1.
  virtual double GetMeterLevel() {
    return (mConfig.optionQ & NPluginConfig::kAnswersMeterLevel) != 0 ? mMeterLevel : -1;
  }
  virtual void ProcessBypassed(float** inputs, float** outputs, int32_t samples) noexcept {
    (void)inputs, (void)outputs, (void)samples;
  }
  virtual void PreProcessBlock(float** inputs, float** outputs, int32_t samples) noexcept {
    (void)inputs, (void)outputs, (void)samples;
  }
  virtual float GetInputGainFactor() { return 1.0f; }
  virtual float GetOutputGainFactor() { return 1.0f; }
  // Samples that must pass before sleep on silence may start.
  virtual int32_t GetTailLength() { return 0; }
  virtual bool CanSleep() { return true; }
  virtual void OnStateLoading() {}
  // Raises NException when a host's state document cannot be loaded whole;
  // runs before anything of it is applied. Host entry thread.
  virtual void CheckStateDocument(const NXmlElement& root) { (void)root; }
  // The style the editor is drawn in; false when it cannot be set up (the
  // editor is then not opened). GUI thread.
  virtual bool SetupStyle() { return true; }
  // A new editor window for this plug-in under parent, named name: the
  // window the windows subsystem's creator makes, none without a creator.
  // The caller stores it. GUI thread.
  virtual std::unique_ptr<NPluginEditorWindow> CreateEditorWindow(NControl* parent,
                                                                  const NString& name);
  virtual void OnEditorClosing(bool flag) { (void)flag; }
  // The host's editor (NAudioPluginEditorHost.cpp). GUI thread.
  // Makes the editor window when there is none (style set up, then sized
  // from the editor size, not below its minimal size); true when the
  // plug-in has one afterwards. Lets no exception out.
  bool CreateEditor() noexcept;
  // Gives the editor window its native window when it has none.
  void ShowEditor(bool show);
  // Records whether the host shows the editor. Closing ends the open
  // editor, hides the window, detaches it from the host's window and takes
  // its native window down; the window and its controls stay.
  void SetEditorOpen(bool open);
  // -- The editor's set-up and contents (NAudioPluginEditorHost.cpp) --------
  // The set-up of a newly made editor window, under the GUI lock: the
  // window's host options, and the screen fit for a top-level plug-in when
  // the configuration allows the style to change for it.
  void PrepareEditorWindow();
  // Deletes the presets window of a plug-in that keeps one; the editor's
  // contents go with it.
  virtual void ClosePresetsWindow() {}

  // The parent's path, " - ", then the own name.
  NString GetModulePath() const override {
    return mParent ? JoinWithDash(mParent->GetModulePath(), GetOwnName()) : GetOwnName();
  }
  NSwitchableCaption GetCaption() const override { return {GetPluginName(), IsBypassed()}; }
  bool Toggle() override {
    SetBypass(!IsBypassed());
    return true;
  }

  void CreateMultiParameters(int32_t count);
  void CreateModulators(int32_t count);
  void CreateMIDIControllers(int32_t count);
  void CreateNoteControllers(int32_t count);
  // Deletes the editor window under the GUI lock, once no other thread
  // runs the editor's code (EndEditorElsewhere); lets no exception out.
  void DestroyPluginWindow() noexcept;
  // Released on another thread than the one serving the editor: a dialog
  // open there inside this instance's code ends as cancelled, and this
  // returns once that thread has left the instance's code, or after a
  // bound: a thread held longer is held in a call of its own elsewhere (the
  // host's), which waiting would not end. Any thread but the audio thread.
  void EndEditorElsewhere() noexcept;
  // The end of the instance: ends its code elsewhere as EndEditorElsewhere
  // does, then runs free (which deletes the instance) here once no other
  // thread runs that code, else on the last thread to leave it, as it
  // leaves; returns within EndEditorElsewhere's bound either way. Host
  // thread.
  void EndInstance(const std::function<void()>& free) noexcept;

  Configuration& Config() { return mConfig; }
  const Configuration& Config() const { return mConfig; }
  NParameterList& GetOversamplingNormal() { return mOversamplingNormal; }
  NParameterList& GetOversamplingOffline() { return mOversamplingOffline; }
  NBoolParameter& GetHQOversampling() { return mHQOversampling; }
  NBoolParameter& GetBypassParameter() { return mBypass; }
  bool IsBypassed() const { return mBypass.GetState(); }
  NSurroundConfiguration& GetSurround() { return mSurround; }
  NAudioPlugin* GetParent() const { return mParent; }
  // The band a multiband parent runs this plug-in as (-1: its full-band
  // extra plug-in, or none).
  int64_t GetBandIndex() const { return mBandIndex; }
  void SetBandIndex(int64_t index) { mBandIndex = index; }
  // The plug-in's position in its host's module list (-1: none); a hosted
  // plug-in's meter reports name their entry by it.
  int32_t GetPluginIndex() const { return mPluginIndex; }
  void SetPluginIndex(int32_t index) { mPluginIndex = index; }
  void SetParent(NAudioPlugin* parent) { mParent = parent; }
  double GetSampleRate() const { return mSampleRate; }
  void SetSampleRate(double rate) { mSampleRate = rate; }
  int32_t GetProcessingChannelCount() const { return mProcessingChannels; }
  void SetProcessingChannelCount(int32_t count) { mProcessingChannels = count; }
  int32_t GetRequestedMaxBlockLength() const { return mRequestedMaxBlockLength; }
  void SetRequestedMaxBlockLength(int32_t length) { mRequestedMaxBlockLength = length; }
  int32_t GetMaxBlockLength() const { return mMaxBlockLength.load(std::memory_order_relaxed); }
  // What an UpdateMaxBlockSize override settles on, a container lowering it
  // to what its children ask for (at least 1).
  void SetMaxBlockLength(int32_t length) {
    mMaxBlockLength.store(std::max(length, 1), std::memory_order_relaxed);
  }
  // The inactive mark: the plug-in does not run as a hosted plug-in and
  // registers no meters; AttachSubPlugin passes a parent's mark on.
  bool IsInactive() const { return mInactive; }
  void SetInactive(bool inactive) { mInactive = inactive; }
  // The plug-in reports gain-reduction curves (input metering) and a
  // detector level (output metering) to its parent, whose meters for them
  // then register.
  bool ReportsGainReduction() const {
    return (mConfig.optionA & NPluginConfig::kInputMetering) != 0;
  }
  bool ReportsDetectorLevel() const {
    return (mConfig.optionA & NPluginConfig::kOutputMetering) != 0;
  }
  int32_t GetLatencyRecheckCountdown() const {
    return mLatencyRecheck.load(std::memory_order_relaxed);
  }
  const NPluginSharedBlock& GetSharedBlock() const { return *mSharedBlock; }
  const int32_t* GetControllerMap() const { return mControllerMap; }
  bool TwoInputBusesForced() const { return mModulatorFlags[1] != 0; }
  bool ModulatorsCreated() const { return mModulatorFlags[0] != 0; }
  // Modulation is active while a modulator is enabled and has a link. The
  // modulators' Enabled changes recompute it, on whatever thread changed
  // Enabled; set-up too.
  bool IsModulationActive() const { return mModulationActive.load(std::memory_order_relaxed); }
  void UpdateModulationActive() noexcept;
  void UpdateModulationActive(NParameterEventData&) { UpdateModulationActive(); }

  std::vector<std::unique_ptr<NPluginMultiParameter>>& GetMultiParameters() {
    return mMultiParameters;
  }
  // Once no blocks arrive, runs the multiparameter drives left to the next
  // block, which then would not come. The interface's tick and a preset save
  // call it. Not the audio thread.
  void CompleteWaitingDrives();
  bool IsAnyDriveWaiting() const;
  std::vector<std::unique_ptr<NPluginModulator>>& GetModulators() { return mModulators; }
  // The host of the modulations of this plug-in's parameters: the root's
  // modulators; null while the root has none.
  NPluginModulatorList* GetModulatorList();
  std::vector<std::unique_ptr<NPluginMIDIController>>& GetMIDIControllers() {
    return mMIDIControllers;
  }
  std::vector<std::unique_ptr<NPluginNoteController>>& GetNoteControllers() {
    return mNoteControllers;
  }
  NPluginArpeggiator* GetArpeggiator() const { return mArpeggiator.get(); }
  NPluginParamLock* GetParameterLockList() const { return mParamLock.get(); }
  NPluginEditorWindow* GetEditorWindow() const { return mEditorWindow.get(); }

  // Set-up inputs and results.
  int32_t GetHostChannelCount() const { return mHostChannels; }
  void SetHostChannelCount(int32_t count) { mHostChannels = count; }
  int32_t GetChannelMode() const { return mChannelMode; }
  void SetChannelMode(int32_t mode) { mChannelMode = mode; }
  int32_t GetEffectiveChannelMode() const { return mEffectiveChannelMode; }
  int32_t GetChannelsUsed() const { return mChannelsUsed; }
  int32_t GetChannelStride() const { return mChannelStride; }
  bool IsOffline() const { return mOffline; }
  void SetOffline(bool offline) { mOffline = offline; }
  bool IsLatencyReportingOn() const { return mLatencyReporting; }
  void SetLatencyReporting(bool on) { mLatencyReporting = on; }
  double GetProcessingRate() const { return mProcessingRate.load(std::memory_order_relaxed); }
  NOversampler* GetOversampler() const { return mOversampler.get(); }
  int32_t GetOversamplingOffset() const { return mOversamplingOffset; }
  int32_t GetOversamplerStateCount() const {
    return static_cast<int32_t>(mOversamplerStates.size());
  }
  int32_t GetFirstModulationBlockLength() const { return mModulationBlockLengths[0]; }
  int32_t GetSecondModulationBlockLength() const { return mModulationBlockLengths[1]; }
  bool IsMultiParameterLinkActive() const { return mMultiParameterFlags[0]; }
  // Recomputes whether some multiparameter needs per-block work (a movement,
  // smoothing, a trigger or a meter). Any thread.
  void UpdateMultiParameterActivity();
  bool IsMultiParameterActivityOn() const {
    return mMultiParameterLinkSetup.load(std::memory_order_relaxed);
  }
  // Keeps the per-block steps running for a multiparameter whose update
  // must run again. Audio thread.
  void MarkMultiParameterActivity() noexcept {
    mMultiParameterLinkSetup.store(true, std::memory_order_relaxed);
  }
  // The editor's switch that ignores step counts where a multiparameter
  // allows it, and the one that shows the advanced controls.
  bool AreContinuousStepsOn() const { return mContinuousSteps.load(std::memory_order_relaxed); }
  void SetContinuousSteps(bool on) { mContinuousSteps.store(on, std::memory_order_relaxed); }
  bool AreAdvancedControlsShown() const {
    return mAdvancedControls.load(std::memory_order_relaxed);
  }
  void SetAdvancedControlsShown(bool on) { mAdvancedControls.store(on, std::memory_order_relaxed); }
  // What the multiparameters' registration numbers derive from.
  using MultiParameterNumbering = NMultiParameterNumbering;
  MultiParameterNumbering& GetMultiParameterNumbering() { return mMultiParameterNumbering; }
  // Raised while many values change at once (a randomizer click): the
  // modular routing waits with its rebuilds until it is 0 again.
  void RaiseBulkChange() { mBulkChanges.fetch_add(1); }
  void LowerBulkChange() { mBulkChanges.fetch_sub(1); }
  int32_t GetBulkChangeCount() const { return mBulkChanges.load(); }
  bool IsMultiParameterKindFourPresent() const { return mMultiParameterFlags[1]; }
  int32_t GetSleepCountdown() const { return mSleepCountdown; }
  uint8_t GetSleepFlags() const { return mSleepFlags; }
  bool IsAsleep() const override { return mAsleep.load(std::memory_order_relaxed); }
  const NLatencyLines::Lines& GetSurplusLines() const { return Lines().surplus; }
  const NLatencyLines::Lines& GetDryLines() const { return Lines().dry; }
  NEvent<NParameterChangeData>& GetParameterChangeEvent() { return mParameterChange; }
  void SetMeterLevel(double level) { mMeterLevel = level; }
  void SetEditorWindow(std::unique_ptr<NPluginEditorWindow> window) {
    mEditorWindow = std::move(window);
  }

private:
  void DeclareStandardParameters();
  void OnLatencyChanged(NLatencyChangeData& data);
  void OnBlockSizeChanged(NEventData& data) { (void)data, UpdateMaxBlockSize(); }
  void OnRealtimeOversamplingChanged(NParameterEventData& data) {
    if ((void)data, !mOffline) UpdateLatency();
  }
  void OnOfflineOversamplingChanged(NParameterEventData& data) {
    if ((void)data, mOffline) UpdateLatency();
  }

  // Names this instance as the owner of its GUI code: what is kept for an
  // earlier instance at its address is not taken for it.
  const NGuiOwnerLife mGuiOwnerLife{this};
  Configuration mConfig;
  NParameterList mOversamplingNormal;
  NParameterList mOversamplingOffline;
  NBoolParameter mHQOversampling;
  NBoolParameter mBypass;
  NSurroundConfiguration mSurround;
  NAudioPlugin* mParent = nullptr;
  int64_t mBandIndex = -1;
  int32_t mPluginIndex = -1;
  double mSampleRate = 0;
  int32_t mProcessingChannels = 2;
  int32_t mRequestedMaxBlockLength = 1024;
  // Both written at set-up under the plug-in's locks; the GUI thread's
  // update step reads them beside a load on a host thread.
  std::atomic<int32_t> mMaxBlockLength{1024};
  bool mInactive = false;
  double mMeterLevel = -1.0;
  // Samples until the re-check; written by any thread, counted by the audio thread.
  std::atomic<int32_t> mLatencyRecheck{-1};
  NEvent<NParameterChangeData> mParameterChange;
  std::vector<std::unique_ptr<NPluginMultiParameter>> mMultiParameters;
  std::vector<std::unique_ptr<NPluginModulator>> mModulators;
  // Made with the first modulator; destroyed after the parameters whose
  // modulations it hosts (declared before them in the derived classes).
  std::unique_ptr<NPluginModulatorList> mModulatorList;
  // Modulators created, two input buses forced.
  uint8_t mModulatorFlags[2] = {0, 0};
  // The controller numbers that bindings 135 + k stand for.
  int32_t mControllerMap[16] = {1,   2,   11,  135, 135, 135, 135, 135,
                                135, 135, 135, 135, 135, 135, 135, 135};
  std::vector<std::unique_ptr<NPluginMIDIController>> mMIDIControllers;
  std::vector<std::unique_ptr<NPluginNoteController>> mNoteControllers;
  std::unique_ptr<NPluginParamLock> mParamLock;
  std::unique_ptr<NPluginArpeggiator> mArpeggiator;
  std::unique_ptr<NPluginEditorWindow> mEditorWindow;
  const NPluginSharedBlock* mSharedBlock = nullptr;

  void ChooseOversamplingOnce();
  void SetupChannelCounts();
  void CountEnabledChannels(int32_t& channelsUsed);
  int32_t GetTotalLatency(int32_t internalLatency);
  NOversampler& EnsureOversampler();
  // Keeps the factor and the oversampler's latency and tail for the queries.
  void PublishOversamplingStage();
  // The end of a set-up: what the queries answer while the next one runs.
  void SettleLatencyAndTail();
  int32_t HostTailOfStage();
  void UpdateModulationFlags();
  bool AnyModulatorDue() const;
  bool CheckMultiParameterLinks();

  int32_t mHostChannels = 2;
  int32_t mChannelMode = 0;
  int32_t mEffectiveChannelMode = 0;
  int32_t mChannelsUsed = 2;
  int32_t mChannelStride = 2;
  bool mOffline = false;
  bool mLatencyReporting = true;
  std::atomic<double> mProcessingRate{0};
  // Where the meters' last fall without blocks ended, ms. GUI thread.
  uint32_t mMetersReleasedTo = 0;
  // The root's blocks, the meters' fall and the tick's drives, off each
  // other.
  NBlockExclusion mBlockExclusion;
  int32_t mLastBlockLength = 0;
  double mLastBlockPosition = -1; // quarter notes
  std::unique_ptr<NOversampler> mOversampler;
  std::vector<std::unique_ptr<NOversampler::ChannelState>> mOversamplerStates;
  int32_t mOversamplingOffset = 0;
  // The oversampling stage the last set-up left, read whole by latency and
  // tail queries on any thread: the factor in the high half, the stage's
  // latency (or tail) in host samples in the low half.
  std::atomic<uint64_t> mStageLatency{uint64_t{1} << 32};
  std::atomic<uint64_t> mStageTail{uint64_t{1} << 32};
  std::atomic<int32_t> mSettledLatency{0};
  std::atomic<int32_t> mSettledTail{0};
  // The latency lines blocks run with, and a rebuilt set on its way to them.
  NRebuildSlot<NLatencyLines> mLatencyLines;
  // The audio thread found the re-check countdown run out; the main-thread
  // tick runs the check.
  std::atomic<bool> mLatencyCheckDue{false};
  // The latency the last built lines are for; under their build lock.
  int32_t mLinesLatency = 0;
  // Bit 0 asleep marker set, bit 3 a set-up is running.
  uint8_t mSleepFlags = 0;
  int32_t mSleepCountdown = 0;
  // Written by the audio thread, read by the threads of host changes.
  std::atomic<bool> mAsleep{false};
  std::atomic<bool> mResetPending{false};
  int32_t mReportedLatency = 0;
  // A multiparameter needs per-block work (set-up and the activity events).
  std::atomic<bool> mMultiParameterLinkSetup{false};
  std::atomic<bool> mContinuousSteps{false};
  std::atomic<bool> mAdvancedControls{false};
  std::atomic<int32_t> mBulkChanges{0};
  MultiParameterNumbering mMultiParameterNumbering;
  // See IsModulationActive.
  std::atomic<bool> mModulationActive{false};
  // Link active, kind 4 present (this block).
  bool mMultiParameterFlags[2] = {false, false};
  int32_t mModulationBlockLengths[2] = {1024, 1024};

  // Gain, panorama, width and mix stages; the reset before a load.
public:
  // The stages process the plug-in's DSP channels from inputs into outputs
  // (the same array for in-place use). A parameter gives one value per block
  // unless it is modulated; then per-sample values. At unity a stage copies,
  // adds (add set) or does nothing in place. Audio thread: no allocation once
  // the stage buffers are sized, no exception.
  // gain in dB, times factor, over at most channelLimit channels.
  static void ApplyGain(NAudioPlugin& plugin, NModulationContext& context, NParameter& gain,
                        float** inputs, float** outputs, int32_t samples, float factor,
                        int32_t channelLimit) noexcept;
  // volume (linear) squared.
  static void ApplyVolume(NAudioPlugin& plugin, NModulationContext& context, NParameter& volume,
                          float** inputs, float** outputs, int32_t samples, bool add) noexcept;
  // Channels 0 and 1 in place: width 0 leaves them, -1 makes them mono, 1
  // doubles the side; the level is compensated.
  static void ApplyStereoWidth(NAudioPlugin& plugin, NModulationContext& context, NParameter& width,
                               float** channels, int32_t samples) noexcept;
  // pan -1..1 with the pan law in dB (6 dB keeps the level of the near side).
  static void ApplyPanorama(NAudioPlugin& plugin, NModulationContext& context, NParameter& pan,
                            NParameter& panLaw, float** inputs, float** outputs, int32_t samples,
                            bool add) noexcept;
  static void ApplyVolumeAndPanorama(NAudioPlugin& plugin, NModulationContext& context,
                                     NParameter& volume, NParameter& pan, float** inputs,
                                     float** outputs, int32_t samples, bool add) noexcept;
  // outputs hold the wet signal and take the mix (0 dry .. 1 wet) with the
  // dry inputs.
  static void ApplyDryWet(NAudioPlugin& plugin, NModulationContext& context, NParameter& mix,
                          float** dry, float** wet, int32_t samples, bool equalPower) noexcept;
  // The width stage's one value for a block: the value with the block's
  // modulation amount added to its position.
  static double GetBlockModulatedValue(NParameter& parameter, NModulationContext& context,
                                       int32_t samples) noexcept;
  // Before a load (nothing when the context writes): every multiparameter and
  // modulator drops its links; MIDI controllers are reset unless a preset
  // document loads and they are kept; note controllers are reset.
  void ResetForLoad(const NStoreContext& context);
  bool GetKeepControllersOnPresetLoad() const { return mKeepControllersOnPresetLoad; }
  void SetKeepControllersOnPresetLoad(bool keep) { mKeepControllersOnPresetLoad = keep; }
  // The largest block the host announced, at the host rate; the stage
  // buffers take it times the oversampling factor at set-up. Set by the
  // format adapters.
  int32_t GetHostMaxBlockLength() const { return mHostMaxBlockLength; }
  void SetHostMaxBlockLength(int32_t length) { mHostMaxBlockLength = length; }
  const NStageBuffers& GetStageBuffers() const { return mStageBuffers; }

private:
  void SizeStageBuffers();

  NStageBuffers mStageBuffers;
  int32_t mHostMaxBlockLength = 4096;
  bool mKeepControllersOnPresetLoad = false;

  // The parameter table and sub-plug-ins.
public:
  // The own list and sub-objects, the standard parameters (not public), the
  // multiparameters, the MIDI controllers and the arpeggiator.
  void RegisterParameters() override;
  // The part after the own lists: "Bypass", oversampling, modulators,
  // multiparameters, controllers and the arpeggiator.
  void RegisterStandardParameters();
  // With option byte P bit 3 only the multiparameters are public.
  void UpdatePublicParameters() override;
  // Clears the registry and the links to it; true when a link changed.
  virtual bool ClearAll();
  virtual void RebuildParameters() { RebuildParameterTable(false); }
  // Clears and rebuilds the table under the root's registry, processing and
  // parameter locks, with the root's automation suppressed meanwhile;
  // returns the root's suppression count after it. With report the root's
  // replacement log starts empty and is reported (forced) after it, and 0 is
  // returned.
  int32_t RebuildParameterTable(bool report);
  void ResolveControllerTargets() override;
  // Whether a link or a controller targets the parameter.
  virtual bool IsParameterLinked(const NParameterBase& parameter);
  // Adopts a child right after its construction: locks, shared record,
  // options, bus and channel rules, Initialize, forwarded events, MIDI.
  void AttachSubPlugin(NAudioPlugin& child, bool forwardLatency);
  // A child let go by its parent, before it goes (perhaps later, on another
  // thread: NQueuedRuns): the parent's MIDI children lose it, its parent
  // link goes and its plug-ins' queued set-ups are dropped, so that its
  // destruction reads nothing of the parent's. On the parent's thread, under
  // the locks its parent let it go under.
  void DetachFromParent() noexcept;
  // Adds a child's parameters under prefix to the table being built; hide
  // keeps them from the host.
  void AddSubPluginParameters(NAudioPlugin& child, const NString& prefix, bool hide);
  // The top of the parent chain.
  NAudioPlugin& GetRoot();
  // This plug-in as the owner of GUI code; the root's names the instance,
  // whose code every editor, window and queued click runs in.
  NGuiOwner GetGuiOwner() const { return mGuiOwnerLife.Owner(); }
  // The root's GUI owner: what its parameters post is the instance's.
  NGuiOwner GetPostOwner() noexcept override { return GetRoot().GetGuiOwner(); }

private:
  // The new processing rate and channel count for the modulation sources.
  void SetupModulationSources();
  bool IsRecordOf(int32_t index, const NParameterBase& parameter);
  bool IsLinkTarget(const NPluginLinkOwner& owner, const NParameterBase& parameter);
  void OnChildParametersCleared(NEventData& data);
  void OnChildParametersRebuilt(NEventData& data);
  void OnChildLatencyChanged(NLatencyChangeData& data);
  void OnChildBlockSize(NEventData& data);
  // Processing and parameter lock of a child whose parent asks for own locks.
  std::unique_ptr<NSRWLock> mOwnLocks[2];

  // -- What a hosting plug-in asks of its modules -------------------------------
public:
  // The name into the plug-in's name, display name and three product names,
  // the category into its category text.
  void SetNameAndCategory(NString name, NString category);
  // Replaces only the display name (GetName); the plug-in and product names stay.
  void SetDisplayName(const NString& name) { mDisplayName = name; }
  const NString& GetProductName() const { return mProductNames[0]; }
  const NString& GetProductName(int32_t which) const { return mProductNames[which]; }
  void SetProductName(int32_t which, const NString& name) { mProductNames[which] = name; }
  const NString& GetCategory() const { return mCategory; }
  // The product's shape options; the definition reader fills them.
  NProductShapeOptions& GetShapeOptions() { return mShapeOptions; }
  // The module slots of a modular plug-in (6, 16 or 32); 0 for any other.
  virtual int32_t GetModuleSlotCount() const { return 0; }
  // The feed buses a modulator may follow in place of its input.
  using FeedbackChannels = NPluginFeedbackChannels;
  // None here; the modular host answers with its feed buses. Audio thread.
  virtual FeedbackChannels GetFeedbackChannels() noexcept { return {}; }
  // The input buses the host's routing connects; the lane width and output
  // lanes a module that splits its input writes. SetupSubPlugin passes them on.
  int32_t GetActiveInputBusCount() const { return mActiveInputBuses; }
  void SetActiveInputBusCount(int32_t count) { mActiveInputBuses = count; }
  int32_t GetLaneWidth() const { return mLaneWidth; }
  void SetLaneWidth(int32_t width) { mLaneWidth = width; }
  int32_t GetOutputLaneCount() const { return mOutputLanes; }
  void SetOutputLaneCount(int32_t count) { mOutputLanes = count; }

  // The direct path a host that runs its modules per voice drives, through
  // the voice's processing-state record. Given memory,
  // GetProcessingStateSize builds the record there; it answers the record's
  // size (0: no state). A record of NVoiceRecord::kMinimumSize bytes or more
  // derives from NVoiceRecord. InitProcessingState starts a voice for a note
  // in it; false: the plug-in does not play the voice. Control thread.
  virtual int32_t GetProcessingStateSize(void* memory) {
    (void)memory;
    return 0;
  }
  virtual bool InitProcessingState(const NMIDINoteEvent& note, void* state) {
    (void)note, (void)state;
    return true;
  }
  // Four further events of a started voice; the argument is the owner's.
  // Nothing in the plug-in itself. Control thread.
  virtual void VoiceEventA(void* argument, void* state) { (void)argument, (void)state; }
  virtual void VoiceEventB(void* argument, void* state) { (void)argument, (void)state; }
  virtual void VoiceEventC(void* argument, void* state) { (void)argument, (void)state; }
  virtual void VoiceEventD(void* argument, void* state) { (void)argument, (void)state; }
  // A notification from the voice owner; a host passes it to its modules.
  virtual void NotifyModules(void* argument) { (void)argument; }
  // A request a child hands up unchanged; the plug-in without a parent
  // ends it. Any thread.
  virtual void RelayToParent(int32_t code, intptr_t value, void* data) {
    if (mParent) mParent->RelayToParent(code, value, data);
  }
  // Once per block before the voices: a pending reset, then the modules'
  // smoothing state. Audio thread.
  virtual void PrepareBlock(int32_t samples) noexcept {
    (void)samples;
    if (TakeResetRequest()) OnReset();
  }
  // One voice's block; 0 when processed, 3 when the plug-in takes no direct
  // path. Audio thread, inside ProcessModule.
  virtual int32_t ProcessState(NModulationContext& context, void* state, float** inputs,
                               float** outputs, int32_t samples, bool flag) noexcept {
    (void)context, (void)state, (void)inputs, (void)outputs, (void)samples, (void)flag;
    return 3;
  }
  // The idle call of hosts that give one. Control thread.
  virtual void ProcessIdle() {}
  // A modulation object for a child's parameter, fed by this plug-in's
  // modulators; null where the plug-in has none. Control thread.
  virtual std::unique_ptr<NParameterModulation> CreateModulation(NParameter& parameter);

private:
  NString mDisplayName;
  NString mProductNames[3];
  NString mCategory;
  NProductShapeOptions mShapeOptions;
  int32_t mActiveInputBuses = 1;
  int32_t mLaneWidth = 2;
  int32_t mOutputLanes = 1;

  // -- Timed MIDI events -------------------------------------------------------
public:
  // Hands the queued events that are due to the MIDI processor and answers
  // the length of the coming sub-block: at most maxLength, up to the next
  // event and, when events were due and stopAtRampNodes is set, up to the
  // next ramp node; the remaining events then count from its end. When a
  // receiver's lock is busy the due events stay queued, in order, for the
  // next call. Audio thread; allocates nothing.
  int32_t NextEventBoundary(int32_t maxLength, bool stopAtRampNodes);

private:
  int32_t HandOnDueEvents();

  // The plug-in's side of its host interface: latency reports, MIDI output,
  // the module it lives in and the interface's texts.
public:
  // The latency again, reported when it changed or when forced; via set-up
  // new latency delay lines are built and published, and the next block
  // takes them (the current ones run until then). False only when via
  // set-up finds that the plug-in cannot check now. Not on the audio thread.
  bool CheckLatency(bool viaSetup, bool force);
  // The main-thread tick: frees latency lines the audio thread let go and
  // runs the re-check that the driver found due (again on the next tick when
  // the plug-in cannot check now); then marks the interface's latency as
  // changed. GUI thread.
  void RunDueLatencyCheck();
  // Run by that tick before the latency is read again: false when the
  // plug-in cannot bring its latency up to date now (the next tick tries
  // again). GUI thread.
  virtual bool PrepareLatencyUpdate() { return true; }
  // Set-up under both locks, then the latency kept and reported.
  void SetupAndReportLatency() override;
  // Keeps latency as the reported one and tells the interface, 0 with
  // reporting off.
  void KeepAndReportLatency(int32_t latency);
  // To the interface's MIDI output, the position moved by the MIDI channel
  // offset; nothing without an interface.
  void SendMIDIEvent(int32_t position, const uint8_t bytes[4]) override;
  int32_t GetMIDIChannelOffset() const { return mMIDIChannelOffset; }
  void SetMIDIChannelOffset(int32_t offset) { mMIDIChannelOffset = offset; }
  // The module whose reference the interface holds while it owns the plug-in.
  NModule* GetModule() const { return mModule; }
  void SetModule(NModule* module) { mModule = module; }
  // The channel count the host starts with.
  int32_t GetDefaultChannelCount() const { return mDefaultChannels; }
  void SetDefaultChannelCount(int32_t count) { mDefaultChannels = count; }
  // The interface's texts (format name first); null until attached.
  const NString* GetInterfaceTexts() const { return mInterfaceTexts; }
  void SetInterfaceTexts(const NString* texts) { mInterfaceTexts = texts; }

private:
  int32_t mMIDIChannelOffset = 0;
  NModule* mModule = nullptr;
  int32_t mDefaultChannels = 2;
  const NString* mInterfaceTexts = nullptr;

  // Configuration files and phase synchronisation (NAudioPluginConfiguration.cpp).
public:
  using PhaseSyncState = NPhaseSyncState;

  // "NPluginConfiguration.xml" into the process-wide flags: each attribute
  // present gives its integer's low byte, each one absent its default.
  void ReadPluginConfiguration();
  // The document of "NPluginConfiguration.xml" in the user data folder; an
  // empty "Configuration" when the file is missing or unreadable.
  void LoadPluginConfiguration(NXmlElement& document) const;
  // The same for "GlobalConfiguration.xml", the editor's per-user settings.
  void LoadGlobalConfiguration(NXmlElement& document) const;
  // Names the root "Configuration", removes its "BandPluginDefaultSettings"
  // and saves it compressed; a failing save raises.
  void SaveGlobalConfiguration(NXmlElement& document) const;
  // Registers the "Synchronization" panel switch of an object (a modulator)
  // named objectName, owned by owner (may be null).
  static void DeclareSyncSwitch(NParameterPlain& syncSwitch, const NString& objectName,
                                NParameterOwner* owner);
  // Leads or follows on the record of slot (phase and rate in and out, length
  // in samples); false for a slot outside the records. True for a follower
  // whose rate differed. Audio thread.
  static bool SyncPhase(NPhaseSyncRecords& records, int32_t slot, double& phase, double& rate,
                        int32_t blockLength) noexcept;
  // SyncPhase on record 0 with the shared "SynchronizePhase" option on, else
  // on this plug-in's slot. A follower whose rate differed sets frequency
  // (when given) to the rate in Hz. Audio thread.
  bool SyncPhaseAndRate(double& phase, double& rate, int32_t blockLength,
                        NParameterDouble* frequency) noexcept;
  // -1: none.
  int32_t GetPhaseSyncSlot() const { return mPhaseSyncSlot; }
  void SetPhaseSyncSlot(int32_t slot) { mPhaseSyncSlot = slot; }

private:
  // The path of a file in the user data folder of the module registered
  // under the plug-in's name, else in the vendor's user data folder.
  NString GetConfigurationPath(const char* fileName) const;
  // The document of a configuration file, or an empty "Configuration".
  void LoadConfiguration(const char* fileName, NXmlElement& document) const;

  int32_t mPhaseSyncSlot = -1;

  // Global settings and engine options of the state document.
public:
  // The options of the instance rather than of a sound, written or read by
  // the context's direction; a value at its default is not written, a
  // missing one reads as the default. Overrides call the base.
  virtual void StoreGlobal(const NStoreContext& context);
  // Written last in every document, presets included; a preset document
  // does not set the real-time block size or the parallel option.
  void StoreEngineOptions(const NStoreContext& context);
  // The 16 mapped controller numbers and, with the controller-flag option
  // (option byte F bit 0), their flags.
  void StoreMIDIControllerMap(const NStoreContext& context);
  // The choice of the smallest factor not below factor; 0 (1x) for factors
  // below 2 or above 1024.
  static int32_t OversamplingChoiceOf(int32_t factor);

  // The options of the instance the settings above store.
  using GlobalOptions = NPluginGlobalOptions;
  GlobalOptions& GetGlobalOptions() { return mGlobalOptions; }
  int32_t* GetControllerMap() { return mControllerMap; }
  bool* GetControllerFlags() { return mControllerFlags; }

private:
  void StoreChannelMode(const NStoreContext& context);

  GlobalOptions mGlobalOptions;
  bool mControllerFlags[16] = {};

  // -- Channel routing, the processing wrapper and the module entry ------------
public:
  // The host's or the oversampled block at the processing rate, arrays bus by
  // bus with the channel stride: routes the channels by the effective
  // channel mode, cuts the block at ramp breakpoints and timed MIDI events
  // into sub-blocks for ProcessAudio, and with "AuditionDifference" leaves
  // the processed signal minus the input. A block of 0 samples writes
  // nothing and only completes the ramps. Audio thread, under both locks;
  // allocates only to grow its buffers for a block longer than set-up
  // announced.
  void ProcessRouted(float** inputs, float** outputs, int32_t samples) noexcept;
  // One sub-block around the DSP; inputs may be null (no input buses).
  // Audio thread.
  void ProcessAudio(float** inputs, float** outputs, int32_t samples) noexcept;
  // Meter capture buffers, modulators, multiparameters, arpeggiator.
  void ProcessAudio_Prepare(float** inputs, int32_t samples) noexcept;
  // Band meters and the analyzer feed.
  void ProcessAudio_Finish(int32_t samples) noexcept;
  // Hands the captured audio to the analyzer slots; a busy editor support
  // lock skips the block. Audio thread.
  void FeedAnalyzers() noexcept;
  // The definition's display engines set up for the processing rate: at
  // every set-up once the editor made them, and when forced.
  void SetupAnalyzers(bool force);
  // The per-block update of the modulator displays, analyzers and editor.
  // GUI thread.
  virtual void ProcessUpdate();
  virtual void ProcessUpdateWithEditor();
  // The editor support's slots, then the definition's displays.
  void RefreshAnalyzers();
  // Once no block arrived for a while (a host that stopped calling process),
  // the meters fall as over silence for the time since the last block or
  // the last release, and the meter multiparameters follow them; the next
  // block takes them over again. Root plug-in, GUI thread (the editor's tick).
  void ReleaseMetersWhileIdle();
  // Whether the running block writes the meters: not when it started while
  // the editor's tick let them fall. Inside a block of the root (the meter
  // writers of every plug-in under it).
  bool BlockWritesMeters() { return GetRoot().mBlockExclusion.BlockOwns(); }
  // The module meters' fall over milliseconds without blocks; a host of
  // modules passes it on. GUI thread.
  virtual void ReleaseMeters(int32_t milliseconds) noexcept { (void)milliseconds; }
  // Served by ProcessUpdate; nothing without a shown editor window.
  virtual void RebuildEditor();
  virtual void UpdateEditor();
  // Lays a shown editor window out again; nothing without one. GUI thread.
  virtual void RefreshEditor();
  // The modular host's entry for one module: value and state pass on
  // unchanged; outputs are silent and the result 0 while the module's
  // processing lock is busy or when an NException stops it. Audio thread.
  int32_t ProcessModule(intptr_t value, void* state, float** inputs, float** outputs,
                        int32_t samples, bool flag) noexcept;
  // The value is the voice's NModulationContext (0: none); the base runs
  // ProcessState with it.
  virtual int32_t ProcessModuleBlock(intptr_t value, void* state, float** inputs, float** outputs,
                                     int32_t samples, bool flag);
  // A band instance's meters over its capture buffers. Audio thread.
  virtual void ProcessBlockMeters(int32_t channels, int32_t samples) noexcept {
    (void)channels, (void)samples;
  }
  // Copies the block into the input meter buffers (up to the meter channel
  // limit; a null channel gives silence), then the parent's. A block longer
  // than the buffers set up for, or a negative count, is metered nowhere.
  // Audio thread; allocates nothing.
  void UpdateInputMeter(float** channels, int32_t samples) noexcept;
  // A sub-plug-in hands its detector's block (count channels) to its
  // parent's UpdateOutputMeterFrom, while its GUI lock is free (tried, never
  // waited for: a busy lock skips the block); a negative count forwards
  // nothing. Audio thread; allocates nothing.
  void UpdateOutputMeter(float** channels, int32_t count, int32_t samples) noexcept;
  // A child's curves (count of them) handed up as the parent's step of its
  // input meter. Audio thread.
  void UpdateInputMeterFrom(NAudioPlugin& source, float** channels, int32_t count,
                            int32_t samples) noexcept {
    CopyInputMeter(&source, channels, count, samples);
  }
  // A child's detector level handed up; the base passes it to its parent.
  // Audio thread.
  virtual void UpdateOutputMeterFrom(NAudioPlugin& source, float** channels, int32_t count,
                                     int32_t samples) noexcept {
    if (mParent) mParent->UpdateOutputMeterFrom(source, channels, count, samples);
  }
  // Work the audio thread left for the main thread (a routing change asked
  // during a block); the interface's tick runs it first. GUI thread.
  virtual void RunMainThreadTasks() {}
  // Run at once with data naming the plug-in before and after its set of
  // modules changes; the name-changed event when its name does.
  NEvent<NEventData>& GetStructureChangingEvent() { return mStructureChanging; }
  NEvent<NEventData>& GetStructureChangedEvent() { return mStructureChanged; }
  NEvent<NEventData>& GetNameChangedEvent() { return mNameChanged; }

  // Served by the next sub-block, just before the DSP: OnReset once. Any
  // thread; the audio thread takes the request.
  void RequestReset() { mResetPending.store(true, std::memory_order_release); }
  bool IsResetPending() const { return mResetPending.load(std::memory_order_acquire); }
  // Clears a pending request and answers whether there was one. Audio thread.
  bool TakeResetRequest() noexcept { return mResetPending.exchange(false); }
  // Samples of the current block already processed.
  int32_t GetSubBlockOffset() const { return mSubBlockOffset; }
  bool IsAuditionDifferenceOn() const { return mGlobalOptions.auditionDifference; }
  void SetAuditionDifference(bool on) { mGlobalOptions.auditionDifference = on; }
  // The tempo of the last block any plug-in of the process routed.
  static double GetCurrentTempo();
  // A single-band instance of a multiband plug-in.
  bool IsBandInstance() const { return mBandInstance; }
  void SetBandInstance(bool band) { mBandInstance = band; }
  // Option byte J[1] bits 4 and 5.
  bool CapturesMeters() const { return (mConfig.optionJ[1] & 0x30) != 0; }
  NChannelBuffers& GetMeterCapture() { return mMeterCapture; }
  NChannelBuffers& GetInputMeter() { return mInputMeter; }
  NLockable& GetMeterLock() { return mMeterLock; }
  NPluginEditorSupport* GetEditorSupport() const { return mEditorSupport.get(); }
  void SetEditorSupport(std::unique_ptr<NPluginEditorSupport> support) {
    mEditorSupport = std::move(support);
  }
  // The product definition, when the plug-in has one. Set during
  // construction, before any block.
  NPluginDefinitionBase* GetDefinition() const { return mDefinition.get(); }
  // Destroys the definition held so far, then takes definition over.
  void SetDefinition(std::unique_ptr<NPluginDefinitionBase> definition) {
    mDefinition.reset();
    mDefinition = std::move(definition);
  }
  // -- The editor's GUI build --
  // 0 idle, 1 while the editor builds its controls; changed only by
  // compare-and-swap, so an overlapping build returns at once. Any thread.
  std::atomic<int32_t>& GetGUIBuildFlag() { return mGUIBuildFlag; }

  // Bit 0 refresh, bit 1 rebuild.
  static constexpr uint8_t kEditorRefresh = 0x01;
  static constexpr uint8_t kEditorRebuild = 0x02;
  uint8_t GetEditorRefreshFlags() const { return mEditorRefreshFlags.load(); }
  void RequestEditorRefresh(uint8_t bits) { mEditorRefreshFlags.fetch_or(bits); }
  // Module blocks run with the flag argument set, now.
  int32_t GetFlaggedModuleBlocks() const { return mFlaggedModuleBlocks.load(); }
  const NLatencyLines::Lines& GetPartialLines() const { return Lines().partial; }
  const NLatencyLines::Lines& GetDifferenceLines() const { return Lines().difference; }

private:
  struct RoutedPointers;
  // Set-up: the buffers every routed block writes, for the largest block.
  void SizeRoutingBuffers();
  // The partial-channel and difference delay lines of a set being built.
  void SetupRoutingLines(NLatencyLines& lines, int32_t internalLatency);
  // Growth for a block longer than any before; false when it fails.
  bool FitRoutingBuffers(int32_t samples) noexcept;
  void RouteBeforeProcessing(RoutedPointers& routed, int32_t samples);
  void PackSurroundChannels(RoutedPointers& routed, int32_t samples);
  void ProcessSubBlocks(RoutedPointers& routed, int32_t samples);
  void RouteAfterProcessing(RoutedPointers& routed, float** outputs, int32_t samples);
  void PassUnprocessedRight(RoutedPointers& routed, int32_t bus, int32_t samples);
  void ApplySurroundGains(float** outputs, int32_t samples);
  void SubtractInput(float** inputs, float** outputs, int32_t samples);
  void AdvanceTransport(int32_t samples);
  void CaptureMeters(int32_t samples);
  void RunModulation(float** inputs, int32_t samples);
  // Audio thread: each capture slot's block to the editor support's displays (null: none,
  // or its lock was busy) and to the definition's (null: none); a slot with
  // a display has its count cleared.
  void FeedAnalyzerSlots(NPluginEditorSupport* support, NPluginDefinitionBase* definition) noexcept;
  // The editor support's slots redrawn. GUI thread.
  void RefreshSupportSlots();

protected:
  // The parent's step of UpdateInputMeter: source is the child whose block
  // it is (null for the plug-in's own). Audio thread.
  virtual void CopyInputMeter(NAudioPlugin* source, float** channels, int32_t count,
                              int32_t samples) noexcept;

private:
  // The first bus's two channels for the modes that rewrite the input.
  NAlignedArray<float> mModeInputCopy;
  NAlignedArray<float> mDifferenceScratch;
  // Four pointer arrays of (buses x stride): inputs, outputs, and their
  // sub-block copies.
  NArray<float*> mRoutingPointers;
  NChannelBuffers mMeterCapture;
  NChannelBuffers mInputMeter;
  NCriticalSection mMeterLock;
  std::unique_ptr<NPluginEditorSupport> mEditorSupport;
  std::unique_ptr<NPluginDefinitionBase> mDefinition;
  std::atomic<int32_t> mGUIBuildFlag{0};
  int32_t mSubBlockOffset = 0;
  bool mBandInstance = false;
  std::atomic<uint8_t> mEditorRefreshFlags{0};
  std::atomic<int32_t> mFlaggedModuleBlocks{0};
  NEvent<NEventData> mStructureChanging;
  NEvent<NEventData> mStructureChanged;
  NEvent<NEventData> mNameChanged;

  // -- Changes made inside the plug-in -----------------------------------------
public:
  // The base's report to the host and the undo history, then, always,
  // NotifyParameterChanged. Any thread.
  void OnParameterChanged(int32_t index, double value) override;

  // The parameter menu. GUI thread.
public:
  static constexpr int32_t kDefaultValueCommand = 1;
  static constexpr int32_t kHelpCommand = 4;
  // "Default value", and "Help" for a registered parameter with a help text.
  void BuildParameterMenu(int32_t index, std::vector<NPopupMenuItem>& items);
  // Runs the chosen command; always true.
  bool ShowParameterMenu(int32_t index, NPluginEditorWindow* window) override;
  // Help: the help text in a box over the open editor. Default value: the
  // parameter and the ring linked to it take their defaults.
  void RunParameterMenuCommand(int32_t index, int32_t command);

private:
  void ShowParameterHelp(int32_t index);
  void ResetToDefault(int32_t index);

  // State save and load: the store driver, what follows new settings, the
  // editor's size and the missing-resources report (NAudioPluginStateDriver.cpp).
public:
  // The store driver. A writing context stores the plug-in into its element
  // under the lock owner's registry lock held shared; a reading one loads it
  // under the owner's registry (modular only), processing and parameter
  // locks, with automation suppressed and the parameter locks held, then
  // brings undo, MIDI, set-up and the host up to date. fromHost: the whole
  // state comes from the host (no undo step; the history is cleared after a
  // load). notify: OnSettingsChanged after a load. A failure inside a load
  // is dropped, so a load raises only before it applied anything; a save
  // raises what its Store raised. The locks are free again either way.
  // ownBlockLocks: a load in a modular host takes this plug-in's processing
  // and parameter locks instead of the root's, so the root's blocks go on
  // (and this plug-in passes the blocks that meet the load).
  void StoreLock(const NStoreContext& context, bool fromHost, bool notify,
                 bool ownBlockLocks = false);
  // The driver for a plug-in stored in an element of its container's
  // document; the container's preset mark holds only with the nested mark.
  void StoreNested(const NStoreContext& context, bool ownBlockLocks = false);
  // What the last load of this plug-in tree could not read (a module left
  // out, a block that did not parse) and the title of its first entry, kept
  // for the editor to show until the top plug-in's next load; empty after a
  // clean load. Any thread.
  NString GetLoadMessage() { return GetSharedRecord().GetLoadMessage(); }
  NString GetLoadMessageTitle() { return GetSharedRecord().GetLoadMessageTitle(); }
  // Set-up, editor set-up, a forced latency report and the host's last
  // values after a load. Overrides call the base.
  virtual void OnSettingsChanged();
  void ProcessPendingEditorResize() override;
  // Requests the GUI size times the display scale from the editor window,
  // raised to its minimal size with growOnly, cut to the work area.
  void ResizeEditorWindow(bool growOnly);
  // Shows the root's missing-resource names in one window once no load runs
  // on the tree, then forgets them.
  void ReportMissingResources();
  // A resource file a load could not find, for the report at its end.
  void AddMissingResource(const NString& name);
  // A driver pass runs on the plug-in, on any thread. Any thread.
  bool IsStoreInProgress() const { return mStorePasses.load() > 0; }
  // A modular host or a plug-in inside one: loads take the root's registry lock.
  bool IsModular() const { return mModular; }
  void SetModular(bool on) { mModular = on; }
  int32_t GetLoadDepth() const { return mLoadDepth.load(); }
  NPluginEditorWindow* GetSecondEditorWindow() const { return mSecondEditorWindow; }
  void SetSecondEditorWindow(NPluginEditorWindow* window) { mSecondEditorWindow = window; }
  // The host shows the editor (SetEditorOpen). Read by any thread.
  bool IsEditorShown() const { return mEditorShown.load(std::memory_order_relaxed); }
  void SetEditorShown(bool shown) { mEditorShown.store(shown, std::memory_order_relaxed); }
  // The editor's layout sets it on the GUI thread while a save on a host
  // thread reads it.
  int32_t GetGUIWidth() const { return mGUISize[0].load(std::memory_order_relaxed); }
  int32_t GetGUIHeight() const { return mGUISize[1].load(std::memory_order_relaxed); }
  void SetGUISize(int32_t width, int32_t height) {
    mGUISize[0].store(width, std::memory_order_relaxed);
    mGUISize[1].store(height, std::memory_order_relaxed);
  }
  bool IsEditorResizePending() const { return mEditorResizePending; }
  void SetEditorResizePending(bool pending) { mEditorResizePending = pending; }

private:
  void StorePass(NAudioPlugin& owner, const NStoreContext& context);
  // blockOwner: whose processing and parameter locks the load holds.
  void LoadPass(NAudioPlugin& owner, NAudioPlugin& blockOwner, const NStoreContext& context,
                bool fromHost, bool notify);
  void ApplyLoad(const NStoreContext& context, bool fromHost, bool notify, bool& undoRaised);
  void HoldParameterLocks(bool begin);
  bool NotifiesAfterLoad();
  void ReportMissedParameters();

  // On the root, under mMissingResourcesLock: loads on several threads
  // add, clear and report them.
  std::mutex mMissingResourcesLock;
  NStringArray mMissingResources;
  // On the root: loads running on the tree, which may start on several
  // threads at once.
  std::atomic<int32_t> mLoadDepth{0};
  // Driver passes may run on a host's thread and the UI thread at once: each
  // counts itself, and the one that ends first leaves the other counted.
  std::atomic<int32_t> mStorePasses{0};
  // A driver pass marks the oversampling choice made without the set-up's
  // locks; the next set-up shows it in option byte Q bit 7.
  std::atomic<bool> mOversamplingChosen{false};
  bool mModular = false;
  NPluginEditorWindow* mSecondEditorWindow = nullptr;
  std::atomic<bool> mEditorShown{false};
  std::atomic<int32_t> mGUISize[2] = {0, 0};
  bool mEditorResizePending = false;
  // The state document (NAudioPluginState.cpp).
public:
  // The compact form with option byte I bit 6, else Store. The driver calls it.
  virtual void StoreSettings(const NStoreContext& context);
  // The full form, written or read by the context's direction: "#", the own
  // parameters, "Version", the global settings (not in presets), the
  // multiparameters, modulators, controllers, arpeggiator and parameter
  // locks, then the engine options. A plug-in whose owner builds its table
  // stores only the first, second and last of these.
  void Store(const NStoreContext& context) override;
  // "#", the global settings (not in presets), the engine options and "MP",
  // the multiparameter values as zlib-compressed little-endian doubles. A
  // document without "MP" loads through Store.
  void StoreCompactSettings(const NStoreContext& context);
  // The MIDI and note controller lists and their four flags.
  virtual void StoreControllers(const NStoreContext& context);
  // The arpeggiator's settings under "Arp", dropped when empty; nothing
  // without an arpeggiator.
  void StoreArpeggiator(const NStoreContext& context);
  // One own parameter that stores itself; false when it is not an own one.
  bool StoreChildItem(NParameterBase& item, const NStoreContext& context);
  // The modulators' master switch, "Enabled" of "LFOs".
  bool AreModulatorsEnabled() const { return mModulatorsEnabled; }
  void SetModulatorsEnabled(bool on) { mModulatorsEnabled = on; }
  // The base's editor set-up with repaints held, then RebuildEditor.
  void SetupGUI() override;

private:
  void StoreMultiParameters(const NStoreContext& context, bool settings);
  void StoreModulators(const NStoreContext& context, bool settings);
  void RebuildControllerSets();
  void RebuildRegistryForLoad();
  void RestoreSettings(NXmlElement& saved) noexcept;
  void BuildWholeRegistry();
  void StoreParameterLocks(const NStoreContext& context);
  void StoreCompactValues(const NStoreContext& context);

  bool mModulatorsEnabled = true;

  // MIDI entry points and the controller bindings (NAudioPluginMIDI.cpp).
  // The decoder hands every event to the plug-in as its child; the binding
  // loops run on the audio thread under the processor lock the decoder
  // holds, allocate nothing and let no exception out. The flags change only
  // in loads, which shut the blocks out.
public:
  // A counted note: the last note-on channel, then the note items of the
  // MIDI controllers and the note controllers.
  void ProcessNote(NMIDINoteEvent& event) override;
  // With the arpeggiator on, played notes go to it: only there with its
  // "Channel" off, else also the default way.
  void ProcessNotePerform(NMIDINoteEvent& event, bool callProcessNote) override;
  // With the arpeggiator on and its "Channel" off, the children get the
  // pedal released and the arpeggiator and the plug-in the real state.
  void OnSustainPedal(int32_t position, double time, int32_t channel, bool down,
                      double value) override;
  void ProcessAftertouch(NMIDINoteEvent& event) override;
  void ProcessPitchBend(int32_t position, double time, int32_t channel, double value) override;
  // Always true.
  bool ProcessMIDIController(int32_t position, double time, int32_t channel, uint8_t controller,
                             double value) override;
  // A matched source value 0..1 from channel 0..15 and source item 0..134.
  void ApplyMIDIController(NPluginMIDIController& binding, double value, int32_t channel,
                           int32_t item) noexcept {
    binding.Apply(value, channel, item);
  }
  // The first 32 of each binding list, MIDI controllers first.
  void RegisterControllerParameters();

  bool AreControllersEnabled() const { return mControllersEnabled; }
  void SetControllersEnabled(bool on) { mControllersEnabled = on; }
  bool AreNoteControllersEnabled() const { return mNoteControllersEnabled; }
  void SetNoteControllersEnabled(bool on) { mNoteControllersEnabled = on; }
  bool IsSingleChannel() const { return mSingleChannel; }
  void SetSingleChannel(bool on) { mSingleChannel = on; }
  // -1: no note-on since the last set-up.
  int32_t GetLastNoteOnChannel() const { return mLastNoteOnChannel; }
  int32_t GetHeldNoteCount() const { return mHeldNotes; }
  int32_t GetLastNote() const { return mLastNote; }

private:
  // The arpeggiator that takes the played notes now, or null.
  NPluginArpeggiator* RoutingArpeggiator() const;
  // Applies, in list order, every enabled MIDI controller whose resolved
  // item valueOf gives a value for (valueOf(item, value) -> bool) and
  // whose channel matches.
  template <class ValueOf>
  void ApplyMatchingControllers(int32_t channel, bool noteEvent, ValueOf valueOf) noexcept;
  bool ControllerChannelMatches(int32_t bindingChannel, int32_t channel, bool noteEvent) const;
  void ApplyNoteItems(const NMIDINoteEvent& event) noexcept;
  void RunNoteControllers(const NMIDINoteEvent& event) noexcept;
  // One binding list as numbered sub-elements prefix + (first + i): a
  // binding with a target writes itself; on load a binding without its
  // element is reset.
  template <class List>
  void StoreControllerList(const NStoreContext& context, List& list, const char* prefix,
                           int32_t first);
  void StoreMIDIControllers(const NStoreContext& context);
  void StoreNoteControllers(const NStoreContext& context);
  void StoreKeepFlag(const NStoreContext& group, const NStoreContext& state);
  void RefreshControllerTargets();

  bool mControllersEnabled = false;
  bool mNoteControllersEnabled = false;
  bool mSingleChannel = true;
  int32_t mLastNoteOnChannel = -1;
  // Notes held over all channels while the note controllers are on; never
  // below 0.
  int32_t mHeldNotes = 0;
  int32_t mLastNote = 0;

  // -- The block driver and its locked stages ----------------------------------
public:
  // The plug-in type's permissions to sleep on silence.
  using SleepPermissions = NPluginSleepPermissions;
  // Bypass crossfade position at or above this: complete.
  static constexpr double kCrossfadeEnd = 0.9999999999;
  static constexpr float kOutputBound = 100000.0f;
  static constexpr double kLimiterThreshold = 0.9942600727081299;

  // One block of this plug-in, from the host or from a container: sleep on
  // silence, the processing and the parameter lock tried shared (only a
  // set-up, a state load or a registry build holds either exclusively; then
  // the dry input, or silence, passes by copy), the changes queued for this
  // block, the locked stages, the output
  // bound, the sleep countdown and the latency re-check; the global options
  // "SmartBypass", "SleepOnSilence" and, from set-up, "AGC" and "Limiter"
  // apply. A block of 0 samples (null buffers allowed) applies the parameter
  // changes: every ramp takes its last point. Audio thread; no exception
  // leaves.
  void ProcessBlock(float** inputs, float** outputs, int32_t samples,
                    NTransportInfo* transport) noexcept;
  // The block's transport into the plug-in's, extrapolating what the host
  // did not give from the last block. A null transport gives nothing.
  void UpdateTransport(const NTransportInfo* transport);
  // Counts silence in and out towards sleep; true when asleep now.
  bool UpdateSleepState(float** inputs, float** outputs, int32_t samples);
  // Bypass crossfade, surplus channels, automatic gain, input copy,
  // (oversampled) routing, meter-level bound and safety limiter; both locks
  // held.
  void ProcessBlock_Locked(float** inputs, float** outputs, int32_t samples,
                           NTransportInfo* transport);
  // The dry signal, or the running crossfade of the outputs into it; delayed
  // uses the dry-path delay lines when there are any.
  void ApplyDryPath(float** inputs, float** outputs, int32_t samples, bool delayed);
  // Clamps in place to -limit .. limit; NaN becomes 0.
  static void BoundSamples(float* samples, int32_t count, float limit) noexcept;

  SleepPermissions& GetSleepPermissions() { return mSleepPermissions; }
  int32_t GetLastBlockLength() const { return mLastBlockLength; }
  float GetCrossfadePosition() const { return mCrossfade; }
  bool IsLimiterOn() const { return mLimiterOn; }
  bool IsAutomaticGainOn() const { return Lines().autoGainOn; }
  NAutoGain& GetAutoGain() { return Lines().autoGain; }

private:
  bool MaySleep() const;
  bool DriveBlock(float** inputs, float** outputs, int32_t samples, NTransportInfo* transport);
  void ApplyParameterChanges() noexcept;
  void ProcessAsleep(float** outputs, int32_t samples, NTransportInfo* transport);
  void AdvanceTimeKeeping(int32_t samples);
  void PassBusyBlock(float** inputs, float** outputs, int32_t samples);
  void BoundOutputs(float** outputs, int32_t channels, int32_t samples);
  void RecheckLatency(int32_t samples) noexcept;
  void WakeUp();
  bool AnyLoud(float** channels, int32_t buses, int32_t samples) const;
  void MatchLoudness(float** channels, int32_t samples, bool output);
  // A set-up starts the blocks in the bypass state it finds, complete.
  void SettleBypass();
  void FollowBypass();
  void PassSurplusChannels(float** inputs, float** outputs, int32_t samples);
  float** CopyInputs(float** inputs, float** outputs, int32_t samples);
  // The channels of a bus the channel-mode routing reads: the stereo pair
  // (the host's count capped at 2) or every channel of the stride in surround.
  int32_t GetRoutedChannelCount() const;
  void ProcessOversampled(float** inputs, float** outputs, int32_t samples);
  void ProcessOversampledPiece(float** inputs, float** outputs, int32_t offset, int32_t samples);
  void ApplyLimiter(float** outputs, int32_t samples);
  void KeepDryLinesCurrent(float** inputs, int32_t samples);
  void CrossfadeToDry(float** inputs, float** outputs, int32_t samples, bool delayed);
  void SetupLimiter();
  // A new set of latency lines for the settings as they stand; the caller
  // holds the build lock of mLatencyLines.
  std::unique_ptr<NLatencyLines> BuildLatencyLines();
  void SetupAutomaticGain(NLatencyLines& lines, int32_t totalLatency);
  NLatencyLines& Lines() const { return *mLatencyLines.Current(); }
  // Sizes every block the driver writes for the host's largest block.
  void SizeDriverBuffers();
  float* ChannelAt(float** channels, int32_t bus, int32_t channel) const {
    return channels[bus * mChannelStride + channel];
  }

  struct LimiterState {
    double envelope = 0;
    double level = 0;
  };
  SleepPermissions mSleepPermissions;
  uint8_t mBypassState = 0; // 1: bypassed
  float mCrossfade = 1.0f;  // 1: complete
  bool mTailAdded = false;
  bool mLimiterOn = false;
  // a, b, attack, release, decay.
  double mLimiterCoefficients[5] = {1, 0, 0, 0, 0};
  std::vector<LimiterState> mLimiterStates;
  NBlockBuffer mInputCopy; // routed channels x input buses blocks
  NBlockBuffer mDryBlock;  // the delayed dry signal of one channel
  // Same layout as the host's arrays: the input copy, the oversampled
  // inputs and outputs.
  std::vector<float*> mCopyPointers;
  std::vector<float*> mUpsampledInputs;
  std::vector<float*> mUpsampledOutputs;
  // The longest piece, in host samples, the oversampled blocks are reserved for.
  int32_t mOversampledPiece = 1;
  // The channel counts a block that finds set-up running may use.
  std::atomic<int32_t> mBusyProcessingChannels{0};
  std::atomic<int32_t> mBusyHostChannels{0};
};
