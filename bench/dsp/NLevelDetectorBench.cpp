// The level detector with a true RMS over 10 ms at 48000 Hz, "Fast" attack
// and "Slow" release (both one-pole, no logarithm) and the "Manual" release
// time, for blocks of 64 and 512, beside a plain loop of the same stages: a
// double running sum over a ring, a square root and a one-pole attack and
// release, one sample at a time. Goal: within 2 times the plain loop's time.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "bench/BenchPair.h"
#include "dsp/dynamics/NLevelDetector.h"

namespace {

constexpr double kRate = 48000;
constexpr int32_t kWindow = 480; // 10 ms
constexpr int32_t kBlocksPerBatch = 64;

// The reference: every stage per sample.
class PlainDetector {
public:
  PlainDetector(double attack, double release)
      : mRing(kWindow, 0.0f), mAttack(attack), mRelease(release) {}
  void Process(float* x, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      mSum += x[i] - mRing[mPosition];
      mRing[mPosition] = x[i];
      if (++mPosition == mRing.size()) mPosition = 0;
      const double v = std::sqrt(std::max(mSum / kWindow, 0.0));
      const double c = mEnvelope < v ? mAttack : mRelease;
      mEnvelope = c * mEnvelope + (1 - c) * v;
      x[i] = static_cast<float>(mEnvelope);
    }
  }

private:
  std::vector<float> mRing;
  size_t mPosition = 0;
  double mSum = 0;
  double mEnvelope = 0;
  double mAttack;
  double mRelease;
};

std::vector<float> Powers(int32_t n) {
  std::mt19937 random(5);
  std::uniform_real_distribution<float> value(-1, 1);
  std::vector<float> x(static_cast<size_t>(n));
  for (float& v : x) {
    v = value(random);
    v *= v;
  }
  return x;
}

void DetectorBesidePlainLoop(benchmark::State& state) {
  const auto block = static_cast<int32_t>(state.range(0));
  NLevelDetectorSettings settings;
  settings.sampleRate = kRate;
  settings.rmsLength = kWindow / kRate;
  settings.attackMode = kLawFast;
  settings.releaseMode = kLawSlow;
  NLevelDetector detector;
  NLevelDetector::Channel channel;
  detector.Setup(settings);
  detector.SetupChannel(channel);
  PlainDetector plain(detector.attackCoefficient, detector.manualReleaseCoefficient);

  const std::vector<float> source = Powers(block * kBlocksPerBatch);
  RunInPlaceBlocks(
      state, source, block, kBlocksPerBatch,
      [&](float* x, int32_t n) { detector.ProcessBlock(channel, x, n); },
      [&](float* x, int32_t n) { plain.Process(x, n); }, 2.0);
}

} // namespace

BENCHMARK(DetectorBesidePlainLoop)->Arg(64)->Arg(512);

BENCHMARK_MAIN();
