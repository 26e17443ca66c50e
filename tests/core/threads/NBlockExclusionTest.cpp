#include "core/threads/NBlockExclusion.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>

namespace {

TEST(BlockExclusion, AWriterInKeepsTheNextBlockOffAndABlockInsideKeepsWritersOff) {
  NBlockExclusion exclusion;
  EXPECT_TRUE(exclusion.BlockOwns()) << "outside blocks";
  ASSERT_TRUE(exclusion.TryEnterWriter());
  EXPECT_FALSE(exclusion.EnterBlock());
  EXPECT_FALSE(exclusion.BlockOwns());
  EXPECT_TRUE(exclusion.IsBlockInside());
  exclusion.LeaveBlock();
  exclusion.LeaveWriter();
  EXPECT_TRUE(exclusion.EnterBlock());
  EXPECT_TRUE(exclusion.BlockOwns());
  EXPECT_FALSE(exclusion.TryEnterWriter());
  exclusion.LeaveBlock();
  EXPECT_FALSE(exclusion.IsBlockInside());
  EXPECT_EQ(exclusion.BlocksBegun(), 2u);
  EXPECT_TRUE(exclusion.TryEnterWriter());
  exclusion.LeaveWriter();
}

// Blocks and a writer on two threads, many times: whenever both go on, the
// plain state they share would be written by two at once (which the thread
// sanitizer reports), and the count of those inside shows it.
TEST(BlockExclusion, BlocksAndAWriterOnTwoThreadsNeverBothGoOn) {
  constexpr int32_t kRounds = 100000;
  NBlockExclusion exclusion;
  std::atomic<int32_t> inside{0};
  std::atomic<int32_t> together{0};
  std::atomic<bool> go{false};
  volatile int64_t state = 0;
  // A write that lasts a while, so that the other side comes by meanwhile.
  const auto write = [&] {
    if (inside.fetch_add(1) != 0) together.fetch_add(1);
    for (int32_t i = 0; i < 20; ++i)
      state = state + 1;
    inside.fetch_sub(1);
  };
  int32_t blocksWrote = 0, writerWrote = 0;
  std::thread blocks([&] {
    while (!go.load()) {
    }
    for (int32_t round = 0; round < kRounds; ++round) {
      if (exclusion.EnterBlock()) {
        write();
        ++blocksWrote;
      }
      exclusion.LeaveBlock();
    }
  });
  go = true;
  for (int32_t round = 0; round < kRounds; ++round)
    if (exclusion.TryEnterWriter()) {
      write();
      ++writerWrote;
      exclusion.LeaveWriter();
    }
  blocks.join();
  EXPECT_EQ(together.load(), 0);
  EXPECT_EQ(state, 20 * int64_t{blocksWrote + writerWrote});
  EXPECT_EQ(exclusion.BlocksBegun(), uint32_t{kRounds});
}

} // namespace
