// The modular host's routing rebuild of 45 modules beside one 64-sample
// block of the same modules: a rebuild should cost at most four blocks.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/BenchModularHost.h"
#include "bench/BenchPair.h"
#include "modular/NAudioPluginModular.h"

namespace {

// Times RebuildRouting(true) against one ProcessBlock call on the same 45-module host. The
// constructor fills the host and calls Setup, and the benchmark runs one block before timing
// starts, so both sides work on a host that has already processed audio.
class BenchHost : public BenchModularHost {
public:
  BenchHost() {
    // The pattern repeats nine times: 27 VolPan, 9 Saturator and 9 WShaper. The lookup result is
    // dereferenced directly, so each name must be a registered module type.
    const char* kinds[] = {"VolPan", "Saturator", "VolPan", "WShaper", "VolPan"};
    for (int32_t k = 0; k < 45; ++k)
      CreateModule({k % 6, k / 6},
                   *FindModuleType(NString::FromLiteral(
                       kinds[k % 5], static_cast<int32_t>(std::strlen(kinds[k % 5])))),
                   false);
    Setup();
  }
};

void BM_RebuildBesideBlock(benchmark::State& state) {
  BenchHost host;
  constexpr int32_t kBlock = 64;
  std::vector<float> in(kBlock, 0.25f), outL(kBlock), outR(kBlock);
  float* inputs[] = {in.data(), in.data()};
  float* outputs[] = {outL.data(), outR.data()};
  host.ProcessBlock(inputs, outputs, kBlock, nullptr);
  BenchPair pair;
  for (auto _ : state) {
    pair.Run([&] { host.RebuildRouting(true); },
             [&] { host.ProcessBlock(inputs, outputs, kBlock, nullptr); });
    benchmark::DoNotOptimize(outL.data());
  }
  // The item is one whole rebuild or block, not a sample.
  pair.Report(state, 1, 4.0);
}
BENCHMARK(BM_RebuildBesideBlock);

} // namespace

BENCHMARK_MAIN();
