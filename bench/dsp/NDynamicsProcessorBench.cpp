// NDynamicsProcessor::Process on a stereo block, fully linked, at 48000 Hz
// with the default detector laws and a 4:1 curve from BuildTransferCurve in
// the square-root domain, for blocks of 64 and 512 and a look-ahead of 0 and
// 240 samples, beside a plain feed-forward compressor loop written here (mean
// power, one-pole attack and release, a dB gain computer with the same
// threshold and ratio: one logarithm and one exponential per sample).
// Goals: within 1.5 times the loop at 512 samples and 2 times at 64; with
// look-ahead within 1.25 times the processor without it.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/BenchPair.h"
#include "dsp/dynamics/NDynamicsProcessor.h"
#include "dsp/dynamics/TransferCurve.h"

namespace {

constexpr double kSampleRate = 48000;
constexpr double kThreshold = 0.1; // amplitude, -20 dB
constexpr double kRatio = 4;
constexpr int32_t kBlocksPerBatch = 32;
constexpr int32_t kSignalLength = 48000;

// The reference: the classic per-sample loop.
class PlainCompressor {
public:
  PlainCompressor()
      : mAttack(std::exp(-1 / (0.001 * kSampleRate))),
        mRelease(std::exp(-1 / (0.01 * kSampleRate))), mThresholdDb(20 * std::log10(kThreshold)) {}

  void Process(float* left, float* right, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      const double power = 0.5 * (double{left[i]} * left[i] + double{right[i]} * right[i]);
      const double c = power > mEnvelope ? mAttack : mRelease;
      mEnvelope = c * mEnvelope + (1 - c) * power;
      const double over = 4.342944819032518 * std::log(mEnvelope + 1e-15) - mThresholdDb;
      const double gainDb = over > 0 ? over * (1 / kRatio - 1) : 0;
      const auto gain = static_cast<float>(std::exp(gainDb * 0.11512925464970228));
      left[i] *= gain;
      right[i] *= gain;
    }
  }

private:
  double mAttack, mRelease, mThresholdDb;
  double mEnvelope = 0;
};

// A tone whose level moves across the threshold, a little noise on top.
std::vector<float> Signal(double frequency, uint32_t seed) {
  std::vector<float> x(kSignalLength);
  for (int32_t i = 0; i < kSignalLength; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const double level = 0.5 + 0.45 * std::sin(2 * M_PI * 3 * i / kSampleRate);
    x[size_t(i)] = static_cast<float>(level * std::sin(2 * M_PI * frequency * i / kSampleRate) +
                                      0.01 * ((seed >> 8) / 16777216.0 - 0.5));
  }
  return x;
}

class Processor {
public:
  explicit Processor(int32_t lookAhead) {
    engine.LookAheadDelay = lookAhead;
    NDynamicsSettings settings;
    settings.SetDefaults();
    settings.sampleRate = kSampleRate;
    settings.curveDomain = kCurveSquareRoot;
    const TransferSegment segment{kThreshold * kThreshold, kRatio, 0, 96, true};
    BuildTransferCurve(&segment, 1, nullptr, settings.transferCurve, 0, false);
    engine.Setup(settings);
    engine.channels.SetCount(2);
    for (int32_t c = 0; c < 2; ++c) {
      engine.ResetChannel(engine.channels[c]);
      engine.SetupChannel(engine.channels[c]);
      states[c] = &engine.channels[c];
    }
  }

  void Process(float* const* buffers, int32_t n) {
    engine.Process(buffers, buffers, nullptr, n, 2, states, false);
  }

private:
  NDynamicsProcessor engine;
  NDynamicsProcessor::Channel* states[2];
};

// Every batch processes the same stretch of the signal, block by block.
struct Blocks {
  explicit Blocks(int32_t block) : n(block) {}
  template <class Run>
  void Each(Run&& run) {
    for (int32_t k = 0; k < kBlocksPerBatch; ++k) {
      const size_t at = size_t(position);
      std::copy_n(left.begin() + long(at), n, work[0].begin());
      std::copy_n(right.begin() + long(at), n, work[1].begin());
      float* buffers[2] = {work[0].data(), work[1].data()};
      run(buffers);
      benchmark::DoNotOptimize(work[0].data());
      position = (position + n) % (kSignalLength - n);
    }
  }
  int32_t n;
  int32_t position = 0;
  std::vector<float> left = Signal(220, 1), right = Signal(330, 2);
  std::vector<float> work[2] = {std::vector<float>(size_t(n)), std::vector<float>(size_t(n))};
};

void ProcessBesidePlainLoop(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  Processor processor(static_cast<int32_t>(state.range(1)));
  PlainCompressor plain;
  Blocks ours(n), theirs(n);
  BenchPair pair;
  for (auto _ : state) {
    pair.Run([&] { ours.Each([&](float* const* b) { processor.Process(b, n); }); },
             [&] { theirs.Each([&](float* const* b) { plain.Process(b[0], b[1], n); }); });
  }
  pair.Report(state, int64_t{kBlocksPerBatch} * n, n >= 512 ? 1.5 : 2.0);
}

void LookAheadBesideNone(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  Processor delayed(240), direct(0);
  Blocks ours(n), theirs(n);
  BenchPair pair;
  for (auto _ : state) {
    pair.Run([&] { ours.Each([&](float* const* b) { delayed.Process(b, n); }); },
             [&] { theirs.Each([&](float* const* b) { direct.Process(b, n); }); });
  }
  pair.Report(state, int64_t{kBlocksPerBatch} * n, 1.25);
}

BENCHMARK(ProcessBesidePlainLoop)
    ->ArgsProduct({{64, 512}, {0, 240}})
    ->ArgNames({"block", "look_ahead"});
BENCHMARK(LookAheadBesideNone)->Arg(64)->Arg(512)->ArgName("block");

} // namespace

BENCHMARK_MAIN();
