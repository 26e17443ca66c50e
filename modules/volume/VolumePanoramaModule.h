#pragma once
// "Volume & Panorama": output gain, a volume fader, left and right trims, a
// panorama with an adjustable pan law and a stereo widening. It keeps no
// audio memory; each stage ramps from the value it applied last block.

#include "modules/frame/NModulePlugin.h"
#include "modules/frame/NModuleValues.h"
#include "params/kinds/NPanoramaParameter.h"

class VolumePanoramaModule : public NModulePlugin {
public:
  static std::unique_ptr<NAudioPlugin> Create(const NPluginDescription& description) {
    return CreateHosted<VolumePanoramaModule>(description);
  }

  explicit VolumePanoramaModule(const NPluginDescription& description);

  void CreateParameters() override;
  // Gain and Volume on every channel, Gain left on channel 0; with two
  // channels or more Gain right, the panorama and the widening on 0 and 1.
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t samples) noexcept override;
  int32_t GetTailSamples() override { return 0; }
  void PrepareBlock(int32_t samples) noexcept override;
  int32_t ProcessState(NModulationContext& context, void* state, float** inputs, float** outputs,
                       int32_t samples, bool flag) noexcept override;

  NVolumeGainParameter volume{0.0, 1.0};
  NDecibelGainParameter gain{-24.0, 24.0};
  NPanoramaParameter panorama;
  NDecibelGainParameter panoramaLaw{-12.0, 12.0};
  NDecibelGainParameter gainLeft{-24.0, 24.0};
  NDecibelGainParameter gainRight{-24.0, 24.0};
  NWideningParameter widening{-1.0, 2.0};

private:
  // Every stage rests at its neutral setting, so that the direct path only
  // copies the inputs to the outputs. Both inline, so that the plain copy
  // takes one call frame.
  [[gnu::always_inline]] bool IsPlainCopy() const;
  [[gnu::always_inline]] void CopyInputs(float** inputs, float** outputs, int32_t channels,
                                         int32_t samples) noexcept;
  // Out of line, so that the plain copy's call stays short.
  [[gnu::noinline]] void ProcessStages(float** inputs, float** outputs, int32_t channels,
                                       int32_t samples) noexcept;

  // The direct path's block state of Volume, Gain, Panorama, law, Widening.
  NBlockSmoothing mSmoothing[5];
};
