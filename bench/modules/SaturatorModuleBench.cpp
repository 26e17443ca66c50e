// The saturator's block processing at 48 kHz stereo, blocks of 32, 256 and
// 4096 samples, in ns per sample beside a plain scalar loop of the same work
// on the same buffers: "Soft 1" and "Clip 1" without anti-aliasing, 6 dB of
// drive and 75 % wet (so the clip after the shape runs), with and without
// the compander (threshold 0.1, ratio 20, its defaults). The loop does the
// module's work sample by sample: drive, shape, mix and clip; for the
// compander a one-pole detector on the squared input, the gain onto the
// threshold worked out in decibels, undone after the shape; and the input
// meter's feed, the ratio of two 0.1 s windowed levels. Goal: at most 1.
// Flush-to-zero and denormals-are-zero are on, as on the audio thread.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "bench/BenchDenormals.h"
#include "bench/BenchModuleBuffers.h"
#include "bench/BenchModuleParent.h"
#include "bench/BenchPair.h"
#include "modules/saturator/SaturatorModule.h"

namespace {

constexpr int32_t kMaxSamples = 4096;
constexpr int64_t kSamplesPerBatch = 16384;
constexpr double kRate = BenchModuleParent::kRate;
constexpr double kDrive = 6;  // dB
constexpr double kWet = 0.75; // below 1, so the module clips after the shape
constexpr double kGoal = 1.0;
constexpr int32_t kSoft1 = 0, kClip1 = 4;

using Buffers = BenchModuleBuffers<2>;

Buffers& TheBuffers() {
  static Buffers buffers(kMaxSamples, [](int32_t) { return 0.5; });
  return buffers;
}

// One set-up module per case, kept for the program's life.
struct Configured {
  Configured(int32_t mode, bool compander) {
    module.SetHostMaxBlockLength(kMaxSamples);
    parent.Adopt(module);
    module.mode.GetValue().SetIndex(mode);
    module.antialiasing.SetState(false);
    module.evenHarmonics.FollowValue(0);
    module.inputGain.FollowValue(kDrive);
    module.dryWet.FollowValue(kWet);
    module.compander.SetState(compander);
    module.OnReset();
  }
  BenchModuleParent parent;
  SaturatorModule module{NPluginDescription{}};
};

SaturatorModule& TheModule(int32_t mode, bool compander) {
  static std::unique_ptr<Configured> modules[2][2];
  auto& slot = modules[mode == kClip1][compander];
  if (!slot) slot = std::make_unique<Configured>(mode, compander);
  return slot->module;
}

// The shaped magnitude of t in [0, 1), normalised to full scale at 1.
float Shape(int32_t mode, float t) {
  if (mode == kSoft1) return std::sin(t * 1.5707964f);
  return std::tanh(t * 3.1415927f) * 1.0037419f; // 1 / tanh(pi)
}

// The scalar reference of a stereo block, keeping the compander's squared
// level and the meter's two windows per channel from block to block.
class ScalarSaturator {
public:
  ScalarSaturator(int32_t mode, bool compander) : mMode(mode), mCompander(compander) {
    for (Channel& channel : mChannels) {
      channel.windowIn.assign(kWindow, 0.0f);
      channel.windowOut.assign(kWindow, 0.0f);
      channel.meter.assign(kMaxSamples, 0.0f);
    }
  }

  void Process(const float* const* in, float* const* out, int32_t n) {
    float peak = 0;
    for (int32_t c = 0; c < 2; ++c)
      peak = std::max(peak, ProcessChannel(mChannels[c], in[c], out[c], n));
    const float most = peak >= 1 ? 1 / peak : 1.0f;
    for (Channel& channel : mChannels)
      for (int32_t i = 0; i < n; ++i)
        channel.meter[i] = std::min(channel.meter[i], most);
  }

private:
  static constexpr int32_t kWindow = static_cast<int32_t>(0.1 * kRate);
  static constexpr double kThresholdDb = -20; // 0.1

