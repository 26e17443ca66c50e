// The modular host's block path over 1, 16 and 45 unity modules at 64 and
// 512 samples, beside the traffic it stands for: per module a plain copy of
// the block into a lane and a vector add into the output. Goal: at most
// twice that.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench/BenchModularHost.h"
#include "bench/BenchPair.h"
#include "modular/NAudioPluginModular.h"
#include "modules/frame/NModulePlugin.h"

namespace {

// Copies its input to its output.
class UnityModule : public NModulePlugin {
public:
  explicit UnityModule(const NPluginDescription& description)
      : NModulePlugin(description, NString("Unity"), NString("Tools")) {}
  static std::unique_ptr<NAudioPlugin> Create(const NPluginDescription& description) {
    return CreateHosted<UnityModule>(description);
  }
  // A null input or output channel is left alone, and so is a channel processed in place, since
  // memcpy must not be given overlapping buffers.
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t samples) noexcept override {
    for (int32_t c = 0; c < GetProcessingChannelCount(); ++c)
      if (outputs[c] && inputs && inputs[c] && outputs[c] != inputs[c])
        std::memcpy(outputs[c], inputs[c], sizeof(float) * static_cast<size_t>(samples));
  }
};

class BenchHost : public BenchModularHost {
public:
  // Positions run six to a line: module 44 goes to {2, 7}. Setup follows once all the modules
  // exist.
  explicit BenchHost(int32_t modules) {
    for (int32_t k = 0; k < modules; ++k)
      CreateModule({k % 6, k / 6}, mType, false);
    Setup();
  }

private:
  // Members are initialised before the constructor body runs, so CreateModule can already use this
  // type there.
  NModularModuleType mType{NString("Unity"),    NString(), NString(), NString("Tools"),
                           UnityModule::Create, 1,         1,         false};
};

void BM_BlockPathBesideCopyAndAdd(benchmark::State& state) {
  const auto modules = static_cast<int32_t>(state.range(0));
  const auto block = static_cast<int32_t>(state.range(1));
  BenchHost host(modules);
  std::vector<float> inL(block, 0.25f), inR(block, -0.25f), outL(block), outR(block);
  std::vector<float> laneL(block), laneR(block);
  float* inputs[] = {inL.data(), inR.data()};
  float* outputs[] = {outL.data(), outR.data()};
  const auto bytes = sizeof(float) * static_cast<size_t>(block);
  // The baseline's work grows with modules times samples: 45 modules at 64 samples make 90 copies
  // of 256 bytes and 5,760 adds.
  const auto copyAndAdd = [&] {
    for (int32_t m = 0; m < modules; ++m) {
      std::memcpy(laneL.data(), inL.data(), bytes);
      std::memcpy(laneR.data(), inR.data(), bytes);
      for (int32_t i = 0; i < block; ++i) {
        outL[i] += laneL[i];
        outR[i] += laneR[i];
      }
      // Makes the compiler treat memory as read here, so the sums are stored for each module
      // instead of being combined across modules.
      benchmark::ClobberMemory();
    }
  };
  // One untimed block first, so work done only on the first call stays out of the measurement.
  host.ProcessBasicPlugin(inputs, outputs, block);
  BenchPair pair;
  for (auto _ : state) {
    pair.Run([&] { host.ProcessBasicPlugin(inputs, outputs, block); }, copyAndAdd);
    benchmark::DoNotOptimize(outL.data());
  }
  // Passing the block length as the item count gives times per sample, comparable between the two
  // block sizes.
  pair.Report(state, block, 2.0);
}
BENCHMARK(BM_BlockPathBesideCopyAndAdd)->ArgsProduct({{1, 16, 45}, {64, 512}});

} // namespace

BENCHMARK_MAIN();
