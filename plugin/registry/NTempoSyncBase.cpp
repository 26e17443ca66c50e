#include "plugin/NTempoSyncBase.h"

NTempoSyncBase::NTempoSyncBase() {
  mSync.BindVariable(mSyncOn);
}
