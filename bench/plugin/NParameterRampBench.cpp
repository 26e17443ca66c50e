// The block interpolation of a 512-sample block with 1, 16 and 64 ramping
// parameters, the block cut into sub-blocks of 64, beside a plain loop that
// makes the same ApplyNormalized calls with the same values. The second
// argument is the ramps' length in blocks: 1 schedules a new target for every
// block (the scheduling counted), 16 one per batch of blocks (nearly pure
// interpolation). Goal: within 2 times the loop.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/BenchLevelParameter.h"
#include "bench/BenchPair.h"
#include "core/threads/NGlobalLock.h"
#include "core/threads/NScopedLock.h"
#include "plugin/object/NAudioPluginBase.h"

namespace {

constexpr int32_t kBlock = 512;
constexpr int32_t kSubBlock = 64;
constexpr int32_t kBlocksPerBatch = 16;
constexpr double kGoal = 2;

class BenchPlugin : public NAudioPluginBase {
public:
  BenchPlugin() : NAudioPluginBase(NString("Bench")) {}
  NSwitchableCaption GetCaption() const override { return {GetPluginName(), false}; }
};

// The target of the ramp with number k.
double Target(int64_t k) {
  return (k % 2 == 0) ? 0.8 : 0.2;
}

// The value a ramp from Target(k - 1) to Target(k) over span samples has
// after done samples.
double PlainValue(int64_t k, int32_t done, int32_t span) {
  const double from = Target(k - 1);
  return from + (Target(k) - from) * done / span;
}

void InterpolationBesidePlainLoop(benchmark::State& state) {
  const auto ramps = static_cast<int32_t>(state.range(0));
  const auto blocksPerRamp = static_cast<int32_t>(state.range(1));
  const int32_t span = blocksPerRamp * kBlock;
  NGlobalLock::SetRunning(true);
  BenchPlugin plugin;
  std::vector<std::unique_ptr<BenchLevelParameter>> params;
  for (int32_t i = 0; i < ramps; ++i)
    params.push_back(std::make_unique<BenchLevelParameter>(&plugin, i));
  plugin.BuildParameterRegistry(true);
  plugin.ReserveEventStorage();
  // The block driver holds the parameter lock for the whole block.
  NScopedLock lock(plugin.GetParameterLock(), true, true);
  std::vector<NParameterBase*> targets;
  for (const auto& param : params)
    targets.push_back(param.get());
  int64_t block = 0;
  int64_t plainBlock = 0;
  BenchPair pair;
  for (auto _ : state) {
    pair.Run(
        [&] {
          for (int32_t b = 0; b < kBlocksPerBatch; ++b, ++block) {
            if (block % blocksPerRamp == 0)
              for (int32_t i = 0; i < ramps; ++i)
                plugin.ScheduleAutomationEvent(span, i, Target(block / blocksPerRamp));
            int32_t m = kSubBlock;
            int32_t next = plugin.InterpolationPrepare(kBlock, m, 32);
            for (int32_t done = 0; done < kBlock; done += next)
              next = plugin.InterpolationProcess(next, m);
            plugin.InterpolationFinish();
          }
        },
        [&] {
          for (int32_t b = 0; b < kBlocksPerBatch; ++b, ++plainBlock) {
            const int64_t k = plainBlock / blocksPerRamp;
            const int32_t start = static_cast<int32_t>(plainBlock % blocksPerRamp) * kBlock;
            for (NParameterBase* target : targets)
              target->ApplyNormalized(PlainValue(k, start, span));
            for (int32_t done = kSubBlock; done <= kBlock; done += kSubBlock)
              for (NParameterBase* target : targets)
                target->ApplyNormalized(PlainValue(k, start + done, span));
            for (NParameterBase* target : targets)
              target->ApplyNormalized(PlainValue(k, start + kBlock, span));
          }
          benchmark::DoNotOptimize(targets.data());
        });
  }
  pair.Report(state, int64_t{kBlocksPerBatch} * ramps, kGoal);
  NGlobalLock::SetRunning(false);
}

BENCHMARK(InterpolationBesidePlainLoop)
    ->ArgsProduct({{1, 16, 64}, {1, kBlocksPerBatch}})
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
