// The vibrato's block path: the delay target and its glide, the LFO clock,
// the LFO blocks and the four channel loops.
#include <algorithm>
#include <cmath>

#include "dsp/kernels/table/NSimdKernelTable.h"
#include "modules/vibrato/VibratoModule.h"

namespace {

// The LFO blocks live on the stack; longer blocks run in chunks.
constexpr int32_t kChunk = 256;

// Written as a negated "less than", so that a NaN on either side counts as a difference.
bool Differs(double a, double b) {
  return !(std::abs(a - b) < 1e-10);
}

} // namespace

// A negative or NaN product fails the test and gives 0. A relative depth of 0.4 at 44.1 kHz gives
// 80 samples. The cap is at least 1, even while the maximum delay is 0.
double VibratoModule::TargetDelay(double depthSeconds) const noexcept {
  const double target = GetSampleRate() * depthSeconds;
  if (!(target > 0)) return 0;
  return std::min(target, static_cast<double>(std::max(mMaxDelay, 1)));
}

// A state without a delay yet jumps to its target; later targets are approached by a step per
// sample. From 80 to 82 samples the step is clamped to 0.01 and the glide takes 200 samples. An
// unchanged target leaves a running glide alone, and a new one starts from the delay reached so
// far.
void VibratoModule::SetupGlide(VibratoState& state, double target) noexcept {
  state.targetDelay = target;
  if (state.currentDelay == VibratoState::kNoDelayYet) {
    state.currentDelay = state.lastTarget = target;
    state.delayStep = 0;
  } else if (Differs(state.lastTarget, target)) {
    state.delayStep = std::clamp(target - state.currentDelay, -kGlideStep, kGlideStep);
    state.lastTarget = target;
  }
}

void VibratoModule::UpdateLFOIncrement(VibratoState& state, int32_t n) noexcept {
  const bool modulatable = HasModulatableParameters();
  // With modulatable parameters the voices run their own clocks; the main
  // clock still runs at "Rate" for a host that runs the block path.
  state.increment = GetRate().GetProcessingValue() * mInverseSampleRate;
  if (!modulatable) SyncPhaseAndRate(state.phase, state.increment, n, &GetRate());
  // With MIDI restarts or voices the phase is the clock's own; the host
  // gives only the rate.
  const bool ownPhase = modulatable || (IsMIDIResetInForce() && GetTrigger().settings.Enabled);
  // Receives the phase that Apply may write and is then dropped, so that only the increment is
  // taken from the host.
  double copy = state.phase;
  GetTempoSync().Apply(GetTransport(), ownPhase ? copy : state.phase, state.increment,
                       GetSampleRate());
}

void VibratoModule::SelectActiveGenerator() noexcept {
  // Returns before touching the refresh flag, so a refresh requested while the switch is off stays
  // pending until it is on.
  if (!realisticShapes.GetState()) {
    mActiveGenerator = &mShapeGenerator;
    return;
  }
  // The flag is cleared before the work, not after it: a request that arrives during the
  // integration raises it again and is served by the next block.
  if (mStateRefresh.exchange(false)) {
    bool integrated = false;
    // The function is noexcept, so an exception leaving it would end the program.
    try {
      integrated = mIntegrated.TryIntegrateTableOf(mShapeGenerator, true);
    } catch (...) {
    }
    // A busy lock or a failure: the next block tries again.
    if (!integrated) mStateRefresh.store(true);
  }
  mActiveGenerator = &mIntegrated;
}

// From 0.2 to 0.6 over 4 samples the ramp reads 0.2, 0.3, 0.4, 0.5, and the next block starts at
// 0.6, so blocks join without a jump. An empty block leaves the last value alone and avoids the
// division by zero.
VibratoModule::Ramp VibratoModule::RampFrom(double value, double& last, int32_t n,
                                            bool& moved) noexcept {
  moved = Differs(value, last) && n > 0;
  if (!moved) return Ramp{value, 0};
  const Ramp ramp{last, (value - last) / n};
  last = value;
  return ramp;
}

double VibratoModule::ChannelOffset(int32_t channel) const noexcept {
  const double width = phaseDifference.GetProcessingValue();
  // Negative widths count down from eight channels, so offsets stay positive.
  return width >= 0 ? channel * width : -8 * width + channel * width;
}

void VibratoModule::SmoothShapeChange(VibratoState& state, int32_t channel, double* out, int32_t m,
                                      bool first) noexcept {
  if (!mShapeGenerator.InterpolateShapeChanges || channel >= state.smoothers.Count()) return;
  ShapeChangeSmoother& smoother = state.smoothers[channel];
  // Marked in the first chunk only, so one table change starts one smoothing per channel and not
  // one in every chunk.
  if (first && mGeneratorUpdated) smoother.pending = true;
  smoother.Apply(out, m);
}

