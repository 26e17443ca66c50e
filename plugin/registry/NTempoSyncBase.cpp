/*
 * Binds the sync switch to mSyncOn, the flag IsSyncOn reads.
 */
#include "plugin/registry/NTempoSyncBase.h"

NTempoSyncBase::NTempoSyncBase() {
  mSync.BindVariable(mSyncOn);
}
