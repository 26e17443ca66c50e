#pragma once
// The compressor, expander and gate ("Dynamics", "DynamicsEx", and each band
// of the multiband dynamics): the dynamics engine driven by a static
// transfer curve built from up to two compressor/expander stages and a noise
// gate, or drawn freely in the transfer graph (custom-shape mode). OnReset
// turns the parameters into the engine's settings and curve; the block
// hands the audio and the side-chain to the engine.
//
// Threads: as the module frame. OnReset, ProcessBasicPlugin and ProcessIdle
// run on the audio thread and allocate nothing: the curves, the look-ahead
// lines and the buffers are reserved by SetupProcessing (processing lock
// exclusive) and grown where a larger drawn shape is loaded or edited.
// OnReset never writes the graph, which the editor and saves read under the
// same shared lock: it fills a display copy that the periodic update (and a
// save, before "graph") takes into the graph under the exclusive lock.

#include <atomic>
#include <cstdint>
#include <memory>

#include "dsp/dynamics/NDynamicsProcessor.h"
#include "dsp/dynamics/NDynamicsSettings.h"
#include "modules/dynamics/DynamicsGraph.h"
#include "modules/frame/NDynamicsChannels.h"
#include "modules/frame/NEqualizerParameterSet.h"
#include "modules/frame/NModulePlugin.h"
#include "modules/frame/NPointParameterSet.h"
#include "params/kinds/NBoolParameter.h"
#include "params/kinds/NParameterDouble.h"
#include "params/kinds/NParameterPlain.h"
#include "params/parameters/NParameterList.h"
#include "params/units/NValueTime.h"

// A time on a square-root curve: the first quarter of the range fills half
// of the travel.
class NSquareRootTimeParameter : public NParameterDoubleT<NSquareRootCurve<NValueTime>> {
public:
  using NParameterDoubleT::NParameterDoubleT;
};

class DynamicsModule : public NModulePlugin {
public:
  // Option byte K: the configuration asks for the "Custom shape" point
  // parameters, and for the side-chain equaliser's band parameters (on from
  // construction).
  static constexpr uint8_t kCustomShapeParameters = 0x01;
  static constexpr uint8_t kSideChainEqualizerParameters = 0x02;
  // The integer setting the "Custom shape" set hands its point parameters.
  static constexpr int32_t kCustomShapeSetting = 61;

  // "Dynamics": driven by its parent's parameter table.
  static std::unique_ptr<NAudioPlugin> Create(const NPluginDescription& description) {
    return CreateHosted<DynamicsModule>(description);
  }
  // "DynamicsEx": makes and stores its own multiparameters.
  static std::unique_ptr<NAudioPlugin> CreateEx(const NPluginDescription& description) {
    return std::make_unique<DynamicsModule>(description);
  }

  explicit DynamicsModule(const NPluginDescription& description);

