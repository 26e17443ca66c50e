#include "core/threads/NSemaphore.h"

NSemaphore::~NSemaphore() = default;

bool NSemaphore::Wait(bool block) {
  std::unique_lock<std::mutex> hold(mMutex);
  if (block) mPosted.wait(hold, [this] { return mCount > 0; });
  if (mCount == 0) return false;
  --mCount;
  return true;
}

void NSemaphore::Post() {
  {
    std::lock_guard<std::mutex> hold(mMutex);
    if (mCount == kMaxCount) return;
    ++mCount;
  }
  mPosted.notify_one();
}

// A try that finds no count must not leave its decrement behind: the count
// would stay low for good and route every later post through the semaphore
// underneath. So it takes a count only when one is there.
bool NLightSemaphore::Wait(bool block) {
  if (!block) {
    int32_t available = mCount.load();
    while (available > 0) {
      if (mCount.compare_exchange_weak(available, available - 1)) return true;
    }
    return false;
  }
  if (mCount.fetch_sub(1) > 0) return true;
  return NSemaphore::Wait(true);
}

void NLightSemaphore::Post() {
  if (mCount.fetch_add(1) < 0) NSemaphore::Post();
}
