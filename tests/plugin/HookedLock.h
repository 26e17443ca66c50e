#pragma once
// A plug-in's lock for tests of threads beside the blocks: each time the
// watched thread takes it exclusively, that thread waits, holding it, until
// the audio thread has run two more blocks, so a block surely meets
// whatever the watched thread holds then. beforeExclusive runs once, before
// the next exclusive take on the thread that set it; refuseTries refuses
// exclusive tries (a block's changes and drives meet a busy lock).

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <utility>

#include "WaitUntil.h"
#include "core/threads/NLockable.h"
#include "core/threads/NSRWLock.h"

class HookedLock : public NLockable {
public:
  bool Acquire(bool wait, bool exclusive, bool busyWait) override {
    if (exclusive && std::this_thread::get_id() == beforeThread.load()) {
      beforeThread = std::thread::id();
      std::exchange(beforeExclusive, nullptr)();
    }
    if (exclusive && !wait && refuseTries.load()) return false;
    const bool taken = mLock.Acquire(wait, exclusive, busyWait);
    if (taken && exclusive && std::this_thread::get_id() == watched.load()) {
      const int64_t seen = blocks->load();
      WaitUntil([&] { return blocks->load() >= seen + 2; });
    }
    return taken;
  }
  void Release(bool exclusive) override { mLock.Release(exclusive); }

  std::atomic<std::thread::id> watched{};
  // The audio thread's count of blocks run.
  const std::atomic<int64_t>* blocks = nullptr;
  std::function<void()> beforeExclusive;
  std::atomic<std::thread::id> beforeThread{};
  std::atomic<bool> refuseTries{false};

private:
  NSRWLock mLock;
};
