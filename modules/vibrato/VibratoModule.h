#pragma once
// "Vibrato": every channel runs through a short delay line whose delay an LFO
// sweeps, so the pitch wobbles. The channels read the LFO at phase offsets
// ("Phase difference"), an optional tremolo multiplies the output by the same
// shape at a phase offset, and "Simulate realistic shapes" drives the delay
// with the integral of the shape, so that the pitch follows the drawn shape.
//
// Threads: as the module frame. ProcessBasicPlugin, SkipBlock, PrepareBlock
// and ProcessState run on the audio thread and allocate nothing: the lines
// are sized in set-up (voices' lines in InitProcessingState), the LFO blocks live
// on the stack and a voice's work arrays are owned, sized for the longest block.

#include <atomic>
#include <cstdint>

#include "dsp/buffers/NOwnedWorkArrays.h"
#include "modules/vibrato/NModulationPluginBaseT.h"
#include "params/kinds/NBoolParameter.h"
#include "params/modulation/NModulationContext.h"
#include "params/units/NValueTime.h"

// A delay in seconds, shown and typed as a time, on the curve
// position = fraction^(1 / exponent).
class VibratoDepthValue : public NValueTime {
public:
  using NValueTime::NValueTime;

  double Shape(double fraction) const override;
  double Unshape(double position) const override;
  void UnshapeBlock(double* block, int32_t count) const noexcept override;
  void UnshapeBlockFloat(float* block, int32_t count) const noexcept override;
  void DenormalizeBlock(double* block, int32_t count) const noexcept override;
  void DenormalizeBlockFloat(float* block, int32_t count) const noexcept override;

  int32_t exponent = 1;
};

class VibratoDepthParameter : public NParameterDoubleT<VibratoDepthValue> {
public:
  VibratoDepthParameter() : NParameterDoubleT(0.0, 0.01) {}
};

class VibratoModule : public NModulationPluginBaseT {
public:
  // The sinc reader's fixed delay, reported as latency.
  static constexpr int32_t kSincLatency = 20;
  // The relative depth's full scale: 1 / 220.5 s (200 samples at 44.1 kHz).
  static constexpr double kRelativeDepthSeconds = 0.0045351473922902496;
  // Alternative ranges: depths up to 10 ms.
  static constexpr double kTimeDepthSeconds = 0.01;
  // The delay glides by at most this many samples per sample.
  static constexpr double kGlideStep = 0.01;

  static std::unique_ptr<NAudioPlugin> Create(const NPluginDescription& description) {
    return CreateHosted<VibratoModule>(description);
  }

  explicit VibratoModule(const NPluginDescription& description);

  void CreateParameters() override;
  void SetupProcessing() override;
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t samples) noexcept override;
  int32_t GetInternalLatency() override { return IsSinc() ? kSincLatency : 0; }
  // The first channel's line length; -1 without lines.
  int32_t GetTailSamples() override;
  using NAudioPlugin::ProcessIdle;
  void ProcessIdle(int32_t samples) noexcept { SkipBlock(samples); }

  // The direct path.
  int32_t GetProcessingStateSize(void* memory) override;
  bool InitProcessingState(const NMIDINoteEvent& note, void* state) override;
  // InitProcessingState with the voice's context, which draws a "Random" start phase.
  bool InitProcessingState(NModulationContext& context, void* state);
  void PrepareBlock(int32_t samples) noexcept override;
  int32_t ProcessState(NModulationContext& context, void* state, float** inputs, float** outputs,
                       int32_t samples, bool flag) noexcept override;

  VibratoState& GetModulationState() override { return mState; }
  void InvalidateModulationState() override { mStateRefresh.store(true); }

  // Phase, increment, smoothers and lines of a state for this set-up.
  void InitState(VibratoState& state);
  // Another module's load may write the tree's choice beside this block.
  bool IsSinc() const {
    bool& sinc = const_cast<VibratoModule*>(this)->GetSharedRecord().sinc;
    return std::atomic_ref<bool>(sinc).load(std::memory_order_relaxed);
  }
  bool HasTimeDepth() const { return mTimeDepthDeclared; }
  int32_t GetMaxDelay() const { return mMaxDelay; }
  NSignalGenerator& GetIntegratedGenerator() { return mIntegrated; }
  NSignalGenerator* GetActiveGenerator() const { return mActiveGenerator; }

  VibratoDepthParameter depthTime;
  NPercentParameter depthRelative{0.0, 1.0};
  NParameterPhase phaseDifference{-1.0, 1.0};
  NPercentParameter tremolo{0.0, 1.0};
  NParameterPhase tremoloPhase{0.0, 1.0};
  NBoolParameter invertTremolo;
  NBoolParameter realisticShapes;

