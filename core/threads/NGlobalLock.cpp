/*
 * Each guard reads the running flag once and, if it is set, tries the lock before blocking on it.
 */
#include "core/threads/NGlobalLock.h"

#include <atomic>

#include "core/threads/NThreadContract.h"

namespace {

constinit NCriticalSection globalLock;
constinit std::atomic<bool> running{false};

} // namespace

NGlobalLock::NGlobalLock() : mEntered(running.load(std::memory_order_acquire)) {
  // A free or already owned lock is entered here, without noting a wait.
  if (!mEntered || globalLock.Acquire(false, true, false)) return;
  NoteAudioThreadWait();
  globalLock.Acquire(true, true, false);
}

NGlobalLock::~NGlobalLock() {
  if (mEntered) globalLock.Release(true);
}

NCriticalSection& NGlobalLock::Lock() {
  return globalLock;
}

void NGlobalLock::SetRunning(bool isRunning) {
  // Pairs with the acquire loads: a thread that reads true also sees the writes made before this
  // store.
  running.store(isRunning, std::memory_order_release);
}

bool NGlobalLock::IsRunning() {
  return running.load(std::memory_order_acquire);
}
