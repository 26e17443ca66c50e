/*
 * Stores timed MIDI messages as packed integers in arrival order, sorts them by position and
 * removes them from the front as blocks pass. Add appends until the queue is full and from then on
 * only lets a note-off displace another event. Sort has to run before a reader relies on the
 * order, and RemoveFirst then makes the remaining positions relative to the next block.
 */
#include "plugin/NMIDIQueue.h"

#include <bit>
#include <cstring>

#include "core/NArray.h"

NMIDIQueue::NMIDIQueue() {
  Grow(kInitialCapacity);
}

NMIDIQueue::~NMIDIQueue() {
  NAlignedHeap::Free(mEntries);
}

void NMIDIQueue::Reserve() {
  // 1025 entries round up to a capacity of 2048.
  Grow(static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(kFullCount))));
}

void NMIDIQueue::Grow(int32_t capacity) {
  if (capacity <= mCapacity) return;
  const size_t used = static_cast<size_t>(mCount) * sizeof(uint64_t);
  mEntries = static_cast<uint64_t*>(
      NAlignedHeap::Reallocate(mEntries, used, static_cast<size_t>(capacity) * sizeof(uint64_t)));
  mCapacity = capacity;
}

uint64_t NMIDIQueue::MakeEntry(int32_t position, const uint8_t bytes[4]) {
  uint32_t message = 0;
  std::memcpy(&message, bytes, 4);
  // The cast to 32 bits keeps a negative position from spreading its sign into the message half.
  // BytesAt undoes the memcpy with the same byte order.
  return (uint64_t{message} << 32) | static_cast<uint32_t>(position);
}

void NMIDIQueue::BytesAt(int32_t i, uint8_t bytes[4]) const {
  const auto message = static_cast<uint32_t>(mEntries[i] >> 32);
  std::memcpy(bytes, &message, 4);
}

bool NMIDIQueue::IsNoteOff(const uint8_t bytes[4]) {
  const uint8_t kind = bytes[0] & 0xF0;
  return kind == 0x80 || (kind == 0x90 && bytes[2] == 0);
}

void NMIDIQueue::Append(uint64_t entry) {
  // A full storage of 16 grows to bit_ceil(17), which is 32.
  if (mCount == mCapacity)
    Grow(static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(mCount) + 1)));
  mEntries[mCount++] = entry;
}

int32_t NMIDIQueue::NewestNotNoteOff() const {
  for (int32_t i = mCount - 1; i >= 0; --i) {
    uint8_t bytes[4];
    BytesAt(i, bytes);
    if (!IsNoteOff(bytes)) return i;
  }
  return -1;
}

void NMIDIQueue::Add(int32_t position, const uint8_t bytes[4]) {
  const uint64_t entry = MakeEntry(position, bytes);
  if (mCount < kFullCount) {
    Append(entry);
    return;
  }
  if (!IsNoteOff(bytes)) return;
  const int32_t replaced = NewestNotNoteOff();
  // With nothing but note-offs queued the new one is dropped too.
  if (replaced < 0) return;
  // The note-off goes last, so that it still follows earlier events of its
  // position after the stable sort.
  std::memmove(mEntries + replaced, mEntries + replaced + 1,
               static_cast<size_t>(mCount - replaced - 1) * sizeof(uint64_t));
  mEntries[mCount - 1] = entry;
}

void NMIDIQueue::Sort() {
  for (int32_t i = 1; i < mCount; ++i) {
    const uint64_t entry = mEntries[i];
    const int32_t position = static_cast<int32_t>(entry & 0xFFFFFFFFu);
    int32_t j = i;
    // The strict comparison keeps events of equal position in their order of arrival. Entries
    // already in order cost one comparison each.
    while (j > 0 && PositionAt(j - 1) > position) {
      mEntries[j] = mEntries[j - 1];
      --j;
    }
    mEntries[j] = entry;
  }
}

void NMIDIQueue::RemoveFirst(int32_t count, int32_t samples) {
  // Copying upwards is sound because each entry moves to a lower or equal slot. After 64 samples
  // an event at 100 stands at 36; one at 10 that was not removed becomes -54, which PositionAt
  // reads back as signed. count must not exceed Count().
  for (int32_t i = count; i < mCount; ++i) {
    const int32_t position = PositionAt(i) - samples;
    mEntries[i - count] = (mEntries[i] & 0xFFFFFFFF00000000u) | static_cast<uint32_t>(position);
  }
  mCount -= count;
}
