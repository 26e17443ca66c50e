#include "text/format/NInstructionSet.h"

#include <atomic>

#include "platform/os/NCpuId.h"

namespace {

// CPUID(1) EDX.
constexpr uint32_t kBaseFeatures = 0x3808001; // FPU, CMOV, MMX, FXSR, SSE
constexpr uint32_t kSse2 = 1u << 26;
// CPUID(1) ECX.
constexpr uint32_t kSse3 = 1u << 0;
constexpr uint32_t kSsse3 = 1u << 9;
constexpr uint32_t kFma = 1u << 12;
constexpr uint32_t kSse41 = 1u << 19;
constexpr uint32_t kSse42AndPopcnt = 0x900000;
constexpr uint32_t kOsXsave = 1u << 27;
constexpr uint32_t kAvx = 1u << 28;
// CPUID(7, 0) EBX.
constexpr uint32_t kAvx2 = 1u << 5;
constexpr uint32_t kBmi2 = 1u << 8;
constexpr uint32_t kAvx512Subsets =
    (1u << 16) | (1u << 17) | (1u << 28) | (1u << 30) | (1u << 31); // F DQ CD BW VL
// CPUID(0xD, 0) EAX: the processor has the opmask and upper-ZMM state components.
constexpr uint32_t kAvx512StateComponents = 0x60;
// XCR0: state the operating system saves on a context switch.
constexpr uint64_t kXmmYmmState = 0x6;
constexpr uint64_t kAvx512State = 0xE0; // opmask, upper halves of ZMM0-15, ZMM16-31

bool HasAll(uint64_t bits, uint64_t mask) {
  return (bits & mask) == mask;
}

// -1 until the first probe ends; only final levels are published, so a caller
// racing the first probe probes too instead of taking a partial level.
std::atomic<int32_t> sCachedLevel{-1};
const NCpuId* sProbedCpu = nullptr;

// The levels above kInstructionSetAvx, once AVX and its register state are known.
InstructionSetLevel ProbeAvxExtensions(const NCpuId& cpu, uint32_t highestLeaf, uint32_t leaf1Ecx,
                                       uint64_t xcr0) {
  if (highestLeaf < 7) return kInstructionSetAvx;
  const uint32_t leaf7Ebx = cpu.Query(7, 0).ebx;
  if (!HasAll(leaf7Ebx, kAvx2 | kBmi2) || !HasAll(leaf1Ecx, kFma)) return kInstructionSetAvx;
  if (highestLeaf < 0xD || !HasAll(leaf7Ebx, kAvx512Subsets) || !HasAll(xcr0, kAvx512State))
    return kInstructionSetAvx2;
  if (!HasAll(cpu.Query(0xD, 0).eax, kAvx512StateComponents)) return kInstructionSetAvx2;
  return kInstructionSetAvx512;
}

} // namespace

InstructionSetLevel ProbeInstructionSetLevel(const NCpuId& cpu) {
  const uint32_t highestLeaf = cpu.Query(0, 0).eax;
  if (highestLeaf == 0) return kInstructionSetNone;
  const NCpuIdRegisters leaf1 = cpu.Query(1, 0);
  if (!HasAll(leaf1.edx, kBaseFeatures)) return kInstructionSetNone;
  if (!HasAll(leaf1.edx, kSse2)) return kInstructionSetSse;
  if (!HasAll(leaf1.ecx, kSse3)) return kInstructionSetSse2;
  if (!HasAll(leaf1.ecx, kSsse3)) return kInstructionSetSse3;
  if (!HasAll(leaf1.ecx, kSse41)) return kInstructionSetSsse3;
  if (!HasAll(leaf1.ecx, kSse42AndPopcnt)) return kInstructionSetSse41;
  if (!HasAll(leaf1.ecx, kOsXsave)) return kInstructionSetSse42;
  const uint64_t xcr0 = cpu.ReadExtendedControl(0);
  if (!HasAll(xcr0, kXmmYmmState) || !HasAll(leaf1.ecx, kAvx)) return kInstructionSetSse42;
  return ProbeAvxExtensions(cpu, highestLeaf, leaf1.ecx, xcr0);
}

InstructionSetLevel GetInstructionSetLevel() {
  // The level is the only datum published, so relaxed order suffices.
  const int32_t cached = sCachedLevel.load(std::memory_order_relaxed);
  if (cached >= 0) return static_cast<InstructionSetLevel>(cached);
  const InstructionSetLevel level =
      ProbeInstructionSetLevel(sProbedCpu ? *sProbedCpu : NCpuId::Processor());
  sCachedLevel.store(level, std::memory_order_relaxed);
  return level;
}

void ResetInstructionSetLevel(const NCpuId* cpu) {
  sProbedCpu = cpu;
  sCachedLevel.store(-1, std::memory_order_relaxed);
}
