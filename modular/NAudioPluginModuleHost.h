#pragma once
// The layer of a modular host that owns its module-type registry: the types
// in registration order and two alias maps, one of old type names a look-up
// follows, one of single effects' names that a converted effect becomes.
// Filled by the constructor of every modular host and constant afterwards,
// so readers need no lock. It also answers which modules the host runs.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "core/containers/NStringMap.h"
#include "modular/NAudioPluginWithFX.h"
#include "modular/NModularModuleType.h"
#include "modular/NModularVoiceState.h"

class NAudioPluginModuleHost : public NAudioPluginWithFX {
public:
  using AliasMap = NStringMap<NString>;

  explicit NAudioPluginModuleHost(const NPluginDescription& description);
  ~NAudioPluginModuleHost() override;

  int32_t GetModuleTypeCount() const { return static_cast<int32_t>(mTypes.size()); }
  const NModularModuleType& GetModuleType(int32_t index) const { return *mTypes[index]; }
  // The first type whose name equals the text (ignoring case), else the
  // first whose short name or display name does; null when none.
  const NModularModuleType* FindModuleTypeExact(const NString& name) const;
  // The exact look-up, else along the first alias map's chain of names (no
  // longer than the registry, never back to the name asked for); null when
  // nothing names a registered type.
  const NModularModuleType* FindModuleType(const NString& name) const;
  // Appends a message to the load report, two line feeds after an earlier
  // one; the first message's caption becomes the report's.
  void AddLoadMessage(const NString& message, const NString& caption);
  // The replacement of an old type name or a single effect's name; null when
  // the map has none.
  const NString* FindOldTypeName(const NString& name) const { return mOldNames.Find(name); }
  const NString* FindEffectTypeName(const NString& name) const { return mEffectNames.Find(name); }

  // The modules the host runs: here every hosted plug-in; the index is the
  // caller's to keep below the count.
  virtual int32_t GetModuleCount() const;
  virtual HostedPlugin* GetModule(int32_t index) const;

  // The per-voice interface over the modules (the voice state is an
  // NModularVoiceState). A note starts the voice in every module that
  // accepts it; each module is taken under its processing lock, tried only
  // (busy: the start fails, an event skips the module), and its parameter
  // lock, both shared. A stale state starts and forwards nothing. Control
  // thread.
  bool InitProcessingState(const NMIDINoteEvent& note, void* state) override;
  void VoiceEventA(void* argument, void* state) override;
  void VoiceEventB(void* argument, void* state) override;
  void VoiceEventC(void* argument, void* state) override;
  void VoiceEventD(void* argument, void* state) override;
  // A pending reset, the modulation block lengths, then every module's.
  // Audio thread.
  void PrepareBlock(int32_t samples) noexcept override;
  // Whether module index plays a note; here every module does.
  virtual bool ModuleAcceptsNote(int32_t index, const NMIDINoteEvent& note,
                                 NModularVoiceState& state);

protected:
  // The modules a voice state's records stand for, in record order, kept
  // from changing while the returned hold lives; the base holds nothing.
  // Control thread.
  virtual std::unique_lock<std::recursive_mutex> HoldVoiceModules() { return {}; }
  virtual int32_t GetVoiceModuleCount() const { return GetModuleCount(); }
  virtual HostedPlugin* GetVoiceModule(int32_t index) const { return GetModule(index); }
  // A held voice state that this routing generation did not build.
  bool IsStale(const NModularVoiceState& state) const {
    return state.stamp != routingGeneration.load();
  }

  // A module plug-in's processing lock (tried) and parameter lock, shared.
  class ModuleLocks {
  public:
    explicit ModuleLocks(NAudioPlugin& plugin);
    ~ModuleLocks();
    ModuleLocks(const ModuleLocks&) = delete;
    ModuleLocks& operator=(const ModuleLocks&) = delete;
    bool Held() const { return mHeld; }

  private:
    NAudioPlugin& mPlugin;
    bool mHeld = false;
  };

  void AddModuleType(std::unique_ptr<NModularModuleType> type) {
    mTypes.push_back(std::move(type));
  }
  void AddOldTypeName(const NString& name, const NString& replacement) {
    mOldNames.Insert(name, replacement);
  }
  void AddEffectTypeName(const NString& name, const NString& type) {
    mEffectNames.Insert(name, type);
  }
  // Bumped by every routing change; voice states compare it without a lock.
  std::atomic<int32_t> routingGeneration{0};

private:
  using VoiceEvent = void (NAudioPlugin::*)(void*, void*);
  void ForwardVoiceEvent(VoiceEvent event, void* argument, void* state);

  AliasMap mOldNames;
  AliasMap mEffectNames;
  std::vector<std::unique_ptr<NModularModuleType>> mTypes;
};
