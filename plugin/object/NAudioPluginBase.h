#pragma once
// The plug-in base object: the parameter registry that the host, the editor,
// documents, undo and ramps address parameters by, the transport of the
// block, the bus names, and the events through which the registry is
// cleared and rebuilt and the editor is set up.
//
// The registry: one flat list, public parameters first, so that the host's
// parameter index is the registry index. Each record has a unique name
// "Section - Sub-section - Name". The records, their names and both look-up
// indexes change only under the registry lock held exclusively (build and
// clear); a look-up holds it shared without waiting and answers -1 while
// another thread builds or clears.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "core/events/NEvent.h"
#include "core/threads/NSRWLock.h"
#include "midi/NMIDIOutput.h"
#include "midi/NMIDIProcessor.h"
#include "midi/NMIDIProcessorBase.h"
#include "params/parameters/NParameterBase.h"
#include "platform/os/NMillisecondClock.h"
#include "plugin/automation/NParameterChangeQueue.h"
#include "plugin/automation/NParameterRamp.h"
#include "plugin/midi/NMIDIQueue.h"
#include "plugin/midi/NTransportInfo.h"
#include "plugin/object/NPluginObject.h"
#include "plugin/registry/NParameterIndex.h"
#include "plugin/state/NUndoHistory.h"
#include "text/strings/NStringSet.h"
#include "text/strings/NWordListCache.h"

class NAudioPlugin;
class NParameter;
class NAudioPluginInterface;
class NPluginEditorControl;
class NPluginEditorWindow;

// The argument of the program-change event: (channel << 8) | program.
struct NProgramChangeData : NEventData {
  int32_t value = 0;
};

// An object that registers parameters of its own in a plug-in's registry
// (the modulators' envelope parts).
class NRegistrySubObject {
public:
  virtual void RegisterParameters(class NAudioPluginBase& plugin) = 0;

protected:
  ~NRegistrySubObject() = default;
};

// MIDI reaches the plug-in through its processor part, under the parameter
// lock that the block holds; its generators emit through the output part.
class NAudioPluginBase : public NPluginObject, public NMIDIProcessorBase, public NMIDIOutput {
public:
  // One record of the registry. It is the target of the callbacks on its
  // parameter's events, so records never move once the build connected
  // them.
  struct Parameter : NEventTarget {
    NParameterBase* parameter = nullptr; // not owned
    NAudioPluginBase* owner = nullptr;   // the plug-in whose registry holds it
    const char* name = nullptr;          // interned 8-bit registry name
    // Last reported to the host or undo; the host's and the editor's
    // threads both read and write it.
    std::atomic<double> lastValue{0};
    int32_t index = -1;    // -1 until the build
    bool borrowed = false; // mirrors a record of a sub-plug-in
    // "Default value": the record whose default this one takes (-1: its
    // own), and the next record of the ring reset with it (-1: none).
    int32_t defaultSource = -1;
    int32_t nextLinked = -1;

    // A change reported on the audio thread, which the next Idle sends to
    // the host and the undo history; NaN when none waits (latest wins).
    std::atomic<double> pendingReport{std::numeric_limits<double>::quiet_NaN()};
    // The last point of the parameter's ramp in play, for a save beside the
    // blocks to hold; NaN without a ramp. Written where ramps are.
    std::atomic<double> rampTarget{std::numeric_limits<double>::quiet_NaN()};

    void OnEdit(NParameterEventData& data);
    // Gestures of the parameter's control: host gesture, notification, undo
    // step end, context menu (a shown menu consumes the record).
    void TouchAutomation(NParameterGestureData& data);
    void OnAutomation(NParameterEventData& data);
    void OnDeferredChange(NParameterEventData& data);
  };

  // Registry flag byte.
  static constexpr uint8_t kKeepsOwnRegistry = 0x01;
  static constexpr uint8_t kRegistryFlagBit1 = 0x02;
  static constexpr uint8_t kInterpolationReset = 0x04;
  static constexpr uint8_t kRebuildsDeferred = 0x08;

