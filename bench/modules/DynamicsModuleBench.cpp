// The dynamics module's block processing at 48 kHz stereo, blocks of 32, 256
// and 4096 samples, in ns per sample beside a plain scalar feed-forward
// compressor on the same buffers: 4:1 above -20 dB without a knee, peak
// detection, attack 1 ms, release 100 ms, look-ahead 5 ms (240 samples), a
// sine 8 dB over the threshold so the gain moves all the time. The reference
// keeps per channel a one-pole peak follower (attack and release
// coefficients), the static curve in decibels and a delay line of the
// look-ahead. Goal: within 2 times the reference.
// Flush-to-zero and denormals-are-zero are on, as on the audio thread.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench/BenchDenormals.h"
#include "bench/BenchModuleBuffers.h"
#include "bench/BenchModuleParent.h"
#include "bench/BenchPair.h"
#include "modules/dynamics/DynamicsModule.h"

namespace {

constexpr int32_t kMaxSamples = 4096;
constexpr int64_t kSamplesPerBatch = 16384;
constexpr double kRate = BenchModuleParent::kRate;
constexpr double kThresholdDb = -20;
constexpr double kRatio = 4;
constexpr double kAttack = 0.001;    // s
constexpr double kRelease = 0.1;     // s
constexpr double kLookAhead = 0.005; // s
constexpr double kGoal = 2.0;

using Buffers = BenchModuleBuffers<2>;

Buffers& TheBuffers() {
  static Buffers buffers(
      kMaxSamples, [](int32_t) { return std::pow(10, (kThresholdDb + 8) / 20); }, 0.013);
  return buffers;
}

// The module set up once for the program's life, one stereo bus in.
struct Configured {
  Configured() {
    module.SetBusCounts(1, 1);
    module.SetHostMaxBlockLength(kMaxSamples);
    parent.Adopt(module);
    // Thresholds are amplitudes squared: the detector works on power.
    module.threshold1.FollowValue(std::pow(10, kThresholdDb / 20 / 2));
    module.ratio1.FollowValue(kRatio);
    module.knee1.FollowValue(0);
    module.rmsLength.FollowValue(0);
    module.attack.FollowValue(kAttack);
    module.release.FollowValue(kRelease);
    module.lookAhead.FollowValue(kLookAhead);
    module.OnReset();
  }
  BenchModuleParent parent;
  DynamicsModule module{NPluginDescription{}};
};

// The plain feed-forward compressor, one channel.
class ScalarCompressor {
public:
  explicit ScalarCompressor(int32_t lookAhead) : mLength(lookAhead + 1), mDelay(mLength, 0.0f) {}

  void Process(const float* in, float* out, int32_t n) {
    const auto attack = static_cast<float>(1.0 - std::exp(-1.0 / (kAttack * kRate)));
    const auto release = static_cast<float>(1.0 - std::exp(-1.0 / (kRelease * kRate)));
    const auto slope = static_cast<float>(1.0 - 1.0 / kRatio);
    for (int32_t i = 0; i < n; ++i) {
      const float x = in[i];
      const float level = std::fabs(x);
      mEnvelope += (level - mEnvelope) * (level > mEnvelope ? attack : release);
      const float over = 20.0f * std::log10(std::max(mEnvelope, 1e-9f)) - kThresholdDb;
      const float gain = over > 0 ? std::pow(10.0f, -over * slope / 20.0f) : 1.0f;
      const float delayed = mDelay[mPosition];
      mDelay[mPosition] = x;
      mPosition = mPosition + 1 == mLength ? 0 : mPosition + 1;
      out[i] = delayed * gain;
    }
  }

private:
  int32_t mLength;
  std::vector<float> mDelay;
  int32_t mPosition = 0;
  float mEnvelope = 0.0f;
};

struct StereoCompressor {
  explicit StereoCompressor(int32_t lookAhead)
      : channels{ScalarCompressor(lookAhead), ScalarCompressor(lookAhead)} {}
  void Process(float** in, float** out, int32_t n) {
    for (int32_t c = 0; c < 2; ++c)
      channels[c].Process(in[c], out[c], n);
  }
  ScalarCompressor channels[2];
};

void Case(benchmark::State& state) {
  static std::unique_ptr<Configured> configured;
  if (!configured) configured = std::make_unique<Configured>();
  DynamicsModule& module = configured->module;
  if (module.GetInternalLatency() != static_cast<int32_t>(std::lround(kLookAhead * kRate))) {
    state.SkipWithError("the module did not take its look-ahead");
    return;
  }
  StereoCompressor reference(module.GetInternalLatency());
  Buffers& b = TheBuffers();
  RunBlocks(
      state, kSamplesPerBatch,
      [&](int32_t n) { module.ProcessBasicPlugin(b.inputs, b.outputs, n); },
      [&](int32_t n) { reference.Process(b.inputs, b.outputs, n); }, kGoal);
}

} // namespace

int main(int argc, char** argv) {
  FlushDenormals();
  benchmark::RegisterBenchmark("Dynamics/4:1 peak look-ahead 5 ms", Case)
      ->Arg(32)
      ->Arg(256)
      ->Arg(4096);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
