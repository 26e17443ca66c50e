// The byte scrambler's variants beside the plain byte loop and, at 16M bytes,
// beside memcpy.

#include "bench/KernelBenchSupport.h"
#include "bench/reference/NScalarKernels.h"

namespace {

using namespace kernelbench;

std::vector<KernelBench> Benches() {
  uint8_t* bytes = Work().bytes.data();
  static uint8_t key = 0;
  return {
      {"ScrambleBytes",
       "ScrambleBytes",
       2,
       false,
       false,
       {KernelIsa::kSse2, KernelIsa::kAvx2},
       [=](int32_t n) { scalar::ScrambleBytes(bytes, n, &key); },
       [=](AnyKernel k, int32_t n) { reinterpret_cast<ScrambleBytesFn>(k)(bytes, n, &key); }},
  };
}

} // namespace

int main(int argc, char** argv) {
  return RunKernelBenches(argc, argv, Benches());
}
