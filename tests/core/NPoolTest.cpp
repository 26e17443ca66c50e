#include "core/NPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <set>
#include <thread>
#include <vector>

namespace {

// A small record of the kind later subsystems keep in pools.
struct TestRecord {
  int64_t owner;
  int64_t serial;
  double value;
};

// Room for 10 records after the block's link word, with 16 bytes left over.
using SmallPool = NPool<sizeof(TestRecord), 8 + 10 * sizeof(TestRecord) + 16>;
static_assert(SmallPool::kItemsPerBlock == 10);

char* Address(void* item) {
  return static_cast<char*>(item);
}

TEST(NPool, ReturnedItemIsTheNextHandedOut) {
  SmallPool pool;
  void* first = pool.Alloc();
  void* second = pool.Alloc();
  pool.Free(first);
  pool.Free(second);
  EXPECT_EQ(pool.Alloc(), second); // last in, first out
  EXPECT_EQ(pool.Alloc(), first);
  EXPECT_NE(pool.Alloc(), second); // free list empty again: carved anew
}

TEST(NPool, ItemsAreCarvedInOrderAndAFullBlockTakesExactlyOneMore) {
  SmallPool pool;
  std::vector<char*> items;
  for (size_t i = 0; i < 2 * SmallPool::kItemsPerBlock; ++i)
    items.push_back(Address(pool.Alloc()));

  for (size_t i = 1; i < items.size(); ++i) {
    if (i == SmallPool::kItemsPerBlock) continue;
    EXPECT_EQ(items[i] - items[i - 1], static_cast<ptrdiff_t>(sizeof(TestRecord))) << i;
  }
  // Item 11 does not use the tail of the first block; items 11 to 20 share the
  // second block, so no third one was taken.
  char* firstBlockEnd = items[0] - NPoolBase::kBlockHeader + SmallPool::kBlockSize;
  char* next = items[SmallPool::kItemsPerBlock];
  EXPECT_FALSE(next >= items[0] && next < firstBlockEnd);
}

TEST(NPool, FreeingEverythingThenAllocatingReusesTheSameItems) {
  SmallPool pool;
  std::set<void*> firstRound;
  for (int i = 0; i < 25; ++i)
    firstRound.insert(pool.Alloc());
  for (void* item : firstRound)
    pool.Free(item);
  std::set<void*> secondRound;
  for (int i = 0; i < 25; ++i)
    secondRound.insert(pool.Alloc());
  EXPECT_EQ(secondRound, firstRound);
}

TEST(NPool, RecordsLiveInPlaceAndStayIntact) {
  SmallPool pool;
  std::vector<TestRecord*> records;
  for (int64_t i = 0; i < 35; ++i) {
    void* item = pool.Alloc();
    EXPECT_EQ(reinterpret_cast<uintptr_t>(item) % alignof(TestRecord), 0u);
    records.push_back(new (item) TestRecord{1, i, 0.5 * i});
  }
  for (int64_t i = 0; i < 35; ++i) {
    EXPECT_EQ(records[i]->serial, i);
    EXPECT_EQ(records[i]->value, 0.5 * i);
  }
}

TEST(NPool, FrameworkPoolsHoldTheirRecords) {
  EXPECT_EQ(NAttributeNodePool::kItemsPerBlock, 6553u);
  EXPECT_EQ(NElementPool::kItemsPerBlock, 2978u);
  EXPECT_EQ(NBufferRecordPool::kItemsPerBlock, 170u);
  NElementPool elements;
  void* element = elements.Alloc();
  elements.Free(element);
  EXPECT_EQ(elements.Alloc(), element);
}

// Threads take batches, stamp every record with their own identity, check the
// stamps after the whole batch is out and give them back. An item handed to two
// holders at once shows up as a foreign stamp.
TEST(NPool, ThreadsNeverShareAnItem) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 300;
  constexpr int kBatch = 37;
  SmallPool pool;
  std::vector<int> foreignStamps(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&pool, &foreignStamps, t] {
      std::vector<TestRecord*> batch;
      for (int round = 0; round < kRounds; ++round) {
        for (int i = 0; i < kBatch; ++i)
          batch.push_back(new (pool.Alloc()) TestRecord{t, round * kBatch + i, 0.0});
        for (int i = 0; i < kBatch; ++i) {
          if (batch[i]->owner != t || batch[i]->serial != round * kBatch + i) ++foreignStamps[t];
        }
        for (TestRecord* record : batch)
          pool.Free(record);
        batch.clear();
      }
    });
  }
  for (std::thread& thread : threads)
    thread.join();
  for (int t = 0; t < kThreads; ++t)
    EXPECT_EQ(foreignStamps[t], 0) << "thread " << t;

  // Everything came back: the pool now hands out distinct items only.
  std::set<void*> items;
  for (int i = 0; i < kThreads * kBatch; ++i)
    EXPECT_TRUE(items.insert(pool.Alloc()).second);
}

} // namespace
