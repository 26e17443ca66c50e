#include "dsp/filters/NResampler.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>

#include "dsp/spectral/NFFT.h"
#include "platform/ipp/NIppVector.h"

namespace {

constexpr double kPi = std::numbers::pi;

// The design length for a transition width: about 12.5 periods of it, odd.
int32_t ShortenedLength(int32_t length, double fs, double width) {
  const double taps = 180 * fs / (width * 14.357078426905355);
  if (!(taps < length)) return length;
  return static_cast<int32_t>(taps) | 1;
}

} // namespace

void NResampler::ChannelState::Reset() {
  input.Clear();
  output.Clear();
  std::fill_n(overlap.Items(), overlap.Count(), 0.0f);
  reset = true;
}

void NResampler::DesignLowPass(double fc, double fs, int32_t length, double transitionWidth,
                               bool windowing) {
  const int32_t count = std::max(length, 0) | 1;
  coefficients.SetCount(count);
  designLength = transitionWidth > 0 ? ShortenedLength(count, fs, transitionWidth) : count;
  float* h = coefficients.Items();
  std::fill_n(h, count, 0.0f);
  const int32_t centre = count / 2;
  const double w = fc / fs;
  h[centre] = static_cast<float>(2 * w);
  for (int32_t i = 1; i <= designLength / 2; ++i) {
    const auto tap = static_cast<float>(std::sin(2 * kPi * w * i) / (kPi * i));
    h[centre - i] = tap;
    h[centre + i] = tap;
  }
  if (windowing) ApplyWindow();
}

void NResampler::ApplyWindow() {
  window.Set(designLength, kWindowKaiser, false);
  const int32_t first = (coefficients.Count() - designLength) / 2;
  ippsMul_32f_I(window.Values(), coefficients.Items() + first, designLength);
}

void NResampler::Invert() {
  const int32_t count = coefficients.Count();
  float* h = coefficients.Items();
  const int32_t first = (count - designLength) / 2;
  for (int32_t i = first; i < first + designLength; ++i)
    h[i] = -h[i];
  if (count > 0) h[count / 2] += 1.0f;
}

void NResampler::SetLength(int32_t count) {
  coefficients.SetCount(std::max(count, 0));
}

void NResampler::PrepareSpectrum() {
  const int32_t count = coefficients.Count();
  fftSize = static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(std::max(2 * count - 2, 2))));
  spectrum.SetCount(fftSize);
  workspace.SetCount(fftSize);
  float* s = spectrum.Items();
  std::fill_n(s, fftSize, 0.0f);
  std::copy_n(coefficients.Items(), std::min(count, fftSize), s);
  transform.SetSize(fftSize);
  transform.Forward(s);
  // The inverse's 1/N rides on the spectrum: a power of two scales every
  // value of the product and of the inverse exactly, so the filtered samples
  // are those of a normalising inverse, without its pass over the block.
  ippsMulC_32f_I(1.0f / static_cast<float>(fftSize), s, fftSize);
  transform.normalizeInverse = false;
}

// One transform block from the half block of fresh samples at `fresh`, or
// from the input queue when fresh is null.
void NResampler::ConvolveBlock(ChannelState& state, const float* fresh, float* block) const {
  const int32_t half = fftSize / 2;
  if (fresh)
    ippsCopy_32f(fresh, block, half);
  else
    state.input.Pop(block, half);
  std::fill_n(block + half, half, 0.0f);
  transform.Forward(block);
  MultiplyPackedSpectrum(block, spectrum.Items(), fftSize);
  transform.Inverse(block);
  if (std::fabs(transform.scale - 1.0f) >= 1e-10) ippsMulC_32f_I(transform.scale, block, fftSize);
  ippsAdd_32f_I(state.overlap.Items(), block, half);
  state.output.Push(block, half);
  ippsCopy_32f(block + half, state.overlap.Items(), half);
}

// Whole half blocks are taken straight from src once the queue's partial one
// is complete; only the remainder waits in the queue. The output is written
// to dst only after every read of src, so the two may be one buffer.
void NResampler::ConvolveSamples(ChannelState& state, const float* src, int32_t n,
                                 float* block) const {
  const int32_t half = fftSize / 2;
  int32_t at = 0;
  if (state.input.Count() > 0) {
    at = std::min(n, half - state.input.Count());
    state.input.Push(src, at);
    if (state.input.Count() < half) return;
    ConvolveBlock(state, nullptr, block);
  }
  for (; n - at >= half; at += half)
    ConvolveBlock(state, src + at, block);
  state.input.Push(src + at, n - at);
}

void NResampler::Process(ChannelState& state, const float* src, float* dst, int32_t n) noexcept {
  if (n <= 0) return;
  if (fftSize < 2 || spectrum.Count() < fftSize) {
    if (src != dst) std::memmove(dst, src, sizeof(float) * static_cast<size_t>(n));
    return;
  }
  const int32_t half = fftSize / 2;
  if (workspace.Count() < fftSize) {
    std::fill_n(dst, n, 0.0f);
    return;
  }
  try {
    if (state.overlap.Count() < half) {
      const int32_t had = state.overlap.Count();
      state.overlap.SetCount(half);
      std::fill(state.overlap.Items() + had, state.overlap.Items() + half, 0.0f);
    }
    if (state.reset) {
      state.output.PushValue(0.0f, half);
      state.reset = false;
    }
    ConvolveSamples(state, src, n, workspace.Items());
    state.output.Pop(dst, n);
  } catch (...) {
    std::fill_n(dst, n, 0.0f);
  }
}

void NResampler::Free() {
  transform.SetSize(0);
  spectrum.Free();
  workspace.Free();
  window.data.Free();
  window.length = 0;
  auxiliary.Free();
  coefficients.Free();
  designLength = 0;
  fftSize = 0;
}
