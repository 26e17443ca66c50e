#include "platform/os/NCpuId.h"

#include <cpuid.h>

namespace {

class NCpuIdProcessor final : public NCpuId {
public:
  NCpuIdRegisters Query(uint32_t leaf, uint32_t subLeaf) const override {
    NCpuIdRegisters r;
    __cpuid_count(leaf, subLeaf, r.eax, r.ebx, r.ecx, r.edx);
    return r;
  }

  // Written as the instruction itself, so no file needs -mxsave.
  uint64_t ReadExtendedControl(uint32_t index) const override {
    uint32_t low = 0;
    uint32_t high = 0;
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(index));
    return (static_cast<uint64_t>(high) << 32) | low;
  }
};

// Constant-initialised, so it is there before any other start-up code asks;
// a function-local object would instead register its exit function (a heap
// block) at the first kernel call, often on the audio thread.
constinit const NCpuIdProcessor gProcessor{};

} // namespace

const NCpuId& NCpuId::Processor() {
  return gProcessor;
}
