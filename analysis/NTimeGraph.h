#pragma once
// The time-graph host of a module or modulator: it owns the meter sources
// the processing feeds, the meters that show their levels and the layers
// that draw their histories, decides the time scale (seconds per pixel, so
// samples per history point), whether graphs scroll or sweep statically,
// whether meters or graphs are shown and whether anything is measured, and
// stores these settings with its owner. Owners that feed by kind (the
// modulators' level, value and waveform) also attach a source per kind.
//
// Threads: built, set up, stored and applied on the control or editor
// thread; Reset and the re-phasing of the sources take the owner's lock
// waiting. Process, IsMeterActive, IsGraphActive and the feeding run on the
// audio thread inside the owner's per-block update, with the owner's lock
// taken by trying: they read relaxed atomics, allocate, wait and throw
// nothing. Process publishes numbers; RefreshViews, on the GUI timer, shows
// them.

#include <atomic>
#include <cstdint>
#include <memory>

#include "analysis/NTimeGraphSource.h"
#include "analysis/NTimeGraphViews.h"
#include "core/containers/NArray.h"
#include "core/threads/NSRWLock.h"
#include "io/xml/NXmlElement.h"
#include "text/strings/NString.h"

class NLockable;
class NMeterSource;
class NPitchAnalyzer;
struct NStoreContext;

class NTimeGraph {
public:
  enum Source : int32_t { kLevel = 0, kValue = 1, kWave = 2, kSourceCount = 3 };
  static constexpr int32_t kMaxChannelCount = 8;
  static constexpr int32_t kDefaultBlockLength = 1024;
  static constexpr int32_t kGuideCount = 4;
  static constexpr int32_t kScaleCount = 10;
  // Samples per point are bounded at use (the stored time scale is kept).
  static constexpr int32_t kMaxSamplesPerPoint = 1 << 16;
  // Display flags.
  static constexpr uint8_t kHorizontalBars = 1, kMeterValueText = 2, kChannelValueTexts = 4,
                           kDecibelUnit = 8;
  // Option flags: the owner detects the period, the owner syncs to tempo.
  static constexpr uint8_t kDetectsPeriod = 1, kTempoSync = 2;
  // Key flag bit 3: "Mode" is part of the settings.
  static constexpr uint8_t kStoresMode = 8;

  explicit NTimeGraph(const NString& name);
  virtual ~NTimeGraph();
  NTimeGraph(const NTimeGraph&) = delete;
  NTimeGraph& operator=(const NTimeGraph&) = delete;

  // The source an owner feeds for a kind (null detaches it); the host does
  // not own it unless it was also added. Control thread.
  void Attach(Source which, NTimeGraphSource* source) noexcept {
    mKinds[which].store(source, std::memory_order_release);
  }
  NTimeGraphSource* GetSource(Source which) const noexcept {
    return mKinds[which].load(std::memory_order_acquire);
  }

  // Registration: the host owns what it is given. Control thread.
  void AddSource(NMeterSource* source);
  void AddMeter(NTimeGraphView* meter);
  void AddGraph(NTimeGraphView* graph);
  int32_t GetSourceCount() const { return mSources.Count(); }
  NMeterSource* GetSourceAt(int32_t index) const { return mSources[index]; }
  int32_t GetMeterCount() const { return mMeters.Count(); }
  NTimeGraphView* GetMeterAt(int32_t index) const { return mMeters[index]; }
  int32_t GetGraphCount() const { return mGraphs.Count(); }
  NTimeGraphView* GetGraphAt(int32_t index) const { return mGraphs[index]; }

  // The owner's editor side while it lives (null unregisters); a panel
  // replaced by another is told to forget the host. GUI thread.
  void SetPanel(NTimeGraphPanel* panel);
  NTimeGraphPanel* GetPanel() const { return mPanel; }

  // Owner channels and rate: at most kMaxChannelCount channels from the
  // first channel on, then SetSampleRate. Control thread.
  void Setup(int32_t ownerChannels, double sampleRate);
  void SetSampleRate(double sampleRate);
  // The largest block the owner feeds through FeedChannel; applied by the
  // next Setup.
  void SetMaxBlockLength(int32_t length) { mMaxBlockLength = length < 1 ? 1 : length; }
  int32_t GetMaxBlockLength() const { return mMaxBlockLength; }
  // Every source and meter reset, under the owner's lock (waiting).
  void Reset();
  // Settings in the direction of context; kept verbatim while not attached.
  void Store(const NStoreContext& context);
  // After settings changed: views, axes, samples per point, layouts.
  void ApplySettings();
  // The switch layout and the enable states; in graph mode the sources are
  // re-phased to the static write position under the owner's lock.
  void UpdateViews();
  // Once per processed block, after the owner fed its sources. Audio thread.
  void Process() noexcept;
  // After processed blocks or changes: meters and graphs show what was
  // published, the refresh views repaint, and whether the graph view is on
  // screen is taken. GUI timer.
  void RefreshViews();
  // The next RefreshViews repaints. Any thread.
  void RequestRefresh() noexcept { mRefreshPending.store(true, std::memory_order_release); }

  // Activity, read by the owners before they feed. Audio thread.
  bool IsMeasuring() const noexcept;
  bool IsMeterActive(const NTimeGraphView* meter) const noexcept;
  bool IsGraphActive(const NTimeGraphView* graph) const noexcept;
  // For owners that feed by kind: the kind's source is attached and enabled
  // and the meters are fed; any graph is fed.
  bool IsSourceActive(Source which) const noexcept;
  bool IsGraphActive() const noexcept;