  explicit NAudioPluginBase(const NString& name);
  ~NAudioPluginBase() override;

  // Builds the registry and notifies. Control thread.
  void Initialize() override;
  // Frees the own-parameter list (the parameters stay) and clears the
  // registry.
  void Uninitialize() override;
  // "In"; "In" and "Sidechain" for two buses; else "In 1", "In 2", ...
  virtual NString GetInputBusName(int32_t bus) const;
  // "Out" for one bus, else "Out 1", "Out 2", ...
  virtual NString GetOutputBusName(int32_t bus) const;
  // With both plug-in locks held: transport reset, falloff constants, stored
  // values applied and ramp starts set, editor marked, set-up events posted.
  virtual void Setup_Locked();
  // The own parameters refresh their controls, then OnSetupGUI. GUI thread.
  virtual void SetupGUI();
  virtual void OnSetupGUI() {}
  virtual void RequestInterpolationReset() { SetRegistryFlag(kInterpolationReset, true); }
  virtual void SetupAndReportLatency() { RequestInterpolationReset(); }
  // GUI thread.
  virtual void OnProgramChange(int32_t program, int32_t channel) {
    (void)program;
    (void)channel;
  }
  virtual void ResetArpeggiator() {}
  // The own list with an empty prefix, then the sub-object lists.
  virtual void RegisterParameters();
  virtual void UpdatePublicParameters() {}
  virtual void RebuildRegistry() { BuildParameterRegistry(true); }
  virtual void ResolveControllerTargets() {}
  virtual int32_t GetHostParameterCount() const { return mPublicCount; }
  // May rewrite a name FindParameter did not find; true when it did.
  virtual bool TranslateParameterName(NString& name) {
    (void)name;
    return false;
  }
  // Offers the parameter menu over window; false when none is offered.
  virtual bool ShowParameterMenu(int32_t index, NPluginEditorWindow* window) {
    (void)index;
    (void)window;
    return false;
  }
  // Appends text to the replacement log; shows the log over the plug-in's
  // shown editor when forced or asked process-wide and the plug-in's options
  // let it; then empties it. GUI thread.
  static void ReportParameterReplacements(NAudioPlugin& plugin, bool force, const NString& text);
  // A change made inside the plug-in: the base reports it to the host and
  // the undo history (ChangeParameterFromMIDI). Any thread.
  virtual void OnParameterChanged(int32_t index, double value);
  // Controllers and deferred changes: a 20 ms glide while audio runs, else
  // at once. Any thread but the host's.
  virtual void SetParameterFromController(int32_t index, double value);
  virtual void DropPendingUndoStep();
  // The name of this plug-in within its parents, for messages.
  virtual NString GetModulePath() const { return GetOwnName(); }

