#include "windows/NCursor.h"

NCursor::~NCursor() {
  Reset();
}

void NCursor::Reset() {
  for (NDataSlot& slot : Slots)
    if (slot.tag != NDataSlot::kFree) FreeSlot(Slots, slot.tag);
  Image.Free();
}
