#pragma once
// A processor stand-in for tests that force an instruction-set level.

#include <cstdint>

#include "dsp/kernels/table/NSimdKernelTable.h"
#include "platform/os/NCpuId.h"
#include "text/format/NInstructionSet.h"

namespace kerneltest {

// A processor that reports exactly the features of one level.
class LevelCpu : public NCpuId {
public:
  explicit LevelCpu(int level, bool bmi2 = true) : mLevel(level), mBmi2(bmi2) {}

  NCpuIdRegisters Query(uint32_t leaf, uint32_t) const override {
    NCpuIdRegisters r;
    if (leaf == 0) r.eax = mLevel >= 8 ? 0xD : (mLevel >= 1 ? 1 : 0);
    if (leaf == 1) {
      if (mLevel >= 1) r.edx |= 0x3808001; // FPU, CMOV, MMX, FXSR, SSE
      if (mLevel >= 2) r.edx |= 1u << 26;
      if (mLevel >= 3) r.ecx |= 1u << 0;
      if (mLevel >= 4) r.ecx |= 1u << 9;
      if (mLevel >= 5) r.ecx |= 1u << 19;
      if (mLevel >= 6) r.ecx |= (1u << 20) | (1u << 23);
      if (mLevel >= 7) r.ecx |= (1u << 27) | (1u << 28);
      if (mLevel >= 8) r.ecx |= 1u << 12; // FMA
    }
    if (leaf == 7) {
      if (mLevel >= 8) r.ebx |= (1u << 5) | (mBmi2 ? 1u << 8 : 0);
      if (mLevel >= 9) r.ebx |= (1u << 16) | (1u << 17) | (1u << 28) | (1u << 30) | (1u << 31);
    }
    if (leaf == 0xD && mLevel >= 9) r.eax = 0x60;
    return r;
  }
  uint64_t ReadExtendedControl(uint32_t) const override { return mLevel >= 9 ? 0xE7 : 0x7; }

private:
  int mLevel;
  bool mBmi2;
};

// Every slot runs one variant's level while this lives (kernels that call
// other kernels through their slots then call that level's); then the real
// processor's again.
class ForcedIsa {
public:
  explicit ForcedIsa(KernelIsa isa)
      : mCpu(isa == KernelIsa::kSse2   ? kInstructionSetSse42
             : isa == KernelIsa::kAvx2 ? kInstructionSetAvx2
                                       : kInstructionSetAvx512) {
    ResetInstructionSetLevel(&mCpu);
    BindAllSimdKernels();
  }
  ~ForcedIsa() {
    ResetInstructionSetLevel(nullptr);
    BindAllSimdKernels();
  }
  ForcedIsa(const ForcedIsa&) = delete;
  ForcedIsa& operator=(const ForcedIsa&) = delete;

private:
  LevelCpu mCpu;
};

} // namespace kerneltest