  // Registration, while the registry is built.
  Parameter& RegisterParameter(NParameterBase& parameter, const NString& prefix);
  // publicMode -1 keeps the public flag, 0 clears it, 1 sets it; keepHigher
  // keeps a larger present host order number.
  Parameter& RegisterParameterAs(NParameterBase& parameter, const NString& prefix,
                                 int32_t hostOrder, int publicMode, bool keepHigher);
  // The parameter, then its modulation's parameters, all under prefix.
  void RegisterWithModulation(NParameter& parameter, const NString& prefix);
  Parameter& RegisterSubPluginParameter(const Parameter& source, const NString& prefix);
  // Section headers (kind 7) open sections whose names prefix the records.
  void RegisterParameterList(const NArray<NParameterBase*>& list, const NString& prefix);
  void RegisterSubObjectParameters(const NArray<NRegistrySubObject*>& objects,
                                   const NString& prefix);
  // Builds the registry when it is empty (and the plug-in keeps one).
  void BuildParameterRegistry(bool notify);
  // The index of a registry name, the name TranslateParameterName makes of
  // it, or "Band 1 " + name; -1 when none is there or the registry is busy
  // or empty. A final miss is logged and noted in the shared record. An
  // empty name gives 0. Any thread.
  int32_t FindParameter(const NString& name);
  // -1 for an object not registered. Any thread.
  int32_t GetParameterIndex(const NParameterBase* parameter);
  // Empty for an index outside the registry. Any thread.
  NString GetRegisteredName(int32_t index);
  // Empties the registry; lets no exception out.
  void ClearParameters() noexcept;
  // ClearParameters as the plug-in goes: its ramps go with it, so the
  // parameter lock, which a block may hold and a parent that went may have
  // freed, is not taken. Destructors only.
  void DiscardParameters() noexcept;
  // Drops the editor set-ups, latency set-ups and program changes still
  // queued: a plug-in let go sets nothing up any more. Any thread.
  void CancelQueuedSetups();
  int32_t GetParameterCount() const { return static_cast<int32_t>(mRecords.size()); }
  Parameter& GetParameterRecord(int32_t index) { return mRecords[static_cast<size_t>(index)]; }
  NArray<NRegistrySubObject*>& GetSubObjects(int list) { return mSubObjects[list]; }

  // Host names and the digest that tells the host when they changed.
  // The host's name of a record: full is the registry name, the short form
  // puts the section last ("Gain (Band 2)"); empty outside the registry.
  NString GetParameterName(int32_t index, bool full);
  // The MD5 of the public names in the long form, 32 upper-case hex digits;
  // empty for a child, without a host interface, or while another thread
  // builds or clears the registry.
  NString ComputeParameterNameDigest();
  // Tells the host to read the names again when forced or when the digest
  // changed since the last one kept. From inside a call into the host, or
  // while a lock keeps the names from being read whole or the host's texts
  // from the new names, the host is not told yet:
  // CheckUntoldParameterNames, on the next tick, tells it. Any thread but
  // the audio thread.
  void CheckParameterNames(bool force);
  void CheckUntoldParameterNames() {
    if (mNamesUntold.load()) CheckParameterNames(true);
  }
  void SetInterface(NAudioPluginInterface* hostInterface) { mInterface = hostInterface; }

  // Makes the shared record's bus buffer table when it has none.
  void EnsureBusBufferTable() { GetSharedRecord().EnsureBusBufferTable(); }
  // The MIDI part's program change, then, with the program-change switch
  // on, the program-change event, which calls OnProgramChange on the GUI
  // thread. Audio thread.
  void ProcessProgramChange(int32_t position, double time, int32_t channel,
                            uint8_t program) override;
  // The MIDI part follows the parameter lock.
  void UseLocks(NLockable& processing, NLockable& parameter) override;

  uint8_t GetRegistryFlags() const { return mRegistryFlags; }
  void SetRegistryFlag(uint8_t bits, bool on) {
    mRegistryFlags = on ? static_cast<uint8_t>(mRegistryFlags | bits)
                        : static_cast<uint8_t>(mRegistryFlags & ~bits);
  }
  NTransportInfo& GetTransport() { return mTransport; }
  int32_t GetInputBusCount() const { return mInputBusCount; }
  int32_t GetOutputBusCount() const { return mOutputBusCount; }
  void SetBusCounts(int32_t inputs, int32_t outputs) {
    mInputBusCount = inputs;
    mOutputBusCount = outputs;
  }
  double GetBaseSampleRate() const { return mSampleRate; }
  void SetBaseSampleRate(double rate) { mSampleRate = rate; }
  // exp(-1 / rate): the factor per sample of a one-second exponential falloff.
  double GetExponentialFalloff() const { return mExponentialFalloff; }
  // The falloff over a block of n > 0 samples: GetExponentialFalloff() to
  // the power n. Audio thread (the meters); every meter of a block asks it
  // for the same n, so the last block length's factor is kept.
  double GetExponentialFalloffOver(int32_t n) const;
  // 40 / rate: the step per sample of a falloff of 40 units a second.
  double GetLinearFalloff() const { return mLinearFalloff; }
  bool IsProgramChangeOn() const { return mProgramChangeOn; }
  void SetProgramChangeOn(bool on) { mProgramChangeOn = on; }
  NAudioPluginInterface* GetInterface() const { return mInterface; }
  int32_t GetUndoSuspension() const { return mUndoSuspension.load(); }
  int32_t ExchangeUndoSuspension(int32_t value) { return mUndoSuspension.exchange(value); }
  // Locked steps of the undo suspension, for passes that record nothing.
  void RaiseUndoSuspension() { mUndoSuspension.fetch_add(1); }
  void LowerUndoSuspension() { mUndoSuspension.fetch_sub(1); }

