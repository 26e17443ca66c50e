// The multi-string tuner's frame at its worst: N 16384 at 48000 Hz, 256
// candidates (a comb of equal peaks three bins apart, more than the list
// takes), all eight slots on one low note whose one-semitone windows hold
// several anchors, and 16 harmonics each. Measured beside the frame's hop,
// 2048 samples at 48 kHz (42.7 ms of audio). Goal: one frame in under 1 %
// of its hop.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <vector>

#include "bench/BenchRatioReporter.h"
#include "analysis/tuner/NPolyTuner.h"

namespace {

constexpr double kRate = 48000;
constexpr int32_t kN = 16384;
constexpr int32_t kHop = 2048;
constexpr double kGoal = 0.01;
// Every bin's phase turns by k pi / 4 per hop: eight frames make a cycle.
constexpr int32_t kCycle = 8;

// Packed spectra of the comb whose phases advance as a steady signal's do,
// so that each bin's refined frequency is its own.
std::vector<std::vector<float>> Comb() {
  std::vector<std::vector<float>> frames(kCycle, std::vector<float>(kN, 0.0f));
  for (int32_t f = 0; f < kCycle; ++f)
    for (int32_t k = 3; k < kN / 2 - 3 && k < 3 * 400; k += 3) {
      const double phase = f * k * std::numbers::pi / 4;
      frames[size_t(f)][size_t(2 * k)] = static_cast<float>(1000 * std::cos(phase));
      frames[size_t(f)][size_t(2 * k + 1)] = static_cast<float>(1000 * std::sin(phase));
    }
  return frames;
}

void WorstFrame(benchmark::State& state) {
  NTunerAnalyzer analyzer;
  NPolyTuner poly(analyzer);
  NTunerSettings& s = poly.GetSettings();
  for (int32_t& note : s.Note)
    note = 28; // E1: the sixteenth harmonic's window lies inside the comb
  s.HarmonicCount = 16;
  poly.ApplySettings();
  poly.SetSampleRate(kRate);
  const std::vector<std::vector<float>> frames = Comb();
  int32_t f = 0;
  for (auto _ : state) {
    poly.OnTunerSpectrum(kN, frames[size_t(f)].data());
    f = (f + 1) % kCycle;
    benchmark::ClobberMemory();
  }
  int32_t found = 0;
  for (int32_t i = 0; i < NPolyTuner::kSlots; ++i)
    found += poly.IsFound(i);
  state.counters["found"] = found;
}

} // namespace

BENCHMARK(WorstFrame)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  BenchRatioReporter reporter;
  RunBenchmarks(argc, argv, reporter);
  const double frame = reporter.times["WorstFrame"]; // microseconds
  const double hop = kHop / kRate * 1e6;
  const double ratio = frame > 0 ? frame / hop : 0;
  std::printf("worst frame / hop of %d samples: %.3f %% (goal: under %.0f %%, %s)\n", kHop,
              100 * ratio, 100 * kGoal, GoalVerdict(ratio, kGoal));
  return 0;
}
