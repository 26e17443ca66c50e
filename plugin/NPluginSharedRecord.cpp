#include "plugin/NPluginSharedRecord.h"

#include "core/NScopedLock.h"

void NPluginSharedRecord::EnsureBusBufferTable() {
  if (!mBusBuffers) mBusBuffers = std::make_unique<BusBuffers[]>(kBusCount);
}

void NPluginSharedRecord::AddMissedName(const NString& name) {
  NScopedLock lock(mMissedLock, true, true);
  for (int32_t i = 0; i < mMissedNames.Count(); ++i)
    if (mMissedNames[i] == name) return;
  mMissedNames.Add(name);
}

NStringArray NPluginSharedRecord::TakeMissedNames() {
  NScopedLock lock(mMissedLock, true, true);
  NStringArray names(std::move(mMissedNames));
  return names;
}
