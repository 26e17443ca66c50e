#pragma once
// The kernel benchmarks: every variant this machine runs beside a plain scalar
// loop at 256 and 1024 samples (in L1) and at 16M samples (memory-bound,
// beside memcpy moving as many bytes), then a table of the ratios beside the
// goals: AVX2 at least 4 times the scalar loop on float element-wise kernels
// in L1, and at 16M bytes per second within 1.2 times memcpy's.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dsp/kernels/NSimdKernelTable.h"
#include "text/NInstructionSet.h"

namespace kernelbench {

inline constexpr int32_t kLargeCount = 16 * 1024 * 1024;
inline const int32_t kCounts[] = {256, 1024, kLargeCount};

// Work blocks of kLargeCount elements (a twice that, for the stride-2
// gather), filled with values that stay normal under every kernel measured.
struct Buffers {
  std::vector<float> a, b, c;
  std::vector<double> d;
  std::vector<uint8_t> bytes;
  Buffers()
      : a(2 * kLargeCount + 64), b(kLargeCount + 64), c(kLargeCount + 64), d(kLargeCount + 64),
        bytes(8 * kLargeCount) {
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
};

inline const char* IsaName(KernelIsa isa) {
  return isa == KernelIsa::kSse2 ? "SSE2" : isa == KernelIsa::kAvx2 ? "AVX2" : "AVX512";
}

inline bool Runs(KernelIsa isa) {
  const int level = GetInstructionSetLevel();
  return isa == KernelIsa::kSse2 || (isa == KernelIsa::kAvx2 && level >= 8) || level >= 9;
}

inline void Register(const KernelBench& bench) {
  for (int32_t count : kCounts) {
    const auto bytes = bench.bytesPerElement * count;
    benchmark::RegisterBenchmark((bench.name + "/Scalar/" + std::to_string(count)).c_str(),
                                 [bench, count, bytes](benchmark::State& state) {
                                   for (auto _ : state)
                                     bench.scalar(count);
                                   state.SetBytesProcessed(state.iterations() * bytes);
                                 });
    for (KernelIsa isa : bench.isas) {
      if (!Runs(isa)) continue;
      const AnyKernel kernel = FindSimdKernel(bench.slot)->variants[static_cast<int>(isa)];
      benchmark::RegisterBenchmark(
          (bench.name + "/" + IsaName(isa) + "/" + std::to_string(count)).c_str(),
          [bench, kernel, count, bytes](benchmark::State& state) {
            for (auto _ : state)
              bench.variant(kernel, count);
            state.SetBytesProcessed(state.iterations() * bytes);
          });
    }
  }
}

// memcpy of 64 MiB, beyond the caches like the kernels at 16M samples; its
// bytes per second count the bytes read and written.
inline void RegisterMemcpy() {
  benchmark::RegisterBenchmark("memcpy/64MiB", [](benchmark::State& state) {
    Buffers& w = Work();
    const size_t n = w.bytes.size() / 2;
    for (auto _ : state) {
      std::memcpy(w.bytes.data() + n, w.bytes.data(), n);
      benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 2 * static_cast<int64_t>(n));
  });
}

// Keeps the bytes per second of every run for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const auto bytes = run.counters.find("bytes_per_second");
      if (bytes != run.counters.end()) mRates[run.benchmark_name()] = bytes->second.value;
    }
  }
  double Rate(const std::string& name) const {
    const auto it = mRates.find(name);
    return it == mRates.end() ? 0.0 : it->second;
  }

private:
  std::map<std::string, double> mRates;
};

inline void PrintRatios(const std::vector<KernelBench>& benches, const RatioReporter& reporter) {
  std::printf("\n%-28s %-7s %9s %9s   %s\n", "kernel", "variant", "count", "ratio", "goal");
  for (const KernelBench& bench : benches)
    for (KernelIsa isa : bench.isas) {
      if (!Runs(isa)) continue;
      for (int32_t count : kCounts) {
        const double rate =
            reporter.Rate(bench.name + "/" + IsaName(isa) + "/" + std::to_string(count));
        if (rate <= 0) continue; // filtered out of this run
        if (count == kLargeCount) {
          const double copy = reporter.Rate("memcpy/64MiB");
          const double behind = rate > 0 ? copy / rate : 0.0;
          std::printf("%-28s %-7s %9d %8.2fx   memcpy/kernel bytes per second %s\n",
                      bench.name.c_str(), IsaName(isa), count, behind,
                      !bench.streams  ? "(no goal)"
                      : copy <= 0     ? "(memcpy not run)"
                      : behind <= 1.2 ? "<= 1.2: met"
                                      : "<= 1.2: MISSED");
        } else {
          const double scalar = reporter.Rate(bench.name + "/Scalar/" + std::to_string(count));
          const double speedUp = scalar > 0 ? rate / scalar : 0.0;
          const bool goal = bench.elementWiseFloat && isa == KernelIsa::kAvx2;
          std::printf("%-28s %-7s %9d %8.2fx   %s\n", bench.name.c_str(), IsaName(isa), count,
                      speedUp,
                      goal ? (speedUp >= 4.0 ? ">= 4 over scalar: met" : ">= 4 over scalar: MISSED")
                           : "(vs scalar)");
        }
      }
    }
}

inline int RunKernelBenches(int argc, char** argv, const std::vector<KernelBench>& benches) {
  benchmark::Initialize(&argc, argv);
  for (const KernelBench& bench : benches)
    Register(bench);
  RegisterMemcpy();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintRatios(benches, reporter);
  benchmark::Shutdown();
  return 0;
}

inline const std::vector<KernelIsa> kAllIsas = {KernelIsa::kSse2, KernelIsa::kAvx2,
                                                KernelIsa::kAvx512};

} // namespace kernelbench
