// The oscillator's table readers and modes 1, 2, 5, 7, 11, 15, 17, 22, 24, 27
// and 29, every variant this machine runs at 64, 256 and 4096 samples: the
// readers and modes 7 to 29 beside the scalar loop on the same phases (goal
// for AVX2: at least 3 times as fast, a ratio of at most 1/3), the modes
// beside a copy of the output buffer (goal for the transcendental modes 2, 5,
// 7, 11, 15 and 22: at most 6 times the copy's time).

#include <cstring>

#include "bench/KernelBenchSupport.h"
#include "bench/reference/NScalarKernels.h"
#include "dsp/kernels/oscillator/NOscTable.h"

namespace {

using namespace kernelbench;

// No count may exceed kMaxCount: the buffers in OscWork hold that many samples and the closures do
// not check.
constexpr int32_t kOscCounts[] = {64, 256, 4096};
constexpr int32_t kMaxCount = 4096;

// Input, table and output storage shared by the rows. table.entries points into store, so a copied
// OscWork would still refer to the table of its source; Osc() therefore hands out a reference.
struct OscWork {
  std::vector<float> store = std::vector<float>(kOscTableSize + 8);
  std::vector<float> phase = std::vector<float>(kMaxCount), depth = std::vector<float>(kMaxCount);
  std::vector<float> out = std::vector<float>(kMaxCount), copy = std::vector<float>(kMaxCount);
  std::vector<double> outD = std::vector<double>(kMaxCount);
  NOscTable table;
  OscWork() {
    // Entry 0 sits at store[1], which makes e[-1] a valid address. Indices -1 to kOscTableSize + 1
    // take kOscTableSize + 3 of the floats, and the other five stay zero behind them.
    float* e = store.data() + 1;
    for (int32_t j = 0; j < kOscTableSize; ++j)
      e[j] = std::sin(6.283185307179586 * j / kOscTableSize);
    // The guard entries continue the cycle on both sides, so a read of neighbours needs no wrap:
    // the four points around j = kOscTableSize - 1 end at e[kOscTableSize + 1], which equals e[1].
    e[-1] = e[kOscTableSize - 1];
    e[kOscTableSize] = e[0];
    e[kOscTableSize + 1] = e[1];
    table.entries = e;
    for (int32_t i = 0; i < kMaxCount; ++i) {
      // Both ramps stay in [0, 1). The phase wraps every 73 samples or so (i = 72 gives 0.9864, i
      // = 73 gives 0.0001), the depth first at i = 1409, so the two drift through many
      // combinations.
      phase[i] = static_cast<float>(std::fmod(i * 0.0137, 1.0));
      depth[i] = static_cast<float>(std::fmod(i * 0.00071, 1.0));
    }
  }
};

// Built on the first call and kept until exit, so the pointers the closures hold stay valid during
// the run.
OscWork& Osc() {
  static OscWork work;
  return work;
}

constexpr uint32_t kStart = 12345u, kStep = 0x00A3D70Bu; // 0.04 cycle per sample
// The same start and step as fractions of the 32-bit range, for the kernels that take a phase as a
// double; kStepPhase is about 0.0025.
constexpr double kStartPhase = kStart / 4294967295.0, kStepPhase = kStep / 4294967295.0;

struct OscBench {
  const char* slot;
  double scalarGoal; // AVX2 against the scalar loop, 0 for none
  double copyGoal;   // every variant against the copy, 0 for no copy case
  std::function<void(int32_t)> scalar;
  // Takes the kernel as an argument, so one row serves every instruction set that Register looks
  // up.
  std::function<void(AnyKernel, int32_t)> variant;
  bool copyRow = false; // a copy case without a goal
};

std::vector<OscBench> Benches() {
  OscWork& w = Osc();
  const float* e = w.table.entries;
  const NOscTable* t = &w.table;
  const float *phase = w.phase.data(), *depth = w.depth.data();
  float* out = w.out.data();
  double* outD = w.outD.data();
  // Modes 2, 5, 7, 11 and 15 call transcendental functions: goal 6x the copy.
  const auto mode = [=](int m) {
    // Indexed by the mode number itself, so a new mode needs its name at that position and an
    // array long enough to reach it.
    static const char* const kSlots[] = {
        "", "OscMode01", "OscMode02", "", "", "OscMode05", "",          "OscMode07", "",
        "", "",          "OscMode11", "", "", "",          "OscMode15", "",          "OscMode17"};
    const bool transcendental = m == 2 || m == 5 || m == 7 || m == 11 || m == 15;
    // Modes 1 and 2 get no scalar goal. Modes 1 and 17 have a copy goal of 0 and leave copyRow
    // false, so Register gives them no vs_copy case.
    return OscBench{kSlots[m], m >= 7 ? 1.0 / 3.0 : 0.0, transcendental ? 6.0 : 0.0,
                    [=](int32_t n) { scalar::OscMode(m, e, out, phase, depth, n); },
                    [=](AnyKernel k, int32_t n) {
                      reinterpret_cast<OscModeFn>(k)(t, out, phase, depth, 0, n, 0);
                    }};
  };
  return {
      {"OscWavetableRead", 1.0 / 3.0, 0.0,
       [=](int32_t n) { scalar::OscRead(e, out, phase, n, false); },
       [=](AnyKernel k, int32_t n) { reinterpret_cast<OscWavetableReadFn>(k)(t, out, phase, n); }},
      {"OscWavetableReadCubic", 1.0 / 3.0, 0.0,
       [=](int32_t n) { scalar::OscRead(e, out, phase, n, true); },
       [=](AnyKernel k, int32_t n) {
         reinterpret_cast<OscWavetableReadCubicFn>(k)(t, out, phase, n);
       }},
      {"OscWavetablePhase", 1.0 / 3.0, 0.0,
       [=](int32_t n) { scalar::OscReadFixed(e, out, kStart, kStep, n, false); },
       [=](AnyKernel k, int32_t n) {
         reinterpret_cast<OscWavetablePhaseFn>(k)(t, out, kStartPhase, kStepPhase, n);
       }},
      {"OscWavetablePhaseCubic", 1.0 / 3.0, 0.0,
       [=](int32_t n) { scalar::OscReadFixed(e, out, kStart, kStep, n, true); },
       [=](AnyKernel k, int32_t n) {
         reinterpret_cast<OscWavetablePhaseCubicFn>(k)(t, out, kStartPhase, kStepPhase, n);
       }},
      {"OscWavetablePhaseD", 1.0 / 3.0, 0.0,
       [=](int32_t n) {
         // The reference reads in float and then widens in a second pass, and both passes count in
         // its time; the variant writes its doubles directly.
         scalar::OscReadFixed(e, out, kStart, kStep, n, false);
         for (int32_t i = 0; i < n; ++i)
           outD[i] = out[i];
       },
       [=](AnyKernel k, int32_t n) {
         reinterpret_cast<OscWavetablePhaseDFn>(k)(t, outD, kStartPhase, kStepPhase, n);
       }},
      mode(1),
      mode(2),
      mode(5),
      mode(7),
      mode(11),
      mode(15),
      mode(17),
  };
}

// Modes 22, 24, 27 and 29: AVX2 at least 3 times the scalar loop; mode 22's
// powers within 6 times the copy, the others beside the copy.
std::vector<OscBench> ValueModeBenches() {
  OscWork& w = Osc();
  const float* e = w.table.entries;
  const NOscTable* t = &w.table;
  const float *phase = w.phase.data(), *depth = w.depth.data();
  float* out = w.out.data();
  std::vector<OscBench> benches;
  for (int m : {22, 24, 27, 29}) {
    static const char* const kSlots[] = {"OscMode22", "",          "OscMode24", "",
                                         "",          "OscMode27", "",          "OscMode29"};
    // m is captured by value, because the closures run after this loop has ended. The final true
    // keeps the vs_copy case for modes 24, 27 and 29, whose copy goal is 0.
    benches.push_back({kSlots[m - 22], 1.0 / 3.0, m == 22 ? 6.0 : 0.0,
                       [=](int32_t n) { scalar::OscValueMode(m, e, out, phase, depth, n); },
                       [=](AnyKernel k, int32_t n) {
                         reinterpret_cast<OscModeFn>(k)(t, out, phase, depth, 0, n, 0);
                       },
                       true});
  }
  return benches;
}

void Register(const OscBench& bench) {
  for (KernelIsa isa : kAllIsas) {
    // Calling a variant the processor lacks would stop the program with an illegal instruction.
    if (!Runs(isa)) continue;
    // The lookup is dereferenced unchecked, so a slot must be a name FindSimdKernel knows;
    // variants is indexed by the value of KernelIsa.
    const AnyKernel kernel = FindSimdKernel(bench.slot)->variants[static_cast<int>(isa)];
    const std::string prefix = std::string(bench.slot) + "/" + IsaName(isa) + "/";
    for (int32_t count : kOscCounts) {
      const double goal = isa == KernelIsa::kAvx2 ? bench.scalarGoal : 0.0;
      // The closure copies bench: the vector it comes from is gone before the benchmarks run.
      benchmark::RegisterBenchmark((prefix + std::to_string(count) + "/vs_scalar").c_str(),
                                   [bench, kernel, count, goal](benchmark::State& state) {
                                     TimeBatches(
                                         state, count, goal, [&] { bench.variant(kernel, count); },
                                         [&] { bench.scalar(count); });
                                   });
      if (bench.copyGoal == 0.0 && !bench.copyRow) continue;
      benchmark::RegisterBenchmark(
          (prefix + std::to_string(count) + "/vs_copy").c_str(),
          [bench, kernel, count](benchmark::State& state) {
            OscWork& w = Osc();
            TimeBatches(
                state, count, bench.copyGoal, [&] { bench.variant(kernel, count); },
                [&] {
                  // Copies as many bytes as the variant writes in float, 16384 for 4096 samples.
                  // ClobberMemory makes the compiler assume the copy is read, so the memcpy is not
                  // dropped.
                  std::memcpy(w.copy.data(), w.out.data(), sizeof(float) * count);
                  benchmark::ClobberMemory();
                });
          });
    }
  }
}

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Registration only stores the cases, so both loops must finish before RunSpecifiedBenchmarks.
  for (const OscBench& bench : Benches())
    Register(bench);
  for (const OscBench& bench : ValueModeBenches())
    Register(bench);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
