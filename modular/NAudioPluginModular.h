#pragma once
// The modular host: modules in a grid of lanes (parallel paths, lane n is
// bit n of a 64-bit mask, so at most 64) and rows (serial stages). Signal
// flows from row 0 down; the modules of a row all see the lanes as they left
// the row above; the output lanes reach the host's outputs after the last
// row.
//
// Rebuilds: a change of the grid, of a module's "Enabled" or of the set-up
// rebuilds the routing - the processing order with its pointer tables, the
// pass-through and output mixes, the row latency delays - from the grid,
// read under the root's registry lock, into a new routing set off the audio
// thread. The audio thread takes the newest set at the start of a block with
// one atomic exchange and runs the old one until then; the set it let go,
// and modules only that set still named, are freed off the audio thread.
// Set-up, holding both locks, installs its set directly. A module already
// set up that the new set gives other bus counts gets them, and the set-up
// that sizes its buffers for them, only with the blocks shut out, and the
// set is taken at once (see PublishRouting).
//
// Threads: CreateModule, UpdateRouting and the set-up on control threads;
// Processor::Process, LaneDelay::Process and the block on the audio thread,
// allocating nothing: lane buffers, feed buses and scratch are sized at
// set-up.
//
// Voices: a voice state holds a record per processor of one routing set.
// GetProcessingStateSize, InitProcessingState, the voice events and NotifyModules run on
// control threads under the sets' build lock and see the newest set;
// PrepareBlock and ProcessModuleBlock run on the audio thread over the
// current one. A state built for another set is stale.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/events/NQueuedRuns.h"
#include "core/memory/NRebuildSlot.h"
#include "dsp/buffers/NDelayLine.h"
#include "midi/NMIDIFilter.h"
#include "modular/NAudioPluginModuleHost.h"
#include "params/kinds/NParameterInt.h"
#include "plugin/object/NPluginSharedRecord.h"
#include "plugin/registry/NPluginFeedbackChannels.h"

class NXmlElement;

class NAudioPluginModular : public NAudioPluginModuleHost {
public:
  static constexpr int32_t kMaxLanes = 64;
  static constexpr int32_t kDefaultRows = 16;
  static constexpr int32_t kMinLaneLength = 1024;

  struct GridPosition {
    int32_t lane = 0;
    int32_t row = 0;
  };
  using LaneBuffer = NModularLaneBuffer;
  // What a block hands the processors: the host's pointer tables (bus after
  // bus, stride pointers a bus), the lane buffers, the block's length and
  // the channel layout, and the mono scratch sized at set-up.
  struct ProcessContext {
    NAudioPluginModular* host = nullptr;
    float** inputs = nullptr;
    float** outputs = nullptr;
    int32_t samples = 0;
    int32_t channels = 0;
    int32_t stride = 0;
    int32_t inputSlots = 0;  // pointers in inputs
    int32_t outputSlots = 0; // pointers in outputs
    float* scratch = nullptr;
    std::vector<LaneBuffer>* laneBuffers = nullptr;
  };

  class Module;

  // The latency delay after a row: every lane its own delay (the row's
  // maximum latency minus that of the lane's writer), each channel a line.
  class LaneDelay {
  public:
    struct Lane {
      int32_t delay = 0;
      int32_t inputBus = -1; // host input copied into the lane first, or -1
      int32_t lane = 0;      // lane buffer record (lane x stride)
      int32_t half = 0;
      std::vector<float*> channels;
      std::vector<std::unique_ptr<NDelayLine>> lines;
    };
    // Reserves every line for its delay (off the audio thread).
    void Prepare(int32_t channels);
    // Audio thread.
    void Process(const ProcessContext& context) noexcept;
    // Takes the lines of earlier's lanes whose delay this one keeps, so that
    // a rebuild does not restart them from silence; earlier gets the fresh
    // ones. Audio thread, allocating nothing.
    void CarryFrom(LaneDelay& earlier) noexcept;

    std::vector<Lane> lanes;
    int32_t row = 0;
  };

