#pragma once
// Holds a registry lock shared for a scope when no writer has it; a reader
// never waits, and answers "not found" while another thread builds or clears.

#include "core/NSRWLock.h"

class NRegistryReadLock {
public:
  explicit NRegistryReadLock(NSRWLock& lock)
      : mLock(lock), mHeld(lock.Acquire(false, false, false)) {}
  ~NRegistryReadLock() {
    if (mHeld) mLock.Release(false);
  }
  NRegistryReadLock(const NRegistryReadLock&) = delete;
  NRegistryReadLock& operator=(const NRegistryReadLock&) = delete;
  bool Held() const { return mHeld; }

private:
  NSRWLock& mLock;
  bool mHeld;
};
