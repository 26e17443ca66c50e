#pragma once
// What the processing of one block reads of a double parameter: its value at
// the block's start and at its end (in the parameter's units) and what its
// modulation does in the block. The per-block refresh of the parameter
// (NParameterDouble::PrepareBlock) writes it on the audio thread before the
// block's stages read it.

#include <cstdint>

struct NParameterBlock {
  // The modulation is switched on and moves the value in this block.
  static constexpr uint8_t kModulated = 0x01;
  // The modulation gives one value over the whole block.
  static constexpr uint8_t kModulationConstant = 0x02;
  // The value moves from start to end over the block (by 1e-10 or more).
  static constexpr uint8_t kRamp = 0x04;

  double start = 0;
  double end = 0;
  uint8_t flags = 0;

  bool Is(uint8_t bit) const noexcept { return (flags & bit) != 0; }
  // One value stands for the whole block: the value holds still and the
  // modulation, when it applies, holds one value.
  bool HoldsOverBlock() const noexcept {
    return !Is(kRamp) && (!Is(kModulated) || Is(kModulationConstant));
  }
};
