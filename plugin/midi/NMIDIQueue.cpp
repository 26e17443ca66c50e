#include "plugin/midi/NMIDIQueue.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/containers/NArray.h"

NMIDIQueue::NMIDIQueue() {
  Grow(kInitialCapacity);
}

NMIDIQueue::~NMIDIQueue() {
  NAlignedHeap::Free(mEntries);
}

void NMIDIQueue::Reserve() {
  Grow(static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(kFullCount))));
}

void NMIDIQueue::Grow(int32_t capacity) {
  if (capacity <= mCapacity) return;
  Compact();
  const size_t used = static_cast<size_t>(mEnd) * sizeof(uint64_t);
  mEntries = static_cast<uint64_t*>(
      NAlignedHeap::Reallocate(mEntries, used, static_cast<size_t>(capacity) * sizeof(uint64_t)));
  mCapacity = capacity;
}

void NMIDIQueue::Compact() {
  if (mHead == 0 && mRemovedSamples == 0) return;
  const int32_t count = Count();
  for (int32_t i = 0; i < count; ++i) {
    const uint64_t entry = mEntries[mHead + i];
    const int32_t position = std::max(StoredPosition(entry) - mRemovedSamples, kOverdueFloor);
    mEntries[i] = (entry & 0xFFFFFFFF00000000u) | static_cast<uint32_t>(position);
  }
  mHead = 0;
  mEnd = count;
  mRemovedSamples = 0;
}

void NMIDIQueue::BytesAt(int32_t i, uint8_t bytes[4]) const {
  const auto message = static_cast<uint32_t>(mEntries[mHead + i] >> 32);
  std::memcpy(bytes, &message, 4);
}

bool NMIDIQueue::IsNoteOff(const uint8_t bytes[4]) {
  const uint8_t kind = bytes[0] & 0xF0;
  return kind == 0x80 || (kind == 0x90 && bytes[2] == 0);
}

void NMIDIQueue::Append(uint64_t entry) {
  if (mEnd == mCapacity) {
    if (mHead > 0) {
      // The entry was made against the current offset: keep it readable.
      const int32_t removed = mRemovedSamples;
      Compact();
      entry =
          (entry & 0xFFFFFFFF00000000u) | static_cast<uint32_t>(StoredPosition(entry) - removed);
    } else {
      Grow(static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(mEnd) + 1)));
    }
  }
  mEntries[mEnd++] = entry;
}

int32_t NMIDIQueue::NewestNotNoteOff() const {
  for (int32_t i = Count() - 1; i >= 0; --i) {
    uint8_t bytes[4];
    BytesAt(i, bytes);
    if (!IsNoteOff(bytes)) return i;
  }
  return -1;
}

void NMIDIQueue::AddAtLimit(int32_t position, const uint8_t bytes[4]) {
  if (Count() < kFullCount) {
    Append(MakeQueuedEntry(position, bytes));
    return;
  }
  if (!IsNoteOff(bytes)) return;
  const int32_t replaced = NewestNotNoteOff();
  if (replaced < 0) return;
  // The note-off goes last, so that it still follows earlier events of its
  // position after the stable sort.
  uint64_t* live = mEntries + mHead;
  std::memmove(live + replaced, live + replaced + 1,
               static_cast<size_t>(Count() - replaced - 1) * sizeof(uint64_t));
  live[Count() - 1] = MakeQueuedEntry(position, bytes);
}

void NMIDIQueue::Sort() {
  uint64_t* live = mEntries + mHead;
  for (int32_t i = 1; i < Count(); ++i) {
    const uint64_t entry = live[i];
    const int32_t position = StoredPosition(entry);
    int32_t j = i;
    while (j > 0 && StoredPosition(live[j - 1]) > position) {
      live[j] = live[j - 1];
      --j;
    }
    live[j] = entry;
  }
}

void NMIDIQueue::RemoveFirst(int32_t count, int32_t samples) {
  mHead += std::min(count, Count());
  mRemovedSamples += samples;
  mBlockSamples += samples;
  if (mHead >= mEnd) Clear();
}

// A queue that never empties (a long bypass with MIDI coming in) would carry
// the offset out of range: past a bound the positions are rebased, the
// overdue ones held at a floor, which keeps their order.
void NMIDIQueue::FinishBlock(int32_t samples) {
  const int64_t rest = samples - mBlockSamples;
  if (rest > 0) RemoveFirst(0, static_cast<int32_t>(rest));
  mBlockSamples = 0;
  if (mRemovedSamples > kRebaseBound) Compact();
}
