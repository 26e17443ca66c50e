/*
 * Lends each object a transform from one pool. The constructor unlinks the head of the free list
 * or makes a new instance, and the destructor pushes it back. A second list through nextMade holds
 * every instance, leased or free, for deletion at exit.
 */
#include "signal/generator/SignalGeneratorFFT.h"

#include "core/threads/NCriticalSection.h"
#include "core/threads/NScopedLock.h"
#include "dsp/spectral/NFFT.h"

struct SignalGeneratorFFT::Instance {
  NFFT transform;
  Instance* nextFree = nullptr;
  Instance* nextMade = nullptr;
};

namespace {

// Free transforms, most recently returned first, and every transform made.
struct Pool {
  NCriticalSection lock;
  SignalGeneratorFFT::Instance* free = nullptr;
  SignalGeneratorFFT::Instance* made = nullptr;

  // Takes no lock and deletes leased instances too, so all leases must have ended.
  ~Pool() {
    while (made) {
      SignalGeneratorFFT::Instance* next = made->nextMade;
      delete made;
      made = next;
    }
  }
};

Pool gPool;

} // namespace

SignalGeneratorFFT::SignalGeneratorFFT() {
  {
    NScopedLock hold(gPool.lock, true, true);
    mInstance = gPool.free;
    if (mInstance) gPool.free = mInstance->nextFree;
  }
  if (mInstance) return;
  // Made outside the lock: planning a transform allocates.
  auto* made = new Instance;
  try {
    made->transform.SetSize(kSignalGeneratorFFTSize);
  } catch (...) {
    delete made;
    throw;
  }
  // Linked only after SetSize succeeded, so the pool never holds an unplanned transform.
  NScopedLock hold(gPool.lock, true, true);
  made->nextMade = gPool.made;
  gPool.made = made;
  mInstance = made;
}

SignalGeneratorFFT::~SignalGeneratorFFT() {
  NScopedLock hold(gPool.lock, true, true);
  mInstance->nextFree = gPool.free;
  gPool.free = mInstance;
}

const NFFT& SignalGeneratorFFT::Transform() const {
  return mInstance->transform;
}