  void CreateParameters() override;
  void OnReset() override;
  void Store(const NStoreContext& context) override;
  void SetupProcessing() override;
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t samples) noexcept override;
  void ProcessUpdate() override;
  // A side-chain band edit reaches the equaliser's filters here. Main thread.
  void RunMainThreadTasks() override;
  // The look-ahead in samples; 0 while the engine is bypassed. Any thread.
  int32_t GetInternalLatency() override { return mLatency.load(std::memory_order_relaxed); }
  bool CanSleep() override;
  // Advances the detectors over samples that are not processed. Audio thread.
  using NAudioPlugin::ProcessIdle;
  void ProcessIdle(int32_t samples) noexcept;

  // The parameter set by plug-in kind; first is the module's first call.
  void CreateDynamicsParameters(bool first);
  // The engine's settings record and transfer curve from the parameters, at
  // rate for the detector and the look-ahead. Audio thread (OnReset) or
  // set-up; withEqualizer also rebuilds the side-chain equaliser.
  void UpdateSettings(double rate, bool withEqualizer);
  // What the module stores beside its parameters, in either direction.
  // (The plug-in core's StoreSettings is the whole store; this is the part
  // after the parameters.)
  void StoreOwnSettings(const NStoreContext& context);
  // The graph back to the identity line, under the parameter lock taken
  // exclusively; raises "Could not acquire lock." when it cannot be had,
  // keeping the points.
  void ResetGraph();
  // Takes a display copy OnReset left into the graph, under the parameter
  // lock taken exclusively. Off the audio thread.
  void TakeGraphDisplay();

  // The ratio a stage takes for a "Ratio" value: 20 is infinite (1.7e308),
  // 1 and above compress by the value, below 1 expand by 1 / (2 - value).
  static double StageRatio(double value);

  DynamicsGraph& GetGraph() { return mGraph; }
  const NDynamicsProcessor& GetEngine() const { return mEngine; }
  NDynamicsProcessor& GetEngine() { return mEngine; }
  const NDynamicsSettings& GetSettings() const { return mSettings; }
  const NDynamicsChannels& GetChannels() const { return mChannels; }
  NPointParameterSet* GetCustomShapeSet() const { return mCustomShapeSet.get(); }

  // Settings that are not parameters.
  bool DoNotLimitAbove0dB = false;
  bool TrueHold = true;
  int32_t AttackMode = kLawFast;
  int32_t ReleaseMode = kLawFast;
  bool Expander1 = false;
  bool Expander2 = false;
  bool EnabledCustomShape = false;

  NParameterPlain general;
  NDecibelParameter inputGain{-24, 24};
  NDecibelParameter outputGain{-24, 24};
  NDecibelParameter tempGain{-24, 24};
  NPercentParameter dryWet{0, 1};
  NParameterList shapeMode;
  NPercentParameter maximize{0, 1};
  NBoolParameter invert;
  NPercentParameter linkChannels{0, 1};
  NParameterPlain detector;
  NTimeParameter attack{0, 1};
  NTimeParameter release{0.001, 5};
  NParameterList releaseMode;
  NSquareRootTimeParameter autoSpeed{0.001, 10};
  NTimeParameter peakHold{0, 1};
  NParameterTimeMinText rmsLength{0.0, 0.1};
  NParameterTimeMinText lookAhead{0.0, 1.0};
  NParameterPlain sideChain;
  NParameterFrequencyMinText minFrequency{20.0, 20000.0, NString("Off")};
  NParameterFrequencyMaxText maxFrequency{20.0, 20000.0, NString("Off")};
  NPercentParameter resonance{0, 1};
  NDecibelParameter sideChainGain{-24, 24};
  NBoolParameter useSecondaryChannel;
  NParameterPlain gate;
  NVolumeParameter gateThreshold{0.01, 1};
  NDecibelParameter gateSize{0, 24};
  NPercentParameter gateKnee{0, 1};
  NVolumeParameter gateBottom{0, 0.01};
  NParameterPlain processor1;
  NVolumeParameter threshold1{0.01, 1};
  NRatioParameter ratio1{-1, 20};
  NPercentParameter knee1{0, 1};
  NDecibelParameterMaxText range1{1, 96};
  NParameterPlain processor2;
  NVolumeParameter threshold2{0.01, 1};
  NRatioParameter ratio2{-1, 20};
  NPercentParameter knee2{0, 1};
  NDecibelParameterMaxText range2{1, 96};

private:
  void DeclareGeneral();
  void DeclareDetector();
  void DeclareSideChain(bool withGainAndInput);
  void DeclareGate();
  void DeclareProcessor(int32_t k, NParameterPlain& panel, NVolumeParameter& threshold,
                        NRatioParameter& ratio, NPercentParameter& knee,
                        NDecibelParameterMaxText& range, bool panelOn, double thresholdDefault);
  void SetUpCustomShapeSet();
  void SetUpSideChainBands();
  void StartSettings(double rate);
  void BypassTransfer();
  void UseCustomShape();
  void BuildStages();
  void ShowOnGraph();
  void ApplySideChain();
  void ApplyLink();
  void ReserveCurves(int32_t points);
  int32_t LongestLookAhead() const;
  void OnGraphChanged(NEventData& data);

  DynamicsGraph mGraph;
  std::unique_ptr<NPointParameterSet> mCustomShapeSet;
  NDynamicsProcessor mEngine;
  // Bound to the engine's side-chain equaliser, so destroyed before it.
  NEqualizerParameterSet mSideChainBands;
  NDynamicsSettings mSettings;  // OnReset's working copy; its curves are reserved
  NEnvelope mDisplay;           // what the graph is to show next
  NEnvelopeCurve mDisplayCurve; // reads the display copy at full level
  std::atomic<bool> mDisplayPending{false};
  // The engine's latency as the last settings update left it: a host asks
  // for it on its own threads while a reset on the audio thread rewrites
  // the engine.
  std::atomic<int32_t> mLatency{0};
  NDynamicsChannels mChannels;
  int32_t mReservedPoints = 0;
  bool mFullyLinked = true;
};
