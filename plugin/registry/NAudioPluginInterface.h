#pragma once
// The object through which a host reaches one plug-in instance and the
// plug-in reaches the host. Each format adapter derives from it and turns the
// host-bound operations (edits, MIDI, latency, names) into its SDK's calls;
// the interface owns the plug-in. It keeps what the host said between calls:
// channel counts, the latency last reported, format and host names, the
// block's transport, and the parameters whose edit gesture is open.
//
// Order of the adapters' calls: construction, host name, AttachPlugin,
// DetectHost, then the setters and ApplySetup (false) as the host gives rate,
// buses and offline mode; per block the audio entry; at last destruction.
// Idle runs every 100 ms on the thread that ticks the GUI timers, from the
// end of AttachPlugin on (never into an adapter still being built); an
// adapter whose overrides use its own members calls Stop first in its
// destructor, so no tick reaches them once they are gone.

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

#include "core/containers/NArray.h"
#include "core/events/NEvent.h"
#include "core/threads/NCriticalSection.h"
#include "core/threads/NThreadContract.h"
#include "params/parameters/NParameterBase.h"
#include "platform/ui/NGuiThreads.h"
#include "platform/ui/NGuiTimer.h"
#include "plugin/channels/NBlockBuffer.h"
#include "plugin/midi/NTransportInfo.h"
#include "text/strings/NString.h"

class NAudioPlugin;
class NBuffer;
class NModule;
class NStream;

class NAudioPluginInterface : public NEventTarget, public NGuiTimer {
public:
  // Gesture kinds of TouchAutomation.
  static constexpr int32_t kGestureTouched = 0;
  static constexpr int32_t kGestureReleased = 3;
  // An open gesture no touch refreshed for longer than this is closed.
  static constexpr int32_t kGestureTimeout = 1000; // ms
  static constexpr int32_t kIdlePeriod = 100;      // ms

  // Latency-changed flag values.
  static constexpr uint8_t kLatencyUnchanged = 0;
  static constexpr uint8_t kLatencyMayHaveChanged = 1; // a set-up or the driver's re-check
  static constexpr uint8_t kLatencyForceReport = 2;    // after a host state load

  // The five texts: the format name, the host name, then three for the adapters.
  static constexpr int32_t kFormatName = 0;
  static constexpr int32_t kHostName = 1;
  static constexpr int32_t kTrackName = 2; // the host's name of the plug-in's track
  static constexpr int32_t kTextCount = 5;

  // One parameter's gesture: its last touch on the millisecond clock, the
  // touches and releases made (odd while touched) and how many of them were
  // handed to the host, in order, by the one thread delivering them.
  struct TouchRecord {
    int32_t index = -1;
    uint32_t time = 0;
    uint32_t made = 0;
    uint32_t told = 0;
    bool delivering = false;
    bool IsTouched() const { return (made & 1) != 0; }
  };

  // The idle timer waits for AttachPlugin.
  NAudioPluginInterface();
  // Stops the idle timer (a tick running elsewhere ends first), then
  // uninitialises and deletes the plug-in and releases its module, each step
  // under its own guard. Host thread.
  ~NAudioPluginInterface() override;
  // The first step of a release, before an adapter's members go: a dialog
  // of the plug-in's editor open on another thread ends as cancelled, and
  // this returns once no other thread runs the editor's code (within a
  // bound, NAudioPlugin::EndEditorElsewhere). Host thread.
  void EndEditorElsewhere() noexcept;
  // The release of the instance, in place of its deletion: free (which
  // deletes the adapter) runs once no other thread runs the instance's code
  // any more, here or on the last thread to leave it (NAudioPlugin::
  // EndInstance). From now on the ticks and the editor entries do nothing.
  // Host thread.
  void EndInstance(const std::function<void()>& free) noexcept;
  bool IsEnding() const { return mEnding.load(); }

