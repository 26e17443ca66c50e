#include "core/memory/NScratchBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "AllocationCounter.h"

namespace {

// Every test starts from empty pools, so the large pool's choices are known.
class NScratchBufferTest : public testing::Test {
protected:
  void SetUp() override { NScratchBuffer::EmptyPools(); }
  void TearDown() override { NScratchBuffer::EmptyPools(); }

  static void Release(NScratchBuffer* block) { NScratchBuffer::Release(&block); }
};

bool IsAligned(const void* data) {
  return reinterpret_cast<uintptr_t>(data) % NScratchBuffer::kAlignment == 0;
}

TEST_F(NScratchBufferTest, SizeClassTable) {
  struct Case {
    uint32_t bytes;
    int32_t sizeClass;
    uint32_t capacity;
  };
  const Case cases[] = {
      {0, 0, 256},
      {1, 0, 256},
      {2, 0, 256},
      {256, 0, 256},
      {257, 1, 1024},
      {1024, 1, 1024},
      {1025, 2, 4096},
      {4096, 2, 4096},
      {16384, 3, 16384},
      {16385, 4, 65536},
      {65536, 4, 65536},
      {65537, -1, 65537},
      {1000000, -1, 1000000},
  };
  for (const Case& c : cases) {
    NScratchBuffer* block = NScratchBuffer::Acquire(c.bytes);
    EXPECT_EQ(block->GetSizeClass(), c.sizeClass) << c.bytes;
    EXPECT_EQ(block->GetCapacity(), c.capacity) << c.bytes;
    EXPECT_TRUE(IsAligned(block->GetData())) << c.bytes;
    std::memset(block->GetData(), 0xA5, block->GetCapacity()); // the whole capacity is usable
    Release(block);
  }
}

TEST_F(NScratchBufferTest, ReleasedBlockIsTheNextHandedOut) {
  for (uint32_t bytes : {100u, 3000u, 65536u, 70000u}) {
    NScratchBuffer* first = NScratchBuffer::Acquire(bytes);
    NScratchBuffer* second = NScratchBuffer::Acquire(bytes);
    float* firstData = first->GetData();
    Release(first);
    Release(second);
    EXPECT_EQ(NScratchBuffer::Acquire(bytes), second) << bytes; // last in, first out
    NScratchBuffer* again = NScratchBuffer::Acquire(bytes);
    EXPECT_EQ(again, first) << bytes;
    EXPECT_EQ(again->GetData(), firstData) << bytes;
    Release(first);
    Release(second);
  }
}

TEST_F(NScratchBufferTest, ReleaseKeepsTheCallersPointerAndIgnoresNull) {
  NScratchBuffer* block = NScratchBuffer::Acquire(512);
  NScratchBuffer* held = block;
  NScratchBuffer::Release(&held);
  EXPECT_EQ(held, block);
  NScratchBuffer* none = nullptr;
  NScratchBuffer::Release(&none);
  EXPECT_EQ(NScratchBuffer::Acquire(1024), block);
  Release(block);
}

TEST_F(NScratchBufferTest, LargePoolTakesTheFirstBigEnoughBlockElseGrowsTheLargest) {
  NScratchBuffer* small = NScratchBuffer::Acquire(100000);
  NScratchBuffer* big = NScratchBuffer::Acquire(300000);
  Release(small);
  Release(big); // listed: big, small

  NScratchBuffer* taken = NScratchBuffer::Acquire(200000);
  EXPECT_EQ(taken, big);
  EXPECT_EQ(taken->GetCapacity(), 300000u);

  NScratchBuffer* grown = NScratchBuffer::Acquire(500000);
  EXPECT_EQ(grown, small);
  EXPECT_EQ(grown->GetCapacity(), 500000u);
  EXPECT_EQ(grown->GetSizeClass(), NScratchBuffer::kLargeClass);
  EXPECT_TRUE(IsAligned(grown->GetData()));
  std::memset(grown->GetData(), 0, grown->GetCapacity());
  Release(grown);
  Release(big);
}

TEST_F(NScratchBufferTest, LargePoolSearchesPastTheHead) {
  NScratchBuffer* big = NScratchBuffer::Acquire(300000);
  NScratchBuffer* small = NScratchBuffer::Acquire(100000);
  Release(big);
  Release(small); // listed: small, big
  EXPECT_EQ(NScratchBuffer::Acquire(200000), big);
  EXPECT_EQ(NScratchBuffer::Acquire(90000), small);
  Release(big);
  Release(small);
}

TEST_F(NScratchBufferTest, LargePoolGrowsTheFirstOfEqualLargest) {
  NScratchBuffer* a = NScratchBuffer::Acquire(80000);
  NScratchBuffer* b = NScratchBuffer::Acquire(150000);
  NScratchBuffer* c = NScratchBuffer::Acquire(150000);
  Release(a);
  Release(c);
  Release(b); // listed: b, c, a
  NScratchBuffer* grown = NScratchBuffer::Acquire(400000);
  EXPECT_EQ(grown, b);
  EXPECT_EQ(grown->GetCapacity(), 400000u);
  EXPECT_EQ(NScratchBuffer::Acquire(150000), c); // the rest stay listed in order
  EXPECT_EQ(NScratchBuffer::Acquire(70000), a);
  Release(a);
  Release(b);
  Release(c);
}

TEST_F(NScratchBufferTest, BlockHandedOutWhileEmptyingReturnsToTheEmptiedList) {
  NScratchBuffer* held = NScratchBuffer::Acquire(4000);
  Release(NScratchBuffer::Acquire(4000)); // listed, then freed by EmptyPools
  NScratchBuffer::EmptyPools();
  std::memset(held->GetData(), 1, held->GetCapacity());
  Release(held);
  EXPECT_EQ(NScratchBuffer::Acquire(4096), held);
  Release(held);
}

// Threads take blocks of mixed sizes, fill them with their own stamp, check it
// and give them back; a block held by two threads at once shows a foreign stamp.
TEST_F(NScratchBufferTest, ThreadsNeverShareABlock) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 400;
  const uint32_t sizes[] = {64, 256, 900, 5000, 65536, 70000, 120000};
  std::vector<int> foreignStamps(kThreads, 0);
  std::latch start(kThreads); // all begin together, so that they meet in the caches
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      std::vector<NScratchBuffer*> held;
      for (int round = 0; round < kRounds; ++round) {
        for (uint32_t bytes : sizes) {
          NScratchBuffer* block = NScratchBuffer::Acquire(bytes + 32 * ((round + t) % 4));
          std::fill_n(block->GetData(), block->GetCapacity() / sizeof(float), float(t));
          held.push_back(block);
        }
        for (NScratchBuffer* block : held) {
          const float* data = block->GetData();
          const size_t count = block->GetCapacity() / sizeof(float);
          if (data[0] != float(t) || data[count / 2] != float(t) || data[count - 1] != float(t))
            ++foreignStamps[t];
          Release(block);
        }
        held.clear();
      }
    });
  }
  for (std::thread& thread : threads)
    thread.join();
  for (int t = 0; t < kThreads; ++t)
    EXPECT_EQ(foreignStamps[t], 0) << "thread " << t;
}

