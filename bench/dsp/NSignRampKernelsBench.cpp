// Signs, ramps, clamps, fractional parts and strided gathers: each variant
// beside the scalar loop and, at 16M samples, beside memcpy.

#include "bench/KernelBenchSupport.h"
#include "bench/reference/NScalarKernels.h"

namespace {

using namespace kernelbench;

// Pairs each scalar loop with a lambda that casts the untyped kernel to its own function type. The
// compiler cannot check that cast, so the kernel name and the Fn type in an entry must change
// together.
std::vector<KernelBench> Benches() {
  Buffers& w = Work();
  // The lambdas below copy these raw pointers, not the buffers, so the vectors must not be resized
  // or destroyed while the benchmarks run.
  float* a = w.a.data();
  float* c = w.c.data();
  return {
      {"VecNegate", "VecNegate", 8, true, true, kAllIsas, [=](int32_t n) { scalar::Negate(c, n); },
       [=](AnyKernel k, int32_t n) { reinterpret_cast<VecNegateFn>(k)(c, n); }},
      {"VecClamp", "VecClamp", 8, true, true, kAllIsas,
       [=](int32_t n) { scalar::Clamp(c, a, n, 0.3f, 0.6f); },
       [=](AnyKernel k, int32_t n) { reinterpret_cast<VecClampFn>(k)(c, a, n, 0.3f, 0.6f); }},
      {"VecFrac", "VecFrac", 8, true, true, kAllIsas, [=](int32_t n) { scalar::Frac(c, a, n); },
       [=](AnyKernel k, int32_t n) { reinterpret_cast<VecFracFn>(k)(c, a, n); }},
      {"VecRamp", "VecRamp", 4, true, true, kAllIsas,
       [=](int32_t n) { benchmark::DoNotOptimize(scalar::Ramp(c, n, 0.0, 1e-6)); },
       [=](AnyKernel k, int32_t n) {
         // The returned value is consumed here as in the scalar lambda, so both sides carry the
         // same cost.
         benchmark::DoNotOptimize(reinterpret_cast<VecRampFn>(k)(c, n, 0.0, 1e-6));
       }},
      {"VecGatherStrided2", "VecGatherStrided", 12, false, true, kAllIsas,
       [=](int32_t n) { scalar::GatherStrided(c, a, n, 2); },
       [=](AnyKernel k, int32_t n) { reinterpret_cast<VecGatherStridedFn>(k)(c, a, n, 2); }},
  };
}

} // namespace

int main(int argc, char** argv) {
  return RunKernelBenches(argc, argv, Benches());
}
