// The vibrato's direct path: a state per voice, its start phase, and a block
// of one voice with the LFO parameters evaluated for that voice.
#include <algorithm>
#include <cmath>
#include <new>

#include "dsp/kernels/table/NSimdKernelTable.h"
#include "modules/vibrato/VibratoModule.h"
#include "params/modulation/NModulationContext.h"
#include "params/modulation/NParameterModulation.h"

namespace {

// The voice phase at which a voice starts at a random phase.
constexpr double kRandomPhase = 0.99999999;

// One step of the 48-bit generator; the phase in [0, 1) it gives.
double DrawPhase(uint64_t& x) {
  constexpr uint64_t kMask = (uint64_t{1} << 48) - 1;
  // The product may wrap at 64 bits without harm, since the mask keeps only the low 48 bits, which
  // the wrap does not alter.
  x = (x * 25214903917ull + 11) & kMask;
  const auto r = static_cast<uint32_t>(x >> 16);
  // The largest draw would divide to exactly 1, so it is folded to 0 and the phase stays below one
  // cycle.
  return r == 4294967295u ? 0.0 : r / 4294967295.0;
}

} // namespace

// With null it only tells the size. Otherwise it also constructs a state in the caller's memory,
// which must be large enough and suitably aligned.
int32_t VibratoModule::GetProcessingStateSize(void* memory) {
  if (memory) new (memory) VibratoState();
  return static_cast<int32_t>(sizeof(VibratoState));
}

// Voices started this way share one context, so their random phases are successive draws of a
// single sequence.
bool VibratoModule::InitProcessingState(const NMIDINoteEvent&, void* state) {
  return InitProcessingState(mStartContext, state);
}

// InitState sets a phase of its own, so the start phase has to come after it.
bool VibratoModule::InitProcessingState(NModulationContext& context, void* state) {
  if (!state) return false;
  auto& voice = *static_cast<VibratoState*>(state);
  InitState(voice);
  SetStartPhase(voice, context);
  return true;
}

void VibratoModule::SetStartPhase(VibratoState& state, NModulationContext& context) {
  state.phase = 0;
  if (!HasVoicePhase()) return;
  VoicePhaseParameter& parameter = GetVoicePhase();
  double v = parameter.GetProcessingValue();
  NParameterModulation* modulation = parameter.GetModulation();
  // The modulation works on the control's position, so the value is turned into a fraction,
  // shaped, modulated, unshaped and scaled back to the range. An empty range gives the fraction 0
  // instead of a division by zero.
  if (modulation && modulation->IsActive()) {
    const NValueRanged<double>& value = parameter.Value();
    const double min = value.GetMin(), span = value.GetMax() - min;
    double f = span > 0 ? std::clamp((v - min) / span, 0.0, 1.0) : 0.0;
    f = value.Unshape(modulation->Apply(value.Shape(f), context, 1));
    v = min + span * f;
  }
  state.phase = v;
  // The top of the range stands for "random"; a phase below it is used as it is.
  if (v < kRandomPhase) return;
  uint64_t x = context.GetRandomState();
  state.phase = DrawPhase(x);
  // Stored back so that the next voice drawing from this context gets another phase.
  context.SetRandomState(x);
}

// Does the work that is common to the voices of a block. ProcessVoice reads the smoothing records
// refreshed here to choose between one value and a value per sample, and the shape table is
// brought up to date before a voice reads it.
void VibratoModule::PrepareBlock(int32_t samples) noexcept {
  NModulationPluginBaseT::PrepareBlock(samples);
  RefreshBlockSmoothing(Depth(), mDepthSmoothing);
  RefreshBlockSmoothing(tremolo, mTremoloSmoothing);
  RefreshBlockSmoothing(tremoloPhase, mTremoloPhaseSmoothing);
  PrepareShapeBlock(samples);
}