  // One step of the processing order: a module with its pointer tables and
  // the host channel maps (>= 0: a host channel looked up afresh each block).
  class Processor {
  public:
    explicit Processor(Module& module) : module(&module) {}
    // Audio thread; no exception leaves.
    void Process(const ProcessContext& context) noexcept;
    // The module for one voice: state is the module's voice record, active
    // whether the voice plays. With ownBuffers the voice's lanes are the
    // context's lane buffers. The voice driver's result; 1 when skipped
    // while bypassed, 0 for a silent or copied voice, 3 (end the voice)
    // after a failure. The stored tables stay as they are. Audio thread.
    int32_t ProcessBlockVariant(intptr_t argument, void* state, bool active,
                                const ProcessContext& context, bool ownBuffers) noexcept;

    Module* module;
    std::vector<float*> inputs;
    std::vector<float*> outputs;
    std::vector<int32_t> inputLane, inputHalf, outputLane, outputHalf;
    std::vector<int32_t> inputMap, outputMap;
    int32_t activeInputCount = 0;
    int32_t activeOutputCount = 0;
    std::unique_ptr<LaneDelay> laneDelay;
    // The voice path's copies of the tables, sized with them.
    std::vector<float*> voiceInputs, voiceOutputs;

  private:
    void Run(const ProcessContext& context);
    void MapInputs(const ProcessContext& context);
    void MapOutputs(const ProcessContext& context);
    void Feed(const ProcessContext& context) noexcept;
    int32_t RunVoice(intptr_t argument, void* state, bool active, const ProcessContext& context,
                     bool ownBuffers);
    void MapVoiceTable(const ProcessContext& context, bool ownBuffers, bool outputsTable);
  };

  // A lane buffer added into a host output after the processors.
  struct OutputMix {
    int32_t sourceLane = 0;
    int32_t half = 0;
    int32_t outputLane = 0;
  };

  // What one rebuild makes and the audio thread runs whole.
  struct RoutingSet {
    std::vector<std::unique_ptr<Processor>> processors;
    // The modules the processors run; kept alive while the set lives.
    std::vector<std::shared_ptr<HostedPlugin>> modules;
    std::vector<uint8_t> passThroughLanes;
    // Per output bus: a processor writes it directly or pass-through fills
    // it; the block clears the others before the mixes are added.
    std::vector<uint8_t> filledOutputBuses;
    std::vector<OutputMix> outputMixes;
    int32_t internalLatency = 0;
    int32_t generation = 0;
  };

  struct FeedBus {
    // Sets the bus up for a block: the first writer of a block (a new stamp)
    // finds it fresh and overwrites, later ones add. False when the bus has
    // no room (not sized at set-up). Audio thread.
    static bool Prepare(NPluginSharedRecord::FeedBus& bus, int32_t samples, int32_t channels,
                        uint64_t stamp, bool& fresh) noexcept;
  };

  explicit NAudioPluginModular(const NPluginDescription& description);
  ~NAudioPluginModular() override;

  // Fills the registry; creative selects the nested hosts' factories.
  void RegisterModuleTypes(bool creative);

  // Places a new module of type in a cell, replacing (and, once no routing
  // set names it, freeing) what was there. With notify: an undo step, the
  // structure events, the routing, a reset. Raises what the type's factory
  // raises, and "Module type {0} is not available." for a type without one.
  Module& CreateModule(GridPosition position, const NModularModuleType& type, bool notify);
  // By id, ignoring case; raises "Module with id {0} has not been found.".
  Module& FindModule(const NString& id) const;
  Module* GetCell(int32_t lane, int32_t row) const;

  // Rebuilds the routing from the grid (see the top). withSetup: the modules
  // that get a processor are set up. A rebuild asked while one runs makes
  // that one build again.
  void RebuildRouting(bool withSetup);
  // The rebuild with set-up; then, when the internal latency changed, the
  // latency-changed event. On the audio thread it is queued for the next
  // main-thread tick.
  void UpdateRouting();
  void RunMainThreadTasks() override;
  // UpdateRouting now, or from the next main-thread tick when asked on the
  // audio thread or while a bulk change runs.
  void RequestRouting();
  void Setup_Locked() override;
  void CreateParameters() override;
  void Uninitialize() override;
  // Frees the routing and every module; the grid cells empty.
  void FreeRouting();
  // Sizes the lane buffer records (lanes x stride), halves of length
  // samples (a power of two from 3) for the first channels of each lane.
  static void ResizeLaneBuffers(std::vector<LaneBuffer>& buffers, int32_t lanes, int32_t channels,
                                int32_t stride, int32_t length);

