#pragma once
// The kernel benchmarks: every variant this machine runs beside a plain scalar
// loop at 256 and 1024 samples (in L1) and at 16M samples, and at 16M also
// beside memcpy moving as many bytes. Each case times both forms side by side
// (BenchPair) and reports their ratio beside its goal: AVX2 at least 4 times
// the scalar loop (ratio at most 0.25) on float element-wise kernels in L1,
// and at 16M at most 1.2 times memcpy's time for the same bytes (and, where a
// kernel names one, its own goal beside the scalar loop).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "BenchPair.h"
#include "dsp/kernels/table/NSimdKernelTable.h"
#include "text/format/NInstructionSet.h"

namespace kernelbench {

inline constexpr int32_t kLargeCount = 16 * 1024 * 1024;
inline const int32_t kCounts[] = {256, 1024, kLargeCount};
// memcpy copies in chunks of this size, twice the last-level cache of the
// machines it runs on, so it streams from memory like the kernels at 16M.
inline constexpr size_t kCopyChunk = 64u << 20;

// Work blocks of kLargeCount elements (a twice that, for the stride-2
// gather), filled with values that stay normal under every kernel measured.
struct Buffers {
  std::vector<float> a, b, c;
  std::vector<double> d;
  std::vector<uint8_t> bytes;
  Buffers()
      : a(2 * kLargeCount + 64), b(kLargeCount + 64), c(kLargeCount + 64), d(kLargeCount + 64),
        bytes(2 * kCopyChunk) {
    for (size_t i = 0; i < a.size(); ++i)
      a[i] = 0.25f + 0.5f * static_cast<float>(i % 97) / 97.0f;
    for (size_t i = 0; i < b.size(); ++i) {
      b[i] = 0.75f - 0.5f * static_cast<float>(i % 89) / 89.0f;
      c[i] = 0.5f;
    }
    for (size_t i = 0; i < bytes.size(); ++i)
      bytes[i] = static_cast<uint8_t>(i * 31);
  }
};

inline Buffers& Work() {
  static Buffers buffers;
  return buffers;
}

struct KernelBench {
  std::string name;
  const char* slot;
  int64_t bytesPerElement;     // bytes read plus bytes written per element
  bool elementWiseFloat;       // the 4x goal in L1 applies
  bool streams;                // element-wise: the memcpy goal at 16M applies
  std::vector<KernelIsa> isas; // the variants of the kernel (the scrambler has two)
  std::function<void(int32_t count)> scalar;
  std::function<void(AnyKernel kernel, int32_t count)> variant;
  double largeGoal = 0; // the AVX2 ratio to the scalar loop at 16M, where one applies
};

inline const char* IsaName(KernelIsa isa) {
  return isa == KernelIsa::kSse2 ? "SSE2" : isa == KernelIsa::kAvx2 ? "AVX2" : "AVX512";
}

inline bool Runs(KernelIsa isa) {
  const int level = GetInstructionSetLevel();
  return isa == KernelIsa::kSse2 || (isa == KernelIsa::kAvx2 && level >= 8) || level >= 9;
}

// Calls per timed batch, so that a batch lasts well above the clock's grain.
inline int Repetitions(int32_t count) {
  return std::max(1, 65536 / count);
}

// Times `kernel` beside `reference`, each called Repetitions(count) times a
// batch, and reports the pair per element against `goal`.
template <typename Kernel, typename Reference>
void TimeBatches(benchmark::State& state, int32_t count, double goal, Kernel&& kernel,
                 Reference&& reference) {
  const int reps = Repetitions(count);
  BenchPair pair;
  for (auto _ : state)
    pair.Run(
        [&] {
          for (int r = 0; r < reps; ++r)
            kernel();
        },
        [&] {
          for (int r = 0; r < reps; ++r)
            reference();
        });
  pair.Report(state, static_cast<int64_t>(reps) * count, goal);
}

// How far y lies from `exact`, in ulps of exact rounded to float.
inline double UlpsFrom(float y, double exact) {
  const float rounded = static_cast<float>(exact);
  const double ulp = std::nextafter(std::fabs(rounded), INFINITY) - std::fabs(rounded);
  return std::fabs(y - exact) / ulp;
}

// memcpy moving `bytes` bytes in all: half of them read, half written.
inline void CopyBytes(int64_t bytes) {
  uint8_t* from = Work().bytes.data();
  uint8_t* to = from + kCopyChunk;
  for (int64_t left = bytes / 2; left > 0; left -= static_cast<int64_t>(kCopyChunk)) {
    std::memcpy(to, from, std::min(static_cast<size_t>(left), kCopyChunk));
    benchmark::ClobberMemory();
  }
}

inline void Register(const KernelBench& bench) {
  for (KernelIsa isa : bench.isas) {
    if (!Runs(isa)) continue;
    const AnyKernel kernel = FindSimdKernel(bench.slot)->variants[static_cast<int>(isa)];
    const std::string prefix = bench.name + "/" + IsaName(isa) + "/";
    for (int32_t count : kCounts) {
      const double goal = isa != KernelIsa::kAvx2  ? 0.0
                          : count == kLargeCount   ? bench.largeGoal
                          : bench.elementWiseFloat ? 0.25
                                                   : 0.0;
      benchmark::RegisterBenchmark((prefix + std::to_string(count) + "/vs_scalar").c_str(),
                                   [bench, kernel, count, goal](benchmark::State& state) {
                                     TimeBatches(
                                         state, count, goal, [&] { bench.variant(kernel, count); },
                                         [&] { bench.scalar(count); });
                                   });
    }
    benchmark::RegisterBenchmark((prefix + std::to_string(kLargeCount) + "/vs_memcpy").c_str(),
                                 [bench, kernel](benchmark::State& state) {
                                   BenchPair pair;
                                   for (auto _ : state)
                                     pair.Run(
                                         [&] { bench.variant(kernel, kLargeCount); },
                                         [&] { CopyBytes(bench.bytesPerElement * kLargeCount); });
                                   pair.Report(state, kLargeCount, bench.streams ? 1.2 : 0.0);
                                 });
  }
}

inline int RunKernelBenches(int argc, char** argv, const std::vector<KernelBench>& benches) {
  benchmark::Initialize(&argc, argv);
  for (const KernelBench& bench : benches)
    Register(bench);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

inline const std::vector<KernelIsa> kAllIsas = {KernelIsa::kSse2, KernelIsa::kAvx2,
                                                KernelIsa::kAvx512};

} // namespace kernelbench