private:
  struct Ramp {
    double start = 0;
    double step = 0;
    double At(int32_t j) const { return start + j * step; }
  };
  // What the channel loops read for one block.
  struct BlockPlan {
    Ramp tremolo;
    Ramp tremoloPhase;
    double sign = 1;
    bool glide = false;
    bool withTremolo = false;
  };

  void DeclareDepth();
  void DeclareShapeParameters();
  void OnRealisticShapesChanged(NParameterEventData& data);
  // The delay target of the block in samples, 0 .. the maximum delay.
  double TargetDelay(double depthSeconds) const noexcept;
  // A channel's output for a sample: the line read at the LFO's offset. At
  // delay 0 it is the input as the reported latency has it: itself with the
  // cubic reader (no latency), the line's fixed 20 samples with the sinc one.
  static float ReadDelayed(const NMergeDelayRecord& line, double lfo, double delay,
                           float input) noexcept {
    return delay > 0 || line.interpolate ? line.Read((lfo - 1) * delay) : input;
  }
  void SetupGlide(VibratoState& state, double target) noexcept;
  void UpdateLFOIncrement(VibratoState& state, int32_t n) noexcept;
  // The integrated table renewed when due; the generator the LFO reads.
  void SelectActiveGenerator() noexcept;
  static Ramp RampFrom(double value, double& last, int32_t n, bool& moved) noexcept;
  double ChannelOffset(int32_t channel) const noexcept;
  // One channel's LFO over m samples from phase x by increment d (chunk
  // offset `from` in the block); the phase reached.
  double RenderLFO(VibratoState& state, int32_t channel, double x, double d, double* out, int32_t m,
                   int32_t from) noexcept;
  void SmoothShapeChange(VibratoState& state, int32_t channel, double* out, int32_t m,
                         bool first) noexcept;
  template <bool Glide, bool Tremolo>
  void ProcessChannels(VibratoState& state, const BlockPlan& plan, float** inputs, float** outputs,
                       int32_t channels, int32_t n) noexcept;

  // The direct path's parts.
  void SetStartPhase(VibratoState& state, NModulationContext& context);
  void ProcessVoice(NModulationContext& context, VibratoState& state, float** inputs,
                    float** outputs, int32_t channels, int32_t n, float* const* work) noexcept;
  double RenderLFOState(VibratoState& state, int32_t channel, double start, const double* rates,
                        double rate, double* out, float* phases, int32_t n) noexcept;
  NParameterDouble& Depth() {
    return mTimeDepthDeclared ? static_cast<NParameterDouble&>(depthTime) : depthRelative;
  }
  double DepthSeconds(double value) const noexcept {
    return mTimeDepthDeclared ? value : value * kRelativeDepthSeconds;
  }

  // The integral of the shape generator's table; of it only the table is used.
  NSignalGenerator mIntegrated;
  // A voice block's five work arrays of 2 * samples floats (ProcessState).
  NOwnedWorkArrays<5> mVoiceWork;
  int32_t mMaxDelay = 0;
  std::atomic<bool> mStateRefresh{true};
  bool mTimeDepthDeclared = false;
  VibratoState mState;
  double mLastTremolo = 0;
  double mLastTremoloPhase = 0;
  NBlockSmoothing mDepthSmoothing;
  NBlockSmoothing mTremoloSmoothing;
  NBlockSmoothing mTremoloPhaseSmoothing;
  // Draws the random start phases of voices started without a context.
  NModulationContext mStartContext;
};
