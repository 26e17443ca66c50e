#pragma once
// The base of the multiband variants of the built-in effects: six band
// plug-ins of the wrapped effect, of which the first BandCount are active,
// the split points between them, per-band gain, panorama, mute and bypass,
// the global gains and dry/wet, and the crossover parameters. A variant
// creates the band plug-ins (AddBand) before CreateParameters runs; this
// class attaches, registers, links and deletes them.
//
// Band link: an edit of a band plug-in's parameter is copied to the same
// parameter of the other active bands while Link is on (or Alt is held in
// the open editor). ChangeBusy keeps the copies from propagating again; it is
// held per thread, so a band edit from another thread meanwhile still
// propagates.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/memory/NRebuildSlot.h"
#include "core/threads/NThreadPool.h"
#include "io/xml/NXmlElement.h"
#include "multiband/crossover/NBandArray.h"
#include "multiband/crossover/NCrossoverBuild.h"
#include "multiband/plugin/NSplitParameter.h"
#include "params/kinds/NBoolParameter.h"
#include "params/kinds/NPanoramaParameter.h"
#include "params/kinds/NParameterDouble.h"
#include "params/parameters/NParameterList.h"
#include "plugin/object/NAudioPlugin.h"

class NSpectrumAnalyzer;

class NAudioPluginMB : public NAudioPlugin {
public:
  static constexpr int32_t kMaxBands = 6;
  // Features bits: the global parameters that exist.
  static constexpr uint8_t kDryWetFeature = 0x08;
  static constexpr uint8_t kDryWet2Feature = 0x10; // also names DryWet "Wet"
  static constexpr uint8_t kInputGainFeature = 0x20;
  static constexpr uint8_t kOutputGainFeature = 0x40;
  static constexpr uint8_t kTempGainFeature = 0x80;
  // The editor window's modifier state of the Alt key.
  static constexpr uint8_t kAltModifier = 0x20;
  // Features2 bits: the bands' latencies are aligned; the extra plug-in is
  // optional (it runs only while "MasterEnabled" is on).
  static constexpr uint8_t kLatencyCompensationFeature = 0x08;
  static constexpr uint8_t kOptionalExtraFeature = 0x40;

  // The block's global gain ramps, filled at its start and read by the split
  // and the band stage. Linear gains; dry/wet 0 .. 1.
  struct NBlockGains {
    double inputStart = 1;
    double inputEnd = 1;
    double outputStart = 1;
    double outputEnd = 1;
    float wetStart = 1;
    float wetStep = 0;
    float wetEnd = 1;
    float dryStart = 0;
    float dryStep = 0;
    bool wetRamping = false;
    bool dryRamping = false;
  };

  explicit NAudioPluginMB(const NString& name);
  ~NAudioPluginMB() override;

  void Uninitialize() override;

