#include "core/containers/NRandomState.h"

#include <atomic>
#include <chrono>

namespace {

// The monotonic clock in milliseconds, cut to 32 bits like the system's
// millisecond timer.
uint32_t MillisecondCount() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

std::atomic<uint64_t>& State() {
  static std::atomic<uint64_t> state{MillisecondCount()};
  return state;
}

} // namespace

uint64_t NRandomState::Draw() {
  std::atomic<uint64_t>& state = State();
  uint64_t x = state.load(std::memory_order_relaxed);
  uint64_t next = Next(x);
  while (!state.compare_exchange_weak(x, next, std::memory_order_relaxed))
    next = Next(x);
  return next;
}

void NRandomState::Seed(uint64_t seed) {
  State().store(seed & kMask, std::memory_order_relaxed);
}
