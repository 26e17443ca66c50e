#include "core/NSRWLock.h"

#include <algorithm>
#include <mutex>
#include <unistd.h>

#include "core/NSpinWait.h"

namespace {

// The system id of the calling thread; never 0.
int64_t CurrentThreadId() {
  static thread_local int64_t id = 0;
  if (id == 0) id = gettid();
  return id;
}

} // namespace

void NSRWLock::Guard::lock() {
  while (mLocked.exchange(true, std::memory_order_acquire)) {
    NSpinWait::RunBackOff([this] { return !mLocked.load(std::memory_order_relaxed); }, false);
  }
}

int32_t NSRWLock::Holders::IndexOf(int64_t threadId) const {
  const Holder* items = Items();
  for (int32_t i = 0; i < mCount; ++i) {
    if (items[i].threadId == threadId) return i;
  }
  return -1;
}

void NSRWLock::Holders::AddHold(int64_t threadId) {
  const int32_t index = IndexOf(threadId);
  if (index >= 0) {
    ++Items()[index].count;
    return;
  }
  const Holder added{threadId, 1};
  if (IsSpilled()) {
    mSpill.push_back(added);
  } else if (mCount == kInlineCount) {
    std::vector<Holder> spill;
    spill.reserve(2 * kInlineCount);
    spill.assign(mInline, mInline + kInlineCount);
    spill.push_back(added);
    mSpill.swap(spill);
  } else {
    mInline[mCount] = added;
  }
  ++mCount;
}

bool NSRWLock::Holders::RemoveHold(int64_t threadId) {
  const int32_t index = IndexOf(threadId);
  if (index < 0) return false;
  if (--Items()[index].count == 0) RemoveAt(index);
  return true;
}

// The order of the entries carries no meaning, so the last one fills the gap.
void NSRWLock::Holders::RemoveAt(int32_t index) {
  Holder* items = Items();
  items[index] = items[mCount - 1];
  --mCount;
  if (!IsSpilled()) return;
  mSpill.pop_back();
  if (mCount <= kInlineCount) {
    std::copy(mSpill.begin(), mSpill.end(), mInline);
    std::vector<Holder>().swap(mSpill);
  }
}

bool NSRWLock::Acquire(bool wait, bool exclusive, bool busyWait) {
  const int64_t me = CurrentThreadId();
  return exclusive ? AcquireExclusive(me, wait, busyWait) : AcquireShared(me, wait, busyWait);
}

void NSRWLock::Release(bool exclusive) {
  const int64_t me = CurrentThreadId();
  if (exclusive) {
    ReleaseExclusive(me);
  } else {
    ReleaseShared(me);
  }
}

bool NSRWLock::IsFreeForWriter(int64_t me) const {
  return mOwner.load(std::memory_order_acquire) == 0 && mHolders.HasNoneBut(me);
}

// A plain writer may always wait. A shared holder waits for the others to
// leave, so only one of them may do so; a second one would never be served.
bool NSRWLock::MayWaitForExclusive(int64_t me) {
  if (!mHolders.Contains(me)) return true;
  if (mUpgrader == 0) mUpgrader = me;
  return mUpgrader == me;
}

bool NSRWLock::AcquireExclusive(int64_t me, bool wait, bool busyWait) {
  if (mOwner.load(std::memory_order_relaxed) == me) {
    mExclusiveCount.fetch_add(1, std::memory_order_relaxed);
    return true;
  }
  mWaitingWriters.fetch_add(1);
  for (;;) {
    {
      std::lock_guard<Guard> guard(mGuard);
      if (IsFreeForWriter(me)) {
        mWaitingWriters.fetch_sub(1);
        mExclusiveCount.exchange(1);
        mOwner.store(me, std::memory_order_relaxed);
        if (mUpgrader == me) mUpgrader = 0;
        return true;
      }
      if (!wait || !MayWaitForExclusive(me)) {
        mWaitingWriters.fetch_sub(1);
        return false;
      }
    }
    NSpinWait::RunBackOff(
        [&] {
          if (mOwner.load(std::memory_order_relaxed) != 0) return false;
          std::lock_guard<Guard> guard(mGuard);
          return mHolders.HasNoneBut(me);
        },
        busyWait);
  }
}

// attempt counts the polls of one waiting reader; in 8 of every 16 the waiting
// writers are ignored.
bool NSRWLock::IsFreeForReader(int64_t me, uint32_t attempt) const {
  if (mOwner.load(std::memory_order_acquire) != 0) return false;
  return attempt % 16 >= 8 || mWaitingWriters.load() <= 0 || mHolders.Contains(me);
}

bool NSRWLock::AcquireShared(int64_t me, bool wait, bool busyWait) {
  if (mOwner.load(std::memory_order_relaxed) == me) {
    std::lock_guard<Guard> guard(mGuard);
    mHolders.AddHold(me);
    return true;
  }
  uint32_t attempt = 0;
  for (;;) {
    {
      std::lock_guard<Guard> guard(mGuard);
      // The first attempt, the only one without waiting, respects waiting writers.
      if (IsFreeForReader(me, attempt)) {
        mHolders.AddHold(me);
        return true;
      }
      if (!wait) return false;
    }
    // A thread with an entry never gets here: while it reads, nobody else owns
    // the lock. So the polls need not look at the holders.
    NSpinWait::RunBackOff(
        [&] {
          ++attempt;
          return mOwner.load(std::memory_order_relaxed) == 0 &&
                 (attempt % 16 >= 8 || mWaitingWriters.load(std::memory_order_relaxed) <= 0);
        },
        busyWait);
  }
}

// The owner check keeps a stray release from freeing another thread's lock.
void NSRWLock::ReleaseExclusive(int64_t me) {
  if (mOwner.load(std::memory_order_relaxed) != me) return;
  if (mExclusiveCount.fetch_sub(1) <= 1) mOwner.store(0, std::memory_order_release);
}

void NSRWLock::ReleaseShared(int64_t me) {
  std::lock_guard<Guard> guard(mGuard);
  mHolders.RemoveHold(me);
}