  // The plug-in's own update step only; the modules run theirs themselves.
  void ProcessUpdate() override;
  // The routing rebuilt with the root's processing lock held exclusively,
  // then the latency-changed event when the latency changed; false at once
  // while another thread holds that lock. Main-thread tick.
  bool PrepareLatencyUpdate() override;

  int32_t GetInternalLatency() override;
  // Over the modules of the routing set blocks run with (the driver asks on
  // the audio thread, while the module list may change elsewhere).
  int32_t GetTailLength() override;
  bool CanSleep() override;
  FeedbackChannels GetFeedbackChannels() noexcept override;
  int32_t GetModuleCount() const override;
  HostedPlugin* GetModule(int32_t index) const override;
  int32_t GetModuleSlotCount() const override { return lanes; }
  // The routing set's processing, one block: the set taken at its start
  // runs the whole block. Audio thread.
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t samples) noexcept override;

  // A voice state: the header, the offset table and a record per module of
  // the processing order, each module built under its locks (see the module
  // host); a module whose processing lock is busy stops the building and
  // leaves the state stale. With memory null only the size. The voice's own
  // lane buffers are made here. Control thread; memory aligned for any
  // object.
  int32_t GetProcessingStateSize(void* memory) override;
  // The routing set taken, then the module host's preparation. Audio thread.
  void PrepareBlock(int32_t samples) noexcept override;
  // One voice's block through the processing order: 0 to go on, 3 when the
  // voice ends (a stale state, a module that ends it). With ownBuffers the
  // voice's own lane buffers carry its lanes. Audio thread.
  int32_t ProcessModuleBlock(intptr_t value, void* state, float** inputs, float** outputs,
                             int32_t samples, bool ownBuffers) override;
  // To every module of the processing order. Control thread.
  void NotifyModules(void* argument) override;
  // The module's MIDI channel, note range, sustain switches (against the
  // host's sustain pedal) and velocity range, and the module plug-in not
  // bypassed. Under the voice hold.
  bool ModuleAcceptsNote(int32_t index, const NMIDINoteEvent& note,
                         NModularVoiceState& state) override;

  // The grid and the lane switches, written or read by the context's
  // direction; a load replaces every module and also takes the modular part
  // under "band0" and a single effect's state. Control thread, inside the
  // store driver.
  void Store(const NStoreContext& context) override;

  // The last note-on of each note number, shared by the modules' triggers:
  // its velocity and its millisecond time. Relaxed: a lost update only
  // changes a velocity.
  struct NoteOnTable {
    std::atomic<float> velocity[128] = {};
    std::atomic<uint32_t> time[128] = {};
  };
  NoteOnTable& GetNoteOnTable() { return mNoteOns; }

  std::vector<uint8_t>& GetOutputLanes() { return outputLanes; }
  // The set blocks run with (null before the first set-up). Audio thread,
  // or a thread that shut it out.
  const RoutingSet* GetRouting() const { return mRouting.Current(); }
  int32_t GetRoutingGeneration() const { return routingGeneration.load(); }
  // Rebuilds that found another one running.
  int32_t GetRebuildRequests() const { return mRebuildRequests.load(); }
  // The modules in creation order.
  int32_t GetCreatedModuleCount() const { return static_cast<int32_t>(GetHostedPlugins().size()); }

protected:
  void SetLaneCount(int32_t count) {
    lanes = count < 1 ? 1 : (count > kMaxLanes ? kMaxLanes : count);
  }
  // A derived configuration's input bus names ("Input", then "Sidechain").
  NStringArray inputNames;

protected:
  std::unique_lock<std::recursive_mutex> HoldVoiceModules() override;
  int32_t GetVoiceModuleCount() const override;
  HostedPlugin* GetVoiceModule(int32_t index) const override;

