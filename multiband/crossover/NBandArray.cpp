/*
 * Manages a counted array of band records whose storage size follows from the count alone, and
 * moves the records whenever that size changes.
 */
#include "multiband/crossover/NBandArray.h"

#include <bit>

namespace {

int32_t StorageFor(int32_t count) {
  // 3 gives 4 and 5 gives 8; 0, 1 and 2 stay as they are.
  return count < 3 ? count : static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(count)));
}

} // namespace

void NBandRecord::Reset(bool keep) {
  if (!keep)
    for (auto& section : sections)
      section.reset();
  count = 0;
}

void NBandArray::Clear(bool keep, bool release) {
  for (NBandRecord& record : mRecords)
    record.Reset(keep);
  // Swapping with an empty temporary gives the memory back, which clear() would not do.
  if (release) std::vector<NBandRecord>().swap(mRecords);
  mCount = 0;
}

void NBandArray::Truncate(int32_t count, bool keep) {
  if (mCount < count) return;
  for (int32_t i = count; i < mCount; ++i)
    (*this)[i].Reset(keep);
  mCount = count;
  if (StorageFor(count) != Capacity()) Reallocate(StorageFor(count));
}

void NBandArray::Resize(int32_t count) {
  if (count <= mCount) return;
  if (count > Capacity()) Reallocate(StorageFor(count));
  // A record taken into use again here may still own blocks that an earlier Truncate kept.
  mCount = count;
}

void NBandArray::Reallocate(int32_t capacity) {
  std::vector<NBandRecord> records(static_cast<size_t>(capacity));
  // Only records below the count move; blocks kept beyond it are freed with the old vector.
  for (int32_t i = 0; i < mCount && i < capacity; ++i)
    records[static_cast<size_t>(i)] = std::move(mRecords[static_cast<size_t>(i)]);
  mRecords.swap(records);
}