  // Gesture kind 0 opens or refreshes the parameter's gesture, kind 3 closes
  // it; other kinds do nothing. An override may mark the event consumed
  // (kind -1). Any thread.
  virtual void TouchAutomation(int32_t index, NParameterGestureData& gesture);
  // The host's edit gesture and automated values. BeginEdit and EndEdit run
  // after the gesture list's lock is let go: the host may wait inside them
  // for a lock of its own, and a lock of ours held across a call into the
  // host would be taken before the GUI lock that the call gives up. Only the
  // gesture list calls them, one call at a time for a parameter.
  virtual void BeginEdit(int32_t index) = 0;
  virtual void PerformEdit(int32_t index, double value) = 0;
  virtual void PerformEditDirect(int32_t index, double value) { PerformEdit(index, value); }
  virtual void EndEdit(int32_t index) = 0;
  virtual void SendBypassAutomation(bool bypassed) { (void)bypassed; }
  // Queues one MIDI event for the host at a sample position of the block.
  // Mostly the audio thread.
  virtual void GenerateMIDIEvent(int32_t position, const uint8_t bytes[4]) = 0;
  // Keeps the latency (samples at the host rate); overrides call this first
  // and then tell their host.
  virtual void ReportLatency(int32_t latency) { mReportedLatency.store(latency); }
  // The host reads the parameter names again. GUI thread.
  virtual void UpdateParameterNames() {}
  virtual void NotifyPresetChanged() {}
  // Returns whether the editor was resized.
  virtual int32_t ChangeEditorSize(int32_t width, int32_t height) {
    (void)width, (void)height;
    return 0;
  }

  // Takes the plug-in over, links the two, keeps the format name ("VST",
  // "VST3" or "AAX") and initialises the plug-in; true when Initialize
  // completed. An NException is shown in a message box and anything else
  // logged; attaching goes on either way. Then starts the idle timer. Host
  // thread (the one that ticks the timers), once.
  bool AttachPlugin(std::unique_ptr<NAudioPlugin> plugin, const NString& formatName);
  // Sets BitwigHostFlag when the host name begins with "Bitwig", any case.
  // Host thread, after the adapter filled the host name.
  void DetectHost();

  // The host's set-up calls, on its set-up thread. Each answers whether it
  // changed something; the rate and the offline flag, which the plug-in
  // keeps, change nothing before one is attached.
  bool SetSampleRate(double rate);
  bool SetChannelCounts(int32_t inputs, int32_t outputs);
  bool SetOffline(bool offline);
  // A change of the offline flag sets the plug-in up again.
  void SetOfflineAndApply(bool offline);
  // Agrees the channel count with the plug-in and, unless onlyIfChanged
  // finds it unchanged, sets the plug-in up and reports its latency. Host
  // set-up thread.
  void ApplySetup(bool onlyIfChanged);

  // The gesture list. Any thread but the audio thread; BeginEdit and EndEdit
  // run without its lock. The host hears each parameter's begins and ends in
  // the order they were made: a change made while another thread's call for
  // that parameter is in the host stays in the list, and that thread hands
  // it on once its call returns. A begin the host heard stays in the list
  // until its end, for the stale close and EndAllGestures.
  void TouchParameter(int32_t index);
  void ReleaseParameter(int32_t index);

  // Automation to the host. One value inside the parameter's gesture, with
  // the plug-in's automation suppressed meanwhile; an index outside the
  // host's parameters is ignored. Not on the audio thread.
  void SendAutomation(int32_t index, double value) noexcept;
  // Releases every touched parameter, its EndEdit in order after what the
  // host is still owed. Any thread but the audio thread.
  void EndAllGestures();

  // The timer's tick: reports the changes the audio thread left, closes
  // gestures untouched for more than 1000 ms, runs the latency re-checks the
  // driver found due (building new latency lines here, never on the audio
  // thread), reports a changed latency (or any after a state load) and
  // tells the host of new names a check could not tell it yet. Nothing
  // without a plug-in. GUI thread.
  void Idle();
  void Fire() override { Idle(); }

