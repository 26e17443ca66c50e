#include "formats/vst2/NVST2Dispatch.h"

#include <memory>

#include "core/NEntryGuard.h"
#include "core/NModule.h"
#include "formats/NPluginCreation.h"
#include "formats/vst2/NAudioPluginVSTAdapter.h"
#include "plugin/NAudioPlugin.h"

namespace {

NString WidenBytes(const char* text) {
  NString wide;
  for (const char* p = text; p && *p; ++p)
    *wide.Extend(1) = static_cast<char16_t>(static_cast<uint8_t>(*p));
  return wide;
}

// The dispatch's own module reference; the attached plug-in holds its own.
struct ModuleReference {
  NModule* module = nullptr;
  ~ModuleReference() {
    if (module) NModuleDecRef(module);
  }
};

} // namespace

NAudioPluginVSTAdapter* NVST2DispatchCreateInstance(const char* name, const char* text,
                                                    int32_t uniqueId, audioMasterCallback host) {
  return NGuardedCall(
      "VST Plugin main",
      [&]() -> NAudioPluginVSTAdapter* {
        NPluginDescription description;
        description.name = WidenBytes(name);
        description.text = WidenBytes(text);
        ModuleReference reference;
        reference.module = NModuleGetOrCreate(description.name);
        description.module = reference.module;
        std::unique_ptr<NAudioPlugin> plugin = CreatePlugin(description);
        if (!plugin->GetModule()) plugin->SetModule(reference.module);
        auto adapter = std::make_unique<NAudioPluginVSTAdapter>(host, std::move(plugin), uniqueId);
        // A half-built instance is never handed out.
        return adapter->IsUsable() ? adapter.release() : nullptr;
      },
      [](NException&) -> NAudioPluginVSTAdapter* { return nullptr; }, nullptr);
}

AEffect* NVST2CreateEffect(audioMasterCallback host) {
  if (!host || host(nullptr, audioMasterVersion, 0, 0, nullptr, 0) == 0) return nullptr;
  NAudioPluginVSTAdapter* adapter = NVST2DispatchCreateInstance("Orvela", "", kVST2UniqueID, host);
  return adapter ? adapter->getAeffect() : nullptr;
}
