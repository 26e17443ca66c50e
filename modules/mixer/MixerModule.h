#pragma once
// "Mixer": adds the buses the host's routing connects to it, each with its
// own mute, solo, volume, gain and panorama; from the second input on an
// input may instead merge into the mix of the inputs before it (frequency
// or ring modulation, frequency shift, maximisation, convolution, sync).
//
// One parameter group per module slot of the parent; one merger per slot,
// made with every mode's storage at set-up, so that no mode or bus-count
// change allocates in a block. A mode change still clears its merger.

#include <memory>
#include <vector>

#include "core/containers/NArray.h"
#include "dsp/mixing/NSignalMerger.h"
#include "modules/mixer/MixerInput.h"

class MixerModule : public NModulePlugin {
public:
  // The mixer's constructor sets the hosted-module option itself.
  static std::unique_ptr<NAudioPlugin> Create(const NPluginDescription& description) {
    return std::make_unique<MixerModule>(description);
  }

  explicit MixerModule(const NPluginDescription& description);

  void CreateParameters() override;
  // The mergers, one per slot, with their storage; scratch for the largest
  // block. Processing lock held.
  void SetupProcessing() override;
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t samples) noexcept override;
  int32_t GetTailSamples() override { return 0; }
  void PrepareBlock(int32_t samples) noexcept override;
  int32_t ProcessState(NModulationContext& context, void* state, float** inputs, float** outputs,
                       int32_t samples, bool flag) noexcept override;

  int32_t GetInputCount() const { return static_cast<int32_t>(mInputs.size()); }
  MixerInput& GetInput(int32_t index) { return *mInputs[index]; }
  int32_t GetMergerCount() const { return static_cast<int32_t>(mMergers.size()); }

private:
  class RingRun;

  void DeclareInput(MixerInput& input, int32_t number);
  // The connected buses, never more than the input groups.
  int32_t ConnectedBuses() const;
  bool AnySolo(int32_t buses) const;
  bool TakesPart(const MixerInput& input, bool anySolo) const;
  // C channels of samples; false when a longer block cannot grow them.
  bool FitScratch(int32_t samples) noexcept;
  void Merge(int32_t bus, float** source, float** outputs, int32_t samples, RingRun& run) noexcept;
  // Volume, panorama and gain resting at unity, the centre and 0 dB.
  static bool AtRest(const MixerInput& input);
  // Volume and panorama resting at unity and the centre, the gain at any
  // value that does not move in this block.
  static bool SteadyAtUnity(const MixerInput& input);
  // The gain of a steady input as its gain stage applies it.
  static float SteadyGain(MixerInput& input, int32_t samples);
  void ApplyInputStages(MixerInput& input, float** source, float** destination, size_t count,
                        int32_t samples) noexcept;
  float** Gained(MixerInput& input, float** bus, float** outputs, int32_t samples) noexcept;
  void AddToMix(MixerInput& input, float** gained, float** outputs, int32_t samples) noexcept;
  float** Staged(MixerInput& input, int32_t mode, float** bus, float** outputs,
                 int32_t samples) noexcept;
  // Every channel of the bus is there and is none the mix writes.
  bool Readable(float** bus, float** outputs) const;
  // Every channel of the source is there and is its own destination or none
  // of them, so that a stage may go channel by channel.
  bool Aligned(float** source, float** destination) const;

  std::vector<std::unique_ptr<MixerInput>> mInputs;
  std::vector<std::unique_ptr<NSignalMerger>> mMergers;
  NAlignedArray<float> mScratch;
  float* mScratchChannels[64] = {};
  int32_t mMaxDelay = 0;
};
