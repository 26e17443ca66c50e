#pragma once
// Holds any NLockable for the lifetime of a scope, in the mode it was acquired in.

#include "core/threads/NLockable.h"

class NScopedLock {
public:
  // Acquires lockable (without busy waiting) or raises "Could not acquire
  // lock.", which with wait true no lock kind does.
  NScopedLock(NLockable& lockable, bool wait, bool exclusive);
  // The same, except that a null lockable is accepted and then nothing is
  // acquired or released.
  static NScopedLock NScopedLockOptional(NLockable* lockable, bool wait, bool exclusive);
  ~NScopedLock();
  NScopedLock(const NScopedLock&) = delete;
  NScopedLock& operator=(const NScopedLock&) = delete;

private:
  NScopedLock(NLockable* lockable, bool wait, bool exclusive);

  NLockable* mLockable = nullptr; // null when nothing is held
  bool mExclusive = false;
};