int32_t VibratoModule::ProcessState(NModulationContext& context, void* state, float** inputs,
                                    float** outputs, int32_t samples, bool flag) noexcept {
  (void)flag;
  if (!state || !inputs || !outputs || samples < 1) return 0;
  auto& voice = *static_cast<VibratoState*>(state);
  const int32_t channels = std::min(GetProcessingChannelCount(), voice.lines.Count());
  if (channels < 1) return 0;
  // Five blocks: the rates and the LFO (doubles), depth, tremolo, its phase.
  mVoiceWork.With(2 * samples, [&](float* const* work) {
    ProcessVoice(context, voice, inputs, outputs, channels, samples, work);
  });
  return 0;
}

double VibratoModule::RenderLFOState(VibratoState& state, int32_t channel, double start,
                                     const double* rates, double rate, double* out, float* phases,
                                     int32_t n) noexcept {
  const NOscTable* table = &mActiveGenerator->Wavetable.Table;
  const bool singleShot = IsSingleShot();
  const double gate = GetTrigger().GetGateLevel();
  double reached = start;
  // Under tempo sync the rate comes from the host, so rates per sample are ignored and one
  // increment serves the whole block.
  if (GetTempoSync().IsSyncOn() || !rates) {
    double phase = 0, increment = rate * mInverseSampleRate;
    if (GetTempoSync().IsSyncOn()) {
      // Phase and increment are locals here; of what Apply writes, only the increment is used, and
      // the voice keeps its own phase.
      increment = 0;
      GetTempoSync().Apply(GetTransport(), phase, increment, GetSampleRate());
    }
    reached = singleShot
                  ? gSimdKernels.OscWavetableClampedRampD(table, out, start, increment, n, gate)
                  : gSimdKernels.OscWavetablePhaseD(table, out, start, increment, n);
  } else {
    // Per-sample rates: the phases as floats, each wrapped (or held at the
    // gate), then one table read.
    double p = start;
    for (int32_t j = 0; j < n; ++j) {
      phases[j] = static_cast<float>(p);
      p += rates[j] * mInverseSampleRate;
      // A phase of 1.02 wraps to 0.02, which also keeps the floats small enough to stay precise. A
      // single shot stops at the gate level instead and holds there.
      p = singleShot ? std::min(gate, p) : p - std::floor(p);
    }
    gSimdKernels.OscWavetableReadD(table, out, phases, n);
    // Taken from the double, not from the rounded floats, so rounding does not build up from block
    // to block.
    reached = p;
  }
  // A voice block is rendered in one piece, so each call is its channel's first chunk.
  SmoothShapeChange(state, channel, out, n, true);
  return reached;
}

