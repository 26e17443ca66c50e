/*
 * Spins through at most one back-off schedule, comparing each poll with a single snapshot of the
 * expected value.
 */
#include "core/threads/NSpinWait.h"

void SpinWaitWhileEqual(const std::atomic<int32_t>* watched, const int32_t* expected,
                        bool busyWait) {
  const int32_t value = *expected;
  if (watched->load(std::memory_order_acquire) != value) return;
  NSpinWait::RunBackOff([&] { return watched->load(std::memory_order_acquire) != value; },
                        busyWait);
}
