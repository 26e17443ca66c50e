// The spectrum analyzer's feed at 48000 Hz, N 4096 and "OverlapPow" 2, one
// resolution level and five (which analyse at N 2048), fed blocks of 4096
// samples, beside the forward FFTs the same input needs per hop alone: one
// FFT of N per hop, and with five levels one per hop of each level, whose
// rate halves from level to level. Goal: the feed within 2x of its FFTs.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "bench/BenchRatioReporter.h"
#include "dsp/spectral/NFFT.h"
#include "multiband/analyzer/NSpectrumAnalyzer.h"

namespace {

constexpr double kRate = 48000;
constexpr int32_t kBlock = 4096;
constexpr double kGoal = 2.0;

std::vector<float> Tone() {
  std::vector<float> x(kBlock);
  for (int32_t i = 0; i < kBlock; ++i)
    x[size_t(i)] = static_cast<float>(std::sin(i * 0.07) + 0.3 * std::sin(i * 0.61));
  return x;
}

// Counts the level-0 frames for the frames-per-second figure.
class FrameCounter : public NSpectrumGraphListener {
public:
  void OnGraphDestroyed(NSpectrumGraph& graph) override { (void)graph; }
  void OnGraphUpdated(NSpectrumGraph& graph) noexcept override {
    (void)graph;
    ++frames;
  }
  int64_t frames = 0;
};

void AnalyzerFeed(benchmark::State& state) {
  const bool levels = state.range(0) > 1;
  FrameCounter counter;
  NSpectrumAnalyzer analyzer;
  analyzer.GetGraph(0).AddListener(counter);
  analyzer.FFTSizePow = 12;
  analyzer.OverlapPow = 2;
  analyzer.SuperResolution = levels;
  analyzer.Setup(kRate, true, kBlock);
  std::vector<float> x = Tone();
  float* rows[1] = {x.data()};
  for (auto _ : state)
    analyzer.FeedGraph(rows, kBlock, 1, -1);
  state.SetItemsProcessed(state.iterations() * kBlock);
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(counter.frames), benchmark::Counter::kIsRate);
  analyzer.GetGraph(0).RemoveListener(counter);
}

// The FFTs alone: a windowed copy of the frame transformed once per hop of
// every level the feed runs.
void ForwardFFTsPerHop(benchmark::State& state) {
  const int32_t levels = static_cast<int32_t>(state.range(0));
  const int32_t n = levels > 1 ? 2048 : 4096;
  const int32_t hop = n / 4;
  NFFT fft;
  fft.SetSize(n);
  std::vector<float> frame(static_cast<size_t>(n), 0.25f);
  std::vector<float> work(static_cast<size_t>(n));
  int64_t due[5] = {}; // input samples until each level's next hop
  int64_t frames = 0;
  for (auto _ : state) {
    for (int32_t level = 0; level < levels; ++level) {
      for (due[level] -= kBlock; due[level] <= 0; due[level] += int64_t{hop} << level) {
        for (int32_t i = 0; i < n; ++i)
          work[size_t(i)] = frame[size_t(i)];
        fft.Forward(work.data());
        benchmark::DoNotOptimize(work.data());
        frames += level == 0;
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(AnalyzerFeed)->Arg(1)->Arg(5);
BENCHMARK(ForwardFFTsPerHop)->Arg(1)->Arg(5);

int main(int argc, char** argv) {
  BenchRatioReporter reporter;
  RunBenchmarks(argc, argv, reporter);
  for (const char* levels : {"1", "5"}) {
    const std::string arg = std::string("/") + levels;
    const double ratio = reporter.Ratio("AnalyzerFeed" + arg, "ForwardFFTsPerHop" + arg);
    if (ratio > 0)
      std::printf("feed / FFTs per hop, %s level(s): %.2fx (goal: at most %.1fx, %s)\n", levels,
                  ratio, kGoal, GoalVerdict(ratio, kGoal));
  }
  return 0;
}
