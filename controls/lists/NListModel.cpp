/*
 * Ends an item array model and finds items by address, not by content.
 */
#include "controls/lists/NListModel.h"

NItemArrayModel::~NItemArrayModel() {
  if (!OwnsItems) Items.Clear(true);
}

int32_t NItemArrayModel::IndexOf(const NListItem& item) const {
  for (int32_t i = 0; i < Items.Count(); ++i)
    if (Items[i] == &item) return i;
  return -1;
}