  // Asks the next Idle to compare (1) or to report (2) the latency. Any thread.
  void MarkLatencyChanged(uint8_t flag) { mLatencyChanged.store(flag, std::memory_order_relaxed); }
  uint8_t GetLatencyChangedFlag() const { return mLatencyChanged.load(std::memory_order_relaxed); }
  int32_t GetReportedLatency() const { return mReportedLatency.load(); }

  NAudioPlugin* GetPlugin() const { return mPlugin.load(); }
  int32_t GetHostInputCount() const { return mHostInputs; }
  int32_t GetHostOutputCount() const { return mHostOutputs; }
  const NString& GetText(int32_t which) const { return mTexts[which]; }
  NString& GetText(int32_t which) { return mTexts[which]; }
  void SetHostName(const NString& name) { mTexts[kHostName] = name; }
  NTransportInfo& GetTransport() { return mTransport; }
  // The host's colour of the plug-in's track (0 until it tells one). Host
  // main thread.
  uint32_t GetTrackColour() const { return mTrackColour; }
  void SetTrackColour(uint32_t colour) { mTrackColour = colour; }
  // The adapters' ChangeEditorSize takes it from 0 to 1 and returns at once
  // when it is taken.
  std::atomic<int32_t>& GetResizeGuard() { return mResizeGuard; }

  // Holds the resize guard for a scope when it is free (0 to 1, and back
  // when the scope ends, also by an exception).
  class ResizeGuardHold {
  public:
    explicit ResizeGuardHold(std::atomic<int32_t>& guard) : mGuard(guard) {
      int32_t free = 0;
      mHeld = guard.compare_exchange_strong(free, 1);
    }
    ~ResizeGuardHold() {
      int32_t held = 1;
      if (mHeld) mGuard.compare_exchange_strong(held, 0);
    }
    ResizeGuardHold(const ResizeGuardHold&) = delete;
    ResizeGuardHold& operator=(const ResizeGuardHold&) = delete;
    bool Held() const { return mHeld; }

  private:
    std::atomic<int32_t>& mGuard;
    bool mHeld = false;
  };

  // Opens the plug-in's editor as a child of the host's window parent: made
  // when needed, given its native window, attached, marked open, sized from
  // the editor size and shown, with the resize guard held meanwhile when it
  // was free (size requests of the opening do not reach the host). False
  // when the editor cannot be made. The VST2 and VST3 views. GUI thread.
  bool OpenHostEditor(void* parent);

  // -- The host's values of its parameters (NAudioPluginInterfaceParameters.cpp)
  // A host's change of host parameter index to value (held to 0..1, a NaN
  // refused): the plug-in takes it at once, or anywhere in the
  // next block while blocks arrive (NAudioPluginBase::SetParameterNormalized).
  // Until the plug-in has it, the host reads back this value. Nothing while
  // the plug-in's automation is suppressed. Any host thread; the audio thread
  // never waits here.
  void SetHostParameter(int32_t index, double value) noexcept;
  // What the host reads of host parameter index: its own change the plug-in
  // has not taken yet, else the parameter's value (while a ramp moves it,
  // the value of the ramp's last point); while a set-up, a state load or a
  // block's changes hold the parameters, the value last read or set. 0
  // outside the host's parameters. Any host thread.
  double GetHostParameter(int32_t index) noexcept;