  // Automation suppression: raised while a parameter table is rebuilt, when
  // OnParameterChanged stays quiet. Any thread.
  int32_t GetAutomationSuppression() const { return mAutomationSuppression.load(); }
  void RaiseAutomationSuppression() { mAutomationSuppression.fetch_add(1); }
  // Lowers it by one, never below 0; returns the new count.
  int32_t LowerAutomationSuppression();
  NSRWLock& GetRegistryLock() { return mRegistryLock; }

  NEvent<NEventData>& GetParametersClearedEvent() { return mParametersCleared; }
  NEvent<NEventData>& GetParametersRebuiltEvent() { return mParametersRebuilt; }
  NEvent<NEventData>& GetEditorSetupEvent() { return mEditorSetup; }
  NEvent<NEventData>& GetEditorSetupHookEvent() { return mEditorSetupHook; }
  NEvent<NEventData>& GetLatencySetupEvent() { return mLatencySetup; }
  NEvent<NEventData>& GetBlockSizeEvent() { return mBlockSize; }
  NEvent<NProgramChangeData>& GetProgramChangeEvent() { return mProgramChange; }

private:
  void OnParametersCleared(NEventData& data);
  void OnParametersRebuilt(NEventData& data);
  void OnEditorSetup(NEventData& data) { (void)data, SetupGUI(); }
  void OnEditorSetupHook(NEventData& data) { (void)data, OnSetupGUI(); }
  void OnLatencySetup(NEventData& data) { (void)data, SetupAndReportLatency(); }
  void OnProgramChangeEvent(NProgramChangeData& data);

  Parameter& AppendRecord(NParameterBase& parameter, const NString& name);
  // Build steps under the exclusive lock.
  void MovePublicRecordsFirst();
  void ConnectRecords();
  void BuildIndexes();
  // The look-up of an 8-bit form of name, the lock held.
  int32_t LookUpName(const NString& name) const;
  // Under the exclusive registry lock; releaseRamps false only as the
  // plug-in goes.
  void ClearRegistry(bool releaseRamps);
  // The digest of names read whole; none while the registry lock is busy.
  std::optional<NString> ReadParameterNameDigest();
  // Keeps digest as the names told unless forced, none is untold and it is
  // the one kept; true when it was kept, and the caller is to tell the host.
  bool KeepParameterNameDigest(NString digest, bool force);

  NAudioPluginInterface* mInterface = nullptr;
  // Of the public names the host was last told; read and written under
  // mNameDigestLock, which no call into the host holds (Initialize's write
  // comes before any other thread's check).
  NString mNameDigest;
  std::mutex mNameDigestLock;
  // A check could not tell the host yet; the next tick does.
  std::atomic<bool> mNamesUntold{false};
  NTransportInfo mTransport;
  int32_t mInputBusCount = 1;
  int32_t mOutputBusCount = 1;
  bool mProgramChangeOn = false;
  double mSampleRate = 0;
  double mExponentialFalloff = 0;
  double mLinearFalloff = 0;
  // GetExponentialFalloffOver's last answer; samples 0 while there is none.
  struct FalloffOverBlock {
    int32_t samples = 0;
    double factor = 1;
  };
  mutable FalloffOverBlock mFalloffOverBlock;

