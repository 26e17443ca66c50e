/*
 * Collects missed names and replacement text under two separate locks, so work on one does not
 * wait for the other; the bus table is created on demand.
 */
#include "plugin/NPluginSharedRecord.h"

#include "core/NScopedLock.h"

void NPluginSharedRecord::EnsureBusBufferTable() {
  if (!mFeedBuses) mFeedBuses = std::make_unique<FeedBus[]>(kBusCount);
}

void NPluginSharedRecord::AddMissedName(const NString& name) {
  NScopedLock lock(mMissedLock, true, true);
  // Searched under the same hold as the add, so two threads cannot both enter one name.
  for (int32_t i = 0; i < mMissedNames.Count(); ++i)
    if (mMissedNames[i] == name) return;
  mMissedNames.Add(name);
}

NStringArray NPluginSharedRecord::TakeMissedNames() {
  NScopedLock lock(mMissedLock, true, true);
  NStringArray names(std::move(mMissedNames));
  return names;
}

void NPluginSharedRecord::AppendReplacement(const NString& text) {
  NScopedLock lock(mReplacementLock, true, true);
  mReplacementLog.Append(text);
}

NString NPluginSharedRecord::GetReplacementLog() {
  NScopedLock lock(mReplacementLock, true, true);
  return mReplacementLog;
}

NString NPluginSharedRecord::TakeReplacementLog() {
  NScopedLock lock(mReplacementLock, true, true);
  NString log(std::move(mReplacementLog));
  // A moved-from string need not be empty, so the log is reset explicitly.
  mReplacementLog = NString();
  return log;
}

void NPluginSharedRecord::ClearReplacementLog() {
  NScopedLock lock(mReplacementLock, true, true);
  mReplacementLog = NString();
}
