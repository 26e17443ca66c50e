#include "core/NCriticalSection.h"

NCriticalSection::~NCriticalSection() {
  pthread_mutex_destroy(&mMutex);
}

bool NCriticalSection::Acquire(bool wait, bool /*exclusive*/, bool /*busyWait*/) {
  const bool entered = (wait ? pthread_mutex_lock(&mMutex) : pthread_mutex_trylock(&mMutex)) == 0;
  if (entered && mDepth++ == 0) mOwner.store(pthread_self(), std::memory_order_relaxed);
  return entered;
}

// A stray release by a thread that has not entered is refused here, before the
// mutex is touched (an unlock by a non-owner is a fault the thread sanitizer
// reports, whatever the mutex kind answers), so the owner's holds stay intact.
void NCriticalSection::Release(bool /*exclusive*/) {
  if (mOwner.load(std::memory_order_relaxed) != pthread_self()) return;
  if (--mDepth == 0) mOwner.store(0, std::memory_order_relaxed);
  pthread_mutex_unlock(&mMutex);
}
