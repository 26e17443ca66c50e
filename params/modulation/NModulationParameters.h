#pragma once
// The settings block of one parameter's modulation: four groups of four
// source slots, the groups' bipolar switches, the Depth and the analog drift
// amount.

#include "params/modulation/NModulationSettingParameter.h"
#include "params/modulation/NModulationSource.h"

class NParameterOwner;

struct NModulationParameters {
  static constexpr int32_t kGroups = 4;
  static constexpr int32_t kSlots = 4;

  NModulationParameters();

  // Names the eighteen parameters after prefix and gives them to owner. None
  // is exposed to the host.
  void Declare(NParameterOwner* owner, const NString& prefix);

  NModulationSource& Slot(int32_t group, int32_t slot) { return *Source[group][slot]; }

  std::unique_ptr<NModulationSource> Source[kGroups][kSlots];
  bool UpAndDown[kGroups] = {};
  NModulationDepthParameter Depth;      // -1..1
  NBipolarPercentParameter AnalogDrift; // 0..1
};
