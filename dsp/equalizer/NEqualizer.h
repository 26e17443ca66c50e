#pragma once
// The side-chain equaliser's band model: its bands with their default
// positions, one cache bitmap slot per band, the graph's areas layer, the
// changed mark and the update event through which edits reach the graph.
//
// The band parameters live with the parameters (params/sets/NEqualizerParameters)
// and reach the bands' fields through bindings; every UpdateBands ends with
// a rebinding through NEqualizerBandBinding, so they never point at a
// deleted band.
//
// Threads: UpdateBands runs where the owner is set up or loaded; ReportEdit
// may run on any thread, the audio thread included (relaxed atomics and one
// coalesced post).

#include <atomic>
#include <cstdint>

#include "core/events/NEvent.h"
#include "dsp/equalizer/NEqBandList.h"
#include "dsp/equalizer/NEqualizerBandBinding.h"
#include "dsp/equalizer/NGraphAreas.h"
// The processing side's members.
#include <memory>

#include "core/containers/NArray.h"
#include "core/threads/NLockable.h"
#include "dsp/equalizer/EqFilterSection.h"
#include "dsp/equalizer/NAxisRange.h"
#include "dsp/equalizer/NEqualizerGraph.h"
#include "dsp/equalizer/NEqualizerSetting.h"
#include "dsp/kernels/filter/NBiquadFilter.h"

class NBitmap;
class NEqualizer;
class NSideChainEqualizer;

// The record of the update event: source is the object that reported the
// edit (a band parameter).
struct NEqualizerUpdateData : NEventData {
  NEqualizer* equalizer = nullptr;
};

class NEqualizer : public NEventTarget {
public:
  static constexpr int32_t kBitmapCount = 32;
  // The frequency axis: log10(20) .. log10(20000).
  static constexpr double kLogFrequencyMin = 1.3010299956639813;
  static constexpr double kLogFrequencyMax = 4.301029995663981;
  static constexpr double kGainMin = -24;
  static constexpr double kGainMax = 24;

  // No bands yet; the band list takes the frequency and gain ranges.
  NEqualizer();
  ~NEqualizer() override = default;

  // Creates or deletes bands at the end until there are band-count of them
  // (band i owned by this equaliser, with bitmap i); with a changed count or
  // force, puts every band at its default; then refreshes the applied copies
  // and rebinds the parameters.
  void UpdateBands(bool force);
  // Every band's applied copy takes its x, y and width.
  void RefreshAppliedCopies();

  // An edit of a band: the changed mark, then the update event with sender
  // as its source, unless updates are suspended or nobody listens; a post
  // while one is pending adds none. Any thread; allocates nothing once the
  // queue has room; lets no exception out.
  void ReportEdit(void* sender) noexcept;
  // While suspended (the count above 0) edits only mark the equaliser.
  void SuspendUpdates() { mSuspension.fetch_add(1, std::memory_order_relaxed); }
  void ResumeUpdates() { mSuspension.fetch_sub(1, std::memory_order_relaxed); }
  bool UpdatesSuspended() const { return mSuspension.load(std::memory_order_relaxed) > 0; }

  int32_t GetBandCount() const { return mBandCount; }
  void SetBandCount(int32_t count) { mBandCount = count < 0 ? 0 : count; }
  NEqBandList& GetBands() { return mBands; }
  const NEqBandList& GetBands() const { return mBands; }
  NGraphAreas& GetAreas() { return mAreas; }
  // The GUI makes the bitmaps; null until then.
  NBitmap*& Bitmap(int32_t index) { return mBitmaps[index]; }
  std::atomic<bool>& Changed() { return mChanged; }
  NEvent<NEqualizerUpdateData>& UpdateEvent() { return mUpdateEvent; }
  // The parameter set that UpdateBands rebinds; null for none.
  void SetBandBinding(NEqualizerBandBinding* binding) { mBinding = binding; }
  NEqualizerBandBinding* GetBandBinding() const { return mBinding; }

  // The processing side: the cut filters, the cascade built from the bands,
  // solo and audition, the channel states, the graph's scales and refresh.
  // Set-up (SetSampleRate, Update) runs under the owner's exclusive lock;
  // the audio thread reads the filters under the same lock held shared.
  static constexpr int32_t kCutSections = 10;

