#pragma once
// The source of a list box's items, and the model over an array of item
// pointers that the "listbox" element and the pop-up menus use. GUI thread.

#include <cstdint>

#include "core/NArray.h"
#include "controls/NListItem.h"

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

// Items kept in an array; with OwnsItems the model deletes them.
class NItemArrayModel : public NListModel {
public:
  explicit NItemArrayModel(bool ownsItems = true) : OwnsItems(ownsItems) {}
  ~NItemArrayModel() override;

  int32_t GetCount() const override { return Items.Count(); }
  NListItem& GetItem(int32_t index) override { return *Items[index]; }
  int32_t IndexOf(const NListItem& item) const override;
  bool MoveItem(int32_t from, int32_t to) override;

  // Appends item; the model owns it when OwnsItems is set.
  NListItem& Add(NListItem* item) { return *Items.Add(item); }

  NPointerArray<NListItem> Items;
  bool OwnsItems;
};
