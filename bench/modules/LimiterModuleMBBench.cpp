// The multiband limiter (stereo, 48 kHz, six bands, "Analog" 24 dB/oct)
// beside the same work run alone: the analog split of every band, the six
// limiter bands' own blocks and the sum. Blocks of 256 and 4096; goal
// within 1.3x.

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include "bench/BenchModuleParent.h"
#include "bench/BenchPair.h"
#include "modules/frame/LimiterModuleMB.h"

namespace {

// Times one multiband limiter against its own stages run by hand, so that the ratio shows what the
// limiter's wrapping costs on top of split, limit and sum. The setup fixes six bands first, then
// reads the split points back from the limiter and designs the reference crossover from them. Both
// timed lambdas share the input, the output buffers and the limiter's band objects, so state kept
// in those bands runs on from one side to the other.
constexpr int32_t kBands = 6;
constexpr int32_t kBatchSamples = 8192;

void BM_LimiterMB(benchmark::State& state) {
  const auto block = static_cast<int32_t>(state.range(0));
  BenchModuleParent parent;
  parent.SetHostMaxBlockLength(block);
  LimiterModuleMB limiter{NPluginDescription{}};
  limiter.SetHostMaxBlockLength(block);
  parent.Adopt(limiter);
  // Creating the parameters chose the default layout; six bands from here.
  limiter.SetBandCount(kBands);
  parent.SetupSubPlugin(limiter, true);

  // The split parameters hold base-10 logarithms of the frequency, so a value of 3 becomes 1000
  // Hz; six bands need five splits.
  std::vector<double> splits;
  for (int32_t i = 0; i + 1 < kBands; ++i)
    splits.push_back(std::pow(10.0, limiter.GetSplit(i).GetValue().GetValue()));
  NIIRCrossover iir;
  iir.Design(kBands, splits.data(), BenchModuleParent::kRate, kAnalogMode24db);
  std::array<NCrossoverStateBank, 2> banks;
  // One bank per channel keeps the left and right filter histories apart; sizing happens here,
  // outside the timed loop.
  for (auto& bank : banks) {
    bank.SizeFor(kBands);
    bank.work.SetCount(block);
  }

  std::vector<float> input[2];
  for (int32_t c = 0; c < 2; ++c)
    for (int32_t i = 0; i < block; ++i)
      input[c].push_back(static_cast<float>(2 * std::sin(0.013 * i + c)));
  float* in[2] = {input[0].data(), input[1].data()};
  std::vector<std::vector<float>> out(2, std::vector<float>(size_t(block)));
  float* o[2] = {out[0].data(), out[1].data()};
  std::vector<std::vector<float>> bands(2 * kBands, std::vector<float>(size_t(block)));

  BenchPair pair;
  // Both block lengths cover 8192 samples per batch: 32 blocks of 256 or 2 of 4096.
  const int32_t blocks = std::max(kBatchSamples / block, 1);
  for (auto _ : state)
    pair.Run(
        [&] {
          for (int32_t k = 0; k < blocks; ++k)
            limiter.ProcessBlock(in, o, block, nullptr);
          benchmark::DoNotOptimize(o[0]);
        },
        [&] {
          for (int32_t k = 0; k < blocks; ++k) {
            for (int32_t c = 0; c < 2; ++c)
              for (int32_t b = 0; b < kBands; ++b)
                NAudioPluginMB::AnalogSplit(iir, banks[size_t(c)], b, in[c],
                                            bands[size_t(b * 2 + c)].data(), block);
            // Lanes are interleaved by channel, so band 2 uses lanes 4 and 5. Both channels must
            // be split before this, as each band limits its stereo pair in place.
            for (int32_t b = 0; b < kBands; ++b) {
              float* pair2[2] = {bands[size_t(b * 2)].data(), bands[size_t(b * 2 + 1)].data()};
              limiter.GetBand(b).ProcessBlock(pair2, pair2, block, nullptr);
            }
            for (int32_t c = 0; c < 2; ++c)
              for (int32_t i = 0; i < block; ++i) {
                float sum = 0;
                for (int32_t b = 0; b < kBands; ++b)
                  sum += bands[size_t(b * 2 + c)][size_t(i)];
                o[c][i] = sum;
              }
          }
          benchmark::DoNotOptimize(o[0]);
        });
  pair.Report(state, int64_t{blocks} * block, 1.3);
  // Detaches the limiter while the parent still exists.
  limiter.SetParent(nullptr);
}

} // namespace

BENCHMARK(BM_LimiterMB)->Arg(256)->Arg(4096);
BENCHMARK_MAIN();
