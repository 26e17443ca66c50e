/*
 * Pins how NItemOrder turns an index into an order of items and back. Decoding is checked against
 * written-out orders, encoding against orders built by moves, and both together by a round trip.
 * The remaining tests cover the index stored as a value from 0 to 1, the clamping of counts, and
 * the lock held around the operations.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

#include "controls/lists/NItemOrder.h"
#include "core/threads/NLockable.h"

namespace {

std::vector<int32_t> OrderOf(const NItemOrder& order) {
  std::vector<int32_t> items;
  for (int32_t p = 0; p < order.GetItemCount(); ++p)
    items.push_back(order.ItemAt(p));
  return items;
}

// The count goes first because an index stands for different orders at different counts: 12 gives
// {0, 2, 1, ...} for twelve items but {0, 1, 2} for three.
NItemOrder Decoded(int32_t count, int32_t index) {
  NItemOrder order;
  order.SetItemCount(count);
  order.SetIndex(index);
  return order;
}

// Counts its holds and fails the test on a hold that is not exclusive or
// not given back.
struct CountingLock : NLockable {
  bool Acquire(bool, bool exclusive, bool) override {
    // The check of held comes before the increment, so an operation that takes the lock again
    // while holding it fails here.
    EXPECT_TRUE(exclusive);
    EXPECT_EQ(held, 0);
    ++held, ++acquired;
    return true;
  }
  void Release(bool) override { --held; }
  int32_t held = 0;
  int32_t acquired = 0;
};

} // namespace

// An index is read digit by digit, each digit picking from the items still left. For three items,
// index 4 gives 4 % 3 = 1, which picks item 1; the quotient 1 picks item 2 out of {0, 2}, and item
// 0 remains.
TEST(NItemOrderTest, IndicesDecodeToTheirOrders) {
  struct Case {
    int32_t count;
    int32_t index;
    std::vector<int32_t> order;
  };
  const Case cases[] = {
      {3, 0, {0, 1, 2}},
      {3, 1, {1, 0, 2}},
      {3, 2, {2, 0, 1}},
      {3, 3, {0, 2, 1}},
      {3, 4, {1, 2, 0}},
      {3, 5, {2, 1, 0}},
      // Modulo 3!: the quotient after the last digit is dropped.
      {3, 479001599, {2, 1, 0}},
      {12, 1, {1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {12, 12, {0, 2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {12, 479001599, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
      {1, 7, {0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(OrderOf(Decoded(c.count, c.index)), c.order) << c.count << " " << c.index;
  EXPECT_EQ(Decoded(0, 5).GetItemCount(), 0);
}

// Encoding is read off the moves that build an order from the identity.
TEST(NItemOrderTest, MovesEncodeTheirOrders) {
  struct Case {
    std::vector<std::pair<int32_t, int32_t>> moves;
    std::vector<int32_t> order;
    int32_t index;
  };
  const Case cases[] = {
      {{{0, 1}}, {1, 0, 2, 3}, 1},
      {{{1, 2}}, {0, 2, 1, 3}, 4},
      {{{3, 0}, {3, 1}, {3, 2}}, {3, 2, 1, 0}, 23},
      // Position 0 dragged across positions 1 and 2.
      {{{0, 1}, {1, 2}}, {1, 2, 0, 3}, 5},
      {{{2, 2}}, {0, 1, 2, 3}, 0},
      // Outside 0..count-1 nothing moves.
      {{{4, 0}, {0, 4}, {-1, 2}, {2, -1}}, {0, 1, 2, 3}, 0},
  };
  for (const Case& c : cases) {
    NItemOrder order;
    order.SetItemCount(4);
    // A move inserts the item and shifts those between, so each pair counts positions as the
    // earlier moves left them: {3, 0} makes {3, 0, 1, 2}, then {3, 1} makes {3, 2, 0, 1}.
    for (auto [from, to] : c.moves)
      order.Move(from, to);
    EXPECT_EQ(OrderOf(order), c.order);
    EXPECT_EQ(order.GetIndex(), c.index);
  }
}

TEST(NItemOrderTest, EveryOrderOfFiveRoundTrips) {
  NItemOrder order;
  order.SetItemCount(5);
  for (int32_t index = 0; index < 120; ++index) {
    order.SetIndex(index);
    // Encode has to find the index again from the decoded order; as all 5! = 120 indices return,
    // no two share an order.
    order.Encode();
    EXPECT_EQ(order.GetIndex(), index);
  }
}

TEST(NItemOrderTest, StoredValuesKeepEveryIndexOfTwelveItems) {
  NItemOrder order;
  order.SetItemCount(12);
  struct Case {
    double value;
    int32_t index;
  };
  const Case cases[] = {
      {0, 0},    {1, 479001599}, {5 * NItemOrder::kIndexStep, 5},
      {-0.5, 0}, {2, 479001599}, {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) {
    order.SetNormalized(c.value);
    EXPECT_EQ(order.GetIndex(), c.index) << c.value;
  }
  // Every index survives the stored value; a float would merge neighbours
  // of the last orders of twelve items.
  for (int32_t index : {479001598, 479001597, 400000001, 39916799, 39916798, 3}) {
    order.SetIndex(index);
    order.SetNormalized(order.GetNormalized());
    EXPECT_EQ(order.GetIndex(), index);
  }
  order.SetIndex(479001598);
  order.SetNormalized(static_cast<float>(order.GetNormalized()));
  // Near 1, floats lie 2^-24 apart, about 28 index steps, so this value rounds to 1 and decodes as
  // 479001599.
  EXPECT_NE(order.GetIndex(), 479001598);
}

TEST(NItemOrderTest, CountsClampToTwelve) {
  NItemOrder order;
  // Twelve is the largest count whose orders an int32_t can number: 12! - 1 = 479001599 fits, 13!
  // = 6227020800 does not.
  order.SetItemCount(20);
  EXPECT_EQ(order.GetItemCount(), 12);
  EXPECT_EQ(order.ItemAt(11), 11);
  EXPECT_EQ(order.ItemAt(12), -1);
  EXPECT_EQ(order.ItemAt(-1), -1);
  order.SetItemCount(-3);
  EXPECT_EQ(order.GetItemCount(), 0);
  EXPECT_EQ(order.ItemAt(0), -1);
}

TEST(NItemOrderTest, EveryOperationHoldsTheLock) {
  CountingLock lock;
  NItemOrder order(&lock);
  const std::function<void()> operations[] = {
      [&] { order.SetItemCount(4); }, [&] { order.Move(0, 3); }, [&] { order.SetNormalized(0.5); },
      [&] { order.SetIndex(3); },     [&] { order.Encode(); },   [&] { order.Decode(); },
      [&] { order.GetIndex(); },      [&] { order.ItemAt(0); },  [&] { order.GetNormalized(); },
      [&] { order.GetItemCount(); },
  };
  for (const auto& operation : operations) {
    const int32_t before = lock.acquired;
    operation();
    EXPECT_EQ(lock.acquired, before + 1);
    EXPECT_EQ(lock.held, 0);
  }
}
