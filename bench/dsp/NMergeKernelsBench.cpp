// Merge kernels and the moving average: each variant beside the scalar loop
// and, at 16M samples, beside memcpy. The block c is merged in place with
// amounts that keep it steady over the repeated calls.

#include "bench/KernelBenchSupport.h"
#include "bench/reference/NScalarKernels.h"

namespace {

using namespace kernelbench;

std::vector<KernelBench> Benches() {
  Buffers& w = Work();
  const float* a = w.a.data();
  float* c = w.c.data();
  return {
      {"VecMergeMaxConst", "VecMergeMaxConst", 8, true, true, kAllIsas,
       [=](int32_t n) { scalar::MergeMaxConst(c, n, 0.5f, 0.5f); },
       [=](AnyKernel k, int32_t n) { reinterpret_cast<VecMergeMaxConstFn>(k)(c, n, 0.5f, 0.5f); }},
      {"VecMergeMul", "VecMergeMul", 12, true, true, kAllIsas,
       [=](int32_t n) { scalar::MergeMul(c, a, n, 0.0f); },
       [=](AnyKernel k, int32_t n) { reinterpret_cast<VecMergeMulFn>(k)(c, a, n, 0.0f); }},
      {"VecMergeMax", "VecMergeMax", 12, true, true, kAllIsas,
       [=](int32_t n) { scalar::MergeMax(c, a, n, 0.5f); },
       [=](AnyKernel k, int32_t n) { reinterpret_cast<VecMergeMaxFn>(k)(c, a, n, 0.5f); }},
      {"VecMovingAverage", "VecMovingAverage", 8, false, false, kAllIsas,
       [=](int32_t n) { scalar::MovingAverage(c, a, n, 9); },
       [=](AnyKernel k, int32_t n) { reinterpret_cast<VecMovingAverageFn>(k)(c, a, n, 9, false); }},
  };
}

} // namespace

int main(int argc, char** argv) {
  return RunKernelBenches(argc, argv, Benches());
}
