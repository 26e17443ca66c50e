/*
 * Sets up modular hosts for use inside another host: the constructors fix module types, lane
 * count, input buses and names, and the factories at the end pick a class, a lane count and the
 * hosted mark. The plain variant adjusts its modulator and multiparameter counts later, when its
 * parameters are created, and renews its input names whenever channels are set up. The creative
 * variants name their inputs once, in their constructors.
 */
#include "modular/NModularSubPlugin.h"

namespace {

template <class Host>
std::unique_ptr<NAudioPlugin> MakeNested(const NPluginDescription& description, int32_t lanes,
                                         bool hosted) {
  auto host = std::make_unique<Host>(description, lanes);
  // Set on the finished host, so the constructors run without the mark and can't depend on it.
  if (hosted) host->Config().optionA |= NModulePlugin::kHostedModule;
  return host;
}

// Sets the available and the active inputs to the same count; the number of outputs stays as it
// is.
void SetInputBuses(NAudioPlugin& plugin, int32_t count) {
  plugin.SetBusCounts(count, plugin.GetOutputBusCount());
  plugin.SetActiveInputBusCount(count);
}

} // namespace

NModularSubPlugin::NModularSubPlugin(const NPluginDescription& description, int32_t laneCount)
    : NAudioPluginModular(description), mSideChainName("Sidechain") {
  RegisterModuleTypes(false);
  SetNameAndCategory("NXXX", NString());
  SetLaneCount(laneCount);
  SetInputBuses(*this, 2);
  // Defaults for a host without a parent; CreateParameters replaces both counts in a child.
  Config().multiParameterCount = 32;
  Config().modulatorCount = 4;
  SetModuleMeters(true);
}

void NModularSubPlugin::CreateParameters() {
  // The counts have to be in the configuration before the base creates the parameters.
  if (IsChild()) {
    const NProductFeatureOptions& options = GetSharedRecord().featureOptions;
    Config().modulatorCount = options.modularExMods;
    Config().multiParameterCount = options.modularExMPs;
  }
  NAudioPluginModular::CreateParameters();
}

void NModularSubPlugin::SetupChannels() {
  // Cleared first, so a repeated call does not pile up names. Two input buses give "Input" and
  // "Sidechain", one gives "Input" alone.
  inputNames.Clear();
  inputNames.Add("Input");
  if (GetInputBusCount() >= 2) inputNames.Add(mSideChainName);
  NAudioPluginModular::SetupChannels();
}

NModularCreativePlugin::NModularCreativePlugin(const NPluginDescription& description,
                                               int32_t laneCount)
    : NAudioPluginModular(description) {
  RegisterModuleTypes(true);
  SetNameAndCategory("NXXX", NString());
  SetLaneCount(laneCount);
  SetProductName(2, "NXXXCreative");
  SetModuleMeters(true);
  inputNames.Add("Input");
  SetInputBuses(*this, 1);
}

NModularCreativeSCPlugin::NModularCreativeSCPlugin(const NPluginDescription& description,
                                                   int32_t laneCount)
    : NModularCreativePlugin(description, laneCount) {
  // The base constructor has already added "Input" and set one bus, so this name comes second, in
  // line with the second bus.
  inputNames.Add("Side-chain");
  SetInputBuses(*this, 2);
}

std::unique_ptr<NAudioPlugin> CreateModularModule(const NPluginDescription& description) {
  return MakeNested<NModularSubPlugin>(description, 6, true);
}
std::unique_ptr<NAudioPlugin> CreateModular16Module(const NPluginDescription& description) {
  return MakeNested<NModularSubPlugin>(description, 16, true);
}
std::unique_ptr<NAudioPlugin> CreateModular32Module(const NPluginDescription& description) {
  return MakeNested<NModularSubPlugin>(description, 32, true);
}
// Differs from CreateModularModule only in the missing mark.
std::unique_ptr<NAudioPlugin> CreateModularExModule(const NPluginDescription& description) {
  return MakeNested<NModularSubPlugin>(description, 6, false);
}
std::unique_ptr<NAudioPlugin> CreateCreativeModularModule(const NPluginDescription& description) {
  return MakeNested<NModularCreativeSCPlugin>(description, 6, true);
}
std::unique_ptr<NAudioPlugin> CreateCreativeModular16Module(const NPluginDescription& description) {
  return MakeNested<NModularCreativeSCPlugin>(description, 16, true);
}
std::unique_ptr<NAudioPlugin> CreateCreativeModular32Module(const NPluginDescription& description) {
  return MakeNested<NModularCreativeSCPlugin>(description, 32, true);
}
