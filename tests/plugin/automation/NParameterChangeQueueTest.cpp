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

std::vector<std::pair<int32_t, double>> CopyOf(NParameterChangeQueue& queue) {
  std::vector<Change> copy;
  queue.CopyPending(copy);
  std::vector<std::pair<int32_t, double>> pairs;
  for (const Change& c : copy)
    pairs.push_back({c.index, c.value});
  return pairs;
}

// A copy holds what waits, in order; while a drain applies its changes,
// those first, then what was pushed meanwhile; once the drain is done, only
// what was pushed since.
TEST(NParameterChangeQueueTest, ACopyHoldsWhatWaitsAndWhatADrainStillApplies) {
  using Pairs = std::vector<std::pair<int32_t, double>>;
  NParameterChangeQueue queue;
  queue.Reserve(8, 3);
  queue.Push({0, 0, 0.1});
  queue.Push({0, 1, 0.2});
  EXPECT_EQ(CopyOf(queue), (Pairs{{0, 0.1}, {1, 0.2}}));
  std::vector<Pairs> duringDrain;
  EXPECT_TRUE(queue.Drain([&](const Change& c) {
    if (c.index == 0) queue.Push({0, 2, 0.3});
    duringDrain.push_back(CopyOf(queue));
  }));
  EXPECT_EQ(duringDrain,
            (std::vector<Pairs>{{{0, 0.1}, {1, 0.2}, {2, 0.3}}, {{0, 0.1}, {1, 0.2}, {2, 0.3}}}));
  EXPECT_EQ(CopyOf(queue), (Pairs{{2, 0.3}}));
  EXPECT_EQ(DrainAll(queue), (Pairs{{2, 0.3}}));
  EXPECT_EQ(CopyOf(queue), Pairs{});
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
