#pragma once
// The records an event has posted and not yet run, oldest first. Taking the
// oldest advances a head instead of moving the others down, and the taken
// slots are reclaimed only when the block would otherwise grow: a record
// costs the same however many wait. Changed under the global lock only.

#include <cstdint>
#include <utility>

#include "core/containers/NArray.h"

template <class Arg>
class NPendingRecords {
public:
  int32_t Count() const { return mRecords.Count() - mHead; }

  void Add(const Arg& record) {
    if (mHead > 0 && mRecords.Count() == mRecords.Capacity() && 2 * mHead >= mRecords.Count())
      mRecords.RemoveRange(0, std::exchange(mHead, 0));
    mRecords.Add(record);
  }
  // The oldest record, removed; Count() must be above 0. Allocates nothing.
  Arg TakeOldest() {
    Arg record(mRecords[mHead]);
    if (++mHead == mRecords.Count()) Clear();
    return record;
  }
  // Drops every record; the block stays for the next.
  void Clear() {
    mRecords.Clear(false, false);
    mHead = 0;
  }
  // Drops the records for which drop(record) holds, keeping the others'
  // order; allocates nothing.
  template <class Drop>
  void RemoveIf(Drop drop) {
    int32_t kept = 0;
    for (int32_t i = mHead; i < mRecords.Count(); ++i) {
      if (drop(mRecords[i])) continue;
      if (kept != i) mRecords[kept] = mRecords[i];
      ++kept;
    }
    mRecords.RemoveRange(kept, mRecords.Count() - kept);
    mHead = 0;
  }

private:
  NSmallArray<Arg, 1, NAlignedHeap> mRecords; // taken ones before mHead
  int32_t mHead = 0;
};
