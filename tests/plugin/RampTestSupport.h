#pragma once
// A parameter that keeps its processing value apart from its stored one and
// counts how often the processing value was set, for the ramp and undo tests.

#include <cmath>

#include "PluginTestSupport.h"

class RampParameter : public TestParameter {
public:
  RampParameter(NParameterOwner* owner, const char* name, bool isPublic = true)
      : TestParameter(owner, name, isPublic) {}
  void ApplyNormalized(double position) noexcept override {
    applied = position;
    ++applyCount;
  }
  double GetAppliedNormalized() const override { return applied; }
  bool SetNormalized(double position) noexcept override {
    const bool changed = std::abs(position - value) > 1e-10;
    value = position;
    return changed;
  }

  double applied = 0.0;
  int applyCount = 0;
};
