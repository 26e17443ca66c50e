/*
 * Measures loudness before and after a process and steers the output towards the input's level.
 * Setup empties the averages, filter states and delay lines; then, for each block, MeasureInput
 * pushes weighted squares into the input average, and ApplyOutput does the same for the output
 * before it derives a target and ramps to it. Both borrow mWork, so they must not run at the same
 * time. The output is measured before it is scaled, so its average does not contain the gain.
 */
#include "dsp/dynamics/NAutoGain.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "dsp/filters/NBiquadDesign.h"
#include "dsp/kernels/table/NSimdKernelTable.h"
#include "platform/ipp/NIppVector.h"

namespace {

// Running sum x 1/N, negative round-off raised to 0.
double MeanOf(const NMovingAverage& average) {
  return std::max(average.Sum() / std::max(average.Length(), 1), 0.0);
}

} // namespace

NAutoGain::NAutoGain() {
  inputAverage.SetLength(1);
  outputAverage.SetLength(1);
}

void NAutoGain::Setup(int32_t channels, double rate) {
  if (!(rate > 0) || !std::isfinite(rate)) return;
  channelCount = std::max(channels, 0);
  sampleRate = rate;
  for (NMovingAverage* average : {&inputAverage, &outputAverage}) {
    average->SetLength(windowLength * rate);
    average->Reset();
  }
  DesignPrefilter();
  inputStates.SetCount(channelCount);
  outputStates.SetCount(channelCount);
  std::fill_n(inputStates.Items(), channelCount, PrefilterState{});
  std::fill_n(outputStates.Items(), channelCount, PrefilterState{});
  if (inputDelay > 0) {
    delayLines.SetCount(channelCount);
    for (int32_t k = 0; k < channelCount; ++k) {
      NDelayLine& line = delayLines[k];
      line.SetLength(inputDelay);
      // SetLength keeps and retimes old samples, so the ring is zeroed for a new start.
      std::fill_n(line.Storage(), line.Length(), 0.0f);
    }
  }
  // A host's audio thread holds no scratch blocks of its own; a longer block
  // than reserved, or one without this memory, takes the pools.
  mWork.Reserve(maxBlockLength);
  // The first block therefore ramps up from silence.
  gain = 0;
  settleCount =
      static_cast<int32_t>(std::min(2 * rate, double{std::numeric_limits<int32_t>::max()}));
}

void NAutoGain::DesignPrefilter() {
  SetupKWeighting(prefilter, sampleRate);
}

void NAutoGain::WeightedMeanSquare(const float* const* channels, int32_t n, int32_t c,
                                   PrefilterState* states, bool delayed, float* x, float* y) {
  for (int32_t k = 0; k < c; ++k) {
    const float* source = channels[k];
    if (delayed) {
      delayLines[k].Process(source, y, n);
      source = y;
    }
    gSimdKernels.BiquadCascadeProcess(prefilter, states[k].s, sectionCount, source, y, n, false);
    if (k == 0) {
      // The first channel overwrites x, so x needs no zeroing; later channels add to it.
      ippsMul_32f(y, y, x, n);
    } else {
      for (int32_t i = 0; i < n; ++i)
        x[i] += y[i] * y[i];
    }
  }
  ippsMulC_32f_I(1.0f / static_cast<float>(c), x, n);
}

void NAutoGain::MeasureInput(const float* const* channels, int32_t n, int32_t count) noexcept {
  const int32_t c = std::min(count, channelCount);
  if (n <= 0 || c <= 0) return;
  const bool delayed = inputDelay > 0 && delayLines.Count() >= c;
  try {
    // Without scratch memory the block goes unmeasured.
    mWork.With(n, [&](float* const* work) {
      WeightedMeanSquare(channels, n, c, inputStates.Items(), delayed, work[0], work[1]);
      inputAverage.Push(work[0], n);
    });
  } catch (...) {
    // A failing step leaves the block unmeasured too.
  }
}

void NAutoGain::ApplyOutput(float* const* channels, int32_t n, int32_t count) noexcept {
  const int32_t c = std::min(count, channelCount);
  if (n <= 0 || c <= 0) return;
  try {
    const bool measured = mWork.With(n, [&](float* const* work) {
      WeightedMeanSquare(channels, n, c, outputStates.Items(), false, work[0], work[1]);
      outputAverage.Push(work[0], n);
    });
    if (!measured) return; // unmeasured: the gain stays as it was
  } catch (...) {
    return;
  }
  const double target = TargetGain(n);
  ApplyRamp(channels, n, c, target);
  gain = target;
}

double NAutoGain::TargetGain(int32_t n) {
  const double mi = MeanOf(inputAverage);
  const double mo = MeanOf(outputAverage);
  // Mean squares are powers, hence the root: 0.04 in and 0.01 out give a gain of 2. A nearly
  // silent output takes 1 instead of a huge ratio.
  double g = mo < 1e-10 ? 1.0 : std::sqrt(mi / mo);
  g = std::clamp(g, 0.01, 100.0);
  // At 48000 Hz the count starts at 96000, so 188 blocks of 512 are capped; the last leaves -256,
  // which ends the cap.
  if (settleCount > 0) {
    g = std::min(g, 1.0);
    settleCount -= n;
  }
  return g;
}

void NAutoGain::ApplyRamp(float* const* channels, int32_t n, int32_t c, double target) const {
  // From 0 to 1 over 512 samples the step is about 0.00195. A step below 1e-10 becomes one
  // constant factor, and a factor that near 1 leaves the samples alone.
  const auto step = static_cast<float>((target - gain) / n);
  const auto start = static_cast<float>(gain);
  for (int32_t k = 0; k < c; ++k) {
    float* samples = channels[k];
    if (std::fabs(step) >= 1e-10f)
      gSimdKernels.VecMulRamp(samples, samples, n, start, step);
    else if (std::fabs(start - 1.0f) >= 1e-10f)
      ippsMulC_32f_I(start, samples, n);
  }
}
