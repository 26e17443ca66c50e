// The biquad cascade kernel at 4 sections (an 8th-order Butterworth low-pass)
// and 10, merged and not, at every level this machine runs, at 64, 256 and
// 4096 samples, beside a plain scalar direct-form-II-transposed cascade in
// double on the same data. Reports samples per second of both, the ratio
// (goal: AVX2 at most 0.5, twice the loop's speed) and, for 4 sections, the
// share of the bound that the matrix form's multiply-adds per sample set at
// the core's peak rate of 2 fused multiply-adds of 4 doubles per cycle.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchPair.h"
#include "bench/reference/NScalarKernels.h"
#include "dsp/filters/NBiquadDesign.h"
#include "dsp/kernels/filter/NBiquadFilter.h"
#include "dsp/kernels/table/NSimdKernelTable.h"
#include "tests/dsp/kernels/LevelCpu.h"

namespace {

const char* IsaName(KernelIsa isa) {
  return isa == KernelIsa::kSse2 ? "SSE2" : isa == KernelIsa::kAvx2 ? "AVX2" : "AVX512";
}

// The clock the kernel tables' peak rate is taken at, from the first processor.
double CoreHz() {
  std::ifstream info("/proc/cpuinfo");
  std::string line;
  while (std::getline(info, line))
    if (line.rfind("cpu MHz", 0) == 0) return std::stod(line.substr(line.find(':') + 1)) * 1e6;
  return 0;
}

// Lane multiply-adds per sample of the matrix form: per section 3 for the
// feed-forward sums and 6 matrix rows; per merged pair 12 rows.
double MultiplyAddsPerSample(int32_t sections, bool merged) {
  return merged ? 12.0 * (sections / 2) + 9.0 * (sections % 2) : 9.0 * sections;
}

struct CascadeBench {
  std::vector<NBiquadFilter> filters;
  std::vector<NBiquadState> states;
  std::vector<double> coefficients, df2tStates;
  std::vector<float> src, dst;

  CascadeBench(int32_t sections, int32_t count)
      : filters(sections), states(sections, NBiquadState{}), df2tStates(2 * sections, 0.0),
        src(count), dst(count) {
    const ButterworthSectionSet& set = ButterworthSections[(sections < 10 ? sections : 10) - 1];
    for (int32_t s = 0; s < sections; ++s) {
      filters[s].Setup(static_cast<int32_t>(BiquadType::LowPass), 0, 5000, 48000,
                       set.q[s % set.count]);
      const NBiquadFilter& f = filters[s];
      coefficients.insert(coefficients.end(), {f.b0, f.b1, f.b2, f.a1, f.a2});
    }
    filters[0].pairFlag = true;
    uint32_t h = 1;
    for (float& x : src) {
      h = h * 1664525u + 1013904223u;
      x = static_cast<float>(static_cast<int32_t>(h >> 8) / 8388608.0 - 1.0);
    }
  }
};

void Register(KernelIsa isa, int32_t sections, bool merged, int32_t count) {
  const std::string name = std::string("BiquadCascadeProcess/") + IsaName(isa) + "/" +
                           std::to_string(sections) + (merged ? "_merged" : "_unmerged") + "/" +
                           std::to_string(count) + "/vs_df2t";
  benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) {
    kerneltest::ForcedIsa level(isa);
    CascadeBench b(sections, count);
    const int reps = 65536 / count;
    BenchPair pair;
    for (auto _ : state)
      pair.Run(
          [&] {
            for (int r = 0; r < reps; ++r)
              gSimdKernels.BiquadCascadeProcess(b.filters.data(), b.states.data(), sections,
                                                b.src.data(), b.dst.data(), count, merged);
            benchmark::ClobberMemory();
          },
          [&] {
            for (int r = 0; r < reps; ++r)
              scalar::BiquadCascadeDf2t(b.coefficients.data(), b.df2tStates.data(), sections,
                                        b.src.data(), b.dst.data(), count);
            benchmark::ClobberMemory();
          });
    const int64_t items = static_cast<int64_t>(reps) * count;
    pair.Report(state, items, isa == KernelIsa::kAvx2 ? 0.5 : 0.0);
    const double nsPerItem = state.counters["ns/item"];
    const double refNsPerItem = state.counters["ref_ns/item"];
    state.counters["samples/s"] = 1e9 / nsPerItem;
    state.counters["ref_samples/s"] = 1e9 / refNsPerItem;
    if (sections == 4 && isa != KernelIsa::kSse2) {
      const double bound = CoreHz() * 8 / MultiplyAddsPerSample(sections, merged);
      state.counters["bound_share"] = bound > 0 ? 1e9 / nsPerItem / bound : 0;
    }
  });
}

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const int level = GetInstructionSetLevel();
  for (KernelIsa isa : {KernelIsa::kSse2, KernelIsa::kAvx2, KernelIsa::kAvx512}) {
    if ((isa == KernelIsa::kAvx2 && level < 8) || (isa == KernelIsa::kAvx512 && level < 9))
      continue;
    for (int32_t sections : {4, 10})
      for (bool merged : {false, true})
        for (int32_t count : {64, 256, 4096})
          Register(isa, sections, merged, count);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
