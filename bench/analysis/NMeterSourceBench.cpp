// A meter source fed one block per channel (2 and 8 channels, blocks of 64
// and 512 samples) at 240 samples per history point, beside its plain
// equivalent: a memcpy of every channel and a scalar loop over the largest
// magnitude of each. Goal: within 2 times the plain form's time.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "bench/BenchPair.h"
#include "analysis/NMeterSource.h"
#include "analysis/NTimeGraph.h"

namespace {

constexpr int64_t kSamplesPerBatch = 1 << 15;

std::vector<std::vector<float>> Channels(int32_t channels, int32_t block) {
  std::mt19937 random(9);
  std::uniform_real_distribution<float> value(-1, 1);
  std::vector<std::vector<float>> x(static_cast<size_t>(channels),
                                    std::vector<float>(static_cast<size_t>(block)));
  for (auto& channel : x)
    for (float& v : channel)
      v = value(random);
  return x;
}

// The reference's largest magnitude, one sample at a time.
float ScalarMaxAbs(const float* x, int32_t n) {
  float peak = 0;
  for (int32_t i = 0; i < n; ++i) {
    const float a = std::fabs(x[i]);
    if (a > peak) peak = a;
  }
  return peak;
}

void MeterFeedBesideCopyAndMaxAbs(benchmark::State& state) {
  const auto block = static_cast<int32_t>(state.range(0));
  const auto channels = static_cast<int32_t>(state.range(1));
  NTimeGraph host(NString("Meters"));
  host.SetMaxBlockLength(block);
  auto* source = new NMeterSourceMulti;
  host.AddSource(source);
  host.Setup(channels, 48000); // 0.005 s per pixel: 240 samples per point
  source->SetHistoryLength(512);
  const std::vector<std::vector<float>> input = Channels(channels, block);
  std::vector<std::vector<float>> copies = input;
  float peaks[NTimeGraph::kMaxChannelCount] = {};

  RunBlocks(
      state, kSamplesPerBatch,
      [&](int32_t n) {
        for (int32_t c = 0; c < channels; ++c)
          source->FeedChannel(c, input[size_t(c)].data(), n);
      },
      [&](int32_t n) {
        for (int32_t c = 0; c < channels; ++c) {
          std::memcpy(copies[size_t(c)].data(), input[size_t(c)].data(), sizeof(float) * size_t(n));
          peaks[c] = ScalarMaxAbs(copies[size_t(c)].data(), n);
        }
        benchmark::DoNotOptimize(peaks);
      },
      2.0);
  benchmark::DoNotOptimize(source->GetLevel());
}

} // namespace

BENCHMARK(MeterFeedBesideCopyAndMaxAbs)->ArgsProduct({{64, 512}, {2, 8}});

BENCHMARK_MAIN();
