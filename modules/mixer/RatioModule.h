#pragma once
// "Ratio": crossfades the main input into the side-chain by a ratio along
// one of eight curves; the main input first passes its own volume, panorama
// and gain. The side-chain is the second input bus; without one (fewer than
// two active buses, a null channel, or the main input's own buffers) the
// output is the input stage alone.

#include <cstdint>

#include "core/containers/NArray.h"
#include "modules/frame/NModulePlugin.h"
#include "params/kinds/NPanoramaParameter.h"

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
  // The crossfade gains of the current curve at position x, remembered for
  // the last curve and position asked (bit for bit).
  void SteadyGains(double x, float& s, float& m) noexcept;
  // outputs = main * m + side * s per channel, constant or per sample; main
  // is the outputs themselves or buffers apart from them.
  void Crossfade(const float* const* main, float** side, float** outputs, int32_t samples, float s,
                 float m) noexcept;
  void Crossfade(const float* const* main, float** side, float** outputs, int32_t samples,
                 const float* s, const float* m) noexcept;
  // The crossfade along the ratio, ramped when it moved; consumes the move.
  void CrossfadeByRatio(const float* const* main, float** side, float** outputs,
                        int32_t samples) noexcept;
  // Volume, panorama and gain from the inputs into the outputs.
  void ProcessInputStage(float** inputs, float** outputs, int32_t samples) noexcept;

  struct SteadyCrossfade {
    bool valid = false;
    int32_t curve = 0;
    uint64_t position = 0;
    float side = 0;
    float main = 0;
  };

  int32_t mCurve = 2;
  NBlockSmoothing mSmoothing[4]; // Ratio, Gain, Volume, Panorama
  NAlignedArray<float> mScratch;
  SteadyCrossfade mSteadyCrossfade; // audio thread
};
