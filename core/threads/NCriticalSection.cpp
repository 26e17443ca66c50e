#include "core/threads/NCriticalSection.h"

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace {

// The thread sanitizer learns of the first entry and the last leave as of a
// mutex's, so that it checks the order in which threads take this lock
// beside the others.
#if defined(__SANITIZE_THREAD__)
constexpr unsigned kTryFlag = __tsan_mutex_try_lock;
constexpr unsigned kTryFailedFlag = __tsan_mutex_try_lock_failed;
void BeforeLock(void* lock, unsigned flags) {
  __tsan_mutex_pre_lock(lock, flags);
}
void AfterLock(void* lock, unsigned flags) {
  __tsan_mutex_post_lock(lock, flags, 0);
}
void BeforeUnlock(void* lock) {
  __tsan_mutex_pre_unlock(lock, 0);
}
void AfterUnlock(void* lock) {
  __tsan_mutex_post_unlock(lock, 0);
}
void Destroyed(void* lock) {
  __tsan_mutex_destroy(lock, 0);
}
#else
constexpr unsigned kTryFlag = 0;
constexpr unsigned kTryFailedFlag = 0;
void BeforeLock(void*, unsigned) {}
void AfterLock(void*, unsigned) {}
void BeforeUnlock(void*) {}
void AfterUnlock(void*) {}
void Destroyed(void*) {}
#endif

} // namespace

NCriticalSection::~NCriticalSection() {
  Destroyed(this);
}

bool NCriticalSection::Acquire(bool wait, bool /*exclusive*/, bool /*busyWait*/) {
  const pthread_t self = pthread_self();
  if (mOwner.load(std::memory_order_relaxed) == self) {
    ++mDepth;
    return true;
  }
  const unsigned flags = wait ? 0 : kTryFlag;
  BeforeLock(this, flags);
  uint32_t expected = kFree;
  if (!mState.compare_exchange_strong(expected, kHeld, std::memory_order_acquire,
                                      std::memory_order_relaxed)) {
    if (!wait) {
      AfterLock(this, flags | kTryFailedFlag);
      return false;
    }
    WaitAndTake();
  }
  AfterLock(this, flags);
  mDepth = 1;
  mOwner.store(self, std::memory_order_relaxed);
  return true;
}

// Marks the state contended before each sleep, so that the holder's release
// wakes a sleeper; a thread taking it this way keeps it marked, as another may
// still sleep.
void NCriticalSection::WaitAndTake() noexcept {
  while (mState.exchange(kContended, std::memory_order_acquire) != kFree)
    mState.wait(kContended, std::memory_order_relaxed);
}

// A stray release by a thread that has not entered is refused here, before the
// state is touched, so the owner's holds stay intact.
void NCriticalSection::Release(bool /*exclusive*/) {
  if (mOwner.load(std::memory_order_relaxed) != pthread_self()) return;
  if (--mDepth > 0) return;
  mOwner.store(0, std::memory_order_relaxed);
  BeforeUnlock(this);
  if (mState.exchange(kFree, std::memory_order_release) == kContended) mState.notify_one();
  AfterUnlock(this);
}