  // One processed channel's filter memory: a state per cascade section (the
  // first sectionCount in use, the others zero) and per cut section. A state
  // a side-chain equaliser reserved stays on its list until destroyed, so
  // that a set-up rebuild with more bands sizes it before a block needs it.
  struct ChannelState {
    ChannelState() = default;
    ChannelState(const ChannelState&) = delete;
    ChannelState& operator=(const ChannelState&) = delete;
    // Leaves the list of the equaliser that reserved it. Set-up path.
    ~ChannelState();

    NArray<NBiquadState, 4> sections;
    int32_t sectionCount = 0;
    NBiquadState lowCutStates[kCutSections]{};
    NBiquadState highCutStates[kCutSections]{};
    NSideChainEqualizer* reservedBy = nullptr; // null when on no list
    ChannelState* previousReserved = nullptr;
    ChannelState* nextReserved = nullptr;
  };

  // The rate and channel count; every band's applied copy is refreshed.
  virtual void SetSampleRate(int32_t channels, double rate);
  // Re-designs the cut filters (off while a band is soloed or auditioned)
  // and reports the change as an edit (the changed mark, one post at most).
  virtual void Update();
  virtual void ResetChannelState(ChannelState& state) const;
  // Clears the changed mark and, when it was set, refreshes the attached
  // graph. GUI thread.
  virtual void NotifyGraph();
  // Appends the sections of one band at count (advanced), designed from its
  // applied copy with its gain times scale; the flag byte is not used.
  void AddBandSections(EqBand& band, EqFilterSectionList& sections, int32_t& count, uint8_t flags,
                       float scale);
  // The solo applies: a solo flag is set and the solo band is 0 or more.
  bool SoloApplies() const { return (soloMode || momentarySolo) && soloBand >= 0; }

  NEqualizerGraph* graph = nullptr; // attached by the graph control
  NAxisRange frequencyScale{true, 20, 20000};
  NAxisRange levelScale{false, kGainMin, kGainMax, 6, NString("dB")};
  bool soloMode = false;
  bool momentarySolo = false;
  int32_t soloBand = -1;
  bool audition = false;
  double auditionFrequency = 1000; // Hz
  double auditionWidth = 0.5;      // 0..1
  NLockable* lock = nullptr;       // the owner's, taken around the cascade rebuild
  double sampleRate = 0;
  int32_t channelCount = 0;
  EqFilterSectionList cascade;
  int32_t cascadeCount = 0;
  float gainScale = 1;
  bool lowCutActive = false;
  bool highCutActive = false;
  NBiquadFilter lowCut[kCutSections];
  int32_t lowCutCount = 0;
  NBiquadFilter highCut[kCutSections];
  int32_t highCutCount = 0;
  bool perChannelTracking = true;
  bool perChannelBands = false; // some built band acts on only one of two channels
  // The cut settings (frequencies as log10 of Hz, slopes 0 .. 11); absent
  // until the graph editor creates them.
  std::unique_ptr<NEqualizerSetting> lowCutFrequency;
  std::unique_ptr<NEqualizerSetting> highCutFrequency;
  std::unique_ptr<NEqualizerSetting> lowCutSlope;
  std::unique_ptr<NEqualizerSetting> highCutSlope;
  bool processingEnabled = true;
  bool parallel = false;
  int32_t combinationMode = 0; // parallel: 1 averages the sections, 2 sums them
  double frequencyFactor = 1;
  float gainCurve = 0;
  bool parametersRegistered = false; // set by the band parameters' registration

private:
  void ResizeBands();
  void PlaceThreeBands();
  void PlaceDefaultBands();

  int32_t mBandCount = 0;
  NEqBandList mBands;
  NBitmap* mBitmaps[kBitmapCount] = {};
  NGraphAreas mAreas;
  std::atomic<bool> mChanged{false};
  NEvent<NEqualizerUpdateData> mUpdateEvent;
  std::atomic<int32_t> mSuspension{0};
  NEqualizerBandBinding* mBinding = nullptr;
};
