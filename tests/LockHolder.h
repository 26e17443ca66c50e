#pragma once
// Holds a lock on another thread for a test's scope, so that the code under
// test meets it busy. A longest hold lets a test of code that would wait for
// the lock fail instead of hanging: the holder gives up once it passed.

#include <atomic>
#include <chrono>
#include <thread>

#include "core/threads/NLockable.h"

class LockHolder {
public:
  LockHolder(NLockable& lock, bool exclusive,
             std::chrono::milliseconds longest = std::chrono::hours(24))
      : mLock(lock), mExclusive(exclusive) {
    mThread = std::thread([this, longest] {
      mLock.Acquire(true, mExclusive, false);
      mHeld = true;
      const auto start = std::chrono::steady_clock::now();
      while (!mRelease && !mGaveUp) {
        if (std::chrono::steady_clock::now() - start >= longest) mGaveUp = true;
        std::this_thread::yield();
      }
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

  // True once the longest hold passed and the lock was given back.
  bool GaveUp() const { return mGaveUp; }

private:
  NLockable& mLock;
  bool mExclusive;
  std::atomic<bool> mHeld{false}, mRelease{false}, mGaveUp{false};
  std::thread mThread;
};
