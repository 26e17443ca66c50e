#pragma once
// The common re-entrant mutex: the owning thread may enter again and must leave
// as often. It has no shared mode; a shared request is exclusive. The first
// entry takes the state word with one compare-exchange and a waiter sleeps on
// it; entering again is counted by the owner, which finds its own id in
// mOwner, without touching the state.

#include <pthread.h>

#include <atomic>
#include <cstdint>

#include "core/threads/NLockable.h"

class NCriticalSection : public NLockable {
public:
  // Constant-initialised, so a process-wide instance is ready before any
  // constructor of another translation unit runs.
  constexpr NCriticalSection() = default;
  ~NCriticalSection();
  NCriticalSection(const NCriticalSection&) = delete;
  NCriticalSection& operator=(const NCriticalSection&) = delete;

  // wait true blocks until entered and returns true; wait false returns whether
  // it entered. exclusive and busyWait are ignored. Any thread.
  bool Acquire(bool wait, bool exclusive, bool busyWait) override;
  // Leaves once. A thread that has not entered changes nothing.
  void Release(bool exclusive) override;

private:
  enum State : uint32_t { kFree, kHeld, kContended }; // contended: a thread may sleep on it
  void WaitAndTake() noexcept;

  std::atomic<uint32_t> mState{kFree};
  // The owning thread while entered, else 0. Only the owner stores its own id,
  // so a thread reads its own id here exactly while it owns the section.
  std::atomic<pthread_t> mOwner{0};
  int32_t mDepth = 0; // entries of the owner; touched by the owner only
};
