#include "modular/NAudioPluginModuleHost.h"

NAudioPluginModuleHost::NAudioPluginModuleHost(const NPluginDescription& description)
    : NAudioPluginWithFX(description) {}

NAudioPluginModuleHost::~NAudioPluginModuleHost() = default;

const NModularModuleType* NAudioPluginModuleHost::FindModuleTypeExact(const NString& name) const {
  for (const auto& type : mTypes)
    if (EqualsNoCase(type->Name, name)) return type.get();
  for (const auto& type : mTypes)
    if (EqualsNoCase(type->ShortName, name) || EqualsNoCase(type->DisplayName, name))
      return type.get();
  return nullptr;
}

const NModularModuleType* NAudioPluginModuleHost::FindModuleType(const NString& name) const {
  if (const NModularModuleType* type = FindModuleTypeExact(name)) return type;
  const NString* candidate = mOldNames.Find(name);
  for (size_t steps = 0; candidate && !EqualsNoCase(*candidate, name) && steps < mTypes.size();
       ++steps) {
    if (const NModularModuleType* type = FindModuleTypeExact(*candidate)) return type;
    candidate = mOldNames.Find(*candidate);
  }
  return nullptr;
}

void NAudioPluginModuleHost::AddLoadMessage(const NString& message, const NString& caption) {
  NPluginSharedRecord& shared = GetSharedRecord();
  if (shared.loadMessage.IsEmpty())
    shared.loadMessageTitle = caption;
  else
    shared.loadMessage.Append(NString("\n\n"));
  shared.loadMessage.Append(message);
}

int32_t NAudioPluginModuleHost::GetModuleCount() const {
  return static_cast<int32_t>(GetHostedPlugins().size());
}

NAudioPluginWithFX::HostedPlugin* NAudioPluginModuleHost::GetModule(int32_t index) const {
  return GetHostedPlugins()[static_cast<size_t>(index)].get();
}
