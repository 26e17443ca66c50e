#pragma once
// The waveshaper: every sample is mapped through a drawn curve (the shape),
// on its magnitude with the sign kept (odd harmonics only) or, asymmetric,
// over the whole signed range. Four modes warp both axes of the curve. Around
// the shaper: input gain, dry/wet, output gain, a DC blocker and an automatic
// gain control stage that brings the output back to the input's loudness; a
// meter reports the ratio of output to input level.
//
// Threads: as the module frame. The shape is guarded by the plug-in's
// parameter lock: editors and loads change it holding the lock exclusively,
// the block compiles it while the driver holds the lock shared. OnReset,
// ProcessBasicPlugin, PrepareBlock and ProcessState run on the audio thread
// and allocate nothing once SetupProcessing (processing lock exclusive) has
// reserved the work buffers for the largest block.

#include <cstdint>
#include <limits>
#include <memory>

#include "core/containers/NArray.h"
#include "dsp/kernels/filter/NBiquadFilter.h"
#include "modules/frame/NModulePlugin.h"
#include "modules/frame/NMovingAverageArray.h"
#include "modules/frame/NPointParameterSet.h"
#include "modules/waveshaper/WaveShaperState.h"
#include "params/kinds/NBoolParameter.h"
#include "params/kinds/NParameterDouble.h"
#include "params/parameters/NParameterList.h"
#include "plugin/channels/NChannelBuffers.h"
#include "signal/envelope/NEnvelope.h"
#include "signal/envelope/NEnvelopeCurve.h"

class WaveShaperModule : public NModulePlugin {
public:
  // "Mode" items: how both axes of the curve are warped.
  enum ShapingMode : int32_t { kLinear, kSquared, kCubic, kLogarithmic };
  static constexpr int32_t kShapePoints = 32;

  static std::unique_ptr<NAudioPlugin> Create(const NPluginDescription& description) {
    return CreateHosted<WaveShaperModule>(description);
  }

  explicit WaveShaperModule(const NPluginDescription& description);

  void CreateParameters() override;
  void Store(const NStoreContext& context) override;
  void SetupProcessing() override;
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t samples) noexcept override;
  int32_t GetTailSamples() override { return 0; }
  int32_t GetProcessingStateSize(void* memory) override;
  bool InitProcessingState(const NMIDINoteEvent& note, void* state) override;
  void PrepareBlock(int32_t samples) noexcept override;
  int32_t ProcessState(NModulationContext& context, void* state, float** inputs, float** outputs,
                       int32_t samples, bool flag) noexcept override;

  // The shape becomes the straight line from (0, 0) to (1, 1), under the
  // parameter lock held exclusively. Control thread.
  void ResetShape();
  // The shaped form of work[c] into outputs[c] for every processing channel,
  // with the mode and the symmetry read once. Audio thread.
  void ShapeBlock(float* const* work, float* const* outputs, int32_t samples) noexcept;

  NEnvelope& GetShape() { return mShape; }
  const WaveShaperState& GetState() const { return mState; }
  // Whether the shape's point parameters publish their points to the host.
  bool PublishesShapePoints() const { return mPublishShapePoints; }
  NPointParameterSet* GetShapeParameters() const { return mShapeParameters.get(); }
  bool Meters() const;

  NPercentParameter dryWet{0, 1};
  NDecibelGainParameter inputGain{-24, 24};
  NDecibelGainParameter outputGain{-24, 24};
  NParameterList mode;
  NBoolParameter automaticGain;
  NBoolParameter asymmetric;
  NBoolParameter dcBlocker;

private:
  bool FitWork(int32_t channels, int32_t samples) noexcept;
  // The input gain as a factor, recomputed only when its value moved.
  float MeterInputGain() noexcept;
  bool KeepsInputLevels(float** inputs, float** outputs, int32_t channels) const noexcept;
  void TakeInputLevels(float** inputs, float* const* levels, int32_t channels,
                       int32_t samples) noexcept;
  // kept: the work buffers hold the input levels taken before the block.
  void ReportLevelRatio(float** inputs, float** outputs, bool kept, int32_t channels,
                        int32_t samples) noexcept;
  // The channels the shaper reads: the inputs, or the work channels.
  float* const* GainedInputs(float** inputs, float** outputs, int32_t channels,
                             int32_t samples) noexcept;
  void BlockDc(WaveShaperState& state, float** outputs, int32_t channels, int32_t samples) noexcept;
  void ShapeChannels(float* const* work, float* const* outputs, int32_t channels,
                     int32_t samples) noexcept;
  void ShapeChannel(const float* x, float* y, int32_t samples, int32_t m, bool asym) noexcept;
  void CompileShape() noexcept;
  // CompileShape for the block, which the driver runs holding the parameter
  // lock shared: the shape cannot change meanwhile, so its version is read
  // without taking the lock again, and an unchanged shape keeps its curve.
  void CompileChangedShape() noexcept;

  NEnvelope mShape;
  NEnvelopeCurve mCurve;
  std::unique_ptr<NPointParameterSet> mShapeParameters; // made when a creator is installed
  bool mPublishShapePoints = false;
  NMovingAverageArray mInputAverages;
  NMovingAverageArray mOutputAverages;
  NBiquadFilter mDcFilter;
  WaveShaperState mState;
  // Work buffers of a block: C shaper inputs, then C input and C output
  // levels for the meter; one sign byte per sample. Reserved at set-up for
  // the largest block, grown once by a longer one.
  NChannelBuffers mWork;
  NAlignedArray<uint8_t> mSigns;
  NBlockSmoothing mSmoothing[3]; // the direct path's input gain, dry/wet, output gain
  double mMeterGainDecibels = std::numeric_limits<double>::quiet_NaN(); // of mMeterGain
  float mMeterGain = 1;
};
