#pragma once
// The timed MIDI events of the coming block: 64-bit entries, the position in
// processing samples in the low 32 bits and the 4 message bytes above, in
// 32-byte aligned storage whose capacity is a power of two. Set-up reserves
// room for a full queue, so scheduling and dispatching on the audio thread
// allocate nothing; removing entries never shrinks the storage.
// Removing from the front only moves a read head and adds to a sample offset
// the stored positions are read against, so dispatching a block of n events
// costs O(n), not O(n^2); the storage is compacted when the queue empties,
// an append meets its end or a finished block's offset passes a bound.
// An event the block could not hand on (a busy lock, a bypassed or passed
// block) stays, due at once in the next block and ahead of that block's
// events, so events never overtake each other.

#include <cstdint>
#include <cstring>

class NMIDIQueue {
public:
  // A queue holding this many entries is full.
  static constexpr int32_t kFullCount = 1025;
  static constexpr int32_t kInitialCapacity = 16;
  // Samples of offset after which a finished block rebases the positions,
  // and the earliest position a rebase keeps (both about 3 hours at 48 kHz).
  static constexpr int32_t kRebaseBound = 1 << 29;
  static constexpr int32_t kOverdueFloor = -(1 << 29);

  NMIDIQueue();
  ~NMIDIQueue();
  NMIDIQueue(const NMIDIQueue&) = delete;
  NMIDIQueue& operator=(const NMIDIQueue&) = delete;

  // Room for a full queue. Not on the audio thread.
  void Reserve();
  // A full queue keeps its content: the newcomer is dropped, except a
  // note-off, which takes the place of the newest entry that is not one.
  // Inline for the common case of room at the storage's end.
  void Add(int32_t position, const uint8_t bytes[4]) {
    if (Count() < kFullCount && mEnd < mCapacity)
      mEntries[mEnd++] = MakeQueuedEntry(position, bytes);
    else
      AddAtLimit(position, bytes);
  }
  // By position, stable: an entry passes its predecessor only when earlier.
  void Sort();
  void Clear() { mHead = mEnd = mRemovedSamples = 0; }

  int32_t Count() const { return mEnd - mHead; }
  int32_t Capacity() const { return mCapacity; }
  int32_t PositionAt(int32_t i) const {
    return StoredPosition(mEntries[mHead + i]) - mRemovedSamples;
  }
  // The message bytes of entry i, in their order.
  void BytesAt(int32_t i, uint8_t bytes[4]) const;
  // Removes the first count entries and moves the others samples earlier.
  void RemoveFirst(int32_t count, int32_t samples);
  // Ends a block of samples processing samples: the entries move earlier by
  // what the block's removals did not, so those it did not reach are due.
  void FinishBlock(int32_t samples);

  // Note-offs: 0x8n, and 0x9n with velocity 0.
  static bool IsNoteOff(const uint8_t bytes[4]);

private:
  static uint64_t MakeEntry(int32_t position, const uint8_t bytes[4]) {
    uint32_t message = 0;
    std::memcpy(&message, bytes, 4);
    return (uint64_t{message} << 32) | static_cast<uint32_t>(position);
  }
  static int32_t StoredPosition(uint64_t entry) {
    return static_cast<int32_t>(static_cast<uint32_t>(entry & 0xFFFFFFFFu));
  }
  // An entry for a position counted from the current front.
  uint64_t MakeQueuedEntry(int32_t position, const uint8_t bytes[4]) const {
    return MakeEntry(position + mRemovedSamples, bytes);
  }
  // Add when the storage's end or the full count is reached.
  void AddAtLimit(int32_t position, const uint8_t bytes[4]);
  // Moves the live entries to the start of the storage, positions rebased.
  void Compact();
  void Append(uint64_t entry);
  void Grow(int32_t capacity);
  // The newest entry that is not a note-off; -1 when all are.
  int32_t NewestNotNoteOff() const;

  uint64_t* mEntries = nullptr;
  int32_t mCapacity = 0;
  // Live entries are [mHead, mEnd); their stored positions are mRemovedSamples
  // later than the ones they are read as.
  int32_t mHead = 0;
  int32_t mEnd = 0;
  int32_t mRemovedSamples = 0;
  // Samples the removals moved the entries by since the last FinishBlock.
  int64_t mBlockSamples = 0;
};
