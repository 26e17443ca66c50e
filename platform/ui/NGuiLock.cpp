#include "platform/ui/NGuiLock.h"

#include <algorithm>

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

void NGuiMutex::BeginModalWait() {
  const std::lock_guard modal(mModalMutex);
  mModalWaits.push_back(std::this_thread::get_id());
}

void NGuiMutex::EndModalWait() {
  {
    const std::lock_guard modal(mModalMutex);
    const auto found = std::find(mModalWaits.begin(), mModalWaits.end(), std::this_thread::get_id());
    if (found != mModalWaits.end()) mModalWaits.erase(found);
  }
  mModalWaitEnded.notify_all();
}

bool NGuiMutex::InModalWait(std::thread::id thread) const {
  return std::find(mModalWaits.begin(), mModalWaits.end(), thread) != mModalWaits.end();
}

void NGuiMutex::WaitOutModalWaitsOf(std::thread::id thread) {
  if (thread == std::this_thread::get_id()) return;
  std::unique_lock modal(mModalMutex);
  while (InModalWait(thread)) {
    // The GUI lock is let go and taken back without the modal list's, which
    // the waiting thread takes with the GUI lock let go.
    modal.unlock();
    const int32_t holds = ReleaseAll();
    modal.lock();
    mModalWaitEnded.wait(modal, [&] { return !InModalWait(thread); });
    modal.unlock();
    Retake(holds);
    modal.lock();
  }
}

// The wait is marked before the lock is let go and unmarked once it is
// taken back: a thread that holds the lock and sees no wait of this one
// knows that this one is outside its modal loops, or holds no lock it
// could wait in.
NGuiLockReleased::NGuiLockReleased() {
  NGuiLock().BeginModalWait();
  mHolds = NGuiLock().ReleaseAll();
}

NGuiLockReleased::~NGuiLockReleased() {
  NGuiLock().Retake(mHolds);
  NGuiLock().EndModalWait();
}

NGuiMutex& NGuiLock() {
  // Never destroyed: windows of static objects may go after every other static.
  static NGuiMutex* const lock = new NGuiMutex;
  return *lock;
}
