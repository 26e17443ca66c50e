#pragma once
// Holds a reader/writer lock shared for a scope when it is free of writers,
// without waiting: the registry's readers answer "not found" while another
// thread builds or clears it.

#include "core/NSRWLock.h"

class NSharedTry {
public:
  explicit NSharedTry(NSRWLock& lock) : mLock(lock), mHeld(lock.Acquire(false, false, false)) {}
  ~NSharedTry() {
    if (mHeld) mLock.Release(false);
  }
  NSharedTry(const NSharedTry&) = delete;
  NSharedTry& operator=(const NSharedTry&) = delete;
  bool Held() const { return mHeld; }

private:
  NSRWLock& mLock;
  bool mHeld;
};
