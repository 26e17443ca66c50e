#pragma once
// A modular parent with six slots for the module benchmarks: it keeps its
// children's input buses and sets a module up at 48 kHz.

#include <cstdint>

#include "plugin/object/NAudioPlugin.h"

class BenchModuleParent : public NAudioPlugin {
public:
  static constexpr double kRate = 48000;

  BenchModuleParent() : NAudioPlugin(NString("Bench")) {
    Config().optionG |= 0x10; // children keep their input buses
    InitializePlugin();
  }
  int32_t GetModuleSlotCount() const override { return 6; }
  void Adopt(NAudioPlugin& module) {
    AttachSubPlugin(module, false);
    SetSampleRate(kRate);
    Setup();
    SetupSubPlugin(module, true);
  }
};