  // The owner's lock: feeding holds it (taken by trying), set-up and the
  // ring swaps take it. Without one the host's own lock serves.
  void SetOwnerLock(NLockable* lock) { mOwnerLock = lock; }
  NLockable* GetOwnerLock() const { return mOwnerLock; }
  NLockable& GetLock() { return mOwnerLock ? *mOwnerLock : mOwnLock; }

  // The range table of the axes.
  static NTimeGraphScale GetScale(int32_t index);

  const NString& GetName() const { return mName; }
  int32_t GetChannelCount() const { return mChannelCount; }
  int32_t GetFirstChannel() const { return mFirstChannel; }
  // The first channel shown when the owner has more than the maximum;
  // bounded by the next Setup.
  void SetFirstChannel(int32_t channel) { mFirstChannel = channel; }
  double GetSampleRate() const { return mSampleRate.load(std::memory_order_relaxed); }
  int32_t GetSamplesPerPoint() const noexcept {
    return mSamplesPerPoint.load(std::memory_order_relaxed);
  }
  bool IsStatic() const noexcept { return timeGraphStatic.load(std::memory_order_relaxed); }
  int32_t GetGraphRange() const noexcept { return graphRange; }
  int32_t GetStaticWritePosition() const noexcept {
    return mStaticWritePosition.load(std::memory_order_relaxed);
  }
  void SetStaticWritePosition(int32_t position) noexcept {
    mStaticWritePosition.store(position, std::memory_order_relaxed);
  }
  bool IsMode() const noexcept { return modeFlag->load(std::memory_order_relaxed); }
  bool AreSettingsPending() const { return mSettingsPending; }
  const NXmlElement& GetKeptSettings() const { return mKept; }
  NPitchAnalyzer* GetPeriodDetector() const { return mPeriodDetector.get(); }
  // The owner detects the seconds per pixel: the detector is made and
  // "DetectSecondsPerPixel" stored. Control thread.
  void EnablePeriodDetector();
  // count samples of one channel into the period detector, when the owner
  // has one, then its answer published. A piece holding a sample that is no
  // number is not measured. Inside the owner's per-block update, its lock
  // held. Audio thread.
  void FeedPeriodDetector(const float* samples, int32_t count) noexcept;
  // The period the detector found last, in seconds; 0 before it found one.
  // Any thread.
  double GetDetectedPeriod() const noexcept;

  // Flags the owner and the settings set. Read on the audio thread.
  std::atomic<bool> attached{false};
  std::atomic<bool> suspended{false};
  std::atomic<bool> countsAsShown{false}; // the owner shows it elsewhere
  // The owner's editor has a time-graph view: it switches on the "Mode"
  // choice. Set by the owner when it is built, editor open or not.
  std::atomic<bool> graphView{false};
  std::atomic<bool> enabled{true};              // "Enabled"
  std::atomic<bool> mode{false};                // "Mode"
  std::atomic<bool>* modeFlag = &mode;          // the owner may point it at its own
  std::atomic<bool> timeGraphStatic{true};      // "TimeGraphStatic"
  std::atomic<bool> processHiddenGraphs{false}; // "ProcessHiddenGraphs"
  uint8_t staticFlags = 1;                      // bit 0: "TimeGraphStatic" is part of the settings

  // Settings.
  double secondsPerPixel = 0.005; // "SecondsPerPixel"
  bool detectSecondsPerPixel = false;
  int32_t tempoSyncValue = 0;
  double guides[kGuideCount] = {1.0, 1.0, 1.0, 1.0};
  int32_t scales[2] = {0, 0}; // left and right axis: rows of the range table

  // Display options of the meters (read by them).
  uint8_t displayFlags = kMeterValueText;
  int32_t nameFont = 1;
  int32_t valueFont = 0;
  int32_t valueTextWidth = 40;
  int32_t nameWidth = 80;
  uint8_t optionFlags = 0;
  int32_t graphRange = -40; // the decibel floor of the gain-reduction graph
  uint8_t keyFlags = 0x1F;

private:
  void SetupPeriodDetector();
  int32_t ComputeSamplesPerPoint() const;
  void StoreKeys(const NStoreContext& context);
  void StoreViews(const NStoreContext& context);
  void ApplySamplesPerPoint();
  bool HasGraphView() const noexcept { return graphView.load(std::memory_order_relaxed); }

  NString mName;
  std::atomic<NTimeGraphSource*> mKinds[kSourceCount] = {};
  NPointerArray<NMeterSource> mSources;
  NPointerArray<NTimeGraphView> mMeters;
  NPointerArray<NTimeGraphView> mGraphs;
  NTimeGraphPanel* mPanel = nullptr;
  std::atomic<bool> mViewsShown{true};
  std::atomic<bool> mRefreshPending{false};
  NLockable* mOwnerLock = nullptr;
  NSRWLock mOwnLock;
  // Set at set-up under the owner's lock; the editor's set-up reads it.
  std::atomic<double> mSampleRate{0};
  int32_t mChannelCount = 2;
  int32_t mFirstChannel = 0;
  int32_t mMaxBlockLength = kDefaultBlockLength;
  std::atomic<int32_t> mSamplesPerPoint{1};
  std::atomic<int32_t> mStaticWritePosition{0};
  std::unique_ptr<NPitchAnalyzer> mPeriodDetector;
  std::atomic<double> mDetectedFrequency{0}; // Hz; 0: none yet
  NXmlElement mKept{NString("Meters")};
  bool mSettingsPending = false;
};
