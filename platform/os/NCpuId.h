#pragma once
// Processor identification: the CPUID and XGETBV instructions behind an
// interface, so that the instruction-set probe can be fed synthetic registers.

#include <cstdint>

// The four result registers of one CPUID query.
struct NCpuIdRegisters {
  uint32_t eax = 0;
  uint32_t ebx = 0;
  uint32_t ecx = 0;
  uint32_t edx = 0;
};

class NCpuId {
public:
  virtual ~NCpuId() = default;

  // CPUID with `leaf` in EAX and `subLeaf` in ECX. A leaf above the highest
  // one that CPUID(0) reports gives undefined values; callers check first.
  virtual NCpuIdRegisters Query(uint32_t leaf, uint32_t subLeaf) const = 0;
  // XGETBV: the extended control register `index` (0 is XCR0, the register
  // state the operating system saves). Faults unless CPUID(1) reports OSXSAVE.
  virtual uint64_t ReadExtendedControl(uint32_t index) const = 0;

  // The processor this code runs on. Any thread.
  static const NCpuId& Processor();
};
