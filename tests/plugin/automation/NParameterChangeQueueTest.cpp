#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "plugin/automation/NParameterChangeQueue.h"

namespace {

using Change = NParameterChangeQueue::Change;

// (index, value) of each drained change, in order.
std::vector<std::pair<int32_t, double>> DrainAll(NParameterChangeQueue& queue) {
  std::vector<std::pair<int32_t, double>> drained;
  EXPECT_TRUE(queue.Drain([&](const Change& c) { drained.push_back({c.index, c.value}); }));
  return drained;
}

TEST(NParameterChangeQueueTest, ChangesDrainInOrderAndAFullQueueKeepsTheLatestOfEach) {
  NParameterChangeQueue queue;
  queue.Reserve(4, 3);
  for (const auto& [index, value] : {std::pair{0, 0.1}, {1, 0.2}, {0, 0.3}})
    queue.Push({0, index, value});
  EXPECT_EQ(DrainAll(queue),
            (std::vector<std::pair<int32_t, double>>{{0, 0.1}, {1, 0.2}, {0, 0.3}}));
  EXPECT_EQ(queue.Count(), 0);
  // Six changes in four places: each push into a full queue first drops the
  // older changes of every parameter; the order stays.
  for (const auto& [index, value] :
       {std::pair{0, 0.1}, {1, 0.2}, {0, 0.3}, {2, 0.4}, {1, 0.5}, {0, 0.6}})
    queue.Push({0, index, value});
  EXPECT_EQ(DrainAll(queue),
            (std::vector<std::pair<int32_t, double>>{{0, 0.3}, {2, 0.4}, {1, 0.5}, {0, 0.6}}));
}

TEST(NParameterChangeQueueTest, ASmallerReserveKeepsTheLatestOfWhatWaits) {
  NParameterChangeQueue queue;
  queue.Reserve(8, 2);
  for (int i = 0; i < 6; ++i)
    queue.Push({0, i % 2, i / 10.0});
  queue.Reserve(2, 2);
  EXPECT_EQ(DrainAll(queue), (std::vector<std::pair<int32_t, double>>{{0, 0.4}, {1, 0.5}}));
}

// A load sets aside what waits: no drain sees it; a load that applied drops
// it, one that failed takes it back in front of the changes pushed since,
// within the places reserved (the oldest set-aside ones go first).
TEST(NParameterChangeQueueTest, ASetAsideIsDroppedOrTakenBackInFrontOfLaterChanges) {
  using Drained = std::vector<std::pair<int32_t, double>>;
  NParameterChangeQueue queue;
  queue.Reserve(4, 4);
  queue.Push({0, 0, 0.1});
  queue.SetAside();
  EXPECT_EQ(queue.Count(), 0);
  queue.Push({0, 1, 0.2});
  EXPECT_EQ(DrainAll(queue), (Drained{{1, 0.2}}));
  queue.DropSetAside();
  EXPECT_EQ(DrainAll(queue), Drained{});

  for (int i = 0; i < 3; ++i)
    queue.Push({0, i, i / 10.0});
  queue.SetAside();
  // A set-up inside the load reserves anew; what is aside stays aside.
  queue.Reserve(4, 4);
  queue.Push({0, 3, 0.3});
  queue.Push({0, 0, 0.9});
  queue.TakeBackSetAside();
  EXPECT_EQ(DrainAll(queue), (Drained{{1, 0.1}, {2, 0.2}, {3, 0.3}, {0, 0.9}}));
  queue.DropSetAside();
  EXPECT_EQ(DrainAll(queue), Drained{});
}

} // namespace
