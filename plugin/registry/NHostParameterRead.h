#pragma once
// A read of one of the host's parameters that never waits: it runs when the
// registry and the parameter lock can be had at once and the index is one of
// the host's parameters. The format adapters' getters and the interface's
// read-back share it.

#include <cstdint>

#include "core/threads/NTriedLock.h"
#include "plugin/object/NAudioPlugin.h"

// Runs read on the parameter at index; false when a lock was busy or the
// index is not the host's.
template <class Read>
bool NReadHostParameter(NAudioPlugin* plugin, int64_t index, Read&& read) {
  if (!plugin || index < 0) return false;
  const NTriedLock registry(plugin->GetRegistryLock());
  const NTriedLock parameters(plugin->GetParameterLock());
  if (!registry.Held() || !parameters.Held()) return false;
  if (index >= plugin->GetHostParameterCount() || index >= plugin->GetParameterCount())
    return false;
  NParameterBase* parameter = plugin->GetParameterRecord(static_cast<int32_t>(index)).parameter;
  if (!parameter) return false;
  read(*parameter);
  return true;
}