  // Set-up: the base's, then every band and the extra plug-in, the crossover
  // built in place from silence and the latency lines emptied.
  void Setup_Locked() override;
  void SetupGUI() override;
  // The largest band latency (the sum in "Serial"), the running extra
  // plug-in's and the crossover's. Samples.
  int32_t GetInternalLatency() override;
  // The host tail: the bands' (summed in "Serial"), the extra plug-in's and
  // the crossover's ringing; -1 when any part rings forever.
  int32_t GetTailSamples() override;
  // The tail sleep on silence waits for.
  int32_t GetTailLength() override;
  // Sleeps only when every band and the running extra plug-in may.
  void Reset() override;
  void UpdateMaxBlockSize() override;
  // The base's, then the band latency compensation and whether the bands
  // take the side-chain buses split too. Audio thread.
  void PrepareModulation() override;
  float GetInputGainFactor() override;
  float GetOutputGainFactor() override;
  // Splits the block, runs the bands, mixes, sums and runs the extra
  // plug-in. Audio thread; allocates nothing and never waits.
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t samples) noexcept override;
  // An unprocessed channel (the second of the pair) keeps the phase of the
  // processed ones: the analog crossover's all-pass sections, in place.
  void ProcessBypassed(float** inputs, float** outputs, int32_t samples) noexcept override;
  // The base's update, only while the editor is shown.
  void ProcessUpdate() override;
  // Frees the analysis set the block let go. Main thread.
  void RunMainThreadTasks() override;

  // Band `band`'s level weighting of one channel: gain exp(c D) at the level
  // curve's levels (dB). source and destination may be one buffer.
  static void LevelSplit(const NBandEdges& edges, int32_t band, const float* source,
                         float* destination, int32_t count, const float* levelCurve) noexcept;
  // Band `band`'s stereo weights (or mid/side split) of one pair, ramping
  // from the previous weights once after they changed.
  static void StereoSplit(NBandWeights& weights, int32_t band, const float* left,
                          const float* right, float* leftOut, float* rightOut,
                          int32_t count) noexcept;
  // One channel of the analog filter tree; bands in ascending order within a
  // block (the tree carries an intermediate in the bank's work buffer).
  static void AnalogSplit(NIIRCrossover& crossover, NCrossoverStateBank& memory, int32_t band,
                          const float* source, float* destination, int32_t count) noexcept;
  void CollectPlugins(std::vector<NAudioPlugin*>& plugins) override;
  // False for a parameter registered under "Band N" with N above BandCount.
  bool IsParameterAvailable(int32_t index) override;
  // The base's report, then the band link.
  void OnParameterChanged(int32_t index, double value) override;
  void CreateParameters() override;
  void RegisterParameters() override;
  // Writes or reads the crossover choice (and its older switch form), the
  // multiband switches, the crossover, band and global parameters, the
  // master and one element per active band (or, from a single-band
  // document, band 0 from the element itself), then the base's settings.
  void Store(const NStoreContext& context) override;
  // "BandCount", the active split points and the active bands' parameters.
  void StoreBandSettings(const NStoreContext& context);
  // Designs a second crossover set from the current settings on the calling
  // thread (never the audio thread) and publishes it; the dirty mark is
  // cleared before the settings are read, so a change meanwhile builds again.
  // The split points take the type's display template. Nothing before the
  // plug-in has a rate.
  void ReInitializeCrossover(bool reset);
  // Start of a block: the published set, when there is one, replaces the
  // current one by one exchange; the set blocks run with (null before the
  // first build). Audio thread; allocates and frees nothing.
  NCrossoverSet* TakeCrossover() noexcept {
    mCrossover.TakePublished(
        [](NCrossoverSet& from, NCrossoverSet& to) noexcept { CarryCrossoverState(from, to); });
    return mCrossover.Current();
  }
  // Frees a set the audio thread let go. Not on the audio thread.
  void CollectCrossover() { mCrossover.Collect(); }
  // A set the audio thread let go waits to be freed.
  bool HasRetiredCrossover() const { return mCrossover.HasRetired(); }
  // The pool task that builds for a block's request is queued or running.
  bool IsCrossoverBuildPending() const { return mBuildTask.GetState() != NTask::kIdle; }
  int32_t GetCrossoverLatency() const { return mCrossoverLatency.load(); }
  bool GetBandsUseSideChain() const { return mBandsUseSideChain; }
  void SetOutputScale(float scale) { mOutputScale = scale; }
  void SetTempGainReversal(double factor) { mTempGainReversal = factor; }
  // Test hook: runs on the builder's thread before a rebuild from a block's
  // request publishes its set (null: none).
  void SetBuildHook(void (*hook)(void*), void* context) {
    mBuildHook = hook;
    mBuildHookContext = context;
  }

  // The own meter curves weighted by the dry/wet amount (w * curve + 1 - w),
  // then handed to the parent as this plug-in's band. Audio thread.
  void ForwardMeter(float** curves, int32_t count, int32_t channels) noexcept;

  // Split points of the first n - 1 boundaries at the default frequencies of
  // n bands, gains and panoramas 0, mute and bypass off; BandCount becomes n
  // (1 .. 6).
  void SetDefaultBandLayout(int32_t n);

  // Lists sized to count: new parameters appended; a longer list cut only
  // with truncate.
  void ResizeBandGainParameters(int32_t count, bool truncate);
  void ResizeBandPanoramaParameters(int32_t count, bool truncate);
  void ResizeSplitParameters(int32_t count, bool truncate);
  void ResizeBandSwitchParameters(int32_t count, bool truncate);

  int32_t GetBandCount() const { return mBandCount.load(std::memory_order_relaxed); }
  void SetBandCount(int32_t count) { mBandCount.store(count, std::memory_order_relaxed); }
  int32_t GetBandSlots() const { return static_cast<int32_t>(mBands.size()); }
  NAudioPlugin& GetBand(int32_t i) { return *mBands[static_cast<size_t>(i)]; }
  NAudioPlugin* GetExtraPlugin() const { return mExtraPlugin.get(); }
  bool IsLinked() const { return mLink.load(std::memory_order_relaxed); }
  void SetLink(bool on) { mLink.store(on, std::memory_order_relaxed); }
  bool IsCrossoverDirty() const { return mCrossoverDirty.load(); }
  void ClearCrossoverDirty() { mCrossoverDirty.store(false); }
  int32_t GetBuiltCrossoverType() const { return mBuiltCrossoverType.load(); }

  uint8_t GetFeatures() const { return mFeatures; }
  void SetFeatures(uint8_t features) { mFeatures = features; }
  uint8_t GetFeatures2() const { return mFeatures2; }
  bool GetDryWetAffectsInputGain() const { return mDryWetAffectsInputGain; }
  bool GetCollapsedMultiBandMeters() const { return mCollapsedMultiBandMeters; }
  bool GetMasterEnabled() const { return mMasterEnabled; }
  void SetOutputGainVersion(int32_t version) { mOutputGainVersion = version; }
  void SetExtraPluginPrefix(const NString& prefix) { mExtraPluginPrefix = prefix; }
  void SetDefaultBandCount(int32_t count) { mDefaultBandCount = count; }
  const NXmlElement& GetDefaultBandSettings() const { return mDefaultBandSettings; }

  NPercentParameter& GetDryWet() { return mDryWet; }
  NPercentParameter& GetDryWet2() { return mDryWet2; }
  NDecibelParameter& GetInputGain() { return mInputGain; }
  NDecibelParameter& GetOutputGain() { return mOutputGain; }
  NDecibelParameter& GetTempGain() { return mTempGain; }
  NParameterList& GetCrossoverType() { return mCrossoverType; }
  NParameterList& GetCrossoverAnalogMode() { return mCrossoverAnalogMode; }
  NPercentParameter& GetCrossoverLevelSlope() { return mCrossoverLevelSlope; }
  NVolumeParameter& GetCrossoverLevelValue() { return mCrossoverLevelValue; }
  NDecibelParameter& GetCrossoverTone() { return mCrossoverTone; }
  NPercentParameter& GetCrossoverSmoothing() { return mCrossoverSmoothing; }
  NTimeParameter& GetCrossoverTransientRelease() { return mCrossoverTransientRelease; }
  NTimeParameter& GetCrossoverTransientResolution() { return mCrossoverTransientResolution; }
  NPercentParameter& GetCrossoverSpectralResolution() { return mCrossoverSpectralResolution; }
  NDecibelParameter& GetBandGain(int32_t i) { return *mBandGains[static_cast<size_t>(i)]; }
  NPanoramaParameter& GetBandPanorama(int32_t i) { return *mBandPanoramas[static_cast<size_t>(i)]; }
  NBoolParameter& GetBandMute(int32_t i) { return *mBandMutes[static_cast<size_t>(i)]; }
  NBoolParameter& GetBandBypass(int32_t i) { return *mBandBypasses[static_cast<size_t>(i)]; }
  NSplitParameter& GetSplit(int32_t i) { return *mSplits[static_cast<size_t>(i)]; }
  int32_t GetSplitCount() const { return static_cast<int32_t>(mSplits.size()); }
  const NSplitTemplates& GetSplitTemplates() const { return mSplitTemplates; }
  // The analyzer drawn behind the crossover: the block feeds it the input
  // (and side chain) before and the output after the bands.
  NSpectrumAnalyzer& GetAnalyzer() { return *mAnalyzer; }

