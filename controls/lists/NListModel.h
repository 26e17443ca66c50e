#pragma once
// The source of a list box's items, and the model over an array of item
// pointers that the "listbox" element and the pop-up menus use. GUI thread.

#include <algorithm>
#include <cstdint>

#include "core/containers/NArray.h"
#include "controls/lists/NListItem.h"

class NListModel {
public:
  virtual ~NListModel() = default;
  // Called before the list box measures, paints or recomputes; may rebuild
  // the items.
  virtual void Refresh() {}
  virtual int32_t GetCount() const = 0;
  // index in 0..count-1.
  virtual NListItem& GetItem(int32_t index) = 0;
  // -1 when item is not in the model.
  virtual int32_t IndexOf(const NListItem& item) const = 0;
  // Both indices clamped to 0..count-1: the item at from is taken out and put
  // back at to, the ones between shifting by one. True.
  virtual bool MoveItem(int32_t from, int32_t to) = 0;
};

// MoveItem over an array of item pointers: both indices clamped to the
// array, the pointer at from is taken out and put back at to, the ones
// between shifting by one. True, also on an empty array.
template <class T>
bool MovePointer(NPointerArray<T>& items, int32_t from, int32_t to) {
  const int32_t last = items.Count() - 1;
  if (from == to || last < 0) return true;
  from = std::clamp(from, 0, last);
  to = std::clamp(to, 0, last);
  T** first = items.Items();
  if (from < to)
    std::rotate(first + from, first + from + 1, first + to + 1);
  else if (to < from)
    std::rotate(first + to, first + from, first + from + 1);
  return true;
}

// Items kept in an array; with OwnsItems the model deletes them.
class NItemArrayModel : public NListModel {
public:
  explicit NItemArrayModel(bool ownsItems = true) : OwnsItems(ownsItems) {}
  ~NItemArrayModel() override;

  int32_t GetCount() const override { return Items.Count(); }
  NListItem& GetItem(int32_t index) override { return *Items[index]; }
  int32_t IndexOf(const NListItem& item) const override;
  bool MoveItem(int32_t from, int32_t to) override { return MovePointer(Items, from, to); }

  // Appends item; the model owns it when OwnsItems is set.
  NListItem& Add(NListItem* item) { return *Items.Add(item); }

  NPointerArray<NListItem> Items;
  bool OwnsItems;
};
