#pragma once
// The processor's instruction-set level: which of the SSE2, AVX2 and AVX-512
// kernel variants this machine and its operating system can run.

#include <cstdint>

class NCpuId;

// Each level includes everything of the levels below it.
enum InstructionSetLevel : int32_t {
  kInstructionSetNone = 0, // no CPUID leaf 1, or a base feature missing
  kInstructionSetSse = 1,  // FPU, CMOV, MMX, FXSR and SSE
  kInstructionSetSse2 = 2,
  kInstructionSetSse3 = 3,
  kInstructionSetSsse3 = 4,
  kInstructionSetSse41 = 5,
  kInstructionSetSse42 = 6,  // SSE4.2 and POPCNT
  kInstructionSetAvx = 7,    // AVX with the YMM state enabled by the operating system
  kInstructionSetAvx2 = 8,   // AVX2, FMA and BMI2
  kInstructionSetAvx512 = 9, // AVX-512 F, BW, CD, DQ and VL with the ZMM state enabled
};

// The level of this machine, probed on the first call and cached for the
// process. Kernels take their AVX-512 variant above kInstructionSetAvx2, their
// AVX2 variant at it and their SSE2 variant below it. Any thread; never fails.
InstructionSetLevel GetInstructionSetLevel();

// The level that `cpu` reports, without the cache. Reads only the CPUID leaves
// that the highest leaf admits, and XGETBV only when OSXSAVE is reported.
InstructionSetLevel ProbeInstructionSetLevel(const NCpuId& cpu);

// For tests: forgets the cached level, and makes later probes read `cpu`
// (nullptr: the processor). Call it while no other thread asks for the level.
void ResetInstructionSetLevel(const NCpuId* cpu);
