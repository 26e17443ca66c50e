#include "platform/os/NMillisecondClock.h"

#include <atomic>
#include <ctime>

namespace {

uint32_t ReadMonotonicMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const uint64_t milliseconds =
      static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(milliseconds);
}

std::atomic<NMillisecondClockFunction> g_clock{&ReadMonotonicMilliseconds};

} // namespace

uint32_t GetMillisecondTime() {
  return g_clock.load(std::memory_order_acquire)();
}

int32_t ElapsedMilliseconds(uint32_t later, uint32_t earlier) {
  return static_cast<int32_t>(later - earlier);
}

void ReplaceMillisecondClock(NMillisecondClockFunction replacement) {
  g_clock.store(replacement ? replacement : &ReadMonotonicMilliseconds, std::memory_order_release);
}
