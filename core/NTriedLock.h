#pragma once
// Holds a lock for a scope when it can be had at once (shared unless asked
// for exclusively); it never waits, so the audio thread and the registry's
// readers use it.

#include "core/NLockable.h"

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