  NEvent<NEventData> mParametersCleared;
  NEvent<NEventData> mParametersRebuilt;
  NEvent<NEventData> mEditorSetup;
  NEvent<NEventData> mEditorSetupHook;
  NEvent<NEventData> mLatencySetup;
  NEvent<NEventData> mBlockSize;
  NEvent<NProgramChangeData> mProgramChange;

  std::deque<Parameter> mRecords;
  std::unique_ptr<NStringSet> mNames = std::make_unique<NStringSet>();
  NSRWLock mRegistryLock;
  int32_t mPublicCount = 0;
  NParameterNameIndex mNameIndex;
  NParameterObjectIndex mObjectIndex;
  NArray<NRegistrySubObject*> mSubObjects[2];

  uint8_t mRegistryFlags = kKeepsOwnRegistry | kRegistryFlagBit1;
  std::atomic<int32_t> mUndoSuspension{0};
  std::atomic<int32_t> mAutomationSuppression{0};

  // -- Ramps, the MIDI event queue and undo ------------------------------------
public:
  // The interpolation of one block (N samples, M the maximum sub-block
  // length, S the short length of sub-block ramps); the driver holds the
  // parameter lock. Each answers the length of the next sub-block. Audio
  // thread; nothing allocates, no exception leaves.
  int32_t InterpolationPrepare(int32_t samples, int32_t& maxSubBlock, int32_t shortLength) noexcept;
  int32_t InterpolationProcess(int32_t samples, int32_t maxSubBlock) noexcept;
  void InterpolationFinish() noexcept;
  // Every ramp back to the spares; the end-of-block flag clears. The audio
  // thread only tries the parameter lock (its block holds it shared) and
  // then answers false when it did nothing; other threads wait for it.
  bool ReleaseRamps();
  // The parameter's ramp back to the spares; takes the lock as ReleaseRamps.
  void CancelRamp(int32_t index);
  // Every ramp applies its last point and goes back to the spares: a change
  // still on its way is not lost when the ramps go (a set-up). Takes the
  // lock as ReleaseRamps.
  void CompleteRamps();
  // A ramp point for a host change at position (kEndOfBlock: anywhere in the
  // next block), moved to processing samples. Without a ramp and without a
  // spare, the value applies at once. The caller holds the parameter lock
  // exclusively. Any thread, the audio thread included.
  void ScheduleAutomationEvent(int32_t position, int32_t index, double value) noexcept;
  // The last point of the parameter's ramp in play, NaN without one; it
  // stays until the parameter has taken that point. The caller keeps the
  // registry. Any thread.
  double GetRampTarget(int32_t index) const;
  // Spares for a ramp per host parameter, up to 64, room for a full MIDI
  // queue and the change queue. Set-up, with the locks held.
  void ReserveEventStorage();
  // The changes that waited for this block, in order. The driver calls it at
  // the start of each block with the parameter lock held shared; it only
  // tries to upgrade that hold, and a busy lock leaves them to the next
  // block. Audio thread; allocates nothing, no exception leaves.
  void ApplyQueuedChanges() noexcept;
  // The changes still waiting for a block, in the queue or on a ramp to the
  // next block, applied now with every ramp at its last point (a save holds
  // what the host reads back): the registry, processing and parameter
  // locks taken exclusively, as a state load takes them; nothing when none
  // waits, and nothing while blocks arrive, which those locks would hold
  // off (the next block applies them). Not on the audio thread.
  void ApplyWaitingChanges() noexcept;
  // By host index, into values (NaN where none), where the host's changes
  // still on their way to the processing go: the last points of ramps in
  // play, then the changes waiting in the queue for the next block (later
  // ones win). Holds the registry lock shared. Not on the audio thread.
  void CopyWaitingHostChanges(std::vector<double>& values);
  // A state load's, with the registry, processing and parameter locks held
  // exclusively, around what it applies: the changes still waiting for a
  // block from before it do not outlive it (the load's set-up settles the
  // ramps).
  // The queued changes are set aside, then dropped with the reports the host
  // is still to get once the load applied, or taken back when it failed.
  void SetAsideWaitingChanges() noexcept;
  void EndWaitingChanges(bool loaded) noexcept;
  const NParameterChangeQueue& GetChangeQueue() const { return mChangeQueue; }
  // The earliest bend of any ramp; INT32_MAX without ramps.
  int32_t NextRampNode() const;
  const NParameterRampList& GetRamps() const { return mRamps; }
  int32_t GetSpareRampCount() const { return mSpareRamps.Count(); }
  bool IsEndOfBlockPending() const { return mEndOfBlockPending; }
  // A host sample position p is p x factor + offset processing samples.
  void SetOversamplingPosition(int32_t factor, int32_t offset) {
    mOversamplingFactorOfEvents.store(factor, std::memory_order_relaxed);
    mOversamplingOffsetOfEvents.store(offset, std::memory_order_relaxed);
  }
  // The host sample position of a processing sample position (rounded down).
  int32_t ToHostPosition(int32_t position) const {
    const int32_t factor = std::max(OversamplingFactorOfEvents(), 1);
    const int64_t shifted = int64_t{position} - OversamplingOffsetOfEvents();
    return static_cast<int32_t>(shifted >= 0 ? shifted / factor
                                             : -((-shifted + factor - 1) / factor));
  }

