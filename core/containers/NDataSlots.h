#pragma once
// The tagged data slots in which other components keep their data on a
// control (16 slots), a cursor or a picture (8 each): {tag, kind, data}. A
// tag's home slot is the exclusive-or of its four bytes modulo the slot
// count; look-ups and stores probe upward from it, wrapping to slot 0. GUI
// thread.

#include <cstdint>
#include <span>

// Data a slot may own: deleted through this base when its slot is freed.
class NSlotData {
public:
  virtual ~NSlotData() = default;
};

struct NDataSlot {
  static constexpr uint32_t kFree = 0xFFFFFFFF;
  static constexpr int32_t kPlain = 1;
  static constexpr int32_t kOwned = 2;
  uint32_t tag = kFree;
  int32_t kind = 0;
  NSlotData* data = nullptr;
};

// The tag of four characters, first character in the lowest byte: "W3WD" is
// 0x44573357.
constexpr uint32_t MakeSlotTag(const char (&text)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) |
         static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(text[3])) << 24;
}

int32_t HomeSlot(uint32_t tag, int32_t count);
// The first slot holding tag in probe order; -1 when none does.
int32_t FindSlot(std::span<const NDataSlot> slots, uint32_t tag);
// The data under tag; null when none.
NSlotData* FindSlotData(std::span<const NDataSlot> slots, uint32_t tag);
// Stores data in the first free slot in probe order; -1 when all are taken
// (owned data is then deleted, so nothing leaks).
int32_t StoreSlot(std::span<NDataSlot> slots, uint32_t tag, int32_t kind, NSlotData* data);
// Frees the slot under tag, deleting owned data; false when none held it.
bool FreeSlot(std::span<NDataSlot> slots, uint32_t tag);
// Frees every taken slot in index order, deleting owned data; a slot is
// free before its data is deleted. Free slots are left as they are.
void FreeAllSlots(std::span<NDataSlot> slots);
