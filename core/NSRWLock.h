#pragma once
// A reader/writer lock that one thread may take repeatedly in both modes. The
// exclusive owner may also take it shared, and a thread that is the only shared
// holder may take it exclusively. Waits spin with growing pauses (NSpinWait)
// instead of sleeping in the kernel.
//
// Two shared holders that both ask for exclusive access would wait for each
// other for ever; the later of them gets false at once, as a try would, and
// keeps its shared hold.

#include <atomic>
#include <cstdint>
#include <vector>

#include "core/NLockable.h"

class NSRWLock : public NLockable {
public:
  NSRWLock() = default;
  NSRWLock(const NSRWLock&) = delete;
  NSRWLock& operator=(const NSRWLock&) = delete;

  // Waiting writers hold new readers back, but a thread that already reads
  // always re-enters, and a waiting reader ignores them in 8 of every 16 polls
  // so that readers cannot be starved. Any thread.
  bool Acquire(bool wait, bool exclusive, bool busyWait) override;
  // Gives back one hold of the calling thread. A thread that holds nothing in
  // that mode changes nothing.
  void Release(bool exclusive) override;

private:
  struct Holder {
    int64_t threadId;
    int32_t count; // nesting depth, at least 1
  };

  // One entry per thread that holds the lock shared. The first 32 entries live
  // inline, so up to 32 reading threads need no heap memory.
  class Holders {
  public:
    Holders() = default;
    Holders(const Holders&) = delete;
    Holders& operator=(const Holders&) = delete;

    bool Contains(int64_t threadId) const { return IndexOf(threadId) >= 0; }
    // True when no thread but threadId holds the lock shared.
    bool HasNoneBut(int64_t threadId) const {
      return mCount == 0 || (mCount == 1 && Items()[0].threadId == threadId);
    }
    // Adds one hold, appending {threadId, 1} when the thread has none. Raises
    // std::bad_alloc when the 33rd entry finds no memory; nothing is added then.
    void AddHold(int64_t threadId);
    // Removes one hold; false when the thread had none.
    bool RemoveHold(int64_t threadId);

  private:
    static constexpr int32_t kInlineCount = 32;

    bool IsSpilled() const { return !mSpill.empty(); }
    const Holder* Items() const { return IsSpilled() ? mSpill.data() : mInline; }
    Holder* Items() { return IsSpilled() ? mSpill.data() : mInline; }
    int32_t IndexOf(int64_t threadId) const;
    void RemoveAt(int32_t index);

    Holder mInline[kInlineCount] = {};
    std::vector<Holder> mSpill; // all entries while more than kInlineCount are in use
    int32_t mCount = 0;
  };

  bool AcquireExclusive(int64_t me, bool wait, bool busyWait);
  bool AcquireShared(int64_t me, bool wait, bool busyWait);
  void ReleaseExclusive(int64_t me);
  void ReleaseShared(int64_t me);
  // Under mGuard.
  bool IsFreeForWriter(int64_t me) const;
  bool MayWaitForExclusive(int64_t me);
  bool IsFreeForReader(int64_t me, uint32_t attempt) const;

  // A spin lock that is held only for a few steps, so that no take of
  // NSRWLock enters the kernel; a contended take backs off like a waiting
  // Acquire. Never held while waiting for the NSRWLock itself.
  class Guard {
  public:
    void lock();
    void unlock() { mLocked.store(false, std::memory_order_release); }

  private:
    std::atomic<bool> mLocked{false};
  };

  // Guards mHolders, mUpgrader and every store to mOwner except its clearing by
  // the last exclusive release.
  Guard mGuard;
  Holders mHolders;
  std::atomic<int32_t> mExclusiveCount{0}; // nesting depth of the exclusive owner
  std::atomic<int32_t> mWaitingWriters{0}; // threads inside an unfinished exclusive Acquire
  std::atomic<int64_t> mOwner{0};          // thread id of the exclusive owner; 0 when none
  int64_t mUpgrader = 0; // the shared holder that waits for exclusive access; 0 when none
};
