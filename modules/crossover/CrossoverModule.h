#pragma once
// "Crossover": a building block of the modular host that splits its input
// into one band per output lane, by frequency (analog or linear-phase
// filters), by level, by stereo position or mid/side, or by spectral bin
// (level or tonal against transient). The band limits are one set of
// parameters whose meaning follows the kind; each band has a gain and a mute.
//
// Threads: the splitter set is designed off the audio thread (in place while
// set-up holds the audio thread out, else on a pool thread that a block's
// reset asks for) and taken by the audio thread at a block start with one
// exchange; the old set runs until then.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/memory/NRebuildSlot.h"
#include "core/threads/NThreadPool.h"
#include "modules/frame/NModulePlugin.h"
#include "multiband/crossover/NCrossoverBuild.h"
#include "multiband/plugin/NSplitParameter.h"
#include "params/values/NValueCurves.h"
#include "params/units/NValueGain.h"
#include "params/units/NValueTime.h"

// A time in seconds on a square-law curve: half the travel is a quarter of
// the range.
class NSquareLawTime : public NSquareRootCurve<NValueTime> {
public:
  using NSquareRootCurve::NSquareRootCurve;
};

class CrossoverModule : public NModulePlugin {
public:
  // "Crossover" items 0 .. 8 (the four reserved items after them act as 8).
  enum Kind : int32_t {
    kAnalog = 0,
    kAnalogLP = 1,
    kLinearPhase = 2,
    kHybrid = 3,
    kLevel = 4,
    kPanorama = 5,
    kMidSide = 6,
    kSpectrum = 7,
    kTonalTransient = 8,
  };
  static constexpr int32_t kAnalogTail = 4096; // samples the analog tree rings

  static std::unique_ptr<NAudioPlugin> Create(const NPluginDescription& description) {
    return CreateHosted<CrossoverModule>(description);
  }

  explicit CrossoverModule(const NPluginDescription& description);
  ~CrossoverModule() override;

  void CreateParameters() override;
  void Store(const NStoreContext& context) override;
  // Set-up builds the splitter in place from silence.
  void Setup_Locked() override;
  void SetupProcessing() override;
  // In set-up: the build in place. On the audio thread: a pool task builds
  // the new set; the block keeps the old one until it is published.
  void OnReset() override;
  // Band b of the block into output lane b (slots b x lane width + c).
  // Audio thread; allocates nothing and never waits.
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t samples) noexcept override;
  int32_t GetInternalLatency() override { return mLatency.load(); }
  int32_t GetTailSamples() override;

  int32_t GetLaneCount() const { return static_cast<int32_t>(mMuteFlags.size()); }
  int32_t GetBandCount() const { return mBandCount; }
  // The kind the installed splitter was built for (0 .. 8).
  int32_t GetEffectiveType() const { return mEffectiveType.load(); }
  bool IsMuted(int32_t lane) const;
  void SetMuted(int32_t lane, bool muted);
  NSplitParameter& GetBandLimit(int32_t k) { return *mBandLimits[static_cast<size_t>(k)]; }
  NDecibelParameter& GetBandGain(int32_t k) { return *mBandGains[static_cast<size_t>(k)]; }
  const NSplitTemplates& GetDisplayValues() const { return mDisplayValues; }
  // A pool build is queued or running.
  bool IsBuildPending() const { return mBuildTask.GetState() != NTask::kIdle; }
  // Runs inside a pool build before it publishes (tests hold a build here).
  void SetBuildHook(void (*hook)(void*), void* context) {
    mBuildHook = hook;
    mBuildHookContext = context;
  }

  NParameterList crossover;
  NParameterList slope;
  NParameterDoubleT<NValueGain> levelValue{0.0, 1.0};
  NPercentParameter levelSlope{0.0, 1.0};
  NParameterDoubleT<NSquareLawTime> transientRelease{0.0, 1.0};
  NParameterDoubleT<NSquareLawTime> transientResolution{0.0, 0.2};
  NPercentParameter smoothing{0.0, 1.0};
  NPercentParameter spectralResolution{0.0, 1.0};
  NDecibelParameter tone{-12.0, 12.0};

private:
  class NBuildTask : public NTask {
  public:
    explicit NBuildTask(CrossoverModule& owner) : mOwner(owner) {}
    void Execute(NThreadPool& pool, NThreadPoolWorker& worker) override;

  private:
    CrossoverModule& mOwner;
  };

  // The multiband build's type for kind t.
  static int32_t BuildType(int32_t kind);
  int32_t ReadKind() const;
  // Designs set from the parameters; under the build lock.
  void BuildInto(NCrossoverSet& set, bool reset);
  void BuildInPlace();
  void RunRequestedBuild();
  // Queues the pool build unless one is queued or running; never waits: a
  // busy pool is asked again next block.
  void RequestBuild() noexcept;
  void PublishLatency(int32_t latency);
  void BindDisplays(int32_t kind);

  // One chunk of at most the set's capacity.
  void SplitChunk(NCrossoverSet& set, float** inputs, float** outputs, int32_t offset,
                  int32_t count, int32_t total) noexcept;
  void SplitFrequency(NCrossoverSet& set, float** in, float** out, int32_t count) noexcept;
  void SplitLevel(NCrossoverSet& set, float** in, float** out, int32_t offset, int32_t count,
                  int32_t total) noexcept;
  void SplitStereo(NCrossoverSet& set, float** in, float** out, int32_t count) noexcept;
  void SplitSpectral(NCrossoverSet& set, float** in, float** out, int32_t count) noexcept;
  void FinishBand(int32_t band, float** out, int32_t count) noexcept;
  void CopyToFirstLane(float** inputs, float** outputs, int32_t samples) noexcept;

  std::vector<std::unique_ptr<NSplitParameter>> mBandLimits;
  NSplitTemplates mDisplayValues;
  std::vector<std::unique_ptr<NDecibelParameter>> mBandGains;
  std::vector<std::atomic<uint8_t>> mMuteFlags; // per lane, nonzero: muted
  int32_t mBandCount = -1;
  std::atomic<int32_t> mEffectiveType{kAnalog};
  std::atomic<int32_t> mLatency{0};
  std::atomic<int32_t> mReportedLatency{-1};
  bool mBuildingInPlace = false;
  std::atomic<bool> mDirty{false};
  NRebuildSlot<NCrossoverSet> mSet;
  NBuildTask mBuildTask{*this};
  void (*mBuildHook)(void*) = nullptr;
  void* mBuildHookContext = nullptr;
};
