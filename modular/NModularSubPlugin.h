#pragma once
// The nested configurations of the modular host: NModularSubPlugin, a host
// that can itself be hosted as a module and takes a side-chain, and the two
// creative configurations; with the factories through which a registry
// creates them as modules.

#include <cstdint>
#include <memory>

#include "modular/NAudioPluginModular.h"

class NModularSubPlugin : public NAudioPluginModular {
public:
  NModularSubPlugin(const NPluginDescription& description, int32_t laneCount);

  // Nested under a parent, the modulator and multiparameter counts of the
  // shared feature options; then the host's own.
  void CreateParameters() override;

  // "Input", and the side-chain name with two input buses; then the base's.
  void SetupChannels() override;

  const NString& GetSideChainName() const { return mSideChainName; }
  const NStringArray& GetInputNames() const { return inputNames; }

private:
  NString mSideChainName;
};

class NModularCreativePlugin : public NAudioPluginModular {
public:
  NModularCreativePlugin(const NPluginDescription& description, int32_t laneCount);
  const NStringArray& GetInputNames() const { return inputNames; }
};

class NModularCreativeSCPlugin : public NModularCreativePlugin {
public:
  NModularCreativeSCPlugin(const NPluginDescription& description, int32_t laneCount);
};

// The registry's factories of nested hosts; all but the "ModularEx" one set
// the hosted-module mark.
std::unique_ptr<NAudioPlugin> CreateModularModule(const NPluginDescription& description);
std::unique_ptr<NAudioPlugin> CreateModular16Module(const NPluginDescription& description);
std::unique_ptr<NAudioPlugin> CreateModular32Module(const NPluginDescription& description);
std::unique_ptr<NAudioPlugin> CreateModularExModule(const NPluginDescription& description);
std::unique_ptr<NAudioPlugin> CreateCreativeModularModule(const NPluginDescription& description);
std::unique_ptr<NAudioPlugin> CreateCreativeModular16Module(const NPluginDescription& description);
std::unique_ptr<NAudioPlugin> CreateCreativeModular32Module(const NPluginDescription& description);
