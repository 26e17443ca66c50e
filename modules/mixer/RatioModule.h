#pragma once
// "Ratio": crossfades the main input into the side-chain by a ratio along
// one of eight curves; the main input first passes its own volume, panorama
// and gain. The side-chain is the second input bus; without one (fewer than
// two active buses, a null channel, or the main input's own buffers) the
// output is the input stage alone.

#include "core/NArray.h"
#include "modules/frame/NModulePlugin.h"
#include "params/NPanoramaParameter.h"

class RatioModule : public NModulePlugin {
public:
  static std::unique_ptr<NAudioPlugin> Create(const NPluginDescription& description) {
    return CreateHosted<RatioModule>(description);
  }

  explicit RatioModule(const NPluginDescription& description);

  void CreateParameters() override;
  // The gain arrays for the largest block. Set-up, processing lock held.
  void SetupProcessing() override;
  // Asks the editor for a refresh; there is no audio state.
  void OnReset() override { RequestEditorRefresh(kEditorRefresh); }
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t samples) noexcept override;
  int32_t GetTailSamples() override { return 0; }
  void PrepareBlock(int32_t samples) noexcept override;
  int32_t ProcessState(NModulationContext& context, void* state, float** inputs, float** outputs,
                       int32_t samples, bool flag) noexcept override;

  NPercentParameter ratio{0.0, 1.0};
  NDecibelGainParameter gain{-24.0, 24.0};
  NVolumeGainParameter volume{0.0, 1.0};
  NPanoramaParameter panorama;
  NParameterList mode;

private:
  // Room for two gain arrays of samples (and one of positions); false when
  // a longer block than set-up announced cannot grow it.
  bool FitScratch(int32_t samples) noexcept;
  // outputs = outputs * m + side * s per channel, constant or per sample.
  void Crossfade(float** side, float** outputs, int32_t samples, float s, float m) noexcept;
  void Crossfade(float** side, float** outputs, int32_t samples, const float* s,
                 const float* m) noexcept;

  int32_t mCurve = 2;
  NBlockSmoothing mSmoothing[4]; // Ratio, Gain, Volume, Panorama
  NAlignedArray<float> mScratch;
};
