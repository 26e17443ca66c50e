// The menu model: moving items (clamped indices, an empty list), positions
// by identity, and the items it deletes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/menus/NMenuItemList.h"
#include "gui/ControlFixture.h"

namespace {

// The item is allocated for a list that owns it; nothing else here deletes it.
NMenuItem* MakeItem(const char* text) {
  return new NMenuItem(NCaptionHandle(NString::FromAnsi(text), NCaptionHandle::kCentred), 0);
}

std::string Order(NMenuItemList& list) {
  std::string order;
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    NSwitchableCaption caption = list.GetItem(i).GetCaption();
    order += Text(caption.text);
  }
  return order;
}

struct MoveCase {
  int32_t from;
  int32_t to;
  const char* order;
};

TEST(NMenuItemListTest, MoveItemClampsBothIndicesAndShiftsTheItemsBetween) {
  // Indices outside 0 to 3 are brought to the nearer end: 1 to 9 moves B to position 3 and gives
  // ACDB, while 5 to 7 becomes 3 to 3 and changes nothing.
  const MoveCase cases[] = {
      {2, 0, "CABD"}, {0, 2, "BCAD"}, {1, 9, "ACDB"}, {-3, 1, "BACD"},
      {5, 7, "ABCD"}, {1, 1, "ABCD"}, {3, -1, "DABC"}, {-2, -9, "ABCD"},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    NMenuItemList list;
    for (const char* text : {"A", "B", "C", "D"}) list.Add(MakeItem(text));
    EXPECT_TRUE(list.MoveItem(c.from, c.to));
    EXPECT_EQ(Order(list), c.order);
  }
}

TEST(NMenuItemListTest, MoveItemOnAnEmptyListAnswersTrueAndChangesNothing) {
  NMenuItemList list;
  // Without items there is no valid index to clamp to, so the call must not touch an element.
  EXPECT_TRUE(list.MoveItem(0, 3));
  EXPECT_TRUE(list.MoveItem(-1, -1));
  EXPECT_EQ(list.GetCount(), 0);
}

TEST(NMenuItemListTest, IndexOfFindsTheFirstPositionOfAnItemByIdentity) {
  NMenuItem first(NCaptionHandle(NString("A"), NCaptionHandle::kCentred), 0);
  NMenuItem twin(NCaptionHandle(NString("A"), NCaptionHandle::kCentred), 0);
  // The items live on the stack and twin is added twice, so the list must not own them.
  NMenuItemList list(false);
  EXPECT_EQ(list.IndexOf(first), -1);
  list.Add(&twin);
  list.Add(&first);
  list.Add(&twin);
  // Both items show the same text, so only their addresses tell them apart. Twin stands at 0 and
  // 2, and the lower position is the answer.
  EXPECT_EQ(list.IndexOf(twin), 0);
  EXPECT_EQ(list.IndexOf(first), 1);
  EXPECT_EQ(&list.GetItem(2), static_cast<NListItem*>(&twin));
}

// An item that reports its end.
struct WatchedItem : NMenuItem {
  explicit WatchedItem(int32_t& deleted)
      : NMenuItem(NCaptionHandle(NString("W"), NCaptionHandle::kCentred), 0), deleted(deleted) {}
  ~WatchedItem() override { ++deleted; }
  int32_t& deleted;
};

TEST(NMenuItemListTest, AnOwningListDeletesItsItemsAndANonOwningOneLeavesThem) {
  int32_t deleted = 0;
  WatchedItem kept(deleted);
  {
    NMenuItemList owning;
    owning.Add(new WatchedItem(deleted));
    // Puts a null entry straight into the storage; the owning list has to get past it when it
    // deletes its items.
    owning.Items.Add(nullptr);
    owning.Add(new WatchedItem(deleted));
    NMenuItemList borrowing(false);
    borrowing.Add(&kept);
  }
  // Checked while kept still exists, so the 2 counts the owning list's items alone. The counter is
  // declared before kept and is still there when kept ends.
  EXPECT_EQ(deleted, 2);
}

} // namespace