double VibratoModule::RenderLFO(VibratoState& state, int32_t channel, double x, double d,
                                double* out, int32_t m, int32_t from) noexcept {
  // The override replaces the wave, but the phase returned still advances, so the LFO resumes as
  // if it had kept running. Adding the chunk offset lets the ramp run on across chunks.
  if (mOverrideRamp.active) {
    const auto start = static_cast<float>(mOverrideRamp.start);
    const auto step = static_cast<float>(mOverrideRamp.step);
    if (std::abs(step) < 1e-10f)
      std::fill(out, out + m, static_cast<double>(start));
    else
      for (int32_t j = 0; j < m; ++j)
        out[j] = static_cast<double>(start) + static_cast<double>(from + j) * step;
    mShapeGenerator.HighlightPosition.store(-1.0, std::memory_order_relaxed);
    return x + m * d;
  }
  const NOscTable* table = &mActiveGenerator->Wavetable.Table;
  const double reached =
      IsSingleShot()
          ? gSimdKernels.OscWavetableClampedRampD(table, out, x, d, m, GetTrigger().GetGateLevel())
          : gSimdKernels.OscWavetablePhaseD(table, out, x, d, m);
  // The other channels carry a phase offset, so the first one alone reports the position. The
  // shape generator gets it too, because the LFO may be reading the integrated one.
  if (channel == 0) {
    mActiveGenerator->HighlightPosition.store(reached, std::memory_order_relaxed);
    mShapeGenerator.HighlightPosition.store(reached, std::memory_order_relaxed);
  }
  SmoothShapeChange(state, channel, out, m, from == 0);
  return reached;
}

template <bool Glide, bool Tremolo>
void VibratoModule::ProcessChannels(VibratoState& state, const BlockPlan& plan, float** inputs,
                                    float** outputs, int32_t channels, int32_t n) noexcept {
  alignas(32) double lfo[kChunk];
  const double increment = state.increment;
  // Every channel glides from the same start in its own copies, and the state is written after the
  // last one. Writing it inside the loop would start the second channel where the first one ended.
  double endDelay = state.currentDelay, endStep = state.delayStep;
  for (int32_t c = 0; c < channels; ++c) {
    const float* in = inputs[c];
    float* out = outputs[c];
    NMergeDelayRecord& line = state.lines[c];
    const double phi = state.phase + ChannelOffset(c);
    double x = phi;
    double delay = state.currentDelay, step = state.delayStep;
    const double target = state.targetDelay;
    for (int32_t from = 0; from < n; from += kChunk) {
      const int32_t m = std::min(kChunk, n - from);
      x = RenderLFO(state, c, x, increment, lfo, m, from);
      // Keeps the read offset (lfo - 1) * delay between -2 * delay and 0; a larger value would ask
      // for samples not yet written.
      gSimdKernels.VecClampD(lfo, lfo, m, -1.0, 1.0);
      for (int32_t k = 0; k < m; ++k) {
        const int32_t j = from + k;
        const float input = in ? in[j] : 0.0f;
        float y = ReadDelayed(line, lfo[k], delay, input);
        if constexpr (Tremolo) {
          // Reads the drawn shape even when the delay follows its integral, so the tremolo keeps
          // the shape the user sees.
          const double a = mShapeGenerator.Wavetable.ValueAt(phi + (j + 1) * increment +
                                                             plan.tremoloPhase.At(j));
          // With a depth of 0.5 the gain is 1 where the shape is 1 and 0.5 where it is -1; the
          // inverted sign swaps the two. The gain never boosts while the shape stays within -1 to
          // 1.
          y = static_cast<float>(y * (1 + plan.tremolo.At(j) * (plan.sign * a / 2 - 0.5)));
        }
        if (out) out[j] = y;
        line.Write(input);
        if constexpr (Glide) {
          double next = delay + step;
          // Lands exactly on the target instead of stepping past it: 79.995 + 0.01 would pass 80,
          // so the delay becomes 80 and the step 0.
          if (step > 0 ? target <= next : next < target) next = target, step = 0;
          delay = next;
        }
      }
    }
    endDelay = delay, endStep = step;
  }
  if constexpr (Glide) state.currentDelay = endDelay, state.delayStep = endStep;
}

void VibratoModule::ProcessBasicPlugin(float** inputs, float** outputs, int32_t samples) noexcept {
  if (!inputs || !outputs || samples < 0) return;
  const int32_t channels = std::min(GetProcessingChannelCount(), mState.lines.Count());
  TakePendingPhaseReset();
  VibratoState& state = mState;
  SetupGlide(state, TargetDelay(DepthSeconds(Depth().GetProcessingValue())));
  // Comes before SelectActiveGenerator, since it may rebuild the shape table that the integral is
  // then taken from.
  PrepareShapeBlock(samples);
  UpdateLFOIncrement(state, samples);
  SelectActiveGenerator();
  BlockPlan plan;
  bool moved = false;
  plan.tremolo = RampFrom(tremolo.GetProcessingValue(), mLastTremolo, samples, moved);
  // A ramp that rises from 0 has a start of 0, so the start alone would miss it; "moved" catches
  // that block.
  plan.withTremolo = moved || std::abs(plan.tremolo.start) >= 1e-10;
  bool phaseMoved = false;
  plan.tremoloPhase =
      RampFrom(tremoloPhase.GetProcessingValue(), mLastTremoloPhase, samples, phaseMoved);
  plan.sign = invertTremolo.GetState() ? -1 : 1;
  plan.glide = std::abs(state.delayStep) >= 1e-10;
  if (channels >= 1) {
    if (plan.glide && plan.withTremolo)
      ProcessChannels<true, true>(state, plan, inputs, outputs, channels, samples);
    else if (plan.glide)
      ProcessChannels<true, false>(state, plan, inputs, outputs, channels, samples);
    else if (plan.withTremolo)
      ProcessChannels<false, true>(state, plan, inputs, outputs, channels, samples);
    else
      ProcessChannels<false, false>(state, plan, inputs, outputs, channels, samples);
  }
  // Advanced once from the block's start, because the channels worked on copies. This also runs
  // when there are no channels, so the clock keeps time.
  state.phase = AdvancePhase(state.phase, state.increment, samples);
}
