/*
 * Looks up module types by name and passes voice starts, voice events and block preparation on to
 * the modules the host runs. A name is matched against the registry first and then followed
 * through the old-name aliases. For a voice, the caller's void pointer is an NModularVoiceState
 * whose record i belongs to voice module i; starting a note decides each record's active flag, and
 * later events reach only the records left active. Both paths take the same hold, reject a state
 * of another routing generation, and lock one module at a time.
 */
#include "modular/NAudioPluginModuleHost.h"

#include <algorithm>

#include "core/threads/NEntryGuard.h"

NAudioPluginModuleHost::NAudioPluginModuleHost(const NPluginDescription& description)
    : NAudioPluginWithFX(description) {}

NAudioPluginModuleHost::~NAudioPluginModuleHost() = default;

const NModularModuleType* NAudioPluginModuleHost::FindModuleTypeExact(const NString& name) const {
  for (const auto& type : mTypes)
    if (EqualsNoCase(type->Name, name)) return type.get();
  // A second pass, so a type's full name wins over the short or display name of a type registered
  // before it.
  for (const auto& type : mTypes)
    if (EqualsNoCase(type->ShortName, name) || EqualsNoCase(type->DisplayName, name))
      return type.get();
  return nullptr;
}

const NModularModuleType* NAudioPluginModuleHost::FindModuleType(const NString& name) const {
  if (const NModularModuleType* type = FindModuleTypeExact(name)) return type;
  const NString* candidate = mOldNames.Find(name);
  // The step limit ends a loop that misses the asked name: with A to B, B to C and C to B, and
  // none of them registered, the walk stops after mTypes.size() steps. A chain back to the asked
  // name stops there at once.
  for (size_t steps = 0; candidate && !EqualsNoCase(*candidate, name) && steps < mTypes.size();
       ++steps) {
    if (const NModularModuleType* type = FindModuleTypeExact(*candidate)) return type;
    candidate = mOldNames.Find(*candidate);
  }
  return nullptr;
}

void NAudioPluginModuleHost::AddLoadMessage(const NString& message, const NString& caption) {
  GetSharedRecord().AddLoadMessage(message, caption);
}

int32_t NAudioPluginModuleHost::GetModuleCount() const {
  return static_cast<int32_t>(GetHostedPlugins().size());
}

NAudioPluginWithFX::HostedPlugin* NAudioPluginModuleHost::GetModule(int32_t index) const {
  return GetHostedPlugins()[static_cast<size_t>(index)].get();
}

// -- Per-voice interface ----------------------------------------------------------

NAudioPluginModuleHost::ModuleLocks::ModuleLocks(NAudioPlugin& plugin) : mPlugin(plugin) {
  // A failed try takes neither lock, and mHeld stays false so that the destructor releases
  // neither.
  if (!plugin.GetProcessingLock().Acquire(false, false, false)) return;
  plugin.GetParameterLock().Acquire(true, false, false);
  mHeld = true;
}

NAudioPluginModuleHost::ModuleLocks::~ModuleLocks() {
  if (!mHeld) return;
  mPlugin.GetParameterLock().Release(false);
  mPlugin.GetProcessingLock().Release(false);
}

bool NAudioPluginModuleHost::InitProcessingState(const NMIDINoteEvent& note, void* state) {
  const auto hold = HoldVoiceModules();
  auto* voice = static_cast<NModularVoiceState*>(state);
  if (!voice || IsStale(*voice)) return false;
  const int32_t count = GetVoiceModuleCount();
  // The loop takes Record(i) for every module, so a state built for fewer modules cannot start.
  if (voice->builtCount < count) return false;
  for (int32_t i = 0; i < count; ++i) {
    NAudioPlugin& plugin = *GetVoiceModule(i)->plugin;
    const ModuleLocks locks(plugin);
    if (!locks.Held()) return false;
    NVoiceRecord& record = voice->Record(i);
    record.active = ModuleAcceptsNote(i, note, *voice);
    // A module that refuses the note only clears its own flag; the voice still starts, and
    // ForwardVoiceEvent passes this module over.
    if (record.active && !plugin.InitProcessingState(note, &record)) record.active = false;
  }
  return true;
}

bool NAudioPluginModuleHost::ModuleAcceptsNote(int32_t index, const NMIDINoteEvent& note,
                                               NModularVoiceState& state) {
  (void)index, (void)note, (void)state;
  return true;
}

void NAudioPluginModuleHost::ForwardVoiceEvent(VoiceEvent event, void* argument, void* state) {
  // Taken before the stale check and the count, so where an override locks, the modules cannot
  // change between the check and the loop.
  const auto hold = HoldVoiceModules();
  auto* voice = static_cast<NModularVoiceState*>(state);
  if (!voice || IsStale(*voice)) return;
  const int32_t count = std::min(GetVoiceModuleCount(), voice->builtCount);
  for (int32_t i = 0; i < count; ++i) {
    NAudioPlugin& plugin = *GetVoiceModule(i)->plugin;
    const ModuleLocks locks(plugin);
    NVoiceRecord& record = voice->Record(i);
    if (locks.Held() && record.active) (plugin.*event)(argument, &record);
  }
}

void NAudioPluginModuleHost::VoiceEventA(void* argument, void* state) {
  ForwardVoiceEvent(&NAudioPlugin::VoiceEventA, argument, state);
}

void NAudioPluginModuleHost::VoiceEventB(void* argument, void* state) {
  ForwardVoiceEvent(&NAudioPlugin::VoiceEventB, argument, state);
}

void NAudioPluginModuleHost::VoiceEventC(void* argument, void* state) {
  ForwardVoiceEvent(&NAudioPlugin::VoiceEventC, argument, state);
}

void NAudioPluginModuleHost::VoiceEventD(void* argument, void* state) {
  ForwardVoiceEvent(&NAudioPlugin::VoiceEventD, argument, state);
}

void NAudioPluginModuleHost::PrepareBlock(int32_t samples) noexcept {
  NGuardedCall(
      "NAudioPluginModuleHost::PrepareBlock",
      [&] {
        if (TakeResetRequest()) OnReset();
        PrepareModulation();
        for (int32_t i = 0, n = GetModuleCount(); i < n; ++i)
          GetModule(i)->plugin->PrepareBlock(samples);
      },
      [](NException&) {});
}
