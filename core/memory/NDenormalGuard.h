#pragma once
// Flush-to-zero and denormals-are-zero on the calling thread while it lives;
// the thread's MXCSR as it was before comes back at its end, also when an
// exception unwinds. Entries from a host or the window system that compute
// hold one.

#include <xmmintrin.h>

#include "platform/ipp/NIppDenormal.h"

class NDenormalGuard {
public:
  NDenormalGuard() : mSaved(_mm_getcsr()) {
    ippSetDenormAreZeros(1);
    ippSetFlushToZero(1, nullptr);
  }
  ~NDenormalGuard() { _mm_setcsr(mSaved); }
  NDenormalGuard(const NDenormalGuard&) = delete;
  NDenormalGuard& operator=(const NDenormalGuard&) = delete;

private:
  unsigned int mSaved;
};
