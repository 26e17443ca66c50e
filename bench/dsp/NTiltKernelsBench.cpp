// The tilt gain beside a loop of powf on the same bases, and cubic resampling
// beside its scalar loop.

#include "bench/KernelBenchSupport.h"
#include "bench/reference/NScalarKernels.h"

namespace {

using namespace kernelbench;

std::vector<KernelBench> Benches() {
  Buffers& w = Work();
  const float* a = w.a.data();
  float* c = w.c.data();
  return {
      {"VecPowGain", "VecPowGain", 8, false, false, kAllIsas,
       [=](int32_t n) { scalar::PowGain(c, a, n, 4.5, 48000.0); },
       [=](AnyKernel k, int32_t n) { reinterpret_cast<VecPowGainFn>(k)(c, a, n, 4.5, 48000.0); }},
      {"VecResampleCubic", "VecResampleCubic", 8, false, false, kAllIsas,
       [=](int32_t n) { scalar::ResampleCubic(c, n, a + 1, 0.5, 0.73); },
       [=](AnyKernel k, int32_t n) {
         reinterpret_cast<VecResampleCubicFn>(k)(c, n, a + 1, kLargeCount, 0.5, 0.73);
       },
       1.0}, // below the scalar loop at 16M too
  };
}

} // namespace

int main(int argc, char** argv) {
  return RunKernelBenches(argc, argv, Benches());
}
