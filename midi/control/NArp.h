#pragma once
// The plug-in's arpeggiator: it collects the keys the player holds and plays
// them back in tempo, step by step, as the selected bank's step matrices ask,
// to the plug-in's own MIDI handling and to the host, sample-exactly.
//
// Threads: ProcessNote and Process run on the audio thread inside the block,
// under the parameter lock the block holds (Process holds the MIDI
// receivers' locks exclusively by a try from its first hand-on, or waits
// for its next call; a call that hands nothing on takes no lock); they
// allocate nothing (the 64 banks and the pending queue are made at
// construction) and let no exception out. A switch of "Enabled" on another
// thread only raises a request that the next Process serves. Store runs on
// the state and preset paths under the plug-in's locks.

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/events/NEvent.h"
#include "midi/NArpStepMatrices.h"
#include "midi/NMIDIProcessorBase.h"
#include "midi/NMIDIReceiverHold.h"
#include "params/kinds/NBoolParameter.h"
#include "params/kinds/NParameterDouble.h"
#include "params/kinds/NParameterInt.h"
#include "params/kinds/NParameterIntMinText.h"
#include "params/parameters/NParameterList.h"
#include "params/kinds/NTempoValue.h"
#include "plugin/children/NPluginArpeggiator.h"
#include "presets/presetable/NPresetable.h"

class NAudioPlugin;

