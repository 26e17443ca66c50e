/*
 * Designs one low-pass for both directions and carries each channel through Upsample, the owner's
 * processing and Downsample. The filters are shared by the channels, while histories and blocks
 * live in each ChannelState. Its length field links the steps: Upsample or PrepareOutput sets it,
 * and Downsample writes zeros if it is too small for the block. Below factor 2 nothing is designed
 * or filtered.
 */
#include "dsp/filters/NOversampler.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "core/containers/NRounding.h"
#include "dsp/filters/NBiquadDesign.h"
#include "dsp/kernels/table/NSimdKernelTable.h"

namespace {

// The FIR length before it is made odd: the power of two (or its half)
// nearest to about 5.33 ms at the oversampled rate.
int32_t LinearPhaseLength(double oversampledRate) {
  // A count of 470 lies between 256 and 512 and gives 512; 600 lies between 512 and 1024 and gives
  // 512. A tie such as 768 takes the lower value, as the comparison is strict.
  const auto c = static_cast<int64_t>(RoundHalfEven(0.0053333333333333332 * oversampledRate));
  const int64_t a = c < 3 ? c : static_cast<int64_t>(std::bit_ceil(static_cast<uint64_t>(c)));
  const int64_t half = a / 2;
  return static_cast<int32_t>(std::llabs(a - c) < std::llabs(half - c) ? a : half);
}

} // namespace

NOversampler::NOversampler() {
  // The default factor of 1 makes this return at once; the first design comes from a Setup with a
  // factor of 2 or more.
  UpdateFilters();
}

bool NOversampler::Setup(double rate, int32_t newFactor, bool newLinearPhase) {
  // The negated test also rejects NaN.
  if (!(rate > 0) || !std::isfinite(rate)) return false;
  newFactor = std::max(newFactor, 1);
  if (std::fabs(rate - baseRate) < 1e-10 && newFactor == factor && newLinearPhase == linearPhase)
    return false;
  // Stored before the design, which reads the rate, factor and mode from these members.
  baseRate = rate;
  factor = newFactor;
  linearPhase = newLinearPhase;
  UpdateFilters();
  return true;
}

void NOversampler::UpdateFilters() {
  if (factor < 2) return;
  if (linearPhase)
    DesignLinearPhase();
  else
    DesignIir();
}

void NOversampler::DesignLinearPhase() {
  const double oversampledRate = factor * baseRate;
  DesignLowPass(0.49 * baseRate, oversampledRate, LinearPhaseLength(oversampledRate), 0, true);
  PrepareSpectrum();
}

void NOversampler::DesignIir() {
  const ButterworthSectionSet& set = ButterworthSections[kSectionCount - 1];
  for (int32_t k = 0; k < kSectionCount; ++k) {
    // The corner scales with the base rate: 20 kHz at 44.1 kHz, about 21.77 kHz at 48 kHz,
    // whatever the factor.
    sections[k].Setup(static_cast<int32_t>(BiquadType::LowPass), 0, baseRate * 0.45351473922902497,
                      factor * baseRate, set.q[k]);
  }
  sectionCount = kSectionCount;
  PrepareCascadePairs(sections, kSectionCount);
}

void NOversampler::ResetChannel(ChannelState& state) const {
  if (factor < 2) return;
  // Only the history of the current mode is cleared; the other mode's stays as it was.
  if (linearPhase) {
    state.up.Reset();
    state.down.Reset();
  } else {
    std::fill(std::begin(state.iirUp), std::end(state.iirUp), NBiquadState{});
    std::fill(std::begin(state.iirDown), std::end(state.iirDown), NBiquadState{});
  }
}

int32_t NOversampler::GetLatency() const {
  if (factor < 2 || !linearPhase) return 0;
  // A symmetric FIR delays by half its length, and the signal passes it twice, which makes about
  // one full length; fftSize is added for the block transforms. The division drops any fraction of
  // a base-rate sample.
  return (coefficients.Count() + (fftSize & ~1)) / factor;
}

int32_t NOversampler::GetTailLength() const {
  if (factor < 2) return 0;
  // A recursive filter's response has no exact end, so that mode reports a fixed length.
  return linearPhase ? coefficients.Count() / factor : 1024;
}

