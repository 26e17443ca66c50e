// The host's audio entry on a transparent stereo plug-in, blocks of 64 and
// 512 samples, without and with 16 parameter ramps scheduled every block,
// at oversampling factor 1 and 2, beside a plain loop that copies the same
// input buffers into the same output buffers. Goal: a block of 64 samples
// at factor 1 within 120 times the copy (at factor 2 the oversampler alone
// costs more than that; its goal is the comparison below).
// The oversampled blocks of 64 samples also beside the oversampler's own up
// and down passes of both channels at the same factor and filter (goal:
// the driver adds at most 20% over them).

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/BenchLevelParameter.h"
#include "bench/BenchPair.h"
#include "FakeHostInterface.h"
#include "core/threads/NGlobalLock.h"
#include "core/threads/NScopedLock.h"
#include "dsp/filters/NOversampler.h"
#include "plugin/object/NAudioPlugin.h"

namespace {

constexpr int32_t kBlocksPerBatch = 64;
constexpr double kGoal = 120;
constexpr double kOversamplerGoal = 1.2;

class TransparentPlugin : public NAudioPlugin {
public:
  TransparentPlugin() : NAudioPlugin(NString("Bench")) {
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

// A stereo transparent plug-in at 48 kHz behind the fake host, set up at the
// oversampling factor.
struct Rig {
  explicit Rig(int32_t factor) {
    auto owned = std::make_unique<TransparentPlugin>();
    plugin = owned.get();
    host.AttachPlugin(std::move(owned), NString("VST3"));
    host.SetSampleRate(48000);
    host.SetChannelCounts(2, 2);
    plugin->SetOversampling(factor);
    host.ApplySetup(false);
  }
  FakeHostInterface host;
  TransparentPlugin* plugin = nullptr;
};

// Stereo blocks of `samples` through the host's audio entry, with `ramps`
// parameter ramps scheduled before each block.
class Blocks {
public:
  Blocks(Rig& rig, int32_t samples, int32_t ramps)
      : mRig(rig), mSamples(samples),
        mRamps(ramps), mIn{std::vector<float>(samples, 0.25f), std::vector<float>(samples, -0.25f)},
        mOut{std::vector<float>(samples), std::vector<float>(samples)} {}

  void Run(int32_t blocks) {
    TransparentPlugin& plugin = *mRig.plugin;
    for (int32_t b = 0; b < blocks; ++b, ++mBlock) {
      if (mRamps > 0) {
        NScopedLock lock(plugin.GetParameterLock(), true, true);
        for (int32_t r = 0; r < mRamps; ++r)
          plugin.ScheduleAutomationEvent(mSamples / 2, r, (mBlock % 2) ? 0.2 : 0.8);
      }
      float* inputs[2];
      float* outputs[2];
      for (int32_t c = 0; c < 2; ++c) {
        inputs[c] = mIn[c].data();
        outputs[c] = mOut[c].data();
      }
      mRig.host.ProcessAudio(inputs, outputs, mSamples);
    }
    benchmark::DoNotOptimize(mOut[0].data());
  }
  const std::vector<float>& In(int32_t c) const { return mIn[c]; }
  std::vector<float>& Out(int32_t c) { return mOut[c]; }

private:
  Rig& mRig;
  int32_t mSamples;
  int32_t mRamps;
  std::vector<float> mIn[2];
  std::vector<float> mOut[2];
  int64_t mBlock = 0;
};

void ProcessAudioBesideCopy(benchmark::State& state) {
  const auto samples = static_cast<int32_t>(state.range(0));
  const auto ramps = static_cast<int32_t>(state.range(1));
  const auto factor = static_cast<int32_t>(state.range(2));
  NGlobalLock::SetRunning(true);
  {
    Rig rig(factor);
    Blocks blocks(rig, samples, ramps);
    BenchPair pair;
    for (auto _ : state) {
      pair.Run([&] { blocks.Run(kBlocksPerBatch); },
               [&] {
                 for (int32_t b = 0; b < kBlocksPerBatch; ++b) {
                   for (int32_t c = 0; c < 2; ++c) {
                     const float* source = blocks.In(c).data();
                     float* destination = blocks.Out(c).data();
                     for (int32_t i = 0; i < samples; ++i)
                       destination[i] = source[i];
                   }
                   benchmark::DoNotOptimize(blocks.Out(0).data());
                 }
               });
    }
    pair.Report(state, kBlocksPerBatch, samples == 64 && factor == 1 ? kGoal : 0);
  }
  NGlobalLock::SetRunning(false);
}

// The reference runs an oversampler of its own, set up as the plug-in's,
// up and down over both channels of the same blocks.
void ProcessAudioBesideOversampler(benchmark::State& state) {
  const auto ramps = static_cast<int32_t>(state.range(0));
  const auto factor = static_cast<int32_t>(state.range(1));
  constexpr int32_t kSamples = 64;
  NGlobalLock::SetRunning(true);
  {
    Rig rig(factor);
    Blocks blocks(rig, kSamples, ramps);
    const NOversampler& own = *rig.plugin->GetOversampler();
    NOversampler oversampler;
    oversampler.Setup(own.baseRate, own.factor, own.linearPhase);
    NOversampler::ChannelState channels[2];
    for (auto& channel : channels)
      oversampler.ReserveChannel(channel, kSamples);
    BenchPair pair;
    for (auto _ : state) {
      pair.Run([&] { blocks.Run(kBlocksPerBatch); },
               [&] {
                 for (int32_t b = 0; b < kBlocksPerBatch; ++b) {
                   for (int32_t c = 0; c < 2; ++c)
                     oversampler.Upsample(channels[c], blocks.In(c).data(), kSamples);
                   for (int32_t c = 0; c < 2; ++c)
                     oversampler.Downsample(channels[c], blocks.Out(c).data(), kSamples);
                   benchmark::DoNotOptimize(blocks.Out(0).data());
                 }
               });
    }
    pair.Report(state, kBlocksPerBatch, kOversamplerGoal);
  }
  NGlobalLock::SetRunning(false);
}

BENCHMARK(ProcessAudioBesideCopy)
    ->ArgNames({"samples", "ramps", "factor"})
    ->ArgsProduct({{64, 512}, {0, 16}, {1, 2}})
    ->UseRealTime();

BENCHMARK(ProcessAudioBesideOversampler)
    ->ArgNames({"ramps", "factor"})
    ->ArgsProduct({{0, 16}, {2, 4, 8, 16}})
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