void VibratoModule::ProcessVoice(NModulationContext& context, VibratoState& voice, float** inputs,
                                 float** outputs, int32_t channels, int32_t n,
                                 float* const* work) noexcept {
  UpdateLFOIncrement(voice, n);
  SelectActiveGenerator();
  auto* rates = reinterpret_cast<double*>(work[0]);
  auto* lfo = reinterpret_cast<double*>(work[1]);
  float* depths = work[2];
  float* tremolos = work[3];
  float* tremoloPhases = work[4];
  // A parameter whose modulation moves within the block renders per sample.
  const auto perSample = [&](NParameterDouble& parameter, const NBlockSmoothing& smoothing) {
    // Without modulation, or with one that stays constant over the block, the single value fetched
    // below is enough and no array is filled.
    return parameter.GetModulation() && !smoothing.constantOverBlock;
  };
  const bool rateBlock = perSample(GetRate(), mRateSmoothing);
  const bool depthBlock = perSample(Depth(), mDepthSmoothing);
  const bool tremoloBlock = perSample(tremolo, mTremoloSmoothing);
  const bool phaseBlock = perSample(tremoloPhase, mTremoloPhaseSmoothing);
  if (rateBlock) GetRate().RenderModulatedLogBlock(context, n, rates);
  if (depthBlock) Depth().RenderModulatedBlock(context, n, depths);
  if (tremoloBlock) tremolo.RenderModulatedBlock(context, n, tremolos);
  if (phaseBlock) tremoloPhase.RenderModulatedBlock(context, n, tremoloPhases);
  // One value for the block: the voice's modulated value, or the value.
  const double rate = GetRate().GetModulatedValue(context, n);
  const double depth = Depth().GetModulatedValue(context, n);
  const double tremoloValue = tremolo.GetModulatedValue(context, n);
  const double phaseValue = tremoloPhase.GetModulatedValue(context, n);
  // With a depth per sample the glide is retargeted inside the sample loop instead.
  if (!depthBlock) SetupGlide(voice, TargetDelay(DepthSeconds(depth)));
  const double sign = invertTremolo.GetState() ? -1 : 1;
  const bool synced = GetTempoSync().IsSyncOn();
  const double start = voice.phase;
  double reached = start;
  double endDelay = voice.currentDelay, endStep = voice.delayStep, endLast = voice.lastTarget;
  for (int32_t c = 0; c < channels; ++c) {
    const double phi = start + ChannelOffset(c);
    // The upper half of the depth array is passed as scratch for the phases; the depths themselves
    // fill only the first n floats.
    reached = RenderLFOState(voice, c, phi, rateBlock && !synced ? rates : nullptr, rate, lfo,
                             depths + n, n);
    gSimdKernels.VecClampD(lfo, lfo, n, -1.0, 1.0);
    NMergeDelayRecord& line = voice.lines[c];
    // Copied for each channel, so that all channels glide alike from the same start; the results
    // go back to the voice after the loop.
    double delay = voice.currentDelay, step = voice.delayStep, last = voice.lastTarget;
    double accumulator = phi;
    for (int32_t j = 0; j < n; ++j) {
      double target = voice.targetDelay;
      if (depthBlock) {
        target = TargetDelay(DepthSeconds(depths[j]));
        // The first sample of a new voice takes its delay at once. Later samples set a new step
        // only when the target has moved, clamped as in SetupGlide.
        if (delay == VibratoState::kNoDelayYet) {
          delay = last = target, step = 0;
        } else if (!(std::abs(last - target) < 1e-10)) {
          step = std::clamp(target - delay, -kGlideStep, kGlideStep), last = target;
        }
      }
      // Advanced before the tremolo reads it, which matches the (j + 1) * increment of the block
      // path. It starts at the channel's own phase, so the tremolo keeps the channel offset.
      accumulator += synced ? voice.increment : (rateBlock ? rates[j] : rate) * mInverseSampleRate;
      const float input = inputs[c] ? inputs[c][j] : 0.0f;
      const float y = ReadDelayed(line, lfo[j], delay, input);
      const double t = tremoloBlock ? tremolos[j] : tremoloValue;
      const double q = phaseBlock ? tremoloPhases[j] : phaseValue;
      const double a = mShapeGenerator.Wavetable.ValueAt(accumulator + q);
      // Runs without a separate case for no tremolo: at depth 0 the gain is exactly 1.
      if (outputs[c]) outputs[c][j] = static_cast<float>(y * (1 + t * (sign * a / 2 - 0.5)));
      line.Write(input);
      double next = delay + step;
      // The same landing rule as in the block path: a step that reaches or passes the target ends
      // on it and the glide stops.
      if (step > 0 ? target <= next : next < target) next = target, step = 0;
      delay = next;
    }
    endDelay = delay, endStep = step, endLast = last;
  }
  voice.currentDelay = endDelay, voice.delayStep = endStep, voice.lastTarget = endLast;
  voice.phase = reached - std::floor(reached);
  if (IsSingleShot()) voice.phase = std::min(GetTrigger().GetGateLevel(), reached);
  mActiveGenerator->HighlightPosition.store(voice.phase, std::memory_order_relaxed);
  mShapeGenerator.HighlightPosition.store(voice.phase, std::memory_order_relaxed);
}