namespace {

// n x factor, or -1 when it leaves the int32 range (a host's block length
// times a factor of up to 1024).
int64_t OversampledLength(int32_t n, int32_t factor) {
  // 2^21 samples at factor 1024 make 2^31, one more than int32 holds, so the result is -1.
  const int64_t m = int64_t{std::max(n, 0)} * std::max(factor, 1);
  return m <= INT32_MAX ? m : -1;
}

// Grows block to at least m samples; false when memory runs out (the audio
// thread then processes the block as silence instead of ending the host).
bool GrowBlock(NAlignedArray<float>& block, int32_t m) noexcept {
  if (block.Count() >= m) return true;
  try {
    block.SetCount(m);
    return true;
  } catch (...) {
    return false;
  }
}

} // namespace

int32_t NOversampler::SizeBlocks(ChannelState& state, int32_t n, int32_t factor) noexcept {
  const int64_t m = OversampledLength(n, factor);
  // The range test comes first, so an m of -1 never reaches GrowBlock.
  const bool grown = m >= 0 && GrowBlock(state.input, static_cast<int32_t>(m)) &&
                     GrowBlock(state.output, static_cast<int32_t>(m));
  state.length = grown ? static_cast<int32_t>(m) : 0;
  return state.length;
}

void NOversampler::Filter(NResampler::ChannelState& fir, NBiquadState* iir, float* block,
                          int32_t m) noexcept {
  if (factor < 2) return;
  if (linearPhase)
    Process(fir, block, block, m);
  else
    gSimdKernels.BiquadCascadeProcess(sections, iir, sectionCount, block, block, m, true);
}

// A queue holds at most a block and a transform block.
void NOversampler::ReserveChannel(ChannelState& state, int32_t n) const {
  const int64_t m = OversampledLength(n, factor);
  // SizeBlocks reports failure as 0, which is below m unless the block is empty.
  if (m < 0 || SizeBlocks(state, n, factor) < m) throw std::bad_alloc();
  const int64_t queue = m + std::max(fftSize, 0);
  if (queue > INT32_MAX) throw std::bad_alloc();
  for (NResampler::ChannelState* fir : {&state.up, &state.down}) {
    fir->input.Reserve(static_cast<int32_t>(queue));
    fir->output.Reserve(static_cast<int32_t>(queue));
    fir->overlap.SetCount(std::max(fir->overlap.Count(), fftSize / 2));
  }
}

void NOversampler::Upsample(ChannelState& state, const float* input, int32_t n) noexcept {
  const int32_t m = SizeBlocks(state, n, factor);
  float* in = state.input.Items();
  std::fill_n(in, m, 0.0f);
  // The m > 0 test matters after a failed growth: n is still positive then, and the loop would
  // write beyond the array.
  if (input && m > 0) {
    // Inserting factor - 1 zeros after each sample divides the level by factor. At factor 4 a
    // constant 1 becomes 4, 0, 0, 0, whose mean is 1 again.
    const auto gain = static_cast<float>(factor);
    for (int32_t i = 0; i < n; ++i)
      in[int64_t{i} * factor] = input[i] * gain;
    Filter(state.up, state.iirUp, in, m);
  }
  std::fill_n(state.output.Items(), m, 0.0f);
}

void NOversampler::PrepareOutput(ChannelState& state, int32_t n) noexcept {
  const int64_t m = OversampledLength(n, factor);
  // Only the output block is sized here, for processing that takes no oversampled input.
  state.length =
      m >= 0 && GrowBlock(state.output, static_cast<int32_t>(m)) ? static_cast<int32_t>(m) : 0;
  std::fill_n(state.output.Items(), state.length, 0.0f);
}

void NOversampler::Downsample(ChannelState& state, float* output, int32_t n) noexcept {
  if (n <= 0) return;
  const int64_t m = OversampledLength(n, factor);
  // This also catches an n larger than the one the block was prepared for. The filter is not run,
  // so its history stays put.
  if (m < 0 || state.length < m || state.output.Count() < m) {
    std::fill_n(output, n, 0.0f);
    return;
  }
  Filter(state.down, state.iirDown, state.output.Items(), static_cast<int32_t>(m));
  // Keeps the samples at 0, factor, 2 x factor and so on, the positions where Upsample put the
  // input.
  gSimdKernels.VecGatherStrided(output, state.output.Items(), n, factor);
}
