#include "core/threads/NScopedLock.h"

#include "core/containers/NException.h"

NScopedLock::NScopedLock(NLockable& lockable, bool wait, bool exclusive)
    : NScopedLock(&lockable, wait, exclusive) {}

NScopedLock NScopedLock::NScopedLockOptional(NLockable* lockable, bool wait, bool exclusive) {
  return NScopedLock(lockable, wait, exclusive);
}

// mLockable is set only after a successful Acquire, so a failed one releases
// nothing when the exception unwinds.
NScopedLock::NScopedLock(NLockable* lockable, bool wait, bool exclusive) {
  if (lockable == nullptr) return;
  if (!lockable->Acquire(wait, exclusive, false)) NException::Raise("Could not acquire lock.");
  mLockable = lockable;
  mExclusive = exclusive;
}

NScopedLock::~NScopedLock() {
  if (mLockable != nullptr) mLockable->Release(mExclusive);
}
