#include "core/memory/NRebuildSlot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "AllocationCounter.h"

namespace {

// Counts the sets alive, so a test sees which were freed.
struct Set {
  explicit Set(int v) : value(v) { ++alive; }
  ~Set() { --alive; }
  int value;
  static inline int alive = 0;
};

TEST(NRebuildSlot, PublishedSetsAreTakenWholeAndFreedOffTheAudioSide) {
  NRebuildSlot<Set> slot;
  slot.Install(std::make_unique<Set>(1));
  EXPECT_FALSE(slot.TakePublished());
  slot.Publish(std::make_unique<Set>(2));
  slot.Publish(std::make_unique<Set>(3)); // 2 was never taken: freed here
  EXPECT_EQ(Set::alive, 2);
  EXPECT_EQ(slot.Current()->value, 1);
  EXPECT_TRUE(slot.TakePublished());
  EXPECT_EQ(slot.Current()->value, 3);
  EXPECT_EQ(Set::alive, 2); // 1 waits to be freed off the audio side

  slot.Publish(std::make_unique<Set>(4)); // frees 1
  EXPECT_EQ(Set::alive, 2);
  slot.Collect(); // nothing let go meanwhile
  EXPECT_EQ(Set::alive, 2);

  slot.Install(std::make_unique<Set>(7));
  EXPECT_EQ(Set::alive, 1);
}

// The audio side takes sets while another thread publishes: every set it
// runs is whole, none is freed under it (ASan, TSan), and taking allocates
// nothing.
TEST(NRebuildSlot, PublishingWhileTheAudioSideTakes) {
  struct Lines {
    explicit Lines(int v) : first(v), last(v) {}
    int first, last;
  };
  NRebuildSlot<Lines> slot;
  slot.Install(std::make_unique<Lines>(0));
  std::atomic<bool> stop{false};
  std::atomic<int> torn{0};
  int64_t allocations = 0;
  std::thread audio([&] {
    allocations = allocationtest::AllocationsDuring([&] {
      while (!stop.load()) {
        slot.TakePublished();
        const Lines& lines = *slot.Current();
        if (lines.first != lines.last) ++torn;
      }
    });
  });
  for (int i = 1; i <= 20000; ++i) {
    slot.Publish(std::make_unique<Lines>(i));
    if (i % 3 == 0) slot.Collect();
  }
  stop = true;
  audio.join();
  EXPECT_EQ(torn.load(), 0);
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(allocations, 0);
  }
}

} // namespace
