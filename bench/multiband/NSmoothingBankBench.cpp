// The spectrum display's smoothing bank averaging a 1024-point curve with one
// kernel of half length 64: through the real FFT (the path the display
// takes) beside the direct sum of 129 multiply-adds per point on the same
// curve. Goal: the FFT path faster than the direct sum (ratio below 1).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/BenchPair.h"
#include "multiband/analyzer/NSmoothingBank.h"

namespace {

constexpr int32_t kPoints = 1024;
constexpr int32_t kBatch = 16;

void BM_SmoothingBankAverage(benchmark::State& state) {
  const double width = static_cast<double>(state.range(0));
  NSmoothingBank bank;
  bank.SetRange(width, width);
  std::vector<float> curve(kPoints), out(kPoints);
  for (int32_t i = 0; i < kPoints; ++i)
    curve[size_t(i)] = 1.0f + 0.5f * std::sin(i * 0.05f) + (i % 61 == 0 ? 4.0f : 0.0f);
  // The first uses size the buffers and the kernel's spectrum.
  bank.ApplyAverage(curve.data(), out.data(), kPoints, true);
  bank.ApplyAverage(curve.data(), out.data(), kPoints, false);
  BenchPair pair;
  for (auto _ : state) {
    pair.Run(
        [&] {
          for (int32_t b = 0; b < kBatch; ++b)
            bank.ApplyAverage(curve.data(), out.data(), kPoints, true);
          benchmark::DoNotOptimize(out.data());
        },
        [&] {
          for (int32_t b = 0; b < kBatch; ++b)
            bank.ApplyAverage(curve.data(), out.data(), kPoints, false);
          benchmark::DoNotOptimize(out.data());
        });
  }
  pair.Report(state, int64_t{kBatch} * kPoints, 1.0);
}

} // namespace

BENCHMARK(BM_SmoothingBankAverage)->Arg(64);
BENCHMARK_MAIN();