  // Queues a MIDI message for the next block (and passes it on at once with
  // "MIDIThru"). Audio thread.
  void ScheduleMIDIEvent(int32_t position, const uint8_t bytes[4]) noexcept;
  // Ends the queue's block of samples host samples: what the block did not
  // hand on is due at once in the next one. Audio thread, after every block.
  void FinishMIDIBlock(int32_t samples) noexcept;
  NMIDIQueue& GetMIDIQueue() { return mMIDIQueue; }
  // The decoder that queued events reach; the plug-in is its child.
  NMIDIProcessor& GetMIDIProcessor() { return mMIDIProcessor; }
  int32_t GetMIDISchedulingOff() const { return mMIDISchedulingOff; }
  void SetMIDISchedulingOff(int32_t off) { mMIDISchedulingOff = off; }
  bool IsMIDIThruOn() const { return mMIDIThru; }
  void SetMIDIThru(bool on) { mMIDIThru = on; }

  // Records the value a parameter had before an edit; quick edits join one
  // step. Any thread that changes parameters.
  void UndoStore(int32_t index, double oldValue) noexcept;
  // Records the whole settings; with noMerge false, settings equal to the
  // last settings step are not recorded again.
  void UndoStoreSettings(bool noMerge) noexcept;
  void Undo() noexcept;
  void Redo() noexcept;
  // Applies a step through the registry or the plug-in's Store (a settings
  // step's document gets the preset mark); records nothing meanwhile, in any
  // instance. Undo and Redo hand it a copy of the history's step.
  void ApplyUndoStep(NUndoStep& step);
  // Empties the history and forgets the open step.
  void ClearUndoHistory();
  NUndoHistory& GetUndoHistory() { return mUndoHistory; }
  // The editor's undo and redo buttons; null while it is closed.
  void SetUndoControls(NPluginEditorControl* undo, NPluginEditorControl* redo);
  // Each control enabled when its command is available. GUI thread.
  void UpdateUndoControls();
  // Called by a settings step after the plug-in read its document.
  virtual void ProcessPendingEditorResize() {}
  // Raised while any plug-in of the process applies an undo step.
  static int32_t GetGlobalUndoSuspension();

private:
  void ApplyRamp(const NParameterRamp& ramp, double value);
  // Frees the ramp after it applied its last point.
  void CompleteRamp(NParameterRamp* ramp);
  // The ramp in play for the parameter index, or null.
  NParameterRamp* RampInPlay(int32_t index) const;
  // Takes the ramp out of play and keeps it spare; the caller clears the
  // record's target once the value is where it leaves it.
  void RetireRamp(NParameterRamp* ramp);
  // The record's copy of its ramp's last point, for saves and the host's
  // read-back (NaN: none).
  void SetRampTarget(int32_t index, double value);
  bool IsUndoSuspended() const;
  // The new parameter step of an edit that joins no open step.
  std::unique_ptr<NUndoStep> MakeValueStep(int32_t index, double oldValue);
  // The present values of the indexes of a parameter step.
  std::unique_ptr<NUndoStep> MakePresentStep(const NUndoStep& previous);
  // The next edit starts a step; the controls follow.
  void ForgetOpenUndoStep();
  void ApplyValues(const NUndoStep& step);
  void ApplySettings(NUndoStep& step);