private:
  struct RebuildState;
  void BuildVoiceRecords(NModularVoiceState& voice, const RoutingSet& set, int32_t size);
  int32_t RunVoice(RoutingSet& set, NModularVoiceState& voice, intptr_t value, float** inputs,
                   float** outputs, int32_t offset, int32_t samples, bool ownBuffers) noexcept;
  // The block's channel tables at offset into the host's; false when the
  // tables were not sized for the host's buses.
  bool MapBlockChannels(float** inputs, float** outputs, int32_t offset,
                        ProcessContext& context) noexcept;
  std::unique_ptr<RoutingSet> BuildRouting(bool withSetup);
  void BuildRow(RebuildState& state, RoutingSet& set, int32_t row);
  void RouteOutputs(RebuildState& state, RoutingSet& set);
  void NeedPass(RebuildState& state);
  void AvailabilityPass(RebuildState& state);
  // Marks the enabled modules active in the coming routing; true when any is.
  bool MarkActiveModules();
  // The lane masks and the bus counts the routing will give every module,
  // enabled or not, laid out before the modules' set-ups so that these size
  // their buffers for those counts (enabling one later changes none).
  void LayOutLanes();
  // The rebuild under the registry and build locks, the lanes laid out once:
  // the new set published, or, when modules get other bus counts or
  // (withSetup) their first set-up, those handed the counts and set up with
  // the blocks shut out and the set taken at once. After a creation it waits
  // for the processing and parameter locks as a host set-up does; otherwise
  // it only tries them, and returns false when one was busy: the old set
  // runs on.
  bool PublishRouting(bool withSetup);
  // The modules PublishRouting sets up: the active ones with other bus
  // counts, and with withSetup those no set-up reached yet.
  std::vector<Module*> ModulesToSetUp(bool withSetup);
  // SetUpModules under the processing and parameter locks, only tried; false
  // when one was busy.
  bool TrySetUpModules(const std::vector<Module*>& modules);
  // Hands each module its routed bus counts and sets it up.
  void SetUpModules(const std::vector<Module*>& modules);
  void InstallRouting();
  // The published set taken, the row delays carried into it. Audio thread,
  // or a thread that shut it out.
  void TakeRouting() noexcept;
  void RunRouting(RoutingSet& set, float** inputs, float** outputs, int32_t offset,
                  int32_t samples) noexcept;
  void FinishOutputs(const RoutingSet& set, const ProcessContext& context, bool clearAll) noexcept;
  // The module plug-in's MIDI input switch, channel mask and note range.
  static void ApplyMIDIFilter(Module& module);
  // Store's halves and the conversion of a single effect's state.
  void StoreGrid(const NStoreContext& context);
  void LoadGrid(NXmlElement& source);
  void LoadModule(NXmlElement& element);
  void ConvertEffectState(const NStoreContext& context, NXmlElement& source);
  void MakeModuleIdsUnique();
  // The bank loads a block's bank changes left for the main thread.
  void ApplyQueuedBanks();
  void SizeBlockBuffers();

  int32_t lanes = 6;
  int32_t rows = kDefaultRows;
  std::vector<std::vector<Module*>> grid;
  std::vector<uint8_t> outputLanes;
  std::vector<LaneBuffer> laneBuffers;
  std::vector<float> mScratch;
  // The block's host pointer tables, input buses then output buses.
  std::vector<float*> mBlockChannels;
  NRebuildSlot<RoutingSet> mRouting;
  std::atomic<int32_t> routingBusy{0};
  std::atomic<bool> mRebuildAgain{false};
  std::atomic<int32_t> mRebuildRequests{0};
  std::atomic<bool> mRoutingQueued{false};
  // Set by a creation: the next rebuild with set-up sets the new modules up.
  std::atomic<bool> mNewModules{false};
  std::atomic<int32_t> internalLatency{0}; // of the last set built
  // Counts the host's set-ups; a module set up since the last one is not set
  // up again by a rebuild (its blocks may be running).
  int32_t mSetupGeneration = 0;
  // The top modular host sizes the feed buses and counts their blocks.
  bool mStampsFeedBuses = true;
  NoteOnTable mNoteOns;
};

