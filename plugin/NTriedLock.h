#pragma once
// Holds a lock shared for a scope when it can be had at once; it never
// waits, so the audio thread and the registry's readers use it.

#include "core/NLockable.h"

class NTriedLock {
public:
  explicit NTriedLock(NLockable& lock) : mLock(lock), mHeld(lock.Acquire(false, false, false)) {}
  ~NTriedLock() {
    if (mHeld) mLock.Release(false);
  }
  NTriedLock(const NTriedLock&) = delete;
  NTriedLock& operator=(const NTriedLock&) = delete;
  bool Held() const { return mHeld; }

private:
  NLockable& mLock;
  bool mHeld;
};
