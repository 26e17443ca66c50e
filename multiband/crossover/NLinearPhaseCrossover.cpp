#include "multiband/crossover/NLinearPhaseCrossover.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dsp/kernels/table/NSimdKernelTable.h"
#include "multiband/crossover/NIIRCrossover.h"

namespace {

// Moves a design centred at its own middle tap into k taps centred at k/2.
void CentreKernel(NResampler& kernel, int32_t k) {
  const int32_t count = kernel.coefficients.Count();
  const int32_t offset = k / 2 - count / 2;
  kernel.SetLength(k);
  float* h = kernel.coefficients.Items();
  std::memmove(h + offset, h, sizeof(float) * static_cast<size_t>(count));
  std::fill_n(h, offset, 0.0f);
}

// kernel -= lower, tap by tap (both K taps, centred alike).
void SubtractKernel(NResampler& kernel, const NResampler& lower) {
  float* h = kernel.coefficients.Items();
  const float* l = lower.coefficients.Items();
  for (int32_t i = 0; i < kernel.coefficients.Count(); ++i)
    h[i] -= l[i];
  kernel.designLength = std::max(kernel.designLength, lower.designLength);
}

// The magnitudes of a packed real spectrum of h values: bins 0 .. h/2.
void PackedMagnitudes(const float* s, int32_t h, float* m) {
  m[0] = std::fabs(s[0]);
  m[h / 2] = std::fabs(s[1]);
  for (int32_t b = 1; b < h / 2; ++b)
    m[b] = std::hypot(s[2 * b], s[2 * b + 1]);
}

// Scales each bin's band magnitudes (bands rows of `bins`) to add up to 1.
void NormaliseMagnitudes(float* m, int32_t bands, int32_t bins) {
  for (int32_t b = 0; b < bins; ++b) {
    double sum = 0;
    for (int32_t i = 0; i < bands; ++i)
      sum += m[i * bins + b];
    if (!(sum > 0)) continue;
    for (int32_t i = 0; i < bands; ++i)
      m[i * bins + b] = static_cast<float>(m[i * bins + b] / sum);
  }
}

} // namespace

void NLinearPhaseCrossover::ResizeKernels(int32_t n) {
  bandCount = n;
  kernels.resize(static_cast<size_t>(std::max(n, 0)));
  for (auto& kernel : kernels)
    if (!kernel) kernel = std::make_unique<NResampler>();
}

void NLinearPhaseCrossover::Design(int32_t n, const double* f, double sr, int32_t k, bool hybrid) {
  ResizeKernels(n);
  if (n < 2) return;
  for (int32_t i = 0; i < n - 1; ++i) {
    const auto fc = static_cast<float>(HeldBelowNyquist(f[i], sr));
    kernels[i]->DesignLowPass(fc, static_cast<float>(sr), k / 2, hybrid ? fc : -1.0, true);
  }
  *kernels[n - 1] = *kernels[n - 2];
  kernels[n - 1]->Invert();
  for (auto& kernel : kernels)
    CentreKernel(*kernel, k);
  // Descending, so the lower neighbour is still a pure low-pass.
  for (int32_t i = n - 2; i >= 1; --i)
    SubtractKernel(*kernels[i], *kernels[i - 1]);
  for (auto& kernel : kernels)
    kernel->PrepareSpectrum();
}

void NLinearPhaseCrossover::DesignFromIIR(int32_t n, NIIRCrossover& design, int32_t k) {
  NFFT::CheckSize(k);
  ResizeKernels(n);
  if (n < 2) return;
  mTransform.SetSize(k);
  const int32_t bins = k / 2 + 1;
  std::vector<float> magnitudes(static_cast<size_t>(n) * static_cast<size_t>(bins));
  auto bank = std::make_unique<NCrossoverStateBank>();
  bank->SizeFor(n);
  for (int32_t i = 0; i < n; ++i) {
    NResampler& kernel = *kernels[i];
    kernel.SetLength(0);
    kernel.SetLength(k);
    float* h = kernel.coefficients.Items();
    h[0] = 1.0f;
    design.RenderBand(*bank, i, h, k);
    mTransform.Forward(h);
    PackedMagnitudes(h, k, magnitudes.data() + i * bins);
  }
  NormaliseMagnitudes(magnitudes.data(), n, bins);
  for (int32_t i = 0; i < n; ++i) {
    NResampler& kernel = *kernels[i];
    float* h = kernel.coefficients.Items();
    const float* m = magnitudes.data() + i * bins;
    h[0] = m[0];
    h[1] = m[k / 2];
    for (int32_t b = 1; b < k / 2; ++b) {
      h[2 * b] = m[b];
      h[2 * b + 1] = 0.0f;
    }
    mTransform.Inverse(h);
    // Zero phase is centred at tap 0; swapping the halves centres it at k/2.
    gSimdKernels.VecSwap(h, h + k / 2, k / 2);
    kernel.designLength = k - 1;
    kernel.PrepareSpectrum();
  }
}
