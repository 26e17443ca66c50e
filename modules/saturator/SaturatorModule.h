#pragma once
// The saturator: a compander around a waveshaping saturation (nine shapes, a
// threshold below which the signal passes linearly, an "analog" even term,
// first-order anti-aliasing), a clipper and a generator of added 2nd to 5th
// harmonics. CreateParameters picks one of three parameter sets by the kind
// of plug-in it serves: plain, a band of the multiband saturator, or the
// saturation stage of a limiter (ceiling instead of output gain, no
// harmonics, no compander).
//
// Threads: as the module frame; ProcessUpdate on the editor timer. The level
// marker's value is written by the audio thread and read by a display.

#include <cstdint>

#include "dsp/dynamics/NDynamicsProcessor.h"
#include "dsp/equalizer/NAxisRange.h"
#include "modules/frame/NModulePlugin.h"
#include "modules/frame/NMovingAverageArray.h"
#include "modules/frame/NValueMarkerLayer.h"
#include "modules/saturator/SaturatorCurveLayer.h"
#include "modules/saturator/SaturatorState.h"
#include "params/kinds/NBoolParameter.h"
#include "params/kinds/NParameterDouble.h"
#include "params/parameters/NParameterList.h"
#include "params/kinds/NParameterPlain.h"
#include "params/values/NValueCurves.h"
#include "params/units/NValueRatio.h"

// A compander ratio with the ratio texts, placed on the fourth-power curve of
// the time values.
class NValueCompanderRatio : public NFourthRootCurve<NValueRatio> {
public:
  using NFourthRootCurve::NFourthRootCurve;
};

class NCompanderRatioParameter : public NParameterDoubleT<NValueCompanderRatio> {
public:
  using NParameterDoubleT::NParameterDoubleT;
};

class SaturatorModule : public NModulePlugin {
public:
  static constexpr int32_t kDisabledMode = 9;
  static std::unique_ptr<NAudioPlugin> Create(const NPluginDescription& description) {
    return CreateHosted<SaturatorModule>(description);
  }

  explicit SaturatorModule(const NPluginDescription& description);

  void CreateParameters() override;
  void Store(const NStoreContext& context) override;
  void OnReset() override;
  void SetupProcessing() override;
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t samples) noexcept override;
  void ProcessUpdate() override;
  int32_t GetTailSamples() override { return 0; }
  int32_t GetProcessingStateSize(void* memory) override;
  bool InitProcessingState(const NMIDINoteEvent& note, void* state) override;
  void PrepareBlock(int32_t samples) noexcept override;
  int32_t ProcessState(NModulationContext& context, void* state, float** inputs, float** outputs,
                       int32_t samples, bool flag) noexcept override;

  // One block of the chain on state over the processing channels: compander,
  // peak, saturation, clip, harmonics, expander, meter feed, end clip.
  // inputs may be outputs. Audio thread.
  void ProcessChain(SaturatorState& state, float** inputs, float** outputs,
                    int32_t samples) noexcept;

  bool IsLimiterKind() const { return mCeilingMode; }
  bool HasCurveDisplay() const { return mCurveDisplay; }
  bool HasClippingSwitches() const { return mClippingSwitches; }
  bool HasCompander() const { return mCompanderPresent; }
  bool IsDrumProduct() const { return mDrumProduct; }
  const SaturatorState& GetState() const { return mState; }
  NValueMarkerLayer& GetLevelMarker() { return mLevelMarker; }
  SaturatorCurveLayer& GetCurveLayer() { return mCurveLayer; }
  const NAxisRange& GetDecibelScale() const { return mDecibelScale; }
  // An editor display of the level marker that ProcessUpdate repaints
  // (none in this product). GUI thread.
  void AttachMarkerDisplay(NGraphControl* display) { mMarkerDisplay = display; }

  NDecibelGainParameter inputGain{-24, 24};
  NDecibelGainParameter outputGain{-24, 24}; // the ceiling in the limiter kind
  NPercentParameter dryWet{0, 1};
  NVolumeGainParameter threshold{1e-40, 1};
  NPercentParameter evenHarmonics{0, 5};
  NParameterList mode;
  NBoolParameter clipping;
  NBoolParameter clipAtEnd;
  NBoolParameter antialiasing;
  NParameterPlain harmonics;
  NDecibelGainParameter harmonicsGain{-24, 24};
  NPercentParameter second{-1, 1};
  NPercentParameter third{-1, 1};
  NPercentParameter fourth{-1, 1};
  NPercentParameter fifth{-1, 1};
  NParameterPlain compander;
  NPercentParameter companderDryWet{0, 1};
  NDecibelGainParameter companderOutput{-24, 24};
  NVolumeGainParameter companderThreshold{0.009999999776482582, 1};
  NCompanderRatioParameter companderRatio{1, 20};
  NTimeParameter companderAttack{0, 1};
  NTimeParameter companderRelease{0.001, 10};

private:
  struct BlockValues;

  void DecideKind();
  void DeclareGains(double range);
  void DeclareSaturation();
  void DeclareClippingSwitches();
  void DeclareHarmonics(double range);
  void DeclareCompander();
  void SetupCompander();
  void LoadHalfGain(const NStoreContext& context);
  bool FitScratch(int32_t samples) noexcept;
  BlockValues ReadBlockValues(int32_t samples) noexcept;
  void Compress(SaturatorState& state, float** inputs, float** outputs, float* gains,
                int32_t samples) noexcept;
  void Saturate(SaturatorState& state, float** outputs, const BlockValues& values,
                int32_t samples) noexcept;
  void AddHarmonics(float** outputs, double mix, int32_t samples) noexcept;
  void ReportLevelRatio(float** outputs, float peak, float* levelsIn, float* levelsOut,
                        int32_t samples) noexcept;
  void PrepareState(SaturatorState& state);
  void Clip(float** outputs, int32_t samples) noexcept;
  bool MetersInput() const;

  bool mSaturationActive = true;
  bool mCompanderOn = false;
  bool mDrumProduct = false;
  bool mCurveDisplay = false;
  bool mSaturationSwitchable = true;
  bool mClippingSwitches = false;
  bool mCompanderPresent = false;
  bool mCeilingMode = false;
  bool mNewStorageIds = false; // "Gain" and "HGain" instead of "GainIn" and "Gain"
  NValueMarkerLayer mLevelMarker;
  NMovingAverageArray mInputAverages;
  NMovingAverageArray mOutputAverages;
  NDynamicsProcessor mEngine;
  NDynamicsSettings mCompanderSettings; // the working copy OnReset fills
  SaturatorState mState;
  SaturatorCurveLayer mCurveLayer;
  NGraphControl* mMarkerDisplay = nullptr;
  NAxisRange mDecibelScale;
  // Four block buffers per channel: gains, input and output levels, and the
  // direct path's gained input; grown at set-up, or once by a longer block.
  NAlignedArray<float> mScratch;
  NArray<float*> mPointers;      // the meter's channels, then the gained input's
  NBlockSmoothing mSmoothing[3]; // the direct path's input gain, dry/wet, output gain
};
