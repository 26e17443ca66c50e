#include "core/NCriticalSection.h"

NCriticalSection::~NCriticalSection() {
  pthread_mutex_destroy(&mMutex);
}

bool NCriticalSection::Acquire(bool wait, bool /*exclusive*/, bool /*busyWait*/) {
  if (wait) return pthread_mutex_lock(&mMutex) == 0;
  return pthread_mutex_trylock(&mMutex) == 0;
}

// A recursive mutex refuses (EPERM) an unlock by a thread that does not own it,
// so a stray release leaves the owner's holds intact.
void NCriticalSection::Release(bool /*exclusive*/) {
  pthread_mutex_unlock(&mMutex);
}