  using QueuedChange = NParameterChangeQueue::Change;
  // Applies a change now when the parameter lock can be had at once (the
  // queued ones first, to keep the order), else queues it.
  void SubmitChange(const QueuedChange& change) noexcept;
  // With the parameter lock held exclusively.
  void ApplyQueuedChanges_Locked();
  void ApplyChange(const QueuedChange& change);
  void ApplyEdit(int32_t position, int32_t index, double value);
  int32_t OversamplingFactorOfEvents() const {
    return mOversamplingFactorOfEvents.load(std::memory_order_relaxed);
  }
  int32_t OversamplingOffsetOfEvents() const {
    return mOversamplingOffsetOfEvents.load(std::memory_order_relaxed);
  }

  NParameterRampList mRamps;
  NParameterRampList mSpareRamps;
  // mRamps by parameter index (at most one ramp each), sized with the event
  // storage; an index beyond it is searched in the list.
  std::vector<NParameterRamp*> mRampOfIndex;
  NParameterChangeQueue mChangeQueue;
  bool mApplyingQueue = false; // under the exclusive parameter lock
  int32_t mRampWalks = 0;      // walks of mRamps under way on the thread holding the lock
  // A host change waits on a ramp for the next block; a save reads it.
  std::atomic<bool> mEndOfBlockPending{false};
  // Set-up writes them while a busy block may read them.
  std::atomic<int32_t> mOversamplingFactorOfEvents{1};
  std::atomic<int32_t> mOversamplingOffsetOfEvents{0};
  NMIDIQueue mMIDIQueue;
  NMIDIProcessor mMIDIProcessor;
  int32_t mMIDISchedulingOff = 0;
  bool mMIDIThru = false;
  NUndoHistory mUndoHistory;
  NUndoStep* mOpenUndoStep = nullptr;
  uint32_t mOpenUndoTime = 0;
  NPluginEditorControl* mUndoControl = nullptr;
  NPluginEditorControl* mRedoControl = nullptr;

  // Names of older versions; the sample-accurate-events option.
public:
  // The registry index of a name that may come from an older version: the
  // name as it is, the class's own rewrite, fixed rewrite rules, containment,
  // then the record with most words in common. -1 when nothing matches, for
  // an empty name or registry, and while another thread builds or clears the
  // registry. A match found only after rewriting appends a line to the
  // shared record's replacement log and gives foundName (when given) the
  // registered name.
  // Any thread but the audio thread; never waits.
  int32_t TranslateOldParameterName(NString name, NString* foundName = nullptr);
  // Host changes applied at their sample positions.
  bool IsSampleAccurate() const { return mSampleAccurateEvents; }
  void SetSampleAccurate(bool on) { mSampleAccurateEvents = on; }

private:
  // Fills the word list of every record that has none; under the exclusive
  // registry lock, with the name indexes.
  void FillWordLists();
  // The rewrite rules and their look-ups, the lock held; -1 when none hits.
  int32_t LookUpRewritten(NString& name, bool& similar);
  int32_t FindRecordContaining(const NString& name) const;
  int32_t FindMostSimilarRecord(const NString& name) const;

