// Stereo kernels: each variant beside the scalar loop and, at 16M samples,
// beside memcpy. Inputs a and b, outputs c and the second half of a.

#include "bench/KernelBenchSupport.h"
#include "bench/reference/NScalarKernels.h"

namespace {

using namespace kernelbench;

std::vector<KernelBench> Benches() {
  Buffers& w = Work();
  const float* a = w.a.data();
  const float* b = w.b.data();
  // Outputs 2 KiB off the inputs' position in a 4 KiB page, so stores do not
  // alias the loads that follow them.
  float* left = w.c.data() + 512;
  float* right = w.a.data() + kLargeCount + 512;
  return {
      {"VecMidSideHalf", "VecMidSideHalf", 16, true, true, kAllIsas,
       [=](int32_t n) { scalar::MidSideHalf(left, right, a, b, n); },
       [=](AnyKernel k, int32_t n) {
         reinterpret_cast<VecMidSideHalfFn>(k)(left, right, a, b, n);
       }},
      {"VecStereoPanorama", "VecStereoPanorama", 16, true, true, kAllIsas,
       [=](int32_t n) { scalar::StereoPanorama(left, right, a, b, n, 0.8f, 0.3f); },
       [=](AnyKernel k, int32_t n) {
         reinterpret_cast<VecStereoPanoramaFn>(k)(left, right, a, b, n, 0.8f, 0.3f, false, nullptr);
       }},
      {"VecStereoPanoramaRamp", "VecStereoPanoramaRamp", 16, true, true, kAllIsas,
       [=](int32_t n) { scalar::StereoPanoramaRamp(left, right, a, b, n, -0.5f, 1.0f / n); },
       [=](AnyKernel k, int32_t n) {
         reinterpret_cast<VecStereoPanoramaRampFn>(k)(left, right, a, b, n, 1.0f, 0.0f, -0.5f,
                                                      1.0f / n, false, nullptr);
       }},
      {"VecStereoCross", "VecStereoCross", 16, true, true, kAllIsas,
       [=](int32_t n) { scalar::StereoCross(left, right, a, b, n, 1.4f); },
       [=](AnyKernel k, int32_t n) {
         reinterpret_cast<VecStereoCrossFn>(k)(left, right, a, b, n, 1.4f, false);
       }},
  };
}

} // namespace

int main(int argc, char** argv) {
  return RunKernelBenches(argc, argv, Benches());
}
