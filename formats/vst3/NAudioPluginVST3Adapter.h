#pragma once
// One VST3 instance of a plug-in: a single object that is the host's
// component, audio processor and edit controller at once, with the plug-in's
// host interface inside it. Its interface parts share one reference count;
// the last release deletes the object and with it the plug-in.
//
// Threads: process runs on the host's audio thread; every other entry on the
// host's main thread. The two share the plug-in's parameters (through the
// interface's host values, the plug-in's change queue and the controller's
// pending values) and the queue of MIDI events for the host, behind locks
// that the audio thread only tries, or atomics.

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "core/threads/NCriticalSection.h"
#include "platform/vst3/EditController.h"
#include "platform/vst3/VstBus.h"
#include "plugin/registry/NAudioPluginInterface.h"

class NAudioPlugin;
class NPluginContextMenuTarget;

class NAudioPluginVST3Adapter : public vst3::EditControllerEx1,
                                public vst3::IComponent,
                                public vst3::IAudioProcessor,
                                public vst3::IMidiMapping,
                                public NAudioPluginInterface {
public:
  using ParamID = vst3::ParamID;
  using tresult = vst3::tresult;

  // Parameter ids: the plug-in's parameters by index below 10000.
  static constexpr ParamID kBypassId = 0x7FFF;
  static constexpr ParamID kProgramChangeId = 32766; // also the program list's id
  static constexpr ParamID kControllerBase = 10000;  // + 130 x channel + controller
  static constexpr int32_t kControllersPerChannel = 130;
  static constexpr int32_t kProgramCount = 128;
  // Events for the host wait in storage made at construction; a full queue
  // drops the newcomer.
  static constexpr int32_t kOutputEventCapacity = 1024;
  // The channel tables of one block live on the stack.
  static constexpr int32_t kMaxChannelSlots = 64;

  // The adapter over the plug-in, attached and initialised; null (and
  // nothing kept) when the plug-in did not initialise. Host thread.
  static NAudioPluginVST3Adapter* Create(std::unique_ptr<NAudioPlugin> plugin);

  // -- FUnknown and the FObject scheme: one identity for every part.
  tresult queryInterface(const char* iid, void** obj) override;
  uint32_t addRef() override { return FObject::addRef(); }
  uint32_t release() override { return FObject::release(); }
  const char* isA() const override { return "NAudioPluginVST3Adapter"; }
  bool isTypeOf(const char* name, bool askBaseClass = true) const override;

  // -- IPluginBase (also reached through IComponent and IEditController).
  // Builds buses and parameters on the first call; 0 for later ones too.
  tresult initialize(vst3::FUnknown* context) override;
  tresult terminate() override;

  // -- IComponent. Main thread.
  tresult getControllerClassId(char* classId) override;
  tresult setIoMode(vst3::IoMode mode) override;
  int32_t getBusCount(vst3::MediaType type, vst3::BusDirection dir) override;
  tresult getBusInfo(vst3::MediaType type, vst3::BusDirection dir, int32_t index,
                     vst3::BusInfo* bus) override;
  tresult getRoutingInfo(vst3::RoutingInfo* inInfo, vst3::RoutingInfo* outInfo) override;
  tresult activateBus(vst3::MediaType type, vst3::BusDirection dir, int32_t index,
                      vst3::TBool state) override;
  tresult setActive(vst3::TBool state) override;
  // The whole plug-in state, through either interface.
  tresult setState(vst3::IBStream* state) override;
  tresult getState(vst3::IBStream* state) override;

  // -- IAudioProcessor. Main thread but process (audio thread).
  tresult setBusArrangements(vst3::SpeakerArrangement* inputs, int32_t numIns,
                             vst3::SpeakerArrangement* outputs, int32_t numOuts) override;
  tresult getBusArrangement(vst3::BusDirection dir, int32_t index,
                            vst3::SpeakerArrangement* arrangement) override;
  tresult canProcessSampleSize(int32_t symbolicSampleSize) override;
  uint32_t getLatencySamples() override;
  tresult setupProcessing(vst3::ProcessSetup* setup) override;
  tresult setProcessing(vst3::TBool state) override;
  // Never waits, allocates or lets an exception out; always 0.
  tresult process(vst3::ProcessData* data) override;
  uint32_t getTailSamples() override;

  // -- IEditController. Main thread.
  tresult setComponentHandler(vst3::IComponentHandler* handler) override;
  tresult setParamNormalized(ParamID id, vst3::ParamValue value) override;
  vst3::ParamValue getParamNormalized(ParamID id) override;
  tresult getParamStringByValue(ParamID id, vst3::ParamValue valueNormalized,
                                vst3::char16* string) override;
  tresult getParamValueByString(ParamID id, const vst3::char16* string,
                                vst3::ParamValue* valueNormalized) override;
  // A new NEditor for "editor", recorded as the adapter's view (a view made
  // before is left without its adapter); null for any other name.
  vst3::IPlugView* createView(vst3::FIDString name) override;

  // -- IMidiMapping.
  tresult getMidiControllerAssignment(int32_t busIndex, int16_t channel,
                                      vst3::CtrlNumber midiControllerNumber, ParamID* id) override;

  // -- IUnitInfo: one root unit with the program list "Presets".
  tresult getUnitInfo(int32_t unitIndex, vst3::UnitInfo* info) override;
  int32_t getProgramListCount() override { return 1; }
  tresult getProgramListInfo(int32_t listIndex, vst3::ProgramListInfo* info) override;
  tresult getProgramName(vst3::ProgramListID listId, int32_t programIndex,
                         vst3::char16* name) override;
  tresult hasProgramPitchNames(vst3::ProgramListID listId, int32_t programIndex) override;
  tresult getProgramPitchName(vst3::ProgramListID listId, int32_t programIndex, int16_t midiPitch,
                              vst3::char16* name) override;

  // The host's track name ("channel name") and colour ("channel color"):
  // 1 for a null list, else 0. Main thread.
  tresult setChannelContextInfos(vst3::IAttributeList* list);

  // -- The plug-in's calls to the host (NAudioPluginInterface).
  void BeginEdit(int32_t index) override;
  void PerformEdit(int32_t index, double value) override;
  void EndEdit(int32_t index) override;
  void SendBypassAutomation(bool bypassed) override;
  // Queues one event for the host, handed over by the next block with audio
  // buses. Any thread, mostly the audio thread.
  void GenerateMIDIEvent(int32_t position, const uint8_t bytes[4]) override;
  // Keeps the latency; a changed one asks the host to restart, unless a
  // set-up call of this object is running.
  void ReportLatency(int32_t latency) override;
  void UpdateParameterNames() override;
  // Asks the frame for the new size; true at once while the adapter's own
  // resize runs, false without an editor window or frame, or while a view
  // opens or another request runs. GUI thread.
  int32_t ChangeEditorSize(int32_t width, int32_t height) override;
  // A right press without modifier keys, or a middle press, on a control of
  // a host parameter shows the host's context menu with the plug-in's menu
  // items and marks the event consumed. Other presses, hosts named
  // "Bitwig" and hosts without IComponentHandler3 get nothing; no edit
  // gesture starts here. GUI thread.
  void TouchAutomation(int32_t index, NParameterGestureData& gesture) override;

  class NEditor;
  NEditor* GetEditorView() const { return mEditorView; }

  // Applies one change point of a block. Audio thread.
  void ApplyParameterChange(ParamID id, int32_t position, double value) noexcept;
  // The plug-in's parameters, bypass, then the MIDI controller parameters.
  void CreateParameters();
  void CreateAudioBuses();
  int32_t GetOutputEventCount();

private:
  class RunLoopTimer;

  NAudioPluginVST3Adapter();
  ~NAudioPluginVST3Adapter() override;
  // The last release: deleted once no other thread runs the instance's
  // code (EndInstance).
  void Destroy() override;

  vst3::BusList* FindBusList(vst3::MediaType type, vst3::BusDirection dir);
  vst3::AudioBus* FindAudioBus(vst3::BusDirection dir, int32_t index);
  bool HasAudioInputs() const { return mAudioInputs.Count() > 0; }
  // One of the plug-in's own parameters, by index.
  static bool IsPluginParameter(ParamID id) { return id < kControllerBase; }
  // Set-up steps run only with the busy flag taken; false when it was taken.
  bool TryTakeBusy();
  void ReleaseBusy() { mBusy.store(0); }
  void StartTimers(vst3::FUnknown* context);
  void StopTimers();
  // Without the host's run loop the timers run from the main-thread entries
  // called on the thread that initialised the component.
  void TickTimers();

  // The controller's value of a plug-in parameter (NAudioPluginVST3AdapterParameters.cpp).
  // The processor takes it at once unless blocks arrive on another thread;
  // then it follows the host's change points, and the controller answers
  // the value until the second block with samples begun after the set has
  // ended (the first may carry the points the host gathered before it). A
  // value the processor takes at once ends the one waiting for that block.
  // Main thread.
  void SetControllerValue(ParamID id, double value);
  // The controller's value of id waiting for that block; NaN when none.
  double PendingValue(ParamID id) const;
  // Handed to the plug-in, for a save to hold what the host reads back.
  // Main thread.
  void ApplyPendingValues();
  // The values waiting for that block, by id; NaN where none.
  std::vector<double> PendingValueList() const;
  // Those set before the block before block number `ending` began end with
  // it, all of them with a loaded state (kAllPendingValues). Any thread;
  // never waits or allocates.
  void DropPendingValues(uint64_t ending) noexcept;
  static constexpr uint64_t kAllPendingValues = UINT64_MAX;

  // The steps of process.
  void ApplyParameterChanges(vst3::IParameterChanges* changes, int32_t samples) noexcept;
  void FillTransport(const vst3::ProcessContext* context) noexcept;
  void ScheduleInputEvents(vst3::IEventList* events, int32_t samples) noexcept;
  void ProcessBuses(const vst3::ProcessData& data) noexcept;
  void HandOverOutputEvents(vst3::IEventList* events) noexcept;

  // One per plug-in parameter of the list, made with it: the value (NaN
  // for none) and the number of blocks with samples begun when it was set.
  struct PendingValueSlot {
    std::atomic<double> value;
    std::atomic<uint64_t> blocks{0};
  };
  std::unique_ptr<PendingValueSlot[]> mPendingValues;
  int32_t mPendingValueCount = 0;
  std::atomic<bool> mValuesPending{false};
  std::atomic<uint64_t> mBlocksBegun{0};

  NCriticalSection mOutputEventLock;
  std::vector<vst3::Event> mOutputEvents;
  // The four bytes of queued data events, beside their events.
  std::vector<uint32_t> mOutputEventBytes;

  vst3::SpeakerArrangement mInputArrangement = vst3::kStereoArrangement;
  vst3::SpeakerArrangement mOutputArrangement = vst3::kStereoArrangement;
  std::atomic<bool> mProcessing{false};
  std::atomic<bool> mActive{false};
  std::atomic<int32_t> mBusy{0};
  bool mBuilt = false; // buses and parameters made by the first initialize
  vst3::BusList mAudioInputs{vst3::kAudio, vst3::kInput};
  vst3::BusList mAudioOutputs{vst3::kAudio, vst3::kOutput};
  vst3::BusList mEventInputs{vst3::kEvent, vst3::kInput};
  vst3::BusList mEventOutputs{vst3::kEvent, vst3::kOutput};

  vst3::IRunLoop* mRunLoop = nullptr;
  std::atomic<std::thread::id> mTimerThread{};
  RunLoopTimer* mTimer = nullptr;

  // The editor view (NAudioPluginVST3AdapterEditor.cpp). GUI thread.
  bool ShowsContextMenu(int32_t index, const NParameterGestureData& gesture);
  void ShowContextMenu(int32_t index, NParameterGestureData& gesture);
  NEditor* mEditorView = nullptr;
  // The host's frame, from the view's setFrame; no reference of its own.
  vst3::IPlugFrame* mFrame = nullptr;
  // Set while the adapter itself calls the frame's resizeView.
  bool mResizing = false;
  // Cleared while onSize applies the host's size.
  bool mSizeNotification = true;
};

// Creates the instance of the plug-in named name (text: a second name for
// the creator) and answers its IAudioProcessor part with one reference, or
// null when creation failed. Any host thread.
vst3::FUnknown* NVST3DispatchCreateInstance(void* context, const char* name, const char* text);
