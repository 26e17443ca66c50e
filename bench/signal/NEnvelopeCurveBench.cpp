// Block evaluation of an envelope curve (one kernel call per run of levels
// inside one segment) beside the same levels evaluated one at a time with the
// remembered segment, over a seven-segment transfer curve of the dynamics:
// slowly moving levels (the goal: at least twice as fast) and random ones
// (shown beside them, no goal).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/BenchPair.h"
#include "dsp/dynamics/TransferCurve.h"
#include "signal/envelope/NEnvelope.h"
#include "signal/envelope/NEnvelopeCurve.h"

namespace {

constexpr int32_t kLevels = 512;

// Two compressing thresholds with knees: seven segments.
void BuildCurve(NEnvelope& envelope, NEnvelopeCurve& curve) {
  const TransferSegment segments[] = {{0.1, 4, 0.4, 96, true}, {0.5, 20, 0.4, 96, true}};
  BuildTransferCurve(segments, 2, nullptr, envelope, 0, false);
  curve.Build(envelope, false, false);
}

std::vector<float> SlowLevels() {
  std::vector<float> levels(kLevels);
  for (int32_t i = 0; i < kLevels; ++i)
    levels[i] = static_cast<float>(0.3 + 0.25 * std::sin(2 * 3.141592653589793 * i / kLevels));
  return levels;
}

std::vector<float> RandomLevels() {
  std::vector<float> levels(kLevels);
  uint32_t state = 12345;
  for (int32_t i = 0; i < kLevels; ++i) {
    state = state * 1664525u + 1013904223u;
    levels[i] = static_cast<float>(state >> 8) / 16777216.0f;
  }
  return levels;
}

void EvaluateBesideValueAt(benchmark::State& state, const std::vector<float>& levels, double goal) {
  NEnvelope envelope;
  NEnvelopeCurve curve;
  BuildCurve(envelope, curve);
  if (curve.Segments.Count() != 7) {
    state.SkipWithError("the transfer curve does not have seven segments");
    return;
  }
  std::vector<float> block(kLevels), single(kLevels);
  BenchPair pair;
  for (auto _ : state) {
    pair.Run(
        [&] {
          curve.Evaluate(block.data(), levels.data(), kLevels);
          benchmark::DoNotOptimize(block.data());
          benchmark::ClobberMemory();
        },
        [&] {
          for (int32_t i = 0; i < kLevels; ++i)
            single[i] = static_cast<float>(curve.ValueAt(levels[i]));
          benchmark::DoNotOptimize(single.data());
          benchmark::ClobberMemory();
        });
  }
  pair.Report(state, kLevels, goal);
}

void SlowlyMovingLevels(benchmark::State& state) {
  EvaluateBesideValueAt(state, SlowLevels(), 0.5);
}

void RandomLevelsBeside(benchmark::State& state) {
  EvaluateBesideValueAt(state, RandomLevels(), 0);
}

} // namespace

BENCHMARK(SlowlyMovingLevels);
BENCHMARK(RandomLevelsBeside);

BENCHMARK_MAIN();
