#include "modular/NAudioPluginModuleHost.h"

NAudioPluginModuleHost::NAudioPluginModuleHost(const NPluginDescription& description)
    : NAudioPluginWithFX(description) {}

NAudioPluginModuleHost::~NAudioPluginModuleHost() = default;

const NModularModuleType* NAudioPluginModuleHost::FindModuleType(const NString& name) const {
  const auto byShortName = [this](const NString& wanted) -> const NModularModuleType* {
    for (const auto& type : mTypes)
      if (EqualsNoCase(type->ShortName, wanted)) return type.get();
    return nullptr;
  };
  if (const NModularModuleType* type = byShortName(name)) return type;
  const NString* replacement = mOldNames.Find(name);
  return replacement ? byShortName(*replacement) : nullptr;
}

int32_t NAudioPluginModuleHost::GetModuleCount() const {
  return static_cast<int32_t>(GetHostedPlugins().size());
}

NAudioPluginWithFX::HostedPlugin* NAudioPluginModuleHost::GetModule(int32_t index) const {
  return GetHostedPlugins()[static_cast<size_t>(index)].get();
}
