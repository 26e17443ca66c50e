#pragma once
// The multiparameter tests' plug-in: eight percent targets "T1" to "T8"
// (registry 0 to 7) and a row of real multiparameters at 48000 Hz, with
// links loaded from a few attributes each.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <utility>

#include "LinkTestSupport.h"
#include "multiparams/NMultiParameter.h"
#include "plugin/children/NPluginChildCreators.h"

namespace multitest {

class MultiPlugin : public linktest::LinkPlugin {
public:
  // The plug-in core makes the multiparameters through the creator.
  explicit MultiPlugin(int32_t count = 2) {
    NMultiParameter::InstallCreator();
    Config().multiParameterCount = count;
    Config().requestedMultiParameterCount = count;
    Initialize();
    PluginChildCreators().multiParameter = nullptr;
    SetSampleRate(48000);
    Setup();
  }
  NMultiParameter& Multi(int32_t i) {
    return static_cast<NMultiParameter&>(*GetMultiParameters()[static_cast<size_t>(i)]);
  }
};

using Attributes = std::initializer_list<std::pair<const char*, NVariant>>;

// Loads one link per target (with the same extra attributes) into multi.
inline void LoadLinks(NMultiParameter& multi, std::initializer_list<const char*> targets,
                      Attributes attributes = {}) {
  NXmlElement document(NString("MultiParameter"));
  for (const char* target : targets) {
    NXmlElement& link = linktest::AddLinkElement(document, target);
    for (const auto& [key, value] : attributes)
      link.SetAttribute(NString::FromAnsi(key), value);
  }
  multi.StoreLinks(NStoreContext{0, &document});
  multi.AttachLinks();
}

// The host's change of the value: processing side first, then the update.
inline void HostSets(NMultiParameter& multi, double value) {
  multi.Value().ApplyNormalized(value);
}

} // namespace multitest

namespace multitest {

// One block of the driver's multiparameter steps: the activity check and
// movement starts, the meters, then the per-block advance.
inline void RunBlock(MultiPlugin& plugin, int32_t samples) {
  plugin.PrepareModulation();
  if (plugin.IsMultiParameterKindFourPresent())
    for (auto& multi : plugin.GetMultiParameters())
      multi->UpdateFromMeter();
  if (plugin.IsMultiParameterLinkActive())
    for (auto& multi : plugin.GetMultiParameters())
      multi->AdvanceBlock(samples);
}

} // namespace multitest
