#pragma once
// The links of the plug-in's parameter lock: plain links whose Value and
// MaxValue bound what the locked target keeps while settings or presets
// load. The lock list (plugin/registry/NParamLock) holds them; a preset of its own
// replaces them.

#include <memory>

#include "multiparams/NParameterLinkOwner.h"
#include "plugin/children/NPluginParamLock.h"

class NAudioPlugin;

class NParameterLockLinks : public NParameterLinkOwner, public NPluginParameterLinkSet {
public:
  explicit NParameterLockLinks(NAudioPlugin& plugin) : NParameterLinkOwner(&plugin) {}

  int32_t GetCount() const override { return GetLinkCount(); }
  NPluginParameterLink& GetLink(int32_t index) override {
    return NParameterLinkOwner::GetLink(index);
  }
  void StoreLinks(const NStoreContext& context) override { Store(context); }
  void Clear() override { NParameterLinkOwner::Clear(); }
};

// The creator of the plug-in's parameter lock, for the child creator table.
std::unique_ptr<NPluginParamLock> CreateParameterLock(NAudioPlugin& owner);
