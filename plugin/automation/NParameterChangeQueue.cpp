/*
 * Pushed changes collect in one buffer under a spin guard, and a drain swaps that buffer out so
 * that it can apply them with the guard released. A third buffer holds what a state load has set
 * aside. All three are reserved to the same capacity, so swapping them never costs a push its
 * room. The count follows the pending buffer's size, which lets a drain answer for an empty queue
 * without the guard.
 */
#include "plugin/automation/NParameterChangeQueue.h"

#include <algorithm>

#include "core/threads/NSpinWait.h"

NParameterChangeQueue::NParameterChangeQueue() {
  // With no marks yet, KeepLatest drops nothing, so a full queue loses its oldest change until
  // set-up.
  Reserve(kInitialCapacity, 0);
}

void NParameterChangeQueue::Reserve(int32_t capacity, int32_t parameters) {
  capacity = std::max(capacity, 1);
  std::vector<Change> pending;
  std::vector<Change> draining;
  std::vector<Change> aside;
  std::vector<uint32_t> marks(static_cast<size_t>(std::max(parameters, 0)), 0);
  pending.reserve(static_cast<size_t>(capacity));
  draining.reserve(static_cast<size_t>(capacity));
  aside.reserve(static_cast<size_t>(capacity));
  Lock();
  // Fewer places than queued changes: the latest of each parameter stay.
  mMarks.swap(marks);
  if (mPending.size() > static_cast<size_t>(capacity)) KeepLatest();
  const size_t kept = std::min(mPending.size(), static_cast<size_t>(capacity));
  pending.assign(mPending.end() - static_cast<std::ptrdiff_t>(kept), mPending.end());
  mPending.swap(pending);
  // A set-up inside a load keeps what the load set aside; its latest first.
  const size_t asideKept = std::min(mAside.size(), static_cast<size_t>(capacity));
  aside.assign(mAside.end() - static_cast<std::ptrdiff_t>(asideKept), mAside.end());
  mAside.swap(aside);
  mCapacity = capacity;
  mCount.store(static_cast<int32_t>(mPending.size()), std::memory_order_relaxed);
  // A drain walks this buffer outside the guard; only the caller's exclusive parameter lock keeps
  // the swap from pulling it away.
  mDraining.swap(draining);
  Unlock();
  // The old buffers are freed here, outside the guard.
}

void NParameterChangeQueue::Lock() noexcept {
  while (mGuard.test_and_set(std::memory_order_acquire))
    NSpinWait::RunBackOff([&] { return !mGuard.test(std::memory_order_relaxed); }, false);
}

void NParameterChangeQueue::Push(const Change& change) noexcept {
  Lock();
  if (mPending.size() >= static_cast<size_t>(mCapacity)) KeepLatest();
  // Nothing reserved, or more parameters than places: the oldest change goes.
  if (mPending.size() >= static_cast<size_t>(mCapacity) && !mPending.empty())
    mPending.erase(mPending.begin());
  // Spare capacity is a condition here, so push_back never reallocates under the guard.
  if (mPending.size() < mPending.capacity()) mPending.push_back(change);
  mCount.store(static_cast<int32_t>(mPending.size()), std::memory_order_relaxed);
  Unlock();
}

void NParameterChangeQueue::KeepLatest() noexcept {
  // A wrapped pass number would match marks never set, so they are cleared and counting restarts
  // at 1.
  if (++mPass == 0) {
    std::fill(mMarks.begin(), mMarks.end(), 0);
    mPass = 1;
  }
  // From the back: the first change met of an index is its latest.
  auto kept = mPending.end();
  // Indexes 3, 5, 3, 7 become 5, 3, 7: the survivors gather at the back in order, and kept never
  // falls below it, so no unread change is overwritten.
  for (auto it = mPending.end(); it != mPending.begin();) {
    --it;
    const auto index = static_cast<size_t>(it->index);
    if (it->index >= 0 && index < mMarks.size()) {
      if (mMarks[index] == mPass) continue;
      mMarks[index] = mPass;
    }
    *--kept = *it;
  }
  mPending.erase(mPending.begin(), kept);
}

void NParameterChangeQueue::CopyPending(std::vector<Change>& into) {
  for (;;) {
    Lock();
    const bool draining = mDrainRunning.load(std::memory_order_acquire);
    const size_t size = mPending.size() + (draining ? mDraining.size() : 0);
    if (size <= into.capacity()) {
      into.clear();
      if (draining) into.assign(mDraining.begin(), mDraining.end());
      into.insert(into.end(), mPending.begin(), mPending.end());
      Unlock();
      return;
    }
    Unlock();
    // The queue may grow while the guard is free, so the size is measured again.
    into.reserve(size);
  }
}

void NParameterChangeQueue::SetAside() noexcept {
  Lock();
  if (mAside.empty()) {
    mPending.swap(mAside);
    mCount.store(0, std::memory_order_relaxed);
  }
  Unlock();
}

void NParameterChangeQueue::DropSetAside() noexcept {
  Lock();
  mAside.clear();
  Unlock();
}

void NParameterChangeQueue::TakeBackSetAside() noexcept {
  Lock();
  // Both within the places reserved: the oldest set-aside changes go first.
  const auto capacity = static_cast<size_t>(mCapacity);
  // With 64 places, 10 pending and 60 set aside, room is 54 and the 6 oldest set aside go; the
  // insert then fits without allocating.
  const size_t room = capacity - std::min(mPending.size(), capacity);
  if (mAside.size() > room)
    mAside.erase(mAside.begin(), mAside.end() - static_cast<std::ptrdiff_t>(room));
  mAside.insert(mAside.end(), mPending.begin(), mPending.end());
  mPending.swap(mAside);
  mAside.clear();
  mCount.store(static_cast<int32_t>(mPending.size()), std::memory_order_relaxed);
  Unlock();
}

bool NParameterChangeQueue::TakePending() noexcept {
  if (mGuard.test_and_set(std::memory_order_acquire)) return false;
  mDraining.clear(); // what the last drain applied
  mPending.swap(mDraining);
  mCount.store(0, std::memory_order_relaxed);
  // Relaxed is enough here: CopyPending reads the flag under the same guard.
  mDrainRunning.store(true, std::memory_order_relaxed);
  Unlock();
  return true;
}
