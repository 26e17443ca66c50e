/*
 * Hands a new NParamLock its own link set, both made for owner.
 */
#include "multiparams/NParameterLockLinks.h"

#include "plugin/object/NAudioPlugin.h"
#include "plugin/registry/NParamLock.h"

std::unique_ptr<NPluginParamLock> CreateParameterLock(NAudioPlugin& owner) {
  return std::make_unique<NParamLock>(owner, std::make_unique<NParameterLockLinks>(owner));
}
