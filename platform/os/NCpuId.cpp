#include "platform/os/NCpuId.h"

#include <new>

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

} // namespace

// Never destroyed, so the first use registers no exit handler: that takes a
// heap block, and the first use may be a kernel call on the audio thread.
const NCpuId& NCpuId::Processor() {
  alignas(NCpuIdProcessor) static unsigned char storage[sizeof(NCpuIdProcessor)];
  static const NCpuId* const processor = new (storage) NCpuIdProcessor();
  return *processor;
}
