/*
 * Copies settings between the edited and the active block under a sequence counter: a commit
 * raises it once before and once after its copy, and a reader compares it around its own.
 * WriteActive leaves the counter alone, so a read may pick up a single setting written meanwhile.
 */
#include "params/sets/NADSRSettings.h"

#include <atomic>

namespace {

double Load(const double& setting) {
  return std::atomic_ref<double>(const_cast<double&>(setting)).load(std::memory_order_relaxed);
}

void Save(double& setting, double value) {
  std::atomic_ref<double>(setting).store(value, std::memory_order_relaxed);
}

} // namespace

NADSRSettings::NADSRSettings() = default;

void NADSRSettings::CommitEdited() {
  std::lock_guard<std::mutex> lock(mCommitting);
  const uint32_t sequence = mSequence.load(std::memory_order_relaxed);
  mSequence.store(sequence + 1, std::memory_order_relaxed);
  // Orders the odd sequence before the new settings: a reader that meets one of them also finds
  // the sequence moved.
  std::atomic_thread_fence(std::memory_order_release);
  for (int32_t i = 0; i < kSettingCount; ++i)
    Save(mActive[i], Load(mEdited[i]));
  mSequence.store(sequence + 2, std::memory_order_release);
}

void NADSRSettings::WriteActive(int32_t setting, double value) noexcept {
  Save(mActive[setting], value);
}

bool NADSRSettings::ReadActive(Block& copy) const noexcept {
  const uint32_t before = mSequence.load(std::memory_order_acquire);
  if ((before & 1) != 0) return false;
  // Filled first, so that a read overtaken by a commit leaves copy untouched.
  Block fresh;
  for (int32_t i = 0; i < kSettingCount; ++i)
    fresh[i] = Load(mActive[i]);
  std::atomic_thread_fence(std::memory_order_acquire);
  if (mSequence.load(std::memory_order_relaxed) != before) return false;
  for (int32_t i = 0; i < kSettingCount; ++i)
    copy[i] = fresh[i];
  return true;
}
