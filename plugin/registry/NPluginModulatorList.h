#pragma once
// The plug-in's modulators as the host of its parameters' modulations: by
// index, named "Mod N" (N from 1, as their registry groups), each output
// the one the modulator renders (none for a modulator without one), and the
// drift settings every modulation of the plug-in shares.
//
// Threads: the outputs are read on the audio thread; the list only grows at
// parameter creation (control thread), before any modulation reads it.

#include <cstdint>
#include <memory>
#include <vector>

#include "params/modulation/NModulatorList.h"
#include "plugin/children/NPluginModulator.h"

class NPluginModulatorList : public NModulatorList {
public:
  using Modulators = std::vector<std::unique_ptr<NPluginModulator>>;

  explicit NPluginModulatorList(const Modulators& modulators) : mModulators(modulators) {}

  int32_t Count() const noexcept override { return static_cast<int32_t>(mModulators.size()); }
  NString GetName(int32_t index) const override { return NameOf(index); }
  // "Mod " and index + 1.
  static NString NameOf(int32_t index);
  NModulatorOutput* GetOutput(int32_t index) noexcept override {
    return mModulators[static_cast<size_t>(index)]->GetModulationOutput();
  }
  const NModulationEnvironment& GetEnvironment() const noexcept override { return mEnvironment; }
  NModulationEnvironment& GetEnvironment() noexcept { return mEnvironment; }

private:
  const Modulators& mModulators;
  NModulationEnvironment mEnvironment;
};
