/*
 * Builds a VST2 instance for a host: NVST2CreateEffect asks the host its version, then the guarded
 * creation makes the plug-in, moves it into an adapter and yields the AEffect. Failure on the way
 * ends in null.
 */
#include "formats/vst2/NVST2Dispatch.h"

#include <memory>

#include "core/threads/NEntryGuard.h"
#include "core/threads/NHostCallScope.h"
#include "formats/NFormatPluginCreator.h"
#include "formats/vst2/NAudioPluginVSTAdapter.h"
#include "plugin/object/NAudioPlugin.h"

NAudioPluginVSTAdapter* NVST2DispatchCreateInstance(const char* name, const char* text,
                                                    int32_t uniqueId, audioMasterCallback host) {
  return NGuardedCall(
      "VST Plugin main",
      [&]() -> NAudioPluginVSTAdapter* {
        // Held until the interface has attached the plug-in and taken its own.
        NFormatModuleReference module;
        std::unique_ptr<NAudioPlugin> plugin = CreateFormatPlugin(name, text, module);
        // The plug-in belongs to the adapter from here, so dropping the adapter on a throw or a
        // failed check takes both down.
        auto adapter = std::make_unique<NAudioPluginVSTAdapter>(host, std::move(plugin), uniqueId);
        // A half-built instance is never handed out.
        return adapter->IsUsable() ? adapter.release() : nullptr;
      },
      [](NException&) -> NAudioPluginVSTAdapter* { return nullptr; }, nullptr);
}

AEffect* NVST2CreateEffect(audioMasterCallback host) {
  if (!host) return nullptr;
  // A host that does not answer the version call leaves 0, which ends the creation.
  intptr_t version = 0;
  {
    const NHostCallScope call;
    version = host(nullptr, audioMasterVersion, 0, 0, nullptr, 0);
  }
  if (version == 0) return nullptr;
  NAudioPluginVSTAdapter* adapter = NVST2DispatchCreateInstance("Orvela", "", kVST2UniqueID, host);
  return adapter ? adapter->getAeffect() : nullptr;
}
