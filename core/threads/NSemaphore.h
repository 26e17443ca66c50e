#pragma once
// Semaphores that wake sleeping threads. NSemaphore is a counting semaphore
// (count 0 at construction, at most 65535); NLightSemaphore keeps its own
// count in front of it so that the sleeping object is touched only when a
// thread really has to sleep. Both are lockables: Acquire waits, Release posts.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "core/threads/NLockable.h"

class NSemaphore : public NLockable {
public:
  static constexpr int32_t kMaxCount = 65535;

  NSemaphore() = default;
  virtual ~NSemaphore();
  NSemaphore(const NSemaphore&) = delete;
  NSemaphore& operator=(const NSemaphore&) = delete;

  // Takes one count: without limit when block is true, else only when one is
  // there now. True when a count was taken. Any thread.
  virtual bool Wait(bool block);
  // Gives one count and wakes one waiter. A post beyond the maximum count is
  // refused and changes nothing. Any thread.
  virtual void Post();

  bool Acquire(bool wait, bool /*exclusive*/, bool /*busyWait*/) override { return Wait(wait); }
  void Release(bool /*exclusive*/) override { Post(); }

private:
  std::mutex mMutex;
  std::condition_variable mPosted;
  int32_t mCount = 0; // guarded by mMutex
};

class NLightSemaphore : public NSemaphore {
public:
  // A posted count that nobody waits for costs one atomic add; only a waiter
  // that finds no count sleeps on the semaphore underneath.
  bool Wait(bool block) override;
  void Post() override;

private:
  // Counts available minus sleeping (or about to sleep) waiters.
  std::atomic<int32_t> mCount{0};
};
