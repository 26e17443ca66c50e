#include "controls/menus/NMenuItemList.h"

#include <cassert>

NMenuItemList::~NMenuItemList() {
  if (!OwnsItems) Items.Clear(true);
}

NListItem& NMenuItemList::GetItem(int32_t index) {
  assert(index >= 0 && index < Items.Count());
  return *Items[index];
}

int32_t NMenuItemList::IndexOf(const NListItem& item) const {
  for (int32_t i = 0; i < Items.Count(); ++i)
    if (static_cast<const NListItem*>(Items[i]) == &item) return i;
  return -1;
}
