#include "core/containers/NDataSlots.h"

int32_t HomeSlot(uint32_t tag, int32_t count) {
  const uint32_t folded = (tag ^ (tag >> 8) ^ (tag >> 16) ^ (tag >> 24)) & 0xFF;
  return static_cast<int32_t>(folded % static_cast<uint32_t>(count));
}

int32_t FindSlot(std::span<const NDataSlot> slots, uint32_t tag) {
  const int32_t count = static_cast<int32_t>(slots.size());
  if (count == 0) return -1;
  const int32_t home = HomeSlot(tag, count);
  for (int32_t step = 0; step < count; ++step) {
    const int32_t index = (home + step) % count;
    if (slots[index].tag == tag) return index;
  }
  return -1;
}

NSlotData* FindSlotData(std::span<const NDataSlot> slots, uint32_t tag) {
  const int32_t index = FindSlot(slots, tag);
  return index < 0 ? nullptr : slots[index].data;
}

int32_t StoreSlot(std::span<NDataSlot> slots, uint32_t tag, int32_t kind, NSlotData* data) {
  const int32_t count = static_cast<int32_t>(slots.size());
  const int32_t home = count ? HomeSlot(tag, count) : 0;
  for (int32_t step = 0; step < count; ++step) {
    NDataSlot& slot = slots[(home + step) % count];
    if (slot.tag != NDataSlot::kFree) continue;
    slot = {tag, kind, data};
    return (home + step) % count;
  }
  if (kind == NDataSlot::kOwned) delete data;
  return -1;
}

namespace {

void Release(NDataSlot& slot) {
  NSlotData* data = slot.data;
  const bool owned = slot.kind == NDataSlot::kOwned;
  slot = {NDataSlot::kFree, 0, nullptr};
  if (owned) delete data;
}

} // namespace

bool FreeSlot(std::span<NDataSlot> slots, uint32_t tag) {
  const int32_t index = FindSlot(slots, tag);
  if (index < 0) return false;
  Release(slots[index]);
  return true;
}

void FreeAllSlots(std::span<NDataSlot> slots) {
  for (NDataSlot& slot : slots)
    if (slot.tag != NDataSlot::kFree) Release(slot);
}
