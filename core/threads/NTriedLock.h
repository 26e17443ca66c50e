#pragma once
// Holds a lock for a scope when it can be had at once (shared unless asked
// for exclusively); it never waits, so the audio thread and the registry's
// readers use it.

#include "core/threads/NLockable.h"

class NTriedLock {
public:
  // attempt false holds nothing: for a lock taken only after another one
  // that was refused.
  explicit NTriedLock(NLockable& lock, bool exclusive = false, bool attempt = true)
      : mLock(lock), mExclusive(exclusive),
        mHeld(attempt && lock.Acquire(false, exclusive, false)) {}
  ~NTriedLock() {
    if (mHeld) mLock.Release(mExclusive);
  }
  NTriedLock(const NTriedLock&) = delete;
  NTriedLock& operator=(const NTriedLock&) = delete;
  bool Held() const { return mHeld; }

private:
  NLockable& mLock;
  bool mExclusive;
  bool mHeld;
};

// Runs work under a shared try of lock, or at once for a null lock; false,
// and work not run, when the lock is busy. A thread that already reads the
// lock re-enters it at once, where an exclusive take would be an upgrade that
// waits for every other reader.
template <class Work>
bool RunUnderTriedLock(NLockable* lock, Work&& work) {
  if (lock == nullptr) {
    work();
    return true;
  }
  const NTriedLock hold(*lock);
  if (hold.Held()) work();
  return hold.Held();
}
