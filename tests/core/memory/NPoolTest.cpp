#include "core/memory/NPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <latch>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "AllocationCounter.h"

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
  EXPECT_EQ(NAttributeNodePool::kItemsPerBlock, 10082u);
  EXPECT_EQ(NElementPool::kItemsPerBlock, 3276u);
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
  std::latch start(kThreads); // all begin together, so that they meet in the pool
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&pool, &foreignStamps, &start, t] {
      start.arrive_and_wait();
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

// Items taken on one thread and returned on another reach the shared list
// (through the returning thread's cache, given back as it ends) and are
// handed out again before anything new is carved.
TEST(NPool, ItemsFreedOnAnotherThreadAreReused) {
  constexpr int kItems = 300;
  SmallPool pool;
  std::vector<void*> taken;
  std::thread([&] {
    for (int i = 0; i < kItems; ++i)
      taken.push_back(pool.Alloc());
  }).join();
  std::thread([&] {
    for (void* item : taken)
      pool.Free(item);
  }).join();

  // The taking thread carved whole batches; its unused rest came back too.
  constexpr int kCarved = 5 * NPoolBase::kBatchItems;
  std::set<void*> again;
  for (int i = 0; i < kCarved; ++i)
    EXPECT_TRUE(again.insert(pool.Alloc()).second);
  for (void* item : taken)
    EXPECT_EQ(again.count(item), 1u);
}

// A thread that keeps items of a destroyed pool in its cache never hands
// them out for the next pool that takes the same cache slot.
TEST(NPool, ACacheOfADestroyedPoolIsDropped) {
  auto pool = std::make_unique<SmallPool>();
  std::latch cached(1);
  std::latch replaced(1);
  std::vector<void*> fromSecond;
  std::thread user([&] {
    pool->Free(pool->Alloc()); // this thread's cache now holds the first pool's items
    cached.count_down();
    replaced.wait();
    for (int i = 0; i < 3; ++i)
      fromSecond.push_back(pool->Alloc());
  });
  cached.wait();
  pool.reset();
  pool = std::make_unique<SmallPool>();
  replaced.count_down();
  user.join();
  for (void* item : fromSecond)
    pool->Free(item); // the second pool's own blocks: ASan reports nothing here
  std::set<void*> distinct(fromSecond.begin(), fromSecond.end());
  EXPECT_EQ(distinct.size(), fromSecond.size());
}

// A bulk return hands its items out again in the order they were added, also
// when it is larger than a thread's cache.
TEST(NPool, BulkReturnKeepsItsOrder) {
  for (int count : {3, 5 * static_cast<int>(NPoolBase::kBatchItems)}) {
    SmallPool pool;
    std::vector<void*> items;
    for (int i = 0; i < count; ++i)
      items.push_back(pool.Alloc());
    {
      NPoolReturn bulk(pool);
      for (void* item : items)
        bulk.Add(item);
    }
    for (int i = 0; i < count; ++i)
      EXPECT_EQ(pool.Alloc(), items[i]) << count << " " << i;
  }
}

// A take hands out the pool's items in the order the pool would, a batch at
// a time; the items it took and did not hand out go back to the pool, which
// hands them out next.
TEST(NPool, ATakeHandsOutItemsInOrderAndGivesBackTheRest) {
  const int count = 2 * static_cast<int>(NPoolBase::kBatchItems) + 5;
  const int taken = static_cast<int>(NPoolBase::kBatchItems) + 3;
  SmallPool pool;
  std::vector<void*> items;
  for (int i = 0; i < count; ++i)
    items.push_back(pool.Alloc());
  {
    NPoolReturn bulk(pool);
    for (void* item : items)
      bulk.Add(item);
  }
  {
    NPoolTake take(pool);
    for (int i = 0; i < taken; ++i)
      EXPECT_EQ(take.Alloc(), items[i]) << i;
  }
  for (int i = taken; i < count; ++i)
    EXPECT_EQ(pool.Alloc(), items[i]) << i;
}

// Large returns go on whole runs of a cache's size: after two of them and an
// item freed alone, the items still come back newest return first, each in
// its order, and the lone item last.
TEST(NPool, LargeReturnsKeepTheirOrderAcrossRuns) {
  const int run = static_cast<int>(NPoolBase::kBatchItems);
  SmallPool pool;
  const auto take = [&pool](int count) {
    std::vector<void*> items;
    for (int i = 0; i < count; ++i)
      items.push_back(pool.Alloc());
    return items;
  };
  const auto giveBack = [&pool](const std::vector<void*>& items) {
    NPoolReturn bulk(pool);
    for (void* item : items)
      bulk.Add(item);
  };
  const std::vector<void*> whole = take(3 * run), partial = take(3 * run + 5);
  void* alone = pool.Alloc();
  pool.Free(alone);
  giveBack(partial);
  giveBack(whole);
  std::vector<void*> expected = whole;
  expected.insert(expected.end(), partial.begin(), partial.end());
  expected.push_back(alone);
  EXPECT_EQ(take(static_cast<int>(expected.size())), expected);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

TEST(NPoolDeathTest, UseAfterFreeIsReportedInSanitizerBuilds) {
  if (!kAddressSanitizer) GTEST_SKIP() << "needs AddressSanitizer";
  SmallPool pool;
  auto* record = new (pool.Alloc()) TestRecord{1, 2, 3.0};
  pool.Free(record);
  EXPECT_DEATH(static_cast<volatile TestRecord*>(record)->serial = 5, "use-after-poison");
  // Handed out again, the item is open for use.
  auto* again = new (pool.Alloc()) TestRecord{4, 5, 6.0};
  EXPECT_EQ(again, record);
  EXPECT_EQ(again->serial, 5);
}

} // namespace

// Blocks come from operator new, so a failing block request reaches the
// caller of Alloc, leaks nothing and leaves the pool handing out items.
TEST(NPoolAllocationFailure, AFailingBlockRequestReachesTheCallerAndLeavesThePool) {
  // The first pool use on a thread registers the thread's exit hook, whose
  // registration the C library cannot fail gracefully: it stops the process.
  SmallPool warmUp;
  warmUp.Free(warmUp.Alloc());
  std::optional<SmallPool> pool;
  int32_t failures = 0;
  allocationtest::SweepAllocationFailures(
      [&] { pool.emplace(); }, [&] { pool->Free(pool->Alloc()); },
      [&](int64_t n, const std::exception_ptr& error) {
        const std::string outcome = allocationtest::OutcomeOf(error);
        ASSERT_TRUE(outcome.empty() || outcome == "std::bad_alloc") << "block " << n;
        failures += outcome.empty() ? 0 : 1;
        std::set<char*> items;
        for (size_t i = 0; i < SmallPool::kItemsPerBlock; ++i)
          items.insert(Address(pool->Alloc()));
        EXPECT_EQ(items.size(), SmallPool::kItemsPerBlock);
        EXPECT_LT(*items.rbegin() - *items.begin(), static_cast<ptrdiff_t>(SmallPool::kBlockSize));
      });
  EXPECT_EQ(failures, 1);
}
