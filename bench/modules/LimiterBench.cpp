// The limiter's block processing at 48 kHz stereo, blocks of 32, 256 and
// 4096 samples, in ns per sample beside a plain scalar look-ahead limiter on
// the same buffers: look-ahead 19200 samples (attack 0.1 s at 400 %) and
// 5 ms (240 samples), threshold level 0.49 made up to full scale, release
// 50 ms, a sine 8 dB over the threshold so the gain moves all the time. The
// reference keeps per channel a delay line of the look-ahead, the sliding
// maximum of the magnitude over the look-ahead window (a monotonic queue),
// the gain that holds that maximum at the threshold, falling at once and
// recovering by a one-pole release, then the make-up and the clamp to full
// scale. Goal: within 3 times the reference.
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
#include "modules/limiter/NDynamicsPlugin.h"

namespace {

constexpr int32_t kMaxSamples = 4096;
constexpr int64_t kSamplesPerBatch = 16384;
constexpr double kRate = BenchModuleParent::kRate;
constexpr double kThreshold = 0.7; // "Threshold": level 0.49
constexpr double kRelease = 0.05;  // s
constexpr double kGoal = 3.0;

using Buffers = BenchModuleBuffers<2>;

Buffers& TheBuffers() {
  static Buffers buffers(kMaxSamples, [](int32_t) { return 1.2; });
  return buffers;
}

// One set-up module per look-ahead, kept for the program's life.
struct Configured {
  Configured(double attack, double lookAhead) {
    module.SetHostMaxBlockLength(kMaxSamples);
    parent.Adopt(module);
    module.limitThreshold.FollowValue(kThreshold);
    module.attack.FollowValue(attack);
    module.lookAhead.FollowValue(lookAhead);
    module.release.FollowValue(kRelease);
    module.OnReset();
  }
  BenchModuleParent parent;
  NDynamicsPlugin module{NPluginDescription{}};
};

// The plain look-ahead limiter, one channel.
class ScalarLimiter {
public:
  explicit ScalarLimiter(int32_t lookAhead)
      : mLength(lookAhead + 1), mDelay(mLength, 0.0f), mQueueAt(mLength), mQueueLevel(mLength) {}

  void Process(const float* in, float* out, int32_t n) {
    const float threshold = static_cast<float>(kThreshold * kThreshold);
    const float makeUp = 1.0f / threshold;
    const auto release = static_cast<float>(1.0 - std::exp(-1.0 / (kRelease * kRate)));
    for (int32_t i = 0; i < n; ++i, ++mTime) {
      const float x = in[i];
      const float peak = SlidingMaximum(std::fabs(x));
      const float target = peak > threshold ? threshold / peak : 1.0f;
      mGain = target < mGain ? target : mGain + (target - mGain) * release;
      const float delayed = mDelay[mPosition];
      mDelay[mPosition] = x;
      mPosition = mPosition + 1 == mLength ? 0 : mPosition + 1;
      out[i] = std::clamp(delayed * mGain * makeUp, -1.0f, 1.0f);
    }
  }

private:
  // The largest magnitude of the last mLength samples.
  float SlidingMaximum(float level) {
    while (mCount > 0 && mQueueLevel[Back()] <= level)
      --mCount;
    const int32_t at = (mHead + mCount) % mLength;
    mQueueAt[at] = mTime;
    mQueueLevel[at] = level;
    ++mCount;
    if (mQueueAt[mHead] <= mTime - mLength) {
      mHead = mHead + 1 == mLength ? 0 : mHead + 1;
      --mCount;
    }
    return mQueueLevel[mHead];
  }
  int32_t Back() const { return (mHead + mCount - 1) % mLength; }

  int32_t mLength;
  std::vector<float> mDelay;
  int32_t mPosition = 0;
  std::vector<int64_t> mQueueAt;
  std::vector<float> mQueueLevel;
  int32_t mHead = 0, mCount = 0;
  int64_t mTime = 0;
  float mGain = 1.0f;
};

struct StereoLimiter {
  explicit StereoLimiter(int32_t lookAhead)
      : channels{ScalarLimiter(lookAhead), ScalarLimiter(lookAhead)} {}
  void Process(float** in, float** out, int32_t n) {
    for (int32_t c = 0; c < 2; ++c)
      channels[c].Process(in[c], out[c], n);
  }
  ScalarLimiter channels[2];
};

void Case(benchmark::State& state, double attack, double lookAhead) {
  static std::unique_ptr<Configured> modules[2];
  auto& slot = modules[attack > 0.01];
  if (!slot) slot = std::make_unique<Configured>(attack, lookAhead);
  NDynamicsPlugin& module = slot->module;
  if (module.GetInternalLatency() !=
      static_cast<int32_t>(std::lround(attack * lookAhead * kRate))) {
    state.SkipWithError("the limiter did not take its look-ahead");
    return;
  }
  StereoLimiter reference(module.GetInternalLatency());
  Buffers& b = TheBuffers();
  RunBlocks(
      state, kSamplesPerBatch,
      [&](int32_t n) { module.ProcessBasicPlugin(b.inputs, b.outputs, n); },
      [&](int32_t n) { reference.Process(b.inputs, b.outputs, n); }, kGoal);
}

void Register() {
  const struct {
    const char* name;
    double attack, lookAhead;
  } cases[] = {{"Limiter/look-ahead 19200", 0.1, 4}, {"Limiter/look-ahead 5 ms", 0.005, 1}};
  for (const auto& c : cases)
    benchmark::RegisterBenchmark(c.name,
                                 [c](benchmark::State& s) { Case(s, c.attack, c.lookAhead); })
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
