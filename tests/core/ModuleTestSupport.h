#pragma once
// Constructing a module switches the constructing thread to flush-to-zero;
// tests that make modules put the thread's floating-point mode back, so that
// later tests in the same process see the normal mode.

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

class FloatingPointModeGuard {
public:
#if defined(__SSE__)
  FloatingPointModeGuard() : mSaved(_mm_getcsr()) {}
  ~FloatingPointModeGuard() {
    _mm_setcsr(mSaved);
  }
#endif
  FloatingPointModeGuard(const FloatingPointModeGuard&) = delete;
  FloatingPointModeGuard& operator=(const FloatingPointModeGuard&) = delete;

private:
#if defined(__SSE__)
  unsigned mSaved;
#endif
};
