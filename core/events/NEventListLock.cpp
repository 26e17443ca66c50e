#include "core/events/NEventListLock.h"

#include "core/threads/NSpinWait.h"

namespace {

constexpr int kLockCount = 64; // a power of two

constinit NEventListLock gLocks[kLockCount];

} // namespace

NEventListLock& NEventListLock::For(const void* address) {
  // Events are at least 16-byte objects; the low bits say nothing.
  const auto bits = reinterpret_cast<uintptr_t>(address);
  const uintptr_t mixed = (bits >> 4) ^ (bits >> 10) ^ (bits >> 16);
  return gLocks[mixed & (kLockCount - 1)];
}

void NEventListLock::WaitWhileHeld() {
  NSpinWait::RunBackOff([this] { return !mHeld.load(std::memory_order_relaxed); }, false);
}
