// The crossover module's "Linear-phase" split into two lanes (stereo,
// 48 kHz) beside an FFTW overlap-add convolution of the same band kernels:
// per channel and band, each half-frame of input is transformed, multiplied
// by the kernel's spectrum and transformed back. Blocks of 256 and 4096;
// goal within 1.3x.

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <complex>
#include <vector>

#include "bench/BenchModuleParent.h"
#include "bench/BenchPair.h"
#include "modules/crossover/CrossoverModule.h"
#include "multiband/crossover/NCrossoverBuild.h"
#include "multiband/crossover/NLinearPhaseCrossover.h"

namespace {

constexpr int32_t kBands = 2;
// A multiple of both block sizes: one timed pass is 64 blocks of 256 or 4 blocks of 4096.
constexpr int32_t kBatchSamples = 16384;

// Overlap-add convolution of one kernel through FFTW, hop n / 2.
class FftwConvolver {
public:
  // The plans keep the addresses of mTime and mFrequency, so neither vector may be resized
  // afterwards. The kernel is copied and transformed here, and no pointer to it is kept. Taps
  // beyond n are cut off. For the circular product to equal a linear convolution, a kernel may
  // have at most n / 2 + 1 taps: with n = 8, 4 samples and 5 taps give exactly 8 outputs, and a
  // sixth tap would wrap around to the start.
  FftwConvolver(const float* kernel, int32_t taps, int32_t n)
      : mN(n), mTime(static_cast<size_t>(n)), mFrequency(static_cast<size_t>(n / 2 + 1)),
        mKernel(static_cast<size_t>(n / 2 + 1)), mTail(static_cast<size_t>(n), 0.0f) {
    auto* half = reinterpret_cast<fftwf_complex*>(mFrequency.data());
    mForward = fftwf_plan_dft_r2c_1d(n, mTime.data(), half, FFTW_ESTIMATE);
    mInverse = fftwf_plan_dft_c2r_1d(n, half, mTime.data(), FFTW_ESTIMATE);
    std::fill(mTime.begin(), mTime.end(), 0.0f);
    std::copy_n(kernel, std::min(taps, n), mTime.begin());
    fftwf_execute(mForward);
    // FFTW leaves its transforms unscaled, so a forward and inverse pair multiplies by n. Dividing
    // the spectrum once here spares each hop the scaling.
    for (size_t k = 0; k < mKernel.size(); ++k)
      mKernel[k] = mFrequency[k] / static_cast<float>(n);
  }
  // The object owns both plans, so a copy would destroy them twice; the benchmark holds its
  // convolvers through unique_ptr.
  ~FftwConvolver() {
    fftwf_destroy_plan(mForward);
    fftwf_destroy_plan(mInverse);
  }
  // One hop of n / 2 samples in, one out.
  void Hop(const float* in, float* out) {
    const int32_t hop = mN / 2;
    std::copy_n(in, hop, mTime.begin());
    // The inverse transform of the previous hop left its result in mTime, so the upper half must
    // be cleared again to pad the new input.
    std::fill(mTime.begin() + hop, mTime.end(), 0.0f);
    fftwf_execute(mForward);
    for (size_t k = 0; k < mKernel.size(); ++k)
      mFrequency[k] *= mKernel[k];
    // A complex-to-real transform may overwrite its input. That is harmless for mFrequency, which
    // each hop refills, and is why the kernel's spectrum lives in its own array.
    fftwf_execute(mInverse);
    for (int32_t i = 0; i < mN; ++i)
      mTail[size_t(i)] += mTime[size_t(i)];
    std::copy_n(mTail.begin(), hop, out);
    // The second half of the sum still lacks the next hop's share. With n = 8, samples 0 to 3 have
    // gone out, 4 to 7 move down to 0 to 3, and 4 to 7 start again from zero.
    std::copy(mTail.begin() + hop, mTail.end(), mTail.begin());
    std::fill(mTail.end() - hop, mTail.end(), 0.0f);
  }

private:
  int32_t mN;
  std::vector<float> mTime;
  std::vector<std::complex<float>> mFrequency, mKernel;
  std::vector<float> mTail;
  fftwf_plan mForward, mInverse;
};

void BM_CrossoverLinearPhase(benchmark::State& state) {
  const auto block = static_cast<int32_t>(state.range(0));
  BenchModuleParent parent;
  parent.SetOutputLaneCount(kBands);
  parent.SetHostMaxBlockLength(block);
  CrossoverModule module{NPluginDescription{}};
  module.SetHostMaxBlockLength(block);
  module.crossover.GetValue().SetIndex(CrossoverModule::kLinearPhase);
  parent.Adopt(module);

  // The band limit is held as a base-ten logarithm: a value of 3 means a split at 1000.
  const double split = std::pow(10.0, module.GetBandLimit(0).GetValue().GetValue());
  NLinearPhaseCrossover design;
  design.Design(kBands, &split, BenchModuleParent::kRate,
                LinearPhaseKernelLength(BenchModuleParent::kRate), false);
  // One convolver per channel and band, since each carries its own tail. The index is c * kBands +
  // b, so channel 1, band 0 is entry 2.
  std::vector<std::unique_ptr<FftwConvolver>> reference;
  for (int32_t c = 0; c < 2; ++c)
    for (auto& kernel : design.kernels)
      reference.push_back(std::make_unique<FftwConvolver>(
          kernel->coefficients.Items(), kernel->coefficients.Count(), kernel->fftSize));
  // The first kernel's size sets the hop for all convolvers, which relies on every band's kernel
  // having the same fftSize.
  const int32_t hop = design.kernels[0]->fftSize / 2;

  const int32_t length = std::max(kBatchSamples, block);
  std::vector<float> input[2];
  for (int32_t c = 0; c < 2; ++c)
    for (int32_t i = 0; i < length; ++i)
      input[c].push_back(static_cast<float>(0.5 * std::sin(0.013 * i + c)));
  std::vector<std::vector<float>> lanes(2 * kBands, std::vector<float>(size_t(length)));
  std::vector<float*> out(lanes.size());

  BenchPair pair;
  for (auto _ : state)
    pair.Run(
        [&] {
          for (int32_t done = 0; done + block <= length; done += block) {
            float* in[2] = {input[0].data() + done, input[1].data() + done};
            for (size_t s = 0; s < lanes.size(); ++s)
              out[s] = lanes[s].data() + done;
            module.ProcessBlock(in, out.data(), block, nullptr);
          }
          benchmark::DoNotOptimize(lanes[0].data());
        },
        [&] {
          // Both sides write the same lanes, ordered by band and then channel: band 1, left is
          // lane 2. The convolvers are ordered the other way round, hence the two index formulas.
          for (int32_t done = 0; done + hop <= length; done += hop)
            for (int32_t c = 0; c < 2; ++c)
              for (int32_t b = 0; b < kBands; ++b)
                reference[size_t(c * kBands + b)]->Hop(input[c].data() + done,
                                                       lanes[size_t(b * 2 + c)].data() + done);
          benchmark::DoNotOptimize(lanes[0].data());
        });
  pair.Report(state, length, 1.3);
  module.SetParent(nullptr);
}

} // namespace

BENCHMARK(BM_CrossoverLinearPhase)->Arg(256)->Arg(4096);
BENCHMARK_MAIN();
