#include "windows/NWindowControl.h"

NWindowControl::~NWindowControl() {
  for (NDataSlot& slot : Slots)
    if (slot.tag != NDataSlot::kFree) FreeSlot(Slots, slot.tag);
}