// One hosted module in a grid cell: the module plug-in with its type, id,
// "Enabled" switch and "Bank", lane masks and index arrays, mute,
// skip-while-bypassed, feed bus and MIDI acceptance settings. When the last
// reference goes (the host's list and every routing set let it go) it
// leaves the host on that thread and is freed once no queued callback of its
// instance runs (NQueuedRuns): a GUI thread may still be setting its editor
// up.
class NAudioPluginModular::Module : public NAudioPluginWithFX::HostedPlugin,
                                    public NMIDIFilter,
                                    public NRetiredObject {
public:
  // Makes the module plug-in with the type's factory and attaches it.
  Module(NAudioPluginModular& host, const NModularModuleType& type, const NString& id);
  ~Module() override;
  // A module whose last reference retires it.
  static std::shared_ptr<Module> Make(NAudioPluginModular& host, const NModularModuleType& type,
                                      const NString& id);

  void RegisterParameters(NAudioPluginWithFX& registry, const NString& group) override;
  // "Enabled" on and the plug-in not driven per voice.
  bool IsActive() const override;
  void OnNameChanged() override;
  // The host's SetupSubPlugin with the module's output count as the
  // plug-in's output lanes (a splitter makes one band per lane), then the
  // plug-in's own set-up.
  void Setup() override;
  // Works the masks, index arrays and routed bus counts out for the module
  // at first lane s; the plug-in keeps its bus counts.
  void UpdateLaneMasks(int32_t firstLane);
  // Whether the routed bus counts differ from those the plug-in was handed.
  bool BusesChanged() const {
    return routedInputBuses != handedInputBuses || routedOutputBuses != handedOutputBuses;
  }
  // Hands the plug-in the routed bus counts, before its set-up sizes its
  // buffers for them: only where no block runs it.
  void HandRoutedBuses();
  // The bank parameter's range, the current bank and the bank elements
  // follow the bank count; cut drops the elements beyond it.
  void UpdateBanks(bool cut);
  // The lane input i reads for a module at firstLane: its index when that
  // names a lane (an index at or above the lane count acts as -1), else
  // firstLane, except that the second input of a two-input type at exactly
  // -1 shares the first input's lane.
  int32_t InputLane(int32_t input, int32_t firstLane) const;

  // The MIDI triggers, the module plug-in's filter: a note-off, the sustain
  // pedal or one controller can start notes in the module. False from
  // TriggerNote drops the note. Audio thread; nothing allocates.
  bool TriggerNote(const NMIDINoteEvent& event);
  bool TriggerController(int32_t position, double time, int32_t channel, int32_t controller,
                         double value);
  bool TriggerSustain(int32_t position, double time, int32_t channel, bool down);
  bool AcceptNote(const NMIDINoteEvent& event) override { return TriggerNote(event); }
  bool AcceptController(int32_t position, double time, int32_t channel, uint8_t controller,
                        double value) override {
    return TriggerController(position, time, channel, controller, value);
  }
  bool AcceptSustain(int32_t position, double time, int32_t channel, bool down, double) override {
    return TriggerSustain(position, time, channel, down);
  }
  bool AcceptSostenuto(int32_t, double, int32_t, bool, double) override { return true; }
  bool AcceptMonoMode(int32_t, double, int32_t) override { return true; }
  bool AcceptAftertouch(const NMIDINoteEvent&) override { return true; }
  bool AcceptProgramChange(int32_t, double, int32_t, uint8_t) override { return true; }
  bool AcceptVolume(int32_t, double, int32_t, double) override { return true; }
  bool AcceptPanorama(int32_t, double, int32_t, double) override { return true; }
  bool AcceptPitchBend(int32_t, double, int32_t, double) override { return true; }

  // The module's settings, routing keys, MIDI group, banks and its plug-in's
  // own settings in the module element, by the context's direction.
  void Store(const NStoreContext& context);
  // "Renamed" and the "PluginSettings" sub-element.
  void StorePluginSettings(const NStoreContext& context);
  // Loads the current bank into the module plug-in, then updates the
  // multiparameters "BankUpdateMP" lists on the host "BankUpdateLevel" names.
  // Control thread (a change on the audio thread is queued for the tick).
  void ApplyCurrentBank();
  // The multiparameters whose links switch this module's bank drive again,
  // as an edit (by the next block while blocks arrive): a switch the audio
  // thread made loads at the tick, over what the same drive's later links
  // had written (a switch on this thread loads between those links).
  // Control thread.
  void DriveBankSwitchesAgain();
  // The host keeps the velocity group in documents instead of the trigger
  // group: the host runs its modules per voice.
  bool UsesVelocityGroup() const;

  NAudioPluginModular* modularHost;
  const NModularModuleType* type;
  int32_t setupGeneration = -1;
  int32_t latency = 0;
  bool sustainState = false;
  bool controllerState = false;
  int32_t inputCount = 0;
  int32_t activeInputCount = 0;
  std::vector<int32_t> inputIndex;
  std::vector<uint8_t> inputSteal;
  uint64_t maskIn = 0;
  int32_t outputCount = 1;
  int32_t activeOutputCount = 1;
  std::vector<int32_t> outputIndex;
  // The bus counts the routing gives the plug-in, and those it was handed.
  int32_t routedInputBuses = 0;
  int32_t routedOutputBuses = 1;
  int32_t handedInputBuses = 0;
  int32_t handedOutputBuses = 1;
  // The feed bus (-1: none) and its gain, the mute and skip-while-bypassed
  // switches: the module's blocks read them while other threads change them.
  std::atomic<int32_t> feedbackChannel{-1};
  std::atomic<double> feedbackGain{1.0};
  uint64_t maskInSteal = 0;
  uint64_t maskOut = 0;
  uint8_t activeInRouting = 0;
  std::atomic<uint8_t> mute{0};
  std::atomic<uint8_t> skipWhenBypassed{0};
  // The MIDI input filter and the note filter of the velocity group: loads
  // write them while the routing and the voices' note checks read them.
  std::atomic<uint8_t> enableMIDIInput{0};
  std::atomic<int32_t> midiChannel{0};
  std::atomic<int32_t> noteMin{0};
  std::atomic<int32_t> noteMax{127};
  std::atomic<uint8_t> acceptWhileHeld{1};
  std::atomic<uint8_t> acceptWhileReleased{1};
  std::atomic<int32_t> velocityMin{0};
  std::atomic<int32_t> velocityMax{127};
  // The trigger group: loads write it while the blocks' MIDI reads it.
  std::atomic<uint8_t> triggerNoteOn{1};
  std::atomic<uint8_t> triggerNoteOff{0};
  std::atomic<uint8_t> triggerSustainOn{0};
  std::atomic<uint8_t> triggerSustainOff{0};
  std::atomic<uint8_t> triggerControllerOn{0};
  std::atomic<uint8_t> triggerControllerOff{0};
  std::atomic<uint8_t> triggerVelocityOverride{0};
  std::atomic<int32_t> triggerVelocityBy{0};
  std::atomic<int32_t> triggerController{66};
  std::atomic<double> triggerProbability{1.0};
  std::atomic<double> triggerVelocityPerSecond{-0.1};
  NString notes;
  NString bankUpdateMP;
  int32_t bankUpdateLevel = 0;
  // A bank change seen on the audio thread, loaded from the next tick.
  std::atomic<bool> bankQueued{false};
  // Written by loads and editors while a block's bank change reads it.
  std::atomic<int32_t> bankCount{1};
  int32_t currentBank = 0;
  int32_t bankValue = 0;
  NParameterInt bank;
  std::vector<NXmlElement*> bankElements;

private:
  // The bank parameter's range and the current bank kept inside the bank
  // count; allocates nothing.
  void UpdateBankRange();
  void OnEnabledChanged(NParameterEventData& data);
  void OnBankChanged(NParameterEventData& data);
  void OnPluginLatencyChanged(NLatencyChangeData& data);
  void StoreRouting(const NStoreContext& context);
  void StoreMIDI(const NStoreContext& context);
  void StoreBanks(const NStoreContext& context);
  void UpdateBankMultiParameters();
  void PerformNote(NMIDINoteEvent event, bool on);
};
