// The crossover module's "Analog" split at 24 dB/oct into six lanes (stereo,
// 48 kHz) beside a plain scalar cascade of the same sections: each band's
// chain of the same design run one section at a time in double transposed
// direct form II, per sample. Blocks of 256 and 4096; goal within 1.5x.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/BenchModuleParent.h"
#include "bench/BenchPair.h"
#include "modules/crossover/CrossoverModule.h"

namespace {

constexpr int32_t kBands = 6;
constexpr int32_t kBatchSamples = 8192;

struct Section {
  double b0, b1, b2, a1, a2, s1 = 0, s2 = 0;
  double Run(double x) {
    const double y = b0 * x + s1;
    s1 = b1 * x + a1 * y + s2;
    s2 = b2 * x + a2 * y;
    return y;
  }
};

void Append(std::vector<Section>& chain, const NCrossoverSectionSet& set, int32_t passes) {
  for (int32_t p = 0; p < passes; ++p)
    for (int32_t k = 0; k < set.count; ++k) {
      const NBiquadFilter& f = set.sections[k];
      chain.push_back({f.b0, f.b1, f.b2, f.a1, f.a2});
    }
}

// Band w's chain: the high-pass of split w - 1, the low-passes of splits w
// and up, and for w >= 2 the all-pass of the split below.
std::vector<Section> BandChain(const NIIRCrossover& iir, int32_t w) {
  std::vector<Section> chain;
  const int32_t passes = iir.analogMode >= kAnalogMode24db ? 2 : 1;
  if (w >= 1) Append(chain, iir.highPass[size_t(w - 1)], passes);
  for (int32_t j = w; j < kBands - 1; ++j)
    Append(chain, iir.lowPass[size_t(j)], passes);
  if (w >= 2) Append(chain, iir.allPass[size_t(w - 2)], 1);
  return chain;
}

void BM_CrossoverAnalog24(benchmark::State& state) {
  const auto block = static_cast<int32_t>(state.range(0));
  BenchModuleParent parent;
  parent.SetOutputLaneCount(kBands);
  parent.SetHostMaxBlockLength(block);
  CrossoverModule module{NPluginDescription{}};
  module.SetHostMaxBlockLength(block);
  parent.Adopt(module);

  const double splits[kBands - 1] = {63.2, 200, 632, 2000, 6320};
  NIIRCrossover iir;
  iir.Design(kBands, splits, BenchModuleParent::kRate, kAnalogMode24db);
  std::vector<std::vector<Section>> chains[2];
  for (auto& channel : chains)
    for (int32_t w = 0; w < kBands; ++w)
      channel.push_back(BandChain(iir, w));

  std::vector<float> input[2];
  for (int32_t c = 0; c < 2; ++c)
    for (int32_t i = 0; i < block; ++i)
      input[c].push_back(static_cast<float>(0.5 * std::sin(0.013 * i + c)));
  float* in[2] = {input[0].data(), input[1].data()};
  std::vector<std::vector<float>> lanes(2 * kBands, std::vector<float>(size_t(block)));
  std::vector<float*> out;
  for (auto& lane : lanes)
    out.push_back(lane.data());

  BenchPair pair;
  const int32_t blocks = std::max(kBatchSamples / block, 1);
  for (auto _ : state)
    pair.Run(
        [&] {
          for (int32_t k = 0; k < blocks; ++k)
            module.ProcessBlock(in, out.data(), block, nullptr);
          benchmark::DoNotOptimize(out[0]);
        },
        [&] {
          for (int32_t k = 0; k < blocks; ++k)
            for (int32_t c = 0; c < 2; ++c)
              for (int32_t w = 0; w < kBands; ++w) {
                float* lane = out[size_t(w * 2 + c)];
                auto& chain = chains[c][size_t(w)];
                for (int32_t i = 0; i < block; ++i) {
                  double x = in[c][i];
                  for (Section& s : chain)
                    x = s.Run(x);
                  lane[i] = static_cast<float>(x);
                }
              }
          benchmark::DoNotOptimize(out[0]);
        });
  pair.Report(state, int64_t{blocks} * block, 1.5);
  module.SetParent(nullptr);
}

} // namespace

BENCHMARK(BM_CrossoverAnalog24)->Arg(256)->Arg(4096);
BENCHMARK_MAIN();
