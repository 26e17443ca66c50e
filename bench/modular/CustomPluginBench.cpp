// The initialised product on noise and sines at 48 kHz stereo, blocks of 32
// to 4096 samples, oversampling 1 and 16, beside the same modules of its
// processing order run one after another through their own block drivers on
// the same signal (at the oversampled length). The modules run one by one
// belong to a second product set up the same way: modules that work in
// fixed frames (the linear-phase crossover's convolution) do a frame's work
// in whichever call completes it, so modules shared by both sides would
// hand that work to one side by the order of the calls. Reports the
// product's real-time factor beside its goal: at least 60 at 48 kHz with
// 512-sample blocks (no oversampling). Goal: the host machinery within 1.1x
// of the modules' sum.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchDenormals.h"
#include "bench/BenchPair.h"
#include "modular/NAudioPluginModular.h"
#include "modular/product/CreatePlugin.h"
#include "multiparams/NMultiParameter.h"
#include "platform/os/NMessageBoxStandIn.h"

namespace {

constexpr int32_t kRate = 48000;
constexpr int32_t kMaxBlock = 4096;
// Seconds of audio per second of processing the product is to reach.
constexpr double kRealTimeGoal = 60;

int32_t NoBox(const NString&, const NString&, uint32_t) {
  return kNMessageBoxAnswerOk;
}

// A stereo pair of buffers of length samples: noise and two sines.
struct Signal {
  explicit Signal(int32_t samples) : left(samples), right(samples) {
    uint32_t x = 12345;
    for (int32_t i = 0; i < samples; ++i) {
      x = x * 1664525u + 1013904223u;
      const double noise = static_cast<double>(x >> 8) / 16777216.0 - 0.5;
      const double t = static_cast<double>(i) / kRate;
      const auto value = static_cast<float>(0.2 * noise + 0.3 * std::sin(6.2831853 * 110 * t) +
                                            0.2 * std::sin(6.2831853 * 4400 * t));
      left[static_cast<size_t>(i)] = value;
      right[static_cast<size_t>(i)] = -value;
    }
  }
  float* channels[2] = {nullptr, nullptr};
  float** Channels() {
    channels[0] = left.data();
    channels[1] = right.data();
    return channels;
  }
  std::vector<float> left, right;
};

// The product initialised and set up for stereo at kRate.
std::unique_ptr<NAudioPlugin> MakeProduct(int32_t factor) {
  auto plugin = CreatePlugin(NPluginDescription{nullptr, NString("Orvela"), NString()});
  plugin->Initialize();
  plugin->SetHostChannelCount(2);
  plugin->SetProcessingChannelCount(2);
  plugin->SetSampleRate(kRate);
  plugin->SetRequestedMaxBlockLength(kMaxBlock);
  plugin->SetHostMaxBlockLength(kMaxBlock);
  plugin->SetOversampling(factor);
  plugin->Setup();
  return plugin;
}

void BM_ProductBesideItsModules(benchmark::State& state) {
  const auto block = static_cast<int32_t>(state.range(0));
  const auto factor = static_cast<int32_t>(state.range(1));
  const NMessageBoxHandler previous = SetMessageBoxHandler(NoBox);
  NMultiParameter::InstallCreator();
  auto plugin = MakeProduct(factor);
  auto modules = MakeProduct(factor);

  // Each module's own pointer tables, every bus of it on the same stereo
  // pair: the signal in, the module's output out.
  struct Step {
    NAudioPlugin* module;
    std::vector<float*> inputs, outputs;
  };
  const int32_t oversampled = block * factor;
  Signal input(block), output(block), a(oversampled), b(oversampled);
  const auto table = [](Signal& signal, int32_t buses, int32_t stride) {
    std::vector<float*> pointers(static_cast<size_t>(std::max(buses, 1) * std::max(stride, 2)));
    for (size_t k = 0; k < pointers.size(); ++k)
      pointers[k] = k % 2 == 0 ? signal.left.data() : signal.right.data();
    return pointers;
  };
  std::vector<Step> steps;
  auto& host = static_cast<NAudioPluginModular&>(*modules);
  for (const auto& processor : host.GetRouting()->processors) {
    NAudioPlugin& module = *processor->module->plugin;
    steps.push_back({&module, table(a, module.GetInputBusCount(), module.GetChannelStride()),
                     table(b, module.GetOutputBusCount(), module.GetChannelStride())});
  }

  const auto product = [&] {
    plugin->ProcessBlock(input.Channels(), output.Channels(), block, nullptr);
  };
  const auto oneByOne = [&] {
    for (Step& step : steps)
      step.module->ProcessBlock(step.inputs.data(), step.outputs.data(), oversampled, nullptr);
  };
  for (int32_t warm = 0; warm < 8; ++warm) {
    product();
    oneByOne();
  }
  BenchPair pair;
  for (auto _ : state) {
    pair.Run(product, oneByOne);
    benchmark::DoNotOptimize(output.left.data());
  }
  pair.Report(state, block, 1.1);
  // Seconds of audio per second of processing.
  const double nsPerSample = state.counters["ns/item"].value;
  const double realtime = nsPerSample > 0 ? 1e9 / (nsPerSample * kRate) : 0;
  state.counters["realtime"] = realtime;
  state.counters["realtime_goal"] = kRealTimeGoal;
  const double ratio = state.counters["ratio"].value;
  state.SetLabel(std::string(ratio <= 1.1 ? "meets goal" : "misses goal") + ", real time " +
                 (realtime >= kRealTimeGoal ? "meets goal" : "misses goal"));
  state.counters["modules"] = static_cast<double>(steps.size());
  plugin.reset();
  modules.reset();
  PluginChildCreators().multiParameter = nullptr;
  SetMessageBoxHandler(previous);
}
BENCHMARK(BM_ProductBesideItsModules)
    ->ArgsProduct({{32, 256, 512, 1024, 4096}, {1, 16}})
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
  // Both sides run as the host's audio entry runs a block: flush-to-zero,
  // denormals-are-zero.
  FlushDenormals();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
