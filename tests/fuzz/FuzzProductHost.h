#pragma once
// The product behind a host adapter that ignores what the plug-in sends it,
// for the product's state fuzz target and its seeds. The process installs
// the multiparameters' creator first.

#include <cstdint>

#include "modular/product/CreatePlugin.h"
#include "plugin/registry/NAudioPluginInterface.h"

namespace fuzzstate {

class ProductHost : public NAudioPluginInterface {
public:
  // The product created and initialised, its default graph loaded.
  ProductHost() {
    AttachPlugin(CreatePlugin(NPluginDescription{nullptr, NString("Orvela"), NString()}),
                 NString("VST3"));
  }
  ~ProductHost() override { Stop(); }
  void BeginEdit(int32_t) override {}
  void PerformEdit(int32_t, double) override {}
  void EndEdit(int32_t) override {}
  void GenerateMIDIEvent(int32_t, const uint8_t[4]) override {}
};

} // namespace fuzzstate