  NWordListCache mWordLists;
  bool mSampleAccurateEvents = true;

  // -- Host automation and change routing --------------------------------------
public:
  // Host entry: a change at a sample offset of the coming block (kEndOfBlock:
  // anywhere in it; 0 and below: now). A value that is not finite is refused.
  // It never waits: it only tries the registry and the processing lock, and
  // while either is busy (a registry build, a set-up or a state load) the
  // whole change waits in the change queue for the next block. Any thread,
  // the audio thread included (VST3); from another thread while blocks
  // arrive, the change always waits for the next block, which reads the
  // stored values.
  void SetParameterNormalized(int32_t position, int32_t index, double value) noexcept;
  // The processing value goes to value at position, at once or along a ramp;
  // a change applied at once drops the parameter's ramp. The audio thread
  // applies it now; another thread only while no blocks arrive and the
  // parameter lock is free, since a block that met its hold would pass.
  // Otherwise the change waits for the start of the next block.
  void SetParameterEdited(int32_t position, int32_t index, double value) noexcept;
  // The base OnParameterChanged: a change of 1e-8 or more from the record's
  // last value goes to the host (public indexes) and into the undo history.
  // Quiet while automation is suppressed. On the audio thread the change
  // waits in the record for the interface's next Idle.
  void ChangeParameterFromMIDI(int32_t index, double value) noexcept;
  // Every public value that moved goes to the host, and its gestures end;
  // without an interface the automation listeners hear every public value.
  // What it causes is not reported back. Not on the audio thread.
  void SendAllAutomation() noexcept;
  // Reports the changes the audio thread left. GUI thread (Idle).
  void ReportPendingChanges() noexcept;
  // The plug-in's parameter-change event; nothing here.
  virtual void NotifyParameterChanged(int32_t index, double value) { (void)index, (void)value; }
  // Asleep on silence: host changes apply at once.
  virtual bool IsAsleep() const { return false; }
  // The block driver marks the thread that runs the blocks.
  void MarkAudioThread() { mAudioThread.store(std::this_thread::get_id()); }
  bool IsAudioThread() const { return mAudioThread.load() == std::this_thread::get_id(); }
  // Set by the set-up and cleared as the next block starts; meanwhile host
  // changes apply at once.
  bool IsSetupPending() const { return mSetupPending.load(); }
  void SetSetupPending(bool pending) { mSetupPending.store(pending); }
  // 20 ms in processing samples, from the set-up.
  void SetControllerRampLength(int32_t samples) { mControllerRampLength = samples; }
  // When the last block started, on the millisecond clock; the driver sets it.
  void SetLastProcessTime(uint32_t time) { mLastProcessTime.store(time); }
  uint32_t GetLastProcessTime() const { return mLastProcessTime.load(); }
  // A thread runs blocks, the last one started less than 1025 ms ago, and
  // no set-up came since (until the next block none runs, so host changes
  // made meanwhile apply at once and reach that block).
  bool AreBlocksArriving() const;

private:
  void ApplyAtOnce(NParameterBase& parameter, int32_t index, double value);
  // The audio thread, or the thread that holds the blocks off to apply the
  // waiting changes: a change applies there instead of waiting.
  bool AppliesHere() const {
    return IsAudioThread() || mBlocksHeldBy.load() == std::this_thread::get_id();
  }

  std::atomic<std::thread::id> mAudioThread{};
  std::atomic<std::thread::id> mBlocksHeldBy{};
  std::atomic<bool> mSetupPending{true};
  int32_t mControllerRampLength = 0;
  std::atomic<uint32_t> mLastProcessTime{GetMillisecondTime()};
  // A record holds a change from the audio thread.
  std::atomic<bool> mReportsPending{false};
};
