#pragma once
// The back-off schedule of every waiting NSRWLock::Acquire, and a spin wait on
// a watched word that uses the same schedule. Neither sleeps on a kernel object.

#include <atomic>
#include <cstdint>
#include <thread>

namespace NSpinWait {

// One processor hint that this is a spin loop.
inline void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

inline void Pause(int count) {
  for (int i = 0; i < count; ++i)
    Pause();
}

// Polls `possiblyFree` with growing pauses: 64 polls without a pause, 256 after
// one pause each, 256 after four each, then either 256 after sixteen each
// (busyWait) or one yield of the time slice. Returns at the first poll that
// reports true, or when the schedule is done; the caller then makes a new attempt.
template <class Poll>
void RunBackOff(Poll&& possiblyFree, bool busyWait) {
  for (int i = 0; i < 64; ++i) {
    if (possiblyFree()) return;
  }
  for (int pauses : {1, 4}) {
    for (int i = 0; i < 256; ++i) {
      Pause(pauses);
      if (possiblyFree()) return;
    }
  }
  if (!busyWait) {
    std::this_thread::yield();
    return;
  }
  for (int i = 0; i < 256; ++i) {
    Pause(16);
    if (possiblyFree()) return;
  }
}

} // namespace NSpinWait

// Returns as soon as *watched differs from *expected, or after one back-off
// schedule; the caller re-checks its own condition and calls again. Any thread.
void SpinWaitWhileEqual(const std::atomic<int32_t>* watched, const int32_t* expected,
                        bool busyWait);
