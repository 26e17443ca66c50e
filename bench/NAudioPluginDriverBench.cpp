// The host's audio entry on a transparent stereo plug-in, blocks of 64 and
// 512 samples, without and with 16 parameter ramps scheduled every block,
// at oversampling factor 1 and 2, beside a plain loop that copies the same
// input buffers into the same output buffers. Goal: a block of 64 samples
// within 120 times the copy.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchLevelParameter.h"
#include "BenchPair.h"
#include "FakeHostInterface.h"
#include "core/NGlobalLock.h"
#include "core/NScopedLock.h"
#include "plugin/NAudioPlugin.h"

namespace {

// With 64 samples, one timed batch is 4096 samples per channel, and BenchPair reads the clock only
// at the two ends of it.
constexpr int32_t kBlocksPerBatch = 64;
constexpr double kGoal = 120;

class TransparentPlugin : public NAudioPlugin {
public:
  TransparentPlugin() : NAudioPlugin(NString("Bench")) {
    // Sixteen parameters cover the largest ramps argument registered below, so raising that
    // argument means raising this count.
    for (int32_t i = 0; i < 16; ++i)
      levels.push_back(std::make_unique<BenchLevelParameter>(this, i));
  }
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t samples) noexcept override {
    for (int32_t c = 0; c < 2; ++c)
      for (int32_t i = 0; i < samples; ++i)
        outputs[c][i] = inputs[c][i];
  }

  std::vector<std::unique_ptr<BenchLevelParameter>> levels;
};

void ProcessAudioBesideCopy(benchmark::State& state) {
  const auto samples = static_cast<int32_t>(state.range(0));
  const auto ramps = static_cast<int32_t>(state.range(1));
  const auto factor = static_cast<int32_t>(state.range(2));
  // Running is switched on before the host and plug-in exist and off after the inner scope has
  // destroyed them, so neither outlives it.
  NGlobalLock::SetRunning(true);
  {
    FakeHostInterface host;
    auto owned = std::make_unique<TransparentPlugin>();
    TransparentPlugin& plugin = *owned;
    host.AttachPlugin(std::move(owned), NString("VST3"));
    host.SetSampleRate(48000);
    host.SetChannelCounts(2, 2);
    plugin.SetOversampling(factor);
    host.ApplySetup(false);
    std::vector<float> in[2] = {std::vector<float>(samples, 0.25f),
                                std::vector<float>(samples, -0.25f)};
    std::vector<float> out[2] = {std::vector<float>(samples), std::vector<float>(samples)};
    float* inputs[2];
    float* outputs[2];
    // Counts on across batches, so the ramp target keeps alternating from one block to the next:
    // 0.8 for block 0, 0.2 for block 1.
    int64_t block = 0;
    BenchPair pair;
    for (auto _ : state) {
      pair.Run(
          [&] {
            for (int32_t b = 0; b < kBlocksPerBatch; ++b, ++block) {
              if (ramps > 0) {
                // The lock covers the scheduling alone and is released before ProcessAudio; both
                // the locking and the scheduling count towards the framework's time.
                NScopedLock lock(plugin.GetParameterLock(), true, true);
                for (int32_t r = 0; r < ramps; ++r)
                  plugin.ScheduleAutomationEvent(samples / 2, r, (block % 2) ? 0.2 : 0.8);
              }
              // The pointer arrays are refilled for every block, so each call starts from the same
              // buffers whatever it does to the arrays.
              for (int32_t c = 0; c < 2; ++c) {
                inputs[c] = in[c].data();
                outputs[c] = out[c].data();
              }
              host.ProcessAudio(inputs, outputs, samples);
            }
            benchmark::DoNotOptimize(out[0].data());
          },
          [&] {
            for (int32_t b = 0; b < kBlocksPerBatch; ++b) {
              for (int32_t c = 0; c < 2; ++c) {
                const float* source = in[c].data();
                float* destination = out[c].data();
                for (int32_t i = 0; i < samples; ++i)
                  destination[i] = source[i];
              }
              // Inside the block loop, as the compiler could otherwise merge the 64 identical
              // copies into one.
              benchmark::DoNotOptimize(out[0].data());
            }
          });
    }
    // The item here is a block, not a sample, so ns/item reads as time per block. Blocks of 512
    // pass goal 0 and get no verdict.
    pair.Report(state, kBlocksPerBatch, samples == 64 ? kGoal : 0);
  }
  NGlobalLock::SetRunning(false);
}

BENCHMARK(ProcessAudioBesideCopy)
    ->ArgNames({"samples", "ramps", "factor"})
    ->ArgsProduct({{64, 512}, {0, 16}, {1, 2}})
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
