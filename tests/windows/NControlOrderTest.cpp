/*
 * Builds lists of controls from order keys, sorts them and reads back each control's original
 * position, which shows both the order of the keys and whether equal keys kept their places.
 */
#include "windows/NControlOrder.h"

#include <gtest/gtest.h>

#include <vector>

#include "windows/NWindowControl.h"

namespace {

struct Item : NWindowControl {
  // The conversion makes keys from 128 up negative.
  Item(uint8_t key, int32_t id) : id(id) { CaptionOrder = static_cast<int8_t>(key); }
  int32_t id;
};

std::vector<int32_t> SortedIds(const std::vector<uint8_t>& keys) {
  NPointerArray<NWindowControl> list;
  for (size_t i = 0; i < keys.size(); ++i) list.Add(new Item(keys[i], static_cast<int32_t>(i)));
  SortControlsByOrder(list);
  std::vector<int32_t> ids;
  for (int32_t i = 0; i < list.Count(); ++i) ids.push_back(static_cast<Item*>(list[i])->id);
  return ids;
}

TEST(SortControlsByOrder, KeysAreSignedAndEqualKeysKeepTheirOrder) {
  // 156 and 157 as unsigned bytes are -100 and -99.
  EXPECT_EQ(SortedIds({10, 156, 157, 10}), (std::vector<int32_t>{1, 2, 0, 3}));
  EXPECT_EQ(SortedIds({7}), (std::vector<int32_t>{0}));
  EXPECT_EQ(SortedIds({}), (std::vector<int32_t>{}));
}

TEST(SortControlsByOrder, ALongListSortsAsAStableSortDoes) {
  std::vector<uint8_t> keys;
  // 30000 items share 251 key values, so each value occurs over a hundred times and an unstable
  // sort would show.
  for (int32_t i = 0; i < 30000; ++i) keys.push_back(static_cast<uint8_t>((i * 7919) % 251));
  const std::vector<int32_t> ids = SortedIds(keys);
  for (size_t i = 1; i < ids.size(); ++i) {
    const int8_t before = static_cast<int8_t>(keys[ids[i - 1]]);
    const int8_t after = static_cast<int8_t>(keys[ids[i]]);
    // Neighbours with equal keys must have rising original positions.
    ASSERT_TRUE(before < after || (before == after && ids[i - 1] < ids[i])) << i;
  }
}

} // namespace
