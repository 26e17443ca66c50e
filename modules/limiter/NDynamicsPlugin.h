#pragma once
// The look-ahead peak limiter ("Limiter", "LimiterEx", and each band of the
// multiband limiter): the dynamics engine with a limiting transfer curve,
// followed by a saturation stage and, stand-alone, by a clamp to full scale
// and a ceiling gain. CreateParameters picks the band set (a band of a
// multiband limiter or a maximizer) or the full set. The engine is set up
// from the parameters in OnReset; the saturation amount and shape and the
// ceiling are read in every block.
//
// Threads: as the module frame. OnReset, ProcessBasicPlugin, ProcessState
// and ProcessIdle run on the audio thread and allocate nothing: every buffer,
// look-ahead line and curve point is reserved by SetupProcessing (processing
// lock exclusive). ProcessUpdate runs on the editor timer and touches only
// the meter set; Store runs on the thread of the host's state call.

#include <atomic>
#include <cstdint>
#include <memory>

#include "dsp/dynamics/NDynamicsProcessor.h"
#include "dsp/dynamics/NDynamicsSettings.h"
#include "modules/frame/NMeters.h"
#include "modules/frame/NModulePlugin.h"
#include "modules/limiter/LimiterProcessingState.h"
#include "params/kinds/NParameterDouble.h"
#include "params/kinds/NParameterPlain.h"
#include "params/parameters/NParameterList.h"

class NDynamicsPlugin : public NModulePlugin {
public:
  // "Limiter": driven by its parent's parameter table.
  static std::unique_ptr<NAudioPlugin> Create(const NPluginDescription& description) {
    return CreateHosted<NDynamicsPlugin>(description);
  }
  // "LimiterEx": makes and stores its own 64 multiparameters.
  static std::unique_ptr<NAudioPlugin> CreateEx(const NPluginDescription& description) {
    return std::make_unique<NDynamicsPlugin>(description);
  }

  explicit NDynamicsPlugin(const NPluginDescription& description);

  void CreateParameters() override;
  void OnReset() override;
  void Store(const NStoreContext& context) override;
  void SetupGUI() override;
  void SetupProcessing() override;
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t samples) noexcept override;
  void ProcessUpdate() override;
  // The engine's look-ahead in samples at the processing rate; 0 bypassed.
  // Any thread.
  int32_t GetInternalLatency() override { return mLatency.load(std::memory_order_relaxed); }
  int32_t GetTailSamples() override { return GetInternalLatency(); }
  double GetMeterLevel() override { return mMeterLevel.load(std::memory_order_relaxed); }
  // Advances attack, release and hold over a block of samples that is not
  // processed. Audio thread.
  using NAudioPlugin::ProcessIdle;
  void ProcessIdle(int32_t samples) noexcept;
  int32_t GetProcessingStateSize(void* memory) override;
  bool InitProcessingState(const NMIDINoteEvent& note, void* state) override;
  int32_t ProcessState(NModulationContext& context, void* state, float** inputs, float** outputs,
                       int32_t samples, bool flag) noexcept override;

  using NAudioPlugin::ProcessBlock;
  // One block over the module's channels on state; the meters are fed only
  // withMeters. inputs may be outputs. Audio thread.
  void ProcessBlock(LimiterProcessingState& state, float** inputs, float** outputs, int32_t samples,
                    bool withMeters) noexcept;

  bool IsBandSet() const { return mBandSet; }
  bool MetersEnabled() const { return mMeters != nullptr; }
  NMeters* GetMeters() const { return mMeters.get(); }
  const NDynamicsProcessor& GetEngine() const { return mEngine; }
  const LimiterProcessingState& GetState() const { return mState; }
  double GetThresholdLevel() const { return mThresholdLevel; }

  // The band coupling a multiband parent sets: dB added to "Threshold", and
  // a factor of the parent's (which outlives its bands) or null.
  double thresholdOffset = 0;
  const double* thresholdMultiplier = nullptr;

  // Engine settings kept with the stored state only.
  bool TrueHold = true;
  int32_t AttackMode = kLawFast;
  int32_t ReleaseMode = kLawFast;

  NDecibelParameter threshold{-12, 12};
  NDecibelGainParameter outputGain{-24, 24};
  NDecibelGainParameter inputGain{-24, 24};
  NDecibelGainParameter ceiling{-24, 0};
  NVolumeParameter limitThreshold{0.01, 1};
  NPercentParameter kneeSize{0, 1};
  NParameterPlain advanced;
  NTimeParameter attack{0, 0.1};
  NTimeParameter release{0.001, 0.5};
  NTimeParameter peakHold{0, 0.05};
  NPercentParameter lookAhead{0, 4};
  NParameterList shapeMode;
  NParameterList character;
  NPercentParameter saturation{0, 1}; // "Saturation" in the band set, "Dry/Wet" in the full set
  NParameterPlain saturationPanel;
  NVolumeParameter saturationThreshold{1e-40, 1};
  NParameterList saturationMode;

private:
  void DecideKind();
  void DeclareBandGains();
  void DeclareFullGains();
  void DeclareDetector();
  void DeclareSaturation();
  void WatchLatency(NParameterBase& parameter);
  void FillSettings();
  void ApplySettings(bool withEqualizer);
  void BuildTransferCurve(double c);
  int32_t LongestLookAhead() const;
  void ReserveChannel(LimiterProcessingState::Channel& channel);
  void SaturateFull(LimiterProcessingState& state, float** outputs, int32_t samples) noexcept;
  void SaturateBand(LimiterProcessingState& state, float** outputs, int32_t samples) noexcept;
  void FeedMeters(LimiterProcessingState& state, int32_t samples) noexcept;
  void StoreMeters(const NStoreContext& context);

  NDynamicsProcessor mEngine;
  NDynamicsSettings mSettings; // OnReset's working copy; its curves are reserved
  LimiterProcessingState mState;
  std::unique_ptr<NMeters> mMeters; // made for the fine-curve kind, when a creator is installed
  bool mBandSet = false;
  bool mMetersWanted = false;
  double mThresholdLevel = 1;
  std::atomic<double> mMeterLevel{1.0}; // the ceiling gain; read by any thread
  // The engine's latency as the last settings update left it: a host asks
  // for it on its own threads while a reset on the audio thread rewrites
  // the engine.
  std::atomic<int32_t> mLatency{0};
};
