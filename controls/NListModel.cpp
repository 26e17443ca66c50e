/*
 * Finds items by address and moves them within the pointer array.
 */
#include "controls/NListModel.h"

#include <algorithm>

NItemArrayModel::~NItemArrayModel() {
  if (!OwnsItems) Items.Clear(true);
}

int32_t NItemArrayModel::IndexOf(const NListItem& item) const {
  for (int32_t i = 0; i < Items.Count(); ++i)
    if (Items[i] == &item) return i;
  return -1;
}

bool NItemArrayModel::MoveItem(int32_t from, int32_t to) {
  const int32_t last = Items.Count() - 1;
  // With no items last is -1, and clamp requires its upper bound not to lie below the lower one.
  if (last < 0) return true;
  from = std::clamp(from, 0, last);
  to = std::clamp(to, 0, last);
  NListItem** items = Items.Items();
  // Moving 1 to 3 in A B C D rotates B past C and D: A C D B.
  if (from < to)
    std::rotate(items + from, items + from + 1, items + to + 1);
  else if (to < from)
    std::rotate(items + to, items + from, items + from + 1);
  return true;
}
