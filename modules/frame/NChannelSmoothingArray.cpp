/*
 * Switches between the two inline records and an aligned heap block as the channel count changes.
 * Resize derives the capacity, calls Reallocate only when it differs, then overwrites the records
 * in use with fresh ones.
 */
#include "modules/frame/NChannelSmoothingArray.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

namespace {

constexpr std::align_val_t kAlignment{32};

} // namespace

int32_t NChannelSmoothingArray::CapacityFor(int32_t count) {
  if (count <= 2) return 2;
  int32_t capacity = 4;
  while (capacity < count)
    capacity *= 2;
  return capacity;
}

void NChannelSmoothingArray::Reallocate(int32_t capacity) {
  Record* items = mInline;
  if (capacity > 2) {
    // Allocating before any member changes is what leaves the array intact when this throws.
    items = static_cast<Record*>(::operator new(sizeof(Record) * capacity, kAlignment));
    std::uninitialized_default_construct_n(items, capacity);
  }
  const int32_t kept = std::min(mCount, capacity > 2 ? capacity : 2);
  if (items != mItems) std::copy_n(mItems, kept, items);
  if (mItems != mInline && mItems != items) ::operator delete(mItems, kAlignment);
  mItems = items;
  mCapacity = std::max(capacity, 2);
  mCount = capacity == 0 ? 0 : kept;
}

void NChannelSmoothingArray::Resize(int32_t count, double sampleRate) {
  count = std::max(count, 0);
  const int32_t capacity = CapacityFor(count);
  if (capacity != mCapacity) Reallocate(capacity);
  mCount = count;
  Record fresh;
  fresh.samplePeriod = sampleRate > 0 ? 1.0 / sampleRate : 0;
  // The clamp keeps the cast within int32_t, and a NaN or infinite rate gives 0.
  fresh.rate =
      std::isfinite(sampleRate) ? static_cast<int32_t>(std::clamp(sampleRate, 0.0, 1e9)) : 0;
  std::fill_n(mItems, mCount, fresh);
}
