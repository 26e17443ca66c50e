#pragma once
// Helpers for the lock tests: holding a lock on another thread, and asking a
// fresh thread whether it could take one.

#include <future>
#include <latch>
#include <thread>

#include "core/threads/NLockable.h"

namespace locktest {

constexpr bool kExclusive = true;
constexpr bool kShared = false;
constexpr bool kWait = true;
constexpr bool kTry = false;

template <class Function>
auto OnOtherThread(Function function) {
  return std::async(std::launch::async, function).get();
}

// Whether a thread that holds nothing could take the lock in that mode now; a
// successful take is given back at once.
inline bool OtherThreadCanTake(NLockable& lock, bool exclusive) {
  return OnOtherThread([&] {
    const bool taken = lock.Acquire(kTry, exclusive, false);
    if (taken) lock.Release(exclusive);
    return taken;
  });
}

// Holds a lock on its own thread from construction until Release.
class HeldElsewhere {
public:
  HeldElsewhere(NLockable& lock, bool exclusive)
      : mThread([this, &lock, exclusive] {
          lock.Acquire(kWait, exclusive, false);
          mHeld.count_down();
          mRelease.wait();
          lock.Release(exclusive);
        }) {
    mHeld.wait();
  }
  ~HeldElsewhere() { Release(); }
  HeldElsewhere(const HeldElsewhere&) = delete;
  HeldElsewhere& operator=(const HeldElsewhere&) = delete;

  void Release() {
    if (!mThread.joinable()) return;
    mRelease.count_down();
    mThread.join();
  }

private:
  std::latch mHeld{1};
  std::latch mRelease{1};
  std::thread mThread;
};

} // namespace locktest
