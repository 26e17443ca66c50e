#include "windows/NCursor.h"

NCursor::~NCursor() {
  for (NDataSlot& slot : Slots)
    if (slot.tag != NDataSlot::kFree) FreeSlot(Slots, slot.tag);
}
