// The side-chain filter at 48000 Hz with the K-weighting, both band limits
// and the three-phase rectifier on, for blocks of 64 and 512, beside a plain
// loop of the same stages: each biquad in double precision one sample at a
// time, then the four projections of the all-pass pair summed per sample.
// No goal is set for the ratio.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "bench/BenchPair.h"
#include "dsp/dynamics/NSideChainFilter.h"

namespace {

constexpr int32_t kBlocksPerBatch = 64;

// One biquad with its own state, y = b0 x + b1 x1 + b2 x2 + a1 y1 + a2 y2.
struct PlainBiquad {
  explicit PlainBiquad(const NBiquadFilter& f) : b0(f.b0), b1(f.b1), b2(f.b2), a1(f.a1), a2(f.a2) {}
  double Step(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 + a1 * y1 + a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
  double b0, b1, b2, a1, a2;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

// The reference: every stage per sample.
class PlainSideChain {
public:
  explicit PlainSideChain(const NSideChainFilter& filter) {
    for (const NBiquadFilter* f :
         {&filter.kWeighting[0], &filter.kWeighting[1], &filter.lowPass, &filter.highPass})
      mSeries.emplace_back(*f);
    for (int32_t k = 0; k < NSideChainFilter::kQuadratureSections; ++k)
      mPair.emplace_back(filter.quadrature[k]);
  }
  void Process(float* x, int32_t n) {
    constexpr double h = 0.70710677;
    for (int32_t i = 0; i < n; ++i) {
      double v = x[i];
      for (PlainBiquad& s : mSeries)
        v = s.Step(v);
      double p = v, q = v;
      for (int32_t k = 0; k < 8; k += 2) {
        p = mPair[k].Step(p);
        q = mPair[k + 1].Step(q);
      }
      const double sum =
          std::fabs(h * p + h * q) + std::fabs(h * p - h * q) + std::fabs(p) + std::fabs(q);
      x[i] = static_cast<float>(sum * 0.35355338);
    }
  }

private:
  std::vector<PlainBiquad> mSeries;
  std::vector<PlainBiquad> mPair;
};

std::vector<float> Noise(int32_t n) {
  std::mt19937 random(3);
  std::uniform_real_distribution<float> value(-1, 1);
  std::vector<float> x(static_cast<size_t>(n));
  for (float& v : x)
    v = value(random);
  return x;
}

void SideChainBesidePlainLoop(benchmark::State& state) {
  const auto block = static_cast<int32_t>(state.range(0));
  NSideChainFilter filter;
  filter.DynamicsPsychoAcousticPrefilteringITU1770 = true;
  filter.ThreePhaseFiltering = true;
  filter.EnabledSideChain = true;
  filter.SideChainMinF = 60;
  filter.SideChainMaxF = 8000;
  filter.SetSampleRate(48000);
  NSideChainFilter::ChannelState channel;
  PlainSideChain plain(filter);

  const std::vector<float> source = Noise(block * kBlocksPerBatch);
  RunInPlaceBlocks(
      state, source, block, kBlocksPerBatch,
      [&](float* x, int32_t n) { filter.Process(channel, x, x, n, true); },
      [&](float* x, int32_t n) { plain.Process(x, n); }, 0);
}

} // namespace

BENCHMARK(SideChainBesidePlainLoop)->Arg(64)->Arg(512);

BENCHMARK_MAIN();
