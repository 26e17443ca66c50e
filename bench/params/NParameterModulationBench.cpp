// A parameter modulation applied to blocks of positions: 1, 4 and 16 moving
// sources (and one constant source), with and without analog drift, beside a
// plain scalar loop of the same arithmetic per sample and beside memcpy of
// the block. Goals: 16 sources at least twice as fast as the scalar loop; one
// constant source within 3x of memcpy.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "bench/BenchPair.h"
#include "FakeModulation.h"
#include "params/modulation/NParameterModulation.h"

namespace {

constexpr int32_t kSamplesPerBatch = 1 << 16;

// groups x slots sources, slot s of each group merging by op s (Mul, Add,
// Sub, Max), every source rising by its own slope over a block.
struct Setup {
  Setup(int32_t groups, int32_t slots, bool moving, bool drift)
      : list(16), modulation(list, FakeModulationTarget(), nullptr) {
    list.environment.analogDrift = drift;
    list.environment.driftSpeed = 0.5;
    modulation.SetAnalogDrift(drift ? 0.5 : 0);
    modulation.GetParameters().Depth.FollowValue(0.5);
    modulation.GroupCount = groups;
    for (int32_t g = 0; g < groups; ++g) {
      modulation.SourceCount[g] = slots;
      for (int32_t s = 0; s < slots; ++s) {
        const int32_t index = g * 4 + s;
        NModulationSource& slot = modulation.GetParameters().Slot(g, s);
        slot.Source = index;
        slot.Op = s;
        slot.Amount.FollowValue(s == 0 ? 1.0 : 0.5);
        list.Output(index).hasOnOff = false;
        list.Output(index).value = 0.1 + 0.05 * index;
        list.Output(index).slope = moving ? 1e-4 * (index + 1) : 0;
      }
    }
    context.Setup(16, 4096);
  }
  ScriptedModulatorList list;
  NParameterModulation modulation;
  NModulationContext context;
};

// The same arithmetic one sample at a time: each source's value, the merges
// of its group (slot s by op s, as Setup sets them), the sum, Depth, the
// offset added and limited.
void ScalarApply(float* values, int32_t n, int32_t groups, int32_t slots, double depth) {
  for (int32_t i = 0; i < n; ++i) {
    double sum = 0;
    for (int32_t g = 0; g < groups; ++g) {
      double v = 0;
      for (int32_t s = 0; s < slots; ++s) {
        const int32_t index = g * 4 + s;
        const double x = 0.1 + 0.05 * index + 1e-4 * (index + 1) * i;
        const double d = s == 0 ? 1.0 : 0.5;
        switch (s) {
        case 0:
          v = x * d;
          break;
        case 1: // Add
          v += d * x;
          break;
        case 2: // Sub
          v -= d * x;
          break;
        default: // Max
          v += d * (std::max(x, v) - v);
          break;
        }
      }
      sum += v;
    }
    const double r = values[i] + sum * depth;
    values[i] = static_cast<float>(std::clamp(r, 0.0, 1.0));
  }
}

void Positions(std::vector<float>& x) {
  for (size_t i = 0; i < x.size(); ++i)
    x[i] = static_cast<float>(i % 97) / 97;
}

// range(0): block length; range(1): sources (1, 4 or 16); range(2): drift.
void BM_ApplyBlock(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  const auto sources = static_cast<int32_t>(state.range(1));
  const bool drift = state.range(2) != 0;
  const int32_t groups = sources == 16 ? 4 : 1;
  const int32_t slots = sources == 1 ? 1 : 4;
  Setup setup(groups, slots, true, drift);
  const int32_t blocks = std::max(1, kSamplesPerBatch / n);
  std::vector<float> source(static_cast<size_t>(blocks) * n);
  Positions(source);
  std::vector<float> x = source;
  auto framework = [&] {
    x = source;
    for (int32_t k = 0; k < blocks; ++k) {
      setup.context.StartBlock();
      setup.modulation.ApplyBlock(setup.context, x.data() + k * n, n);
    }
    benchmark::DoNotOptimize(x.data());
  };
  auto reference = [&] {
    x = source;
    for (int32_t k = 0; k < blocks; ++k)
      ScalarApply(x.data() + k * n, n, groups, slots, 0.5);
    benchmark::DoNotOptimize(x.data());
  };
  BenchPair pair;
  for (auto _ : state)
    pair.Run(framework, reference);
  pair.Report(state, int64_t{blocks} * n, sources == 16 && !drift ? 0.5 : 0);
}

// One constant source beside memcpy of the block.
void BM_ApplyBlockConstantSource(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  Setup setup(1, 1, false, false);
  const int32_t blocks = std::max(1, kSamplesPerBatch / n);
  std::vector<float> source(static_cast<size_t>(blocks) * n);
  Positions(source);
  std::vector<float> x = source;
  std::vector<float> copy(source.size());
  auto framework = [&] {
    for (int32_t k = 0; k < blocks; ++k) {
      setup.context.StartBlock();
      setup.modulation.ApplyBlock(setup.context, x.data() + k * n, n);
    }
    benchmark::DoNotOptimize(x.data());
  };
  auto reference = [&] {
    for (int32_t k = 0; k < blocks; ++k)
      std::memcpy(copy.data() + k * n, source.data() + k * n, sizeof(float) * n);
    benchmark::DoNotOptimize(copy.data());
  };
  BenchPair pair;
  for (auto _ : state) {
    x = source;
    pair.Run(framework, reference);
  }
  pair.Report(state, int64_t{blocks} * n, 3);
}

void BlockArguments(benchmark::internal::Benchmark* b) {
  for (int64_t n : {32, 128, 512, 4096})
    for (int64_t sources : {1, 4, 16})
      for (int64_t drift : {0, 1})
        b->Args({n, sources, drift});
}

} // namespace

BENCHMARK(BM_ApplyBlock)->Apply(BlockArguments);
BENCHMARK(BM_ApplyBlockConstantSource)->Arg(32)->Arg(128)->Arg(512)->Arg(4096);

BENCHMARK_MAIN();
