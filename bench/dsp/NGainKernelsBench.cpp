// Gains, multiply-adds and linear combinations: each variant beside the
// scalar loop and, at 16M samples, beside memcpy.

#include "bench/KernelBenchSupport.h"
#include "bench/reference/NScalarKernels.h"

namespace {

using namespace kernelbench;

// One row per kernel, with the scalar loop and the variant given the same arguments, so their
// times compare like for like. The closures copy the raw pointers, not the buffers, so the storage
// behind Work() must stay in place while the benchmarks run. The complex row passes n / 2, which
// keeps n a count of floats: 4096 floats are 2048 complex values.
std::vector<KernelBench> Benches() {
  Buffers& w = Work();
  float* a = w.a.data();
  float* b = w.b.data();
  float* c = w.c.data();
  return {
      {"VecMulAdd", "VecMulAdd", 12, true, true, kAllIsas,
       [=](int32_t n) { scalar::MulAdd(c, a, n, 1e-3f); },
       [=](AnyKernel k, int32_t n) { reinterpret_cast<VecMulAddFn>(k)(c, a, n, 1e-3f); }},
      {"VecLinComb", "VecLinComb", 12, true, true, kAllIsas,
       [=](int32_t n) { scalar::LinComb(c, a, b, n, 0.5f, 0.5f); },
       [=](AnyKernel k, int32_t n) { reinterpret_cast<VecLinCombFn>(k)(c, a, b, n, 0.5f, 0.5f); }},
      {"VecMulRamp", "VecMulRamp", 8, true, true, kAllIsas,
       [=](int32_t n) { benchmark::DoNotOptimize(scalar::MulRamp(c, a, n, 1.0, 1e-9)); },
       [=](AnyKernel k, int32_t n) {
         // Both sides hand their return value to DoNotOptimize, so producing it stays part of the
         // timed work.
         benchmark::DoNotOptimize(reinterpret_cast<VecMulRampFn>(k)(c, a, n, 1.0, 1e-9));
       }},
      {"VecComplexMulConj", "VecComplexMulConj", 12, true, true, kAllIsas,
       [=](int32_t n) { scalar::ComplexMulConj(c, a, b, n / 2); },
       [=](AnyKernel k, int32_t n) { reinterpret_cast<VecComplexMulConjFn>(k)(c, a, b, n / 2); }},
  };
}

} // namespace

int main(int argc, char** argv) {
  return RunKernelBenches(argc, argv, Benches());
}
