#pragma once
// The timed MIDI events of the coming block: 64-bit entries, the position in
// processing samples in the low 32 bits and the 4 message bytes above, in
// 32-byte aligned storage whose capacity is a power of two. Set-up reserves
// room for a full queue, so scheduling and dispatching on the audio thread
// allocate nothing; removing entries never shrinks the storage.

#include <cstdint>

class NMIDIQueue {
public:
  // A queue holding this many entries is full.
  static constexpr int32_t kFullCount = 1025;
  static constexpr int32_t kInitialCapacity = 16;

  NMIDIQueue();
  ~NMIDIQueue();
  NMIDIQueue(const NMIDIQueue&) = delete;
  NMIDIQueue& operator=(const NMIDIQueue&) = delete;

  // Room for a full queue. Not on the audio thread.
  void Reserve();
  // A full queue keeps its content: the newcomer is dropped, except a
  // note-off, which takes the place of the newest entry that is not one.
  void Add(int32_t position, const uint8_t bytes[4]);
  // By position, stable: an entry passes its predecessor only when earlier.
  void Sort();
  void Clear() { mCount = 0; }

  int32_t Count() const { return mCount; }
  int32_t Capacity() const { return mCapacity; }
  int32_t PositionAt(int32_t i) const { return static_cast<int32_t>(mEntries[i] & 0xFFFFFFFFu); }
  // The message bytes of entry i, in their order.
  void BytesAt(int32_t i, uint8_t bytes[4]) const;
  // Removes the first count entries and moves the others samples earlier.
  void RemoveFirst(int32_t count, int32_t samples);

  // Note-offs: 0x8n, and 0x9n with velocity 0.
  static bool IsNoteOff(const uint8_t bytes[4]);

private:
  static uint64_t MakeEntry(int32_t position, const uint8_t bytes[4]);
  void Append(uint64_t entry);
  void Grow(int32_t capacity);
  // The newest entry that is not a note-off; -1 when all are.
  int32_t NewestNotNoteOff() const;

  uint64_t* mEntries = nullptr;
  int32_t mCapacity = 0;
  int32_t mCount = 0;
};
