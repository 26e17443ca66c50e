// The envelope's CSV import (the lines parsed, then the points put into an
// envelope, sorted and updated once) beside strtod reading the same two
// numbers of every line, for 10 000 and 100 000 lines: the goal is within 3
// times strtod's time, and the time per line staying flat from the small
// file to the large one. Beside them the level analysis of 60 s of mono
// audio at 48 kHz in slices of 10 ms beside a scalar largest-magnitude loop
// over the same samples: the goal is within 1.5 times the loop.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchPair.h"
#include "editors/envelope/NEnvelopeCSV.h"
#include "editors/envelope/NSampleLevelAnalyzerWindow.h"
#include "signal/envelope/NEnvelope.h"
#include "signal/samples/NAudioSamples.h"

namespace {

constexpr double kImportGoal = 3.0;
constexpr double kAnalyseGoal = 1.5;
constexpr double kRate = 48000;
constexpr int32_t kFrames = 60 * 48000;

// lines of "x;y" as an export writes them, x rising, y pseudo-random.
std::string CsvLines(int32_t lines) {
  std::string text;
  uint32_t state = 12345;
  char number[NString::kMaxNumberChars];
  for (int32_t i = 0; i < lines; ++i) {
    state = state * 1664525u + 1013904223u;
    text.append(number, size_t(NString::PrintDouble(double(i) / lines, 6, number)));
    text += ';';
    text.append(number, size_t(NString::PrintDouble((state >> 8) / 16777216.0, 6, number)));
    text += "\r\n";
  }
  return text;
}

// Every line's two numbers through strtod.
double StrtodLines(const std::string& text) {
  double sum = 0;
  const char* p = text.c_str();
  while (*p) {
    char* end = nullptr;
    sum += std::strtod(p, &end);
    p = end + 1; // the ';'
    sum += std::strtod(p, &end);
    p = end;
    while (*p == '\r' || *p == '\n')
      ++p;
  }
  return sum;
}

void ImportBesideStrtod(benchmark::State& state) {
  const auto lines = static_cast<int32_t>(state.range(0));
  const std::string text = CsvLines(lines);
  NEnvelope envelope;
  envelope.ReservePoints(lines);
  BenchPair pair;
  for (auto _ : state) {
    pair.Run(
        [&] {
          std::vector<NEnvelopeCSVPoint> points;
          ParseEnvelopeCSV(text.data(), text.size(), points);
          AddEnvelopeCSVPoints(envelope, points, true);
          benchmark::DoNotOptimize(envelope.PointCount());
        },
        [&] { benchmark::DoNotOptimize(StrtodLines(text)); });
  }
  if (envelope.PointCount() != lines) state.SkipWithError("not every line was imported");
  pair.Report(state, lines, kImportGoal);
}

// The largest magnitude of every slice, one sample at a time.
float ScalarPeaks(const float* samples, int32_t frames, int32_t window, std::vector<float>& peaks) {
  peaks.clear();
  for (int32_t t = 0; t < frames; t += window) {
    float peak = 0;
    const int32_t n = std::min(window, frames - t);
    for (int32_t i = 0; i < n; ++i) {
      const float v = std::fabs(samples[t + i]);
      peak = v > peak ? v : peak;
    }
    peaks.push_back(peak);
  }
  return peaks.empty() ? 0 : peaks.back();
}

void AnalyseBesideScalarPeaks(benchmark::State& state) {
  NAudioSamples audio;
  audio.Setup(1, kRate, kFrames, true);
  uint32_t seed = 777;
  for (int32_t i = 0; i < kFrames; ++i) {
    seed = seed * 1664525u + 1013904223u;
    audio.GetChannel(0)[i] = float(int32_t(seed) / 2147483648.0);
  }
  NEnvelope envelope;
  std::vector<float> peaks;
  BenchPair pair;
  for (auto _ : state) {
    pair.Run(
        [&] {
          NSampleLevelAnalyzerWindow::AnalyseInto(audio, 0, 60, 0.01, envelope);
          benchmark::DoNotOptimize(envelope.PointCount());
        },
        [&] {
          benchmark::DoNotOptimize(ScalarPeaks(audio.GetChannel(0), kFrames - 1, 480, peaks));
        });
  }
  if (envelope.PointCount() != 6000) state.SkipWithError("not 6000 slices");
  pair.Report(state, kFrames, kAnalyseGoal);
}

} // namespace

BENCHMARK(ImportBesideStrtod)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(AnalyseBesideScalarPeaks)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
