#include "core/NSRWLock.h"

#include <algorithm>
#include <unistd.h>
#include <vector>

#include "core/NSpinWait.h"

namespace {

// The system id of the calling thread; never 0.
int64_t CurrentThreadId() {
  static thread_local int64_t id = 0;
  if (id == 0) id = gettid();
  return id;
}

// The shared holds of the calling thread: one entry per lock it reads, with
// its nesting depth. The first entries live inline, so a thread that reads up
// to kInlineCount locks at once needs no heap memory.
class SharedHolds {
public:
  struct Hold {
    const NSRWLock* lock;
    int32_t count; // at least 1
  };

  Hold* Find(const NSRWLock* lock) {
    Hold* items = Items();
    for (int32_t i = 0; i < mCount; ++i) {
      if (items[i].lock == lock) return &items[i];
    }
    return nullptr;
  }

  // Room for one more entry; raises std::bad_alloc when the first entry past
  // the inline ones finds no memory, changing nothing.
  void Reserve() {
    if (mCount < kInlineCount) return;
    if (mSpill.empty()) {
      std::vector<Hold> spill;
      spill.reserve(2 * kInlineCount);
      spill.assign(mInline, mInline + kInlineCount);
      mSpill.swap(spill);
    }
    mSpill.reserve(mSpill.size() + 1);
  }

  // After Reserve.
  void Add(const NSRWLock* lock) {
    const Hold added{lock, 1};
    if (mSpill.empty())
      mInline[mCount] = added;
    else
      mSpill.push_back(added);
    ++mCount;
  }

  // The order of the entries carries no meaning, so the last one fills the gap.
  void Remove(Hold* hold) {
    *hold = Items()[mCount - 1];
    --mCount;
    if (mSpill.empty()) return;
    mSpill.pop_back();
    if (mCount <= kInlineCount) {
      std::copy(mSpill.begin(), mSpill.end(), mInline);
      std::vector<Hold>().swap(mSpill);
    }
  }

private:
  static constexpr int32_t kInlineCount = 16;

  Hold* Items() { return mSpill.empty() ? mInline : mSpill.data(); }

  Hold mInline[kInlineCount] = {};
  std::vector<Hold> mSpill; // all entries while more than kInlineCount are in use
  int32_t mCount = 0;
};

thread_local SharedHolds tSharedHolds;

} // namespace

bool NSRWLock::Acquire(bool wait, bool exclusive, bool busyWait) {
  return exclusive ? AcquireExclusive(CurrentThreadId(), wait, busyWait)
                   : AcquireShared(wait, busyWait);
}

void NSRWLock::Release(bool exclusive) {
  if (exclusive) {
    ReleaseExclusive(CurrentThreadId());
  } else {
    ReleaseShared();
  }
}

bool NSRWLock::TryEnterAsReader(uint64_t blockers) {
  const uint64_t before = mState.fetch_add(kReader, std::memory_order_acquire);
  if ((before & blockers) == 0) return true;
  mState.fetch_sub(kReader, std::memory_order_relaxed);
  return false;
}

bool NSRWLock::TryEnterAsWriter(uint64_t mine, uint64_t leaving) {
  uint64_t state = mState.load(std::memory_order_relaxed);
  while ((state & kWriter) == 0 && (state & kReaders) == mine) {
    if (mState.compare_exchange_weak(state, (state | kWriter) - leaving, std::memory_order_acquire,
                                     std::memory_order_relaxed))
      return true;
  }
  return false;
}

bool NSRWLock::ClaimUpgrade(int64_t me) {
  int64_t expected = 0;
  return mUpgrader.compare_exchange_strong(expected, me) || expected == me;
}

bool NSRWLock::AcquireExclusive(int64_t me, bool wait, bool busyWait) {
  if (mOwner.load(std::memory_order_relaxed) == me) {
    ++mExclusiveCount;
    return true;
  }
  const bool reads = tSharedHolds.Find(this) != nullptr;
  const uint64_t mine = reads ? kReader : 0;
  if (!TryEnterAsWriter(mine, 0)) {
    if (!wait || (reads && !ClaimUpgrade(me))) return false;
    mState.fetch_add(kWaitingWriter, std::memory_order_relaxed);
    do {
      NSpinWait::RunBackOff(
          [&] {
            const uint64_t state = mState.load(std::memory_order_relaxed);
            return (state & kWriter) == 0 && (state & kReaders) == mine;
          },
          busyWait);
    } while (!TryEnterAsWriter(mine, kWaitingWriter));
    if (reads) mUpgrader.store(0);
  }
  mOwner.store(me, std::memory_order_relaxed);
  mExclusiveCount = 1;
  return true;
}

bool NSRWLock::AcquireShared(bool wait, bool busyWait) {
  SharedHolds& holds = tSharedHolds;
  if (SharedHolds::Hold* hold = holds.Find(this)) {
    ++hold->count; // a thread that reads always re-enters
    return true;
  }
  holds.Reserve();
  const int64_t owner = mOwner.load(std::memory_order_relaxed);
  if (owner != 0 && owner == CurrentThreadId()) {
    // The owner counts as a reader, so it still reads after its exclusive release.
    mState.fetch_add(kReader, std::memory_order_relaxed);
    holds.Add(this);
    return true;
  }
  // The first attempt, the only one without waiting, respects waiting writers;
  // a waiting reader ignores them in 8 of every 16 polls.
  uint32_t attempt = 0;
  while (!TryEnterAsReader(attempt % 16 >= 8 ? kWriter : kWriter | kWaitingWriters)) {
    if (!wait) return false;
    NSpinWait::RunBackOff(
        [&] {
          ++attempt;
          const uint64_t state = mState.load(std::memory_order_relaxed);
          return (state & kWriter) == 0 && (attempt % 16 >= 8 || (state & kWaitingWriters) == 0);
        },
        busyWait);
  }
  holds.Add(this);
  return true;
}

// The owner check keeps a stray release from freeing another thread's lock.
void NSRWLock::ReleaseExclusive(int64_t me) {
  if (mOwner.load(std::memory_order_relaxed) != me) return;
  if (--mExclusiveCount > 0) return;
  mOwner.store(0, std::memory_order_relaxed);
  mState.fetch_sub(kWriter, std::memory_order_release);
}

void NSRWLock::ReleaseShared() {
  SharedHolds& holds = tSharedHolds;
  SharedHolds::Hold* hold = holds.Find(this);
  if (hold == nullptr) return; // this thread does not read here
  if (--hold->count > 0) return;
  holds.Remove(hold);
  mState.fetch_sub(kReader, std::memory_order_release);
}
