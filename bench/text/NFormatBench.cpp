// NFormat beside snprintf on the same patterns and numbers.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>

#include "text/format/NFormat.h"

namespace {

// Eight entries, like kDoubles below. The loops step through them with i++ % kCount, so the tenth
// iteration (i = 9) takes index 1, the 7.
constexpr int64_t kIntegers[] = {0, 7, -42, 1234, 65535, -1000000, 2147483647, 99};
constexpr double kDoubles[] = {0.0, 3.14159, -2.0, 12.345, -0.004, 1000.5, 0.125, -96.0};
// Indexes both arrays, so it must not exceed the length of the shorter one.
constexpr int kCount = 8;

void NFormatInt(benchmark::State& state) {
  int i = 0;
  for (auto _ : state) {
    // Building the format, filling it in and destroying the resulting NString are all inside the
    // timed iteration.
    NString text = NFormat("Value {0}").ArgInt(kIntegers[i++ % kCount]).GetText();
    benchmark::DoNotOptimize(text);
  }
}

void SnprintfInt(benchmark::State& state) {
  int i = 0;
  char buffer[64];
  for (auto _ : state) {
    std::snprintf(buffer, sizeof buffer, "Value %lld",
                  static_cast<long long>(kIntegers[i++ % kCount]));
    benchmark::DoNotOptimize(buffer);
  }
}

void NFormatDouble(benchmark::State& state) {
  int i = 0;
  for (auto _ : state) {
    NString text = NFormat("{+0.2} dB").ArgDouble(kDoubles[i++ % kCount]).GetText();
    benchmark::DoNotOptimize(text);
  }
}

void SnprintfDouble(benchmark::State& state) {
  int i = 0;
  char buffer[64];
  for (auto _ : state) {
    // The sign is printed for positive values too: 3.14159 gives "+3.14 dB" and -0.004 gives
    // "-0.00 dB".
    std::snprintf(buffer, sizeof buffer, "%+.2f dB", kDoubles[i++ % kCount]);
    benchmark::DoNotOptimize(buffer);
  }
}

void NFormatMixed(benchmark::State& state) {
  int i = 0;
  for (auto _ : state) {
    // One index for both arguments, so i advances once per iteration and the number pairs match
    // those of SnprintfMixed.
    const int k = i++ % kCount;
    NString text = NFormat("Error reading from file \"{0}\", error \"{1}\", at {2.2} s.")
                       .Arg("Presets/Default.nrf")
                       .ArgInt(kIntegers[k])
                       .ArgDouble(kDoubles[k])
                       .GetText();
    benchmark::DoNotOptimize(text);
  }
}

void SnprintfMixed(benchmark::State& state) {
  int i = 0;
  // The longest text comes from index 5 (-1000000 and 1000.50): 78 characters and the terminator.
  char buffer[128];
  for (auto _ : state) {
    const int k = i++ % kCount;
    std::snprintf(buffer, sizeof buffer,
                  "Error reading from file \"%s\", error \"%lld\", at %.2f s.",
                  "Presets/Default.nrf", static_cast<long long>(kIntegers[k]), kDoubles[k]);
    benchmark::DoNotOptimize(buffer);
  }
}

} // namespace

// Each NFormat case is registered just before its snprintf counterpart, so the two appear as
// neighbouring rows.
BENCHMARK(NFormatInt);
BENCHMARK(SnprintfInt);
BENCHMARK(NFormatDouble);
BENCHMARK(SnprintfDouble);
BENCHMARK(NFormatMixed);
BENCHMARK(SnprintfMixed);

BENCHMARK_MAIN();
