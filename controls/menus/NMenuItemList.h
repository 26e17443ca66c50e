#pragma once
// The model of a pop-up menu: its menu items in an array, deleted with the
// model when it owns them. GUI thread.

#include "controls/lists/NListModel.h"
#include "controls/menus/NMenuItem.h"

class NMenuItemList : public NListModel {
public:
  explicit NMenuItemList(bool ownsItems = true) : OwnsItems(ownsItems) {}
  ~NMenuItemList() override;
  NMenuItemList(const NMenuItemList&) = delete;
  NMenuItemList& operator=(const NMenuItemList&) = delete;

  int32_t GetCount() const override { return Items.Count(); }
  // index in 0..count-1 (checked in debug builds only).
  NListItem& GetItem(int32_t index) override;
  // The first position holding item; -1 when none does.
  int32_t IndexOf(const NListItem& item) const override;
  bool MoveItem(int32_t from, int32_t to) override { return MovePointer(Items, from, to); }

  // Appends item; the model owns it when OwnsItems is set.
  NMenuItem& Add(NMenuItem* item) { return *Items.Add(item); }

  NPointerArray<NMenuItem> Items;
  bool OwnsItems;
};
