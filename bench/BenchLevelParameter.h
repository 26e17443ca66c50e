#pragma once
// A public parameter for the benchmarks whose applied value is a plain
// double, named "P" and its number.

#include <cstdint>

#include "params/parameters/NParameter.h"
#include "text/format/NFormat.h"

class BenchLevelParameter : public NParameter {
public:
  BenchLevelParameter(NParameterOwner* owner, int32_t index) {
    const NString name = NFormat(NString("P{0}")).ArgInt(index).GetText();
    Setup(owner, name, name, NString());
    SetFlag(0, kPublic, true);
  }
  double GetNormalized() const override { return applied; }
  double GetAppliedNormalized() const override { return applied; }
  void ApplyNormalized(double position) noexcept override { applied = position; }

  double applied = 0.0;
};