  // -- The host's texts of its parameters (NAudioPluginInterfaceTexts.cpp)
  enum class HostText : uint8_t {
    kName,      // the short name
    kFullName,  // the name in full
    kValueText, // the text of the present value
    kLabel,     // the unit
    kTextAt,    // the text of a value the host names
    kCount,
  };
  // A text of host parameter index (position: the value of kTextAt, 0..1;
  // NaN reads as 0), read under the parameter's tried locks. While a set-up,
  // a state load, a block's changes or the editor hold them, the text of
  // that kind last read for index (all are read when the plug-in is
  // attached, kTextAt at the present value), so that no name or label is
  // empty for a lock; a value's text answers the text last read only when it
  // was read for the same value (kTextAt: the position asked; kValueText:
  // the value the host reads back, GetHostParameter), else the empty text.
  // Empty outside the host's parameters. Never waits for the plug-in's
  // locks, so the host may ask from inside a call of the plug-in to it. Any
  // host thread.
  NString ReadHostText(int64_t index, HostText kind, double position = 0) noexcept;
  // The steps of host parameter index (0: continuous), read the same way.
  int32_t ReadHostStepCount(int64_t index) noexcept;
  // Reads every text and step count of the host's parameters again, so that
  // what a host reads next, the parameter's locks free or busy, is the
  // plug-in's present names; false, with some still the old ones, when a
  // lock was busy. Host thread.
  bool RefreshHostTexts();

  // The host's state chunk (NAudioPluginInterfaceState.cpp). Host thread for
  // state calls; the audio thread may run meanwhile.
  // Writes the state as compressed NBX at the stream's position; false after a
  // failure, shown in a message box, which leaves the stream at its size
  // before the call (the adapter then tells the host rather than pass a part).
  // While blocks arrive, the host's changes still waiting for the next block
  // stay waiting: the document holds them beside the plug-in's settings;
  // later, by host index (NaN where none), are values an adapter has not
  // handed on yet, saved the same way.
  bool SaveState(NStream& stream, const std::vector<double>& later = {});
  // Applies a stored state in any document form, whatever its root's name,
  // then the host values a save found waiting. False, with a message box,
  // for bytes no form parses and any failure before the state is applied;
  // the plug-in then keeps its whole state.
  bool LoadState(const NBuffer& buffer);
  // The letters and digits of the plug-in's name, then "settings".
  NString GetStateRootName() const;

private:
  // The record's position in the touch list, or -1; the lock held.
  int32_t FindTouch(int32_t index) const;
  void CloseStaleGestures();
  // Releases every touched parameter (staleOnly: those untouched for longer
  // than kGestureTimeout) and delivers what the host is owed where no other
  // thread is delivering.
  void ReleaseGestures(bool staleOnly);
  // The lock held: whether this thread now delivers what record still owes
  // the host (nothing owed, or another thread delivering: false).
  static bool ClaimDelivery(TouchRecord& record);
  // The claimed delivery: BeginEdit and EndEdit, in order, until the host
  // has heard every change made; then the claim goes, and so does a released
  // record. The lock not held.
  void DeliverGestures(int32_t index);
  // DeliverGestures for each claimed index, in order; a host call that
  // throws stops none of the others.
  void DeliverGestures(const NArray<int32_t, 16>& indices);
  void RunDueLatencyChecks(NAudioPlugin& plugin);
  void ReportChangedLatency(NAudioPlugin& plugin);
  void ReleasePlugin() noexcept;

  // One host parameter's value as the host knows it: its change the plug-in
  // has not taken yet (NaN when none waits), and the value last read or set.
  struct HostValue {
    std::atomic<double> waiting{std::numeric_limits<double>::quiet_NaN()};
    std::atomic<double> known{0};
  };
  // Room for the host's parameters of the attached plug-in.
  void ReserveHostValues(int32_t count);
  // The host's change to the plug-in, marked as waiting when mark is set;
  // under mHostValueLock when marked.
  void ApplyHostChange(NAudioPlugin& plugin, int32_t index, double value, bool mark);
  // The plug-in's parameter value (that of its ramp's last point while one
  // plays) under tried locks; false while they are busy.
  bool ReadParameterValue(NAudioPlugin& plugin, int32_t index, double& value);
  // Every waiting change counts as taken when none waits in the plug-in's
  // queue any more: after a block, after a change applied at once, and
  // (forced) when a state load replaced the values. The audio thread only
  // tries the lock.
  void SettleHostValues(bool force) noexcept;
  // The plug-in reports a value of its own, which replaces the host's.
  void ForgetHostValue(int32_t index, double value) noexcept;
  // By host index, the value the processor is still to take (NaN where
  // none): the plug-in's (a ramp's last point, a queued change), then the
  // host's waiting value, then later's.
  std::vector<double> WaitingHostValues(NAudioPlugin& plugin, const std::vector<double>& later);

