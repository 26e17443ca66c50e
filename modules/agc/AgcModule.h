#pragma once
// The automatic gain control: keeps the level of the main signal at the
// level of the side-chain. Both levels are mean squares over a sliding
// window of "Speed" seconds across all channels, optionally through the
// loudness prefilter; the main signal is multiplied sample by sample by the
// square root of their ratio, limited to +-"Range" dB (a power that is not
// finite counts as 0, a gain that is not as 1). "Set output gain"
// freezes the correction into "Gain Out" and passes the input through while
// it is on; "Side-chain listen" replaces the output by the side-chain.
//
// Threads: as the module frame. OnReset and ProcessBasicPlugin run on the
// audio thread and allocate nothing: SetupProcessing (processing lock
// exclusive) reserves both windows for the longest "Speed", the prefilter
// states for the channels and the block's work arrays for the longest block.

#include <cstdint>
#include <memory>

#include "dsp/buffers/NChannelArray.h"
#include "dsp/buffers/NOwnedWorkArrays.h"
#include "dsp/dynamics/NAutoGain.h"
#include "dsp/filters/NMovingAverage.h"
#include "dsp/kernels/filter/NBiquadFilter.h"
#include "modules/frame/NModulePlugin.h"
#include "params/kinds/NBoolParameter.h"
#include "params/kinds/NParameterDouble.h"

class AgcModule : public NModulePlugin {
public:
  static constexpr int32_t kSectionCount = 2;

  static std::unique_ptr<NAudioPlugin> Create(const NPluginDescription& description) {
    return CreateHosted<AgcModule>(description);
  }

  explicit AgcModule(const NPluginDescription& description);

  void CreateParameters() override;
  void OnReset() override;
  void SetupProcessing() override;
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t samples) noexcept override;
  int32_t GetTailSamples() override { return 0; }

  const NMovingAverage& GetMainWindow() const { return mMainWindow; }
  const NMovingAverage& GetSideWindow() const { return mSideWindow; }

  NDecibelGainParameter gainIn{-24, 24};
  NDecibelGainParameter gainOut{-24, 24};
  NDecibelGainParameter range{-24, 24};
  NTimeParameter speed{0, 1};
  NBoolParameter prefiltering;
  NBoolParameter setOutputGain;
  NBoolParameter sideChainListen;

private:
  using ChannelState = NAutoGain::PrefilterState;

  double WindowLength() const;
  // The mean square of C channels into power, prefiltered with states when
  // prefiltering is on; scratch holds the filtered channel. Correct averages
  // it over its window.
  void MeasurePower(float* const* channels, int32_t channelCount, ChannelState* states,
                    float* power, float* scratch, int32_t samples) noexcept;
  void Correct(float** inputs, float** outputs, float** side, int32_t channels, int32_t samples,
               float& firstGain) noexcept;
  void FreezeCorrection(float firstGain, bool set) noexcept;

  NMovingAverage mMainWindow;
  NMovingAverage mSideWindow;
  NBiquadFilter mPrefilter[kSectionCount];
  int32_t mSectionCount = kSectionCount;
  NChannelArray<ChannelState, 2> mMainStates;
  NChannelArray<ChannelState, 2> mSideStates;
  // A block's two powers and its filtered channel (Correct).
  NOwnedWorkArrays<3> mWork;
  bool mWasSet = false;
};