protected:
  // A variant's band plug-in: marked as a sub-plug-in and a child sharing
  // this plug-in's resources, parented here, appended to the bands.
  void AddBand(std::unique_ptr<NAudioPlugin> band);
  // The full-band plug-in after the sum, marked like a band (replaces one).
  void SetExtraPlugin(std::unique_ptr<NAudioPlugin> plugin);
  void SetFeatures2(uint8_t features) { mFeatures2 = features; }

private:
  // Runs a crossover build that a block asked for, on a pool thread.
  class NCrossoverBuildTask : public NTask {
  public:
    explicit NCrossoverBuildTask(NAudioPluginMB& owner) : mOwner(owner) {}
    void Execute(NThreadPool& pool, NThreadPoolWorker& worker) override;

  private:
    NAudioPluginMB& mOwner;
  };

  // Designs set from the current settings; under the build lock.
  void BuildCrossoverInto(NCrossoverSet& set, bool reset);
  // Set-up: the current set rebuilt from silence, a pending one dropped.
  void BuildCrossoverInPlace();
  // Queues the pool task that frees a set the block let go and rebuilds the
  // crossover when it is marked (once while queued). Any thread; it
  // allocates nothing and never waits: a busy pool is asked again next block.
  void RequestCrossoverBuild() noexcept;
  void RunRequestedBuild();
  void ClearSplitState(NCrossoverSet& set);
  // The ramps of the next block start at the current values.
  void SettleRamps();
  void EnsurePoolThreads();
  int32_t BandLatency(int32_t band);
  int32_t LongestBandLatency();
  bool ExtraPluginRuns() const;
  bool AnyModulatorUsesSideChain();
  void InitMultiBandLatencyCompensation(NCrossoverSet& set) noexcept;

  void PassInput(float** inputs, float** outputs, int32_t samples) noexcept;
  void ProcessChunks(NCrossoverSet& set, float** inputs, float** outputs, int32_t samples) noexcept;
  // The plug-in has an input bus, and the editor is shown or the analyzer
  // runs while hidden.
  bool AnalyzerWanted() const noexcept;
  // The main input rows, and as the side chain the second bus when there
  // are exactly two, else the main rows again.
  void FeedAnalyzerInput(float** inputs, int32_t samples) noexcept;
  // The analyzer shows input against output (and the side chain with two
  // input buses) at this plug-in's opacity.
  void ConfigureAnalyzer();
  // The block, in pieces no longer than the set's buffers.
  void ProcessChunk(NCrossoverSet& set, float** inputs, float** outputs, int32_t count) noexcept;
  NBlockGains ComputeBlockGains(int32_t count) noexcept;
  void FillLevelCurve(NCrossoverSet& set, int32_t count) noexcept;
  void UpdateLevelEdges(NCrossoverSet& set) noexcept;
  void SplitBand(NCrossoverSet& set, const NBlockGains& gains, int32_t band, float** source,
                 float** destination, int32_t count) noexcept;
  void SplitByType(NCrossoverSet& set, int32_t band, float** source, float** destination,
                   int32_t count, double start, double end) noexcept;
  void PanBand(int32_t band, const NBlockGains& gains, float** buffers, int32_t count) noexcept;
  void ProcessBand(NCrossoverSet& set, const NBlockGains& gains, int32_t band, float** bandInput,
                   float** bandOutput, float** sum, int32_t count) noexcept;
  void MixDry(NCrossoverSet& set, const NBlockGains& gains, int32_t band, float** bandInput,
              float** bandOutput, int32_t count) noexcept;
  void ApplyOutputGain(const NBlockGains& gains, float** result, int32_t count) noexcept;

  // A band's meter curves merged into the input meter: band 0 copies (1.0
  // for a missing curve or a bypassed band), the later bands lower it to
  // their curve; a muted band counts as having no curves. Audio thread.
  void CopyInputMeter(NAudioPlugin* source, float** curves, int32_t count,
                      int32_t samples) noexcept override;
  void MarkAsBand(NAudioPlugin& plugin);
  void DeclareGlobalParameters();
  void DeclareCrossoverParameters();
  void DeclareBandParameters();
  void AttachBands();
  // The band a registered name "Band N - ..." belongs to (0-based), or -1.
  int32_t BandOfName(const NString& name) const;
  void PropagateBandChange(int32_t index, double value);
  bool AltHeldInOpenEditor() const;
  // "ACM" on and the parameter-order flag clear (a parent without it
  // attached the plug-in).
  bool BandPanoramasRegisteredLast() const;
  // What the crossover build reads; splits receives the split values.
  NCrossoverInputs ReadCrossoverInputs(std::vector<double>& splits) const;

  // The change handlers.
  void OnTypeChanged(NParameterEventData& data);
  void OnLevelSlopeChanged(NParameterEventData& data);
  void OnDetailChanged(NParameterEventData& data);
  void OnSpectralResolutionChanged(NParameterEventData& data);

  void StoreCrossoverChoice(const NStoreContext& context);
  void StoreSwitches(const NStoreContext& context);
  void StoreGlobalParameters(const NStoreContext& context);
  void StoreSubPlugins(const NStoreContext& context);
  // The analyzer's settings in "CrossoverAnalyzer2"; read only when there.
  void StoreAnalyzer(const NStoreContext& context);

  int32_t mDefaultBandCount = 3;
  uint8_t mFeatures = kDryWetFeature | kInputGainFeature | kOutputGainFeature;
  uint8_t mFeatures2 = 0x40;
  NString mExtraPluginPrefix;
  int32_t mOutputGainVersion = 0;
  // The stored options.
  bool mDryWetAffectsInputGain = true;
  bool mDryWetAffectsInputPan = true;
  bool mMBDryWetAffectsInputGain = false;
  bool mMBDryWetAffectsOutputGain = true;
  bool mFilterSideChain = true;
  bool mMasterEnabled = true;
  bool mCollapsedBandEditor = false;
  bool mCollapsedMultiBandMeters = true;
  // Force the dry/wet amounts to 0 or 1 (the 100 form wins).
  bool mDryWet0 = false;
  bool mDryWet100 = false;
  bool mDryWet20 = false;
  bool mDryWet2100 = false;
  std::vector<std::unique_ptr<NSplitParameter>> mSplits;
  NSplitTemplates mSplitTemplates;
  std::vector<std::unique_ptr<NDecibelParameter>> mBandGains;
  std::vector<std::unique_ptr<NPanoramaParameter>> mBandPanoramas;
  std::vector<std::unique_ptr<NBoolParameter>> mBandMutes;
  std::vector<std::unique_ptr<NBoolParameter>> mBandBypasses;
  NPercentParameter mDryWet{0.0, 1.0};
  NPercentParameter mDryWet2{0.0, 1.0};
  NDecibelParameter mInputGain{-24.0, 24.0};
  NDecibelParameter mOutputGain{-24.0, 24.0};
  NDecibelParameter mTempGain{-24.0, 24.0};
  NPercentParameter mCrossoverLevelSlope{0.0, 1.0};
  NVolumeParameter mCrossoverLevelValue{0.0, 1.0};
  NDecibelParameter mCrossoverTone{-24.0, 24.0};
  NPercentParameter mCrossoverSmoothing{0.0, 1.0};
  NPercentParameter mCrossoverSpectralResolution{0.0, 1.0};
  NTimeParameter mCrossoverTransientResolution{0.0, 0.2};
  NTimeParameter mCrossoverTransientRelease{0.0, 1.0};
  NParameterList mCrossoverType;
  NParameterList mCrossoverAnalogMode;
  std::atomic<int32_t> mBandCount{1};
  std::atomic<int32_t> mBuiltCrossoverType{kCrossoverAnalog};
  std::atomic<int32_t> mCrossoverLatency{0}; // samples
  std::atomic<bool> mLink{false};
  // The key of the band link's re-entry guard (ChangeBusy): the copies a
  // propagation makes return at once on its own thread.
  const char mChangeBusy = 0;
  // Set by the change handlers on any thread, cleared by the crossover build.
  std::atomic<bool> mCrossoverDirty{false};
  NBandArray mBandBuffers[3];
  NRebuildSlot<NCrossoverSet> mCrossover;
  std::vector<std::unique_ptr<NAudioPlugin>> mBands;
  NXmlElement mDefaultBandSettings;
  std::unique_ptr<NSpectrumAnalyzer> mAnalyzer;
  std::unique_ptr<NAudioPlugin> mExtraPlugin;
  // Audio-thread state of the blocks.
  bool mBandsUseSideChain = false;
  float mOutputScale = 1.0f;
  double mTempGainReversal = 1.0;
  NCrossoverBuildTask mBuildTask{*this};
  void (*mBuildHook)(void*) = nullptr;
  void* mBuildHookContext = nullptr;
};