// Once each size class was used on a thread, taking and giving back its
// blocks there allocates nothing, also with several blocks of a class held at
// once and across the class boundaries.
TEST_F(NScratchBufferTest, RepeatedBlocksOfUsedClassesAllocateNothing) {
  const uint32_t sizes[] = {1, 256, 1000, 4096, 5000, 16384, 65536};
  auto round = [&sizes] {
    std::vector<NScratchBuffer*> held;
    held.reserve(3 * std::size(sizes));
    return allocationtest::AllocationsDuring([&] {
      for (int copy = 0; copy < 3; ++copy)
        for (uint32_t bytes : sizes)
          held.push_back(NScratchBuffer::Acquire(bytes));
      for (NScratchBuffer* block : held)
        Release(block);
    });
  };
  EXPECT_GT(round(), 0); // the first use allocates the blocks
  for (int i = 0; i < 50; ++i)
    ASSERT_EQ(round(), 0) << "round " << i;
}

// A thread's cache joins the shared pools when the thread ends, so its blocks
// serve other threads afterwards.
TEST_F(NScratchBufferTest, AnEndingThreadReturnsItsCache) {
  NScratchBuffer* cached = nullptr;
  std::thread([&cached] {
    cached = NScratchBuffer::Acquire(3000);
    Release(cached);
  }).join();
  NScratchBuffer* again = NScratchBuffer::Acquire(4096);
  EXPECT_EQ(again, cached);
  Release(again);
}

} // namespace

// A new block takes its record from operator new and its data from the
// aligned operator new; either failing reaches the caller, leaks nothing and
// leaves the pools able to hand out the block.
using NScratchBufferAllocationFailure = NScratchBufferTest;

TEST_F(NScratchBufferAllocationFailure, AFailingBlockRequestReachesTheCallerAndTheNextAcquireWorks) {
  Release(NScratchBuffer::Acquire(1)); // registers the thread's exit hook, as in the pool test
  for (const uint32_t bytes : {1000u, 100000u}) {
    SCOPED_TRACE(bytes);
    int32_t failures = 0;
    const int64_t runs = allocationtest::SweepAllocationFailures(
        [] { NScratchBuffer::EmptyPools(); }, [&] { Release(NScratchBuffer::Acquire(bytes)); },
        [&](int64_t n, const std::exception_ptr& error) {
          const std::string outcome = allocationtest::OutcomeOf(error);
          ASSERT_TRUE(outcome.empty() || outcome == "std::bad_alloc") << "block " << n;
          failures += outcome.empty() ? 0 : 1;
          NScratchBuffer* block = NScratchBuffer::Acquire(bytes);
          EXPECT_GE(block->GetCapacity(), bytes);
          Release(block);
        });
    EXPECT_EQ(failures, runs - 1); // the record and the data
    EXPECT_EQ(failures, 2);
  }
}