  // The texts and steps of one host parameter as last read.
  struct HostTexts {
    NString texts[static_cast<size_t>(HostText::kCount)];
    double textAtPosition = -1; // the position of the kTextAt text; -1: none read
    double valueTextValue = -1; // the value the kValueText text was read at; -1: none read
    std::atomic<int32_t> steps{0};
  };
  // Reads every text of host parameter index, so that a read that meets
  // busy locks later has one to answer.
  void ReadAllHostTexts(int32_t index);

  std::unique_ptr<HostValue[]> mHostValues;
  // As many as mHostValues; the texts and positions under mHostTextLock, held for copies
  // of them only.
  std::unique_ptr<HostTexts[]> mHostTexts;
  std::mutex mHostTextLock;
  int32_t mHostValueCount = 0;
  // Held around a host change and its mark, so that no settle falls between
  // the two.
  NCriticalSection mHostValueLock;
  std::atomic<bool> mHostValuesWaiting{false};

  NArray<TouchRecord, 16> mTouches;
  NCriticalSection mInterfaceLock; // guards mTouches, never held across a host call
  int32_t mHostInputs = 1;
  int32_t mHostOutputs = 1;
  std::atomic<int32_t> mReportedLatency{0};
  int32_t mIdleLatency = 0; // GUI thread
  std::atomic<uint8_t> mLatencyChanged{kLatencyUnchanged};
  NString mTexts[kTextCount];
  // Owned; read by Idle on the GUI thread.
  std::atomic<NAudioPlugin*> mPlugin{nullptr};
  NModule* mModule = nullptr; // the reference taken at attach
  // The host thread that made the instance keeps what it holds for the
  // GUI (its screen, timer and event queue) until the plug-in has gone
  // (platform/ui/NGuiThreads.h).
  const NGuiThreadUser mMakingThread;
  NTransportInfo mTransport;
  uint32_t mTrackColour = 0;
  std::atomic<int32_t> mResizeGuard{0};
  std::atomic<bool> mEnding{false};
  // The plug-in and its sub-plug-ins, collected again by every tick.
  std::vector<NAudioPlugin*> mTickPlugins;

  // -- The audio entry --------------------------------------------------------
public:
  // The host's block: flush-to-zero and denormals-are-zero for the call
  // only, the channel arrays completed, broken input silenced, the transport
  // moved back by the reported latency, then the plug-in's block driver. A
  // block of 0 samples (buffers may be null) only applies the parameter
  // changes. Channel c of bus b is at b x the plug-in's channel stride + c;
  // each array holds at least bus count x the larger of that stride and the
  // plug-in's host channel count. Audio thread; no exception leaves.
  void ProcessAudio(float** inputs, float** outputs, int32_t samples) noexcept;
  // Makes every pointer the plug-in reads or writes valid: missing input
  // channels read the silent scratch, missing outputs write into the
  // discard scratch, a null channel after the first repeats the one before,
  // and a mono input feeds both channels of a stereo plug-in.
  void CompleteChannelPointers(float** channels, int32_t hostChannels, int32_t busCount,
                               bool isInput, int32_t samples) noexcept;
  // Both scratch blocks hold samples. Set-up; throws std::bad_alloc.
  void ReserveScratch(int32_t samples);
  bool FitScratch(int32_t samples) noexcept;

private:
  void GuardInput(float** inputs, int32_t samples);
  void ShiftTransport(const NAudioPlugin& plugin);

  NBlockBuffer mInputScratch;  // silence
  NBlockBuffer mOutputScratch; // written and never read

protected:
  // Which thread runs which entry, checked in debug builds: the audio entry
  // opens an NAudioEntryScope on it, the main-thread entries an NMainEntryScope.
  NThreadContract mThreadContract;
};
