#pragma once
// Holds a lock shared for a scope when it can be had without waiting. On the
// registry lock a reader never waits, and answers "not found" while another
// thread builds or clears; host changes try the processing lock the same way.

#include "core/NLockable.h"

class NRegistryReadLock {
public:
  explicit NRegistryReadLock(NLockable& lock)
      : mLock(lock), mHeld(lock.Acquire(false, false, false)) {}
  ~NRegistryReadLock() {
    if (mHeld) mLock.Release(false);
  }
  NRegistryReadLock(const NRegistryReadLock&) = delete;
  NRegistryReadLock& operator=(const NRegistryReadLock&) = delete;
  bool Held() const { return mHeld; }

private:
  NLockable& mLock;
  bool mHeld;
};
