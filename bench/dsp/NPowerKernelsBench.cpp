// Powers, sums of squares and accumulation: each variant beside the scalar
// loop and, at 16M samples, beside memcpy.

#include "bench/KernelBenchSupport.h"
#include "bench/reference/NScalarKernels.h"

namespace {

using namespace kernelbench;

// Pairs each scalar loop with its variant on the shared buffers. The results go to c, or to d for
// the row that accumulates in double, while a and b serve as inputs.
std::vector<KernelBench> Benches() {
  Buffers& w = Work();
  float* a = w.a.data();
  float* b = w.b.data();
  float* c = w.c.data();
  double* d = w.d.data();
  // VecPowerSum2 takes an array of channel pointers and a count, where the scalar loop takes a and
  // b directly. The array is static because the closure uses it after this function has returned;
  // a local array of pointers to it would be gone by then.
  static const float* channels[2];
  channels[0] = a;
  channels[1] = b;
  return {
      {"VecCube", "VecCube", 8, true, true, kAllIsas, [=](int32_t n) { scalar::Cube(c, a, n); },
       [=](AnyKernel k, int32_t n) { reinterpret_cast<VecCubeFn>(k)(c, a, n); }},
      {"VecPowerSum2", "VecPowerSum2", 12, true, true, kAllIsas,
       [=](int32_t n) { scalar::PowerSum2(c, a, b, n); },
       [=](AnyKernel k, int32_t n) { reinterpret_cast<VecPowerSum2Fn>(k)(c, channels, 2, n); }},
      {"VecAdd", "VecAdd", 12, true, true, kAllIsas, [=](int32_t n) { scalar::Add(c, a, n); },
       [=](AnyKernel k, int32_t n) { reinterpret_cast<VecAddFn>(k)(c, a, n); }},
      {"VecAddToDouble", "VecAddToDouble", 20, false, true, kAllIsas,
       [=](int32_t n) { scalar::AddToDouble(d, a, n); },
       [=](AnyKernel k, int32_t n) { reinterpret_cast<VecAddToDoubleFn>(k)(d, a, n); }},
  };
}

} // namespace

int main(int argc, char** argv) {
  return RunKernelBenches(argc, argv, Benches());
}
