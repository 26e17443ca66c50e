/*
 * Looks up the holder of a control's caption buttons in its data slots, or makes and files one
 * when there is none, so later calls for that control share one holder.
 */
#include "windows/styles/NCaptionButtonHolder.h"

#include "core/containers/NException.h"

NCaptionButtonHolder& NCaptionButtonHolder::For(NWindowControl& control) {
  if (NCaptionButtonHolder* holder = Find(control)) return *holder;
  auto* holder = new NCaptionButtonHolder;
  // A full set of slots deletes the holder.
  if (StoreSlot(control.Slots, kTag, NDataSlot::kOwned, holder) < 0)
    NException::Raise(NString("No free data slot for the caption buttons."));
  return *holder;
}

NCaptionButtonHolder* NCaptionButtonHolder::Find(const NWindowControl& control) {
  return static_cast<NCaptionButtonHolder*>(FindSlotData(control.Slots, kTag));
}
