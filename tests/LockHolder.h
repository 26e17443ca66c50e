#pragma once
// Holds a lock on another thread for a test's scope, so that the code under
// test meets it busy.

#include <atomic>
#include <thread>

#include "core/NLockable.h"

class LockHolder {
public:
  LockHolder(NLockable& lock, bool exclusive) : mLock(lock), mExclusive(exclusive) {
    mThread = std::thread([this] {
      mLock.Acquire(true, mExclusive, false);
      mHeld = true;
      while (!mRelease)
        std::this_thread::yield();
      mLock.Release(mExclusive);
    });
    while (!mHeld)
      std::this_thread::yield();
  }
  ~LockHolder() {
    mRelease = true;
    mThread.join();
  }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

private:
  NLockable& mLock;
  bool mExclusive;
  std::atomic<bool> mHeld{false}, mRelease{false};
  std::thread mThread;
};
