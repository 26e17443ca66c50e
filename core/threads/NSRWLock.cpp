#include "core/threads/NSRWLock.h"

#include <algorithm>
#include <unistd.h>
#include <vector>

#include "core/threads/NSpinWait.h"
#include "core/threads/NThreadContract.h"

namespace {

// The system id of the calling thread; never 0.
int64_t CurrentThreadId() {
  static thread_local int64_t id = 0;
  if (id == 0) id = gettid();
  return id;
}

// The shared holds of the calling thread: one entry per lock it reads, with
// its nesting depth. The first entries live inline in a trivially
// destructible table, so the common path needs neither heap memory nor a
// thread-exit guard; further ones go to a vector of their own.
struct SharedHold {
  const NSRWLock* lock;
  int32_t count; // at least 1
};

constexpr int32_t kInlineHolds = 16;

struct SharedHolds {
  SharedHold inlined[kInlineHolds];
  int32_t count; // entries in use, inline ones first
};

constinit thread_local SharedHolds tHolds = {};
thread_local std::vector<SharedHold> tMoreHolds; // the entries past the inline ones

[[gnu::noinline]] SharedHold* FindMoreHold(const NSRWLock* lock) {
  for (SharedHold& hold : tMoreHolds) {
    if (hold.lock == lock) return &hold;
  }
  return nullptr;
}

inline SharedHold* FindHold(SharedHolds& holds, const NSRWLock* lock) {
  const int32_t inlined = std::min(holds.count, kInlineHolds);
  for (int32_t i = 0; i < inlined; ++i) {
    if (holds.inlined[i].lock == lock) return &holds.inlined[i];
  }
  return holds.count > kInlineHolds ? FindMoreHold(lock) : nullptr;
}

// Room for one more entry; raises std::bad_alloc when an entry past the
// inline ones finds no memory, changing nothing.
inline void ReserveHold(SharedHolds& holds) {
  if (holds.count >= kInlineHolds)
    tMoreHolds.reserve(static_cast<size_t>(holds.count - kInlineHolds + 1));
}

// After ReserveHold.
inline void AddHold(SharedHolds& holds, const NSRWLock* lock) {
  if (holds.count < kInlineHolds)
    holds.inlined[holds.count] = SharedHold{lock, 1};
  else
    tMoreHolds.push_back(SharedHold{lock, 1});
  ++holds.count;
}

// The order of the entries carries no meaning, so the last one fills the gap.
// The last entry (the usual case) is not copied onto itself: that read would
// wait for the store to its count just before.
inline void RemoveHold(SharedHolds& holds, SharedHold* hold) {
  if (holds.count > kInlineHolds) {
    if (hold != &tMoreHolds.back()) *hold = tMoreHolds.back();
    tMoreHolds.pop_back();
  } else if (hold != &holds.inlined[holds.count - 1]) {
    *hold = holds.inlined[holds.count - 1];
  }
  --holds.count;
}

} // namespace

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

bool NSRWLock::AcquireExclusive(bool wait, bool busyWait) {
  const int64_t me = CurrentThreadId();
  if (mOwner.load(std::memory_order_relaxed) == me) {
    ++mExclusiveCount;
    return true;
  }
  const bool reads = FindHold(tHolds, this) != nullptr;
  const uint64_t mine = reads ? kReader : 0;
  if (!TryEnterAsWriter(mine, 0)) {
    if (!wait || (reads && !ClaimUpgrade(me))) return false;
    NoteAudioThreadWait();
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

// The common path, a first or a repeated hold among the inline entries, is a
// leaf; everything else is the slow path's.
bool NSRWLock::AcquireShared(bool wait, bool busyWait) {
  SharedHolds& holds = tHolds;
  const int32_t inlined = std::min(holds.count, kInlineHolds);
  for (int32_t i = 0; i < inlined; ++i) {
    if (holds.inlined[i].lock == this) {
      ++holds.inlined[i].count; // a thread that reads always re-enters
      return true;
    }
  }
  // The first attempt, the only one without waiting, respects waiting writers.
  if (holds.count < kInlineHolds && TryEnterAsReader(kWriter | kWaitingWriters)) {
    holds.inlined[holds.count++] = SharedHold{this, 1};
    return true;
  }
  return AcquireSharedSlowly(wait, busyWait);
}

[[gnu::noinline]] bool NSRWLock::AcquireSharedSlowly(bool wait, bool busyWait) {
  SharedHolds& holds = tHolds;
  if (holds.count > kInlineHolds) {
    if (SharedHold* hold = FindMoreHold(this)) {
      ++hold->count;
      return true;
    }
  }
  ReserveHold(holds);
  const int64_t owner = mOwner.load(std::memory_order_relaxed);
  if (owner != 0 && owner == CurrentThreadId()) {
    // The owner counts as a reader, so it still reads after its exclusive release.
    mState.fetch_add(kReader, std::memory_order_relaxed);
    AddHold(holds, this);
    return true;
  }
  // A waiting reader ignores waiting writers in 8 of every 16 polls.
  uint32_t attempt = 0;
  while (!TryEnterAsReader(attempt % 16 >= 8 ? kWriter : kWriter | kWaitingWriters)) {
    if (!wait) return false;
    if (attempt == 0) NoteAudioThreadWait();
    NSpinWait::RunBackOff(
        [&] {
          ++attempt;
          const uint64_t state = mState.load(std::memory_order_relaxed);
          return (state & kWriter) == 0 && (attempt % 16 >= 8 || (state & kWaitingWriters) == 0);
        },
        busyWait);
  }
  AddHold(holds, this);
  return true;
}

// The owner check keeps a stray release from freeing another thread's lock.
void NSRWLock::ReleaseExclusive() {
  const int64_t me = CurrentThreadId();
  if (mOwner.load(std::memory_order_relaxed) != me) return;
  if (--mExclusiveCount > 0) return;
  mOwner.store(0, std::memory_order_relaxed);
  mState.fetch_sub(kWriter, std::memory_order_release);
}

// Holds usually end in the reverse order of their start, so the last inline
// entry is looked at first.
void NSRWLock::ReleaseShared() {
  SharedHolds& holds = tHolds;
  const int32_t count = holds.count;
  if (count > 0 && count <= kInlineHolds && holds.inlined[count - 1].lock == this) {
    if (--holds.inlined[count - 1].count > 0) return;
    holds.count = count - 1;
    mState.fetch_sub(kReader, std::memory_order_release);
    return;
  }
  ReleaseSharedSlowly();
}

[[gnu::noinline]] void NSRWLock::ReleaseSharedSlowly() {
  SharedHolds& holds = tHolds;
  SharedHold* hold = FindHold(holds, this);
  if (hold == nullptr) return; // this thread does not read here
  if (--hold->count > 0) return;
  RemoveHold(holds, hold);
  mState.fetch_sub(kReader, std::memory_order_release);
}
