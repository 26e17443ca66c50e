#pragma once
// While it lives, the instruction-set level reads as that of a processor
// that reports nothing beyond the base: code that picks a loop by the level
// takes the one built for every processor. The level of the machine returns
// when it ends.

#include "platform/os/NCpuId.h"
#include "text/format/NInstructionSet.h"

class BaseInstructionSet {
public:
  BaseInstructionSet() { ResetInstructionSetLevel(&mCpu); }
  ~BaseInstructionSet() { ResetInstructionSetLevel(nullptr); }
  BaseInstructionSet(const BaseInstructionSet&) = delete;
  BaseInstructionSet& operator=(const BaseInstructionSet&) = delete;

private:
  class NothingReported : public NCpuId {
  public:
    NCpuIdRegisters Query(uint32_t, uint32_t) const override { return {}; }
    uint64_t ReadExtendedControl(uint32_t) const override { return 0; }
  };
  NothingReported mCpu;
};
