#pragma once
// One hold, for a run of host changes from one call, of the locks each change
// takes (NAudioPluginBase::SetParameterNormalized): the registry and the
// processing lock shared, then the parameter lock exclusively as a change
// applied at once upgrades it. Each change then re-enters them instead of
// taking them anew. Only tried, in that order; a lock refused is left to
// each change, which then behaves as it would alone. Audio thread only: from
// another thread a change waits in the queue while blocks arrive.

#include "core/threads/NTriedLock.h"
#include "plugin/object/NAudioPluginBase.h"

class NHostChangeScope {
public:
  explicit NHostChangeScope(NAudioPluginBase& plugin)
      : mRegistry(plugin.GetRegistryLock(), false, plugin.IsAudioThread()),
        mProcessing(plugin.GetProcessingLock(), false, mRegistry.Held()),
        mParameter(plugin.GetParameterLock(), true, mProcessing.Held()) {}
  NHostChangeScope(const NHostChangeScope&) = delete;
  NHostChangeScope& operator=(const NHostChangeScope&) = delete;

private:
  // Released in the reverse order of their declaration.
  NTriedLock mRegistry;
  NTriedLock mProcessing;
  NTriedLock mParameter;
};