class NArp : public NPresetable,
             public NMIDIProcessorBase,
             public NPluginArpeggiator,
             public NEventTarget {
public:
  static constexpr int32_t kBanks = 64;
  static constexpr int32_t kRates = 10;
  static constexpr int32_t kPendingCapacity = 4096;
  static constexpr int32_t kMaxStepsPerCall = 1000;
  static constexpr uint64_t kRandomSeed = 235342;
  static constexpr double kUnset = -10; // quarter notes: the first block plays step 0

  explicit NArp(NAudioPlugin& plugin);
  ~NArp() override;

  // -- The plug-in core's view ------------------------------------------------
  void ResetNotes() override { Setup(); }
  void RegisterParameters(NAudioPluginBase& plugin, int32_t mark) override;
  void Process(int32_t samples) override;
  void Store(const NStoreContext& context, bool withEnabled) override;
  bool IsEnabled() const override { return enabled.GetState(); }
  int32_t GetOutputChannel() const override { return channel.GetValue().GetValue(); }
  NMIDIProcessorBase& GetMIDIPart() override { return *this; }

  // Forgets the run state; note-offs still owed stay, due at once.
  void Setup();
  // Records a key (or toggles it under "Hold"). Audio thread.
  void ProcessNote(NMIDINoteEvent& event) override;

  // The bank 1..64's matrices, made present with defaults when absent.
  NArpStepMatrices& Bank(int32_t bank) {
    const int32_t slot = Slot(bank);
    return mBankPresent[slot] ? mBanks[slot] : MakePresent(slot);
  }
  bool HasBank(int32_t bank) const { return mBankPresent[Slot(bank)]; }
  int32_t GetPendingCount() const { return static_cast<int32_t>(mPending.size()); }
  int32_t GetStepIndex() const { return mRun.stepIndex; }
  NEvent<NEventData>& StepEvent() { return mStepEvent; }
  uint64_t GetRandomState() const { return mRandomState; }

  NBoolParameter enabled;
  NParameterInt steps{1, 32, 8};
  NParameterList rate;
  NParameterInt octaves{1, 5, 1};
  NParameterDoubleT<NValueDouble> noteLength{0.0, 1.0};
  NParameterDoubleT<NValueDouble> shuffle{0.0, 2.0};
  NParameterInt sequenceLength{1, 32, 32};
  NParameterIntMinText channel{0, 16, NString("Off")};
  NParameterInt bank{1, 64, 1};
  NArpTempoParameter tempo;
  NBoolParameter hold;

  bool monophonic = false;
  bool ignoreVelocity = true;
  bool noteLength8 = false;
  bool autoReset = true;

private:
  // What one call of Process reads once.
  struct Block;
  // The step clock a call moves; a call refused the receivers puts it back.
  struct RunState {
    double position = kUnset;
    double nextStepTime = kUnset;
    int32_t stepIndex = 0;
    int32_t counters[6] = {};
    bool newKey = false;
  };
  // The MIDI receivers' hold, taken at a call's first hand-on.
  class LazyHold {
  public:
    explicit LazyHold(const NMIDIProcessorBase& root) : mRoot(root) {}
    // Takes the hold once; false while it cannot be had.
    bool Take();

  private:
    const NMIDIProcessorBase& mRoot;
    std::optional<NMIDIReceiverHold> mHold;
  };

  // Quotients of the step clock, kept while their operands repeat: a call
  // at the rate, tempo and length of the last one divides nothing.
  struct ClockQuotients {
    double sampleRate = 0;
    double bpm = 0;
    double samplesPerBeat = 0;
    double beatSamples = 0; // samplesPerBeat of the advance
    int32_t samples = 0;
    double advance = 0;
  };

  static constexpr int32_t kHeldWords = kNotes / 64;

  static int32_t Slot(int32_t bank) { return std::clamp(bank, 1, kBanks) - 1; }
  NArpStepMatrices& MakePresent(int32_t slot);
  double SamplesPerBeat(double sampleRate, double bpm);
  // The call's length in quarter notes.
  double Advance(int32_t samples, double samplesPerBeat);
  void DeclareParameters();
  void OnEnabledChanged(NParameterEventData& data);
  void ServeEnabledChange();
  // A key's count of presses, and its bit held while the count is above 0.
  void SetHeld(int32_t note, int32_t count);
  void StoreBanks(const NStoreContext& context);

  // What the step clock reads at a call's start.
  struct Clock {
    double samplesPerBeat = 0;
    bool playing = false; // on the host's tempo with its transport running
  };

  // False while the clock stands: switched off or without a usable rate.
  bool ReadClock(Clock& clock);
  // A call with nothing due (no step, no owed note-off, no switch) only
  // moves the clock and the owed note-offs on; true when this call was one.
  bool PassQuietCall(int32_t samples);
  // False when a hand-on found the receivers busy: the call then waits whole.
  bool ProcessCall(int32_t samples, LazyHold& receivers);
  bool RunSteps(int32_t samples, LazyHold& receivers);
  void ReadStepSettings(Block& block);
  // Orders the owed note-offs by position, then channel, keeping the order
  // of equal ones.
  void SortPending();
  // Sorts the owed note-offs and hands on those due in the call; false when
  // some are due and the receivers are busy.
  bool DeliverDuePending(int32_t samples, LazyHold& receivers);
  // The owed note-offs counted from the next call's start.
  void ShiftPending(int32_t samples);
  void PlayStep(Block& block, double stepTime, int32_t position, double nextTime);
  // The note-ons (one per octave offset) and note-offs of one candidate key.
  void PlayKey(Block& block, int32_t key, int32_t transpose);
  // The held key index and octave a generator row picks; advances its counter.
  void PickGenerated(const Block& block, int32_t row, int32_t& key, int32_t& octave);
  void Deliver(NMIDINoteEvent& event);
  void RestartModulators();

  NAudioPlugin& mPlugin;
  std::array<NArpStepMatrices, kBanks> mBanks;
  std::array<bool, kBanks> mBankPresent{};

  int32_t mHeldCount[kNotes] = {};
  std::array<uint64_t, kHeldWords> mHeldKeys{}; // a bit for each key held
  double mKeyVelocity[kNotes];
  RunState mRun;
  ClockQuotients mQuotients;
  // Capacity fixed at construction; positions from the call's start while
  // it runs.
  std::vector<NMIDINoteEvent> mPending;
  bool mPendingSorted = true;
  uint64_t mRandomState = kRandomSeed;
  bool mLastEnabled = false;
  std::atomic<bool> mEnabledChangePending{false};
  NEvent<NEventData> mStepEvent;
};

// Fills the plug-in core's creators of the arpeggiator and of the MIDI and
// note controllers. Start-up and tests call it.
void InstallMIDIControlCreators();
