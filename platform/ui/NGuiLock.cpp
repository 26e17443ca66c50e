#include "platform/ui/NGuiLock.h"

#include <new>

void NGuiMutex::lock() {
  if (!HeldHere()) {
    mMutex.lock();
    mOwner.store(std::this_thread::get_id(), std::memory_order_relaxed);
  }
  ++mHolds;
}

bool NGuiMutex::try_lock() {
  if (!HeldHere()) {
    if (!mMutex.try_lock()) return false;
    mOwner.store(std::this_thread::get_id(), std::memory_order_relaxed);
  }
  ++mHolds;
  return true;
}

void NGuiMutex::unlock() {
  if (--mHolds > 0) return;
  mOwner.store(std::thread::id(), std::memory_order_relaxed);
  mMutex.unlock();
}

int32_t NGuiMutex::ReleaseAll() {
  if (!HeldHere()) return 0;
  const int32_t holds = mHolds;
  mHolds = 1;
  unlock();
  return holds;
}

void NGuiMutex::Retake(int32_t holds) {
  if (holds <= 0) return;
  lock();
  mHolds = holds;
}

NGuiLockReleased::NGuiLockReleased() : mHolds(NGuiLock().ReleaseAll()) {}

NGuiLockReleased::~NGuiLockReleased() {
  NGuiLock().Retake(mHolds);
}

NGuiMutex& NGuiLock() {
  // Never destroyed: windows of static objects may go after every other
  // static. Made without the heap: a host call on the audio thread asks
  // for it (NHostCallScope).
  alignas(NGuiMutex) static unsigned char storage[sizeof(NGuiMutex)];
  static NGuiMutex* const lock = new (storage) NGuiMutex;
  return *lock;
}
