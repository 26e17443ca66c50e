#pragma once
// A reader/writer lock that one thread may take repeatedly in both modes. The
// exclusive owner may also take it shared, and a thread that is the only shared
// holder may take it exclusively. Waits spin with growing pauses (NSpinWait)
// instead of sleeping in the kernel.
//
// Each thread keeps its own shared nesting depth per lock (thread-local), so a
// shared take by a thread that does not read yet is one atomic step on the
// lock word when no writer owns or waits for it.
//
// Two shared holders that both ask for exclusive access would wait for each
// other for ever; the later of them gets false at once, as a try would, and
// keeps its shared hold.

#include <atomic>
#include <cstdint>

#include "core/threads/NLockable.h"

class NSRWLock : public NLockable {
public:
  NSRWLock() = default;
  NSRWLock(const NSRWLock&) = delete;
  NSRWLock& operator=(const NSRWLock&) = delete;

  // Waiting writers hold new readers back, but a thread that already reads
  // always re-enters, and a waiting reader ignores them in 8 of every 16 polls
  // so that readers cannot be starved. Any thread.
  bool Acquire(bool wait, bool exclusive, bool busyWait) override {
    return exclusive ? AcquireExclusive(wait, busyWait) : AcquireShared(wait, busyWait);
  }
  // Gives back one hold of the calling thread. A thread that holds nothing in
  // that mode changes nothing.
  void Release(bool exclusive) override {
    if (exclusive)
      ReleaseExclusive();
    else
      ReleaseShared();
  }

private:
  // The lock word. Bit 0: a thread owns the lock exclusively. Bits 1 to 31:
  // threads inside an unfinished waiting exclusive Acquire. Bits 32 to 63:
  // threads that hold the lock shared, each counted once however often it
  // re-entered (the nesting depth is kept by the thread itself).
  static constexpr uint64_t kWriter = 1;
  static constexpr uint64_t kWaitingWriter = 2;
  static constexpr uint64_t kWaitingWriters = 0xFFFFFFFEu;
  static constexpr uint64_t kReader = uint64_t{1} << 32;
  static constexpr uint64_t kReaders = ~uint64_t{0xFFFFFFFFu};

  bool AcquireExclusive(bool wait, bool busyWait);
  bool AcquireShared(bool wait, bool busyWait);
  // Re-entry by the exclusive owner, more holds than fit inline, waiting.
  bool AcquireSharedSlowly(bool wait, bool busyWait);
  void ReleaseExclusive();
  void ReleaseShared();
  // A hold that is not the last inline entry.
  void ReleaseSharedSlowly();
  // Counts the calling thread as a reader unless the word shows one of
  // `blockers`; true when it was counted. Inline: it is the common path.
  bool TryEnterAsReader(uint64_t blockers) {
    const uint64_t before = mState.fetch_add(kReader, std::memory_order_acquire);
    if ((before & blockers) == 0) return true;
    mState.fetch_sub(kReader, std::memory_order_relaxed);
    return false;
  }
  // Sets the writer bit when no thread owns the lock and the readers are
  // exactly `mine` (the caller's own count, kReader or 0); `leaving` is taken
  // off the word in the same step.
  bool TryEnterAsWriter(uint64_t mine, uint64_t leaving);
  // A shared holder waits for the others to leave, so only one of them may
  // do so; a second one would never be served.
  bool ClaimUpgrade(int64_t me);

  std::atomic<uint64_t> mState{0};
  std::atomic<int64_t> mOwner{0}; // thread id of the exclusive owner; 0 when none
  std::atomic<int64_t> mUpgrader{
      0};                      // the shared holder that waits for exclusive access; 0 when none
  int32_t mExclusiveCount = 0; // nesting depth of the exclusive owner; only it touches this
};