  struct Channel {
    float level = 0; // the detector's squared level
    std::vector<float> windowIn, windowOut, meter;
    double sumIn = 0, sumOut = 0;
    int32_t position = 0;
  };

  // The gain that brings the level down onto the threshold at an infinite
  // ratio, worked out in decibels as a plain compander does.
  static float CompanderGain(float squaredLevel) {
    const double levelDb = 10 * std::log10(std::max(squaredLevel, 1e-30f));
    return levelDb > kThresholdDb
               ? static_cast<float>(std::pow(10.0, (kThresholdDb - levelDb) / 20))
               : 1.0f;
  }

  // Returns the block's peak of the driven, compressed input.
  float ProcessChannel(Channel& ch, const float* in, float* out, int32_t n) {
    const auto drive = static_cast<float>(std::pow(10.0, kDrive / 20));
    const auto wet = static_cast<float>(kWet);
    float peak = 0;
    for (int32_t i = 0; i < n; ++i) {
      const float x = in[i];
      float g = 1.0f;
      if (mCompander) {
        const float square = x * x;
        ch.level += (square > ch.level ? mAttack : mRelease) * (square - ch.level);
        g = CompanderGain(ch.level);
      }
      const float y = x * g * drive;
      const float t = std::fabs(y);
      peak = std::max(peak, t);
      const float shaped = t >= 1.0f ? 1.0f : Shape(mMode, t);
      const float mixed = std::clamp(((y < 0 ? -shaped : shaped) - y) * wet + y, -1.0f, 1.0f);
      const float o = mCompander ? mixed / std::max(g, 1e-15f) : mixed;
      out[i] = o;
      // The meter: the windowed output level over the windowed input level.
      const float a = std::fabs(x) * drive, b = std::fabs(o);
      ch.sumIn += a - ch.windowIn[ch.position];
      ch.sumOut += b - ch.windowOut[ch.position];
      ch.windowIn[ch.position] = a;
      ch.windowOut[ch.position] = b;
      if (++ch.position == kWindow) ch.position = 0;
      const float levelIn = std::max(static_cast<float>(ch.sumIn / kWindow), 1e-8f);
      const float levelOut = std::max(static_cast<float>(ch.sumOut / kWindow), 1e-8f);
      ch.meter[i] = std::clamp(levelOut / levelIn, 0.0f, 1.0f);
    }
    return peak;
  }

  int32_t mMode;
  bool mCompander;
  float mAttack = static_cast<float>(1 - std::exp(-1 / (0.01 * kRate)));
  float mRelease = static_cast<float>(1 - std::exp(-1 / (0.1 * kRate)));
  Channel mChannels[2];
};

void Case(benchmark::State& state, int32_t mode, bool compander) {
  SaturatorModule& module = TheModule(mode, compander);
  ScalarSaturator reference(mode, compander);
  Buffers& b = TheBuffers();
  RunBlocks(
      state, kSamplesPerBatch,
      [&](int32_t n) { module.ProcessBasicPlugin(b.inputs, b.outputs, n); },
      [&](int32_t n) { reference.Process(b.inputs, b.outputs, n); }, kGoal);
}

void Register() {
  const struct {
    const char* name;
    int32_t mode;
    bool compander;
  } cases[] = {{"Saturator/Soft 1", kSoft1, false},
               {"Saturator/Clip 1", kClip1, false},
               {"Saturator/Soft 1 compander", kSoft1, true},
               {"Saturator/Clip 1 compander", kClip1, true}};
  for (const auto& c : cases)
    benchmark::RegisterBenchmark(c.name, [c](benchmark::State& s) { Case(s, c.mode, c.compander); })
        ->Arg(32)
        ->Arg(256)
        ->Arg(4096);
}

} // namespace

int main(int argc, char** argv) {
  FlushDenormals();
  Register();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
