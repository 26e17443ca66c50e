/*
 * Checks the section through threads that compete for it: nested entries of one owner, releases by
 * threads that own nothing, waiters that sleep, and a shared counter under load. Whether the
 * section is free is asked through OtherThreadCanTake, because the owner's own try would simply
 * enter again. The stress tests keep a plain counter, which only the section orders, beside an
 * atomic count of updates; if the two disagree, threads were inside together.
 */
#include "core/threads/NCriticalSection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

#include "tests/core/LockTestSupport.h"
#include "ThreadAsleep.h"
#include "WaitUntil.h"

namespace {

using namespace locktest;

TEST(NCriticalSection, OwnerReentersAndLeavesAsOften) {
  NCriticalSection section;
  ASSERT_TRUE(section.Acquire(kWait, kExclusive, false));
  ASSERT_TRUE(section.Acquire(kTry, kShared, false)); // shared is exclusive here
  EXPECT_FALSE(OtherThreadCanTake(section, kShared));
  section.Release(kShared);
  // Two entries less one release leaves one, so the section must stay closed to others.
  EXPECT_FALSE(OtherThreadCanTake(section, kExclusive));
  section.Release(kExclusive);
  EXPECT_TRUE(OtherThreadCanTake(section, kExclusive));
}

TEST(NCriticalSection, ReleaseByAnotherThreadChangesNothing) {
  NCriticalSection section;
  ASSERT_TRUE(section.Acquire(kWait, kExclusive, false));
  OnOtherThread([&] {
    section.Release(kExclusive);
    return 0;
  });
  // Had the other thread's release counted, the single entry would be gone and this try would
  // succeed.
  EXPECT_FALSE(OtherThreadCanTake(section, kExclusive));
  section.Release(kExclusive);
}

// Threads that never entered keep releasing while workers take turns, so a
// stray release meets the owner's entries and leaves; none may free the
// section under a worker.
TEST(NCriticalSection, StrayReleasesDuringUseChangeNothing) {
  constexpr int kWorkers = 4;
  constexpr int kRounds = 5000;
  NCriticalSection section;
  int64_t counter = 0;
  std::atomic<int64_t> updates{0};
  std::atomic<bool> stop{false};
  // Four workers and two releasing threads make 6 arrivals, so no thread begins before all of them
  // exist.
  std::latch start(kWorkers + 2);
  std::vector<std::thread> threads;
  for (int i = 0; i < 2; ++i) {
    threads.emplace_back([&] {
      start.arrive_and_wait();
      while (!stop)
        section.Release(kExclusive);
    });
  }
  std::vector<std::thread> workers;
  for (int i = 0; i < kWorkers; ++i) {
    workers.emplace_back([&] {
      start.arrive_and_wait();
      for (int round = 0; round < kRounds; ++round) {
        section.Acquire(kWait, kExclusive, false);
        section.Acquire(kWait, kExclusive, false);
        ++counter;
        section.Release(kExclusive);
        ++counter; // still held once
        ++updates;
        section.Release(kExclusive);
      }
    });
  }
  for (auto& worker : workers)
    worker.join();
  // Set only after the workers are joined, so stray releases go on through every round; the joins
  // below rely on it to end those loops.
  stop = true;
  for (auto& thread : threads)
    thread.join();
  // Each round adds 2 to the counter and 1 to updates: 4 * 5000 rounds give 20000 updates and a
  // counter of 40000.
  EXPECT_EQ(counter, 2 * updates);
  EXPECT_EQ(updates, kWorkers * kRounds);
  EXPECT_TRUE(OtherThreadCanTake(section, kExclusive));
}

// Threads that find the section held sleep until it is left; each leave of a
// waiter that entered so wakes the next, so none is left asleep.
TEST(NCriticalSection, WaitersEnterInTurnOnceTheHolderLeaves) {
  constexpr int kWaiters = 3;
  NCriticalSection section;
  ASSERT_TRUE(section.Acquire(kWait, kExclusive, false));
  std::atomic<int> entered{0};
  std::atomic<pid_t> ids[kWaiters] = {};
  std::latch started(kWaiters);
  std::vector<std::thread> waiters;
  for (int i = 0; i < kWaiters; ++i) {
    waiters.emplace_back([&, i] {
      ids[i] = CurrentThreadSystemId();
      started.count_down();
      section.Acquire(kWait, kExclusive, false);
      section.Acquire(kWait, kExclusive, false); // the owner enters again
      ++entered;
      section.Release(kExclusive);
      section.Release(kExclusive);
    });
  }
  // Each waiter stores its id before it counts down, so past this point no id is still 0 when the
  // sleep check reads it.
  started.wait();
  for (const std::atomic<pid_t>& id : ids)
    WaitUntil([&] { return IsThreadAsleep(id.load()); });
  EXPECT_EQ(entered, 0);
  section.Release(kExclusive);
  for (auto& waiter : waiters)
    waiter.join();
  EXPECT_EQ(entered, kWaiters);
  EXPECT_TRUE(OtherThreadCanTake(section, kExclusive));
}

TEST(NCriticalSection, NoLostUpdates) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 20000;
  NCriticalSection section;
  int64_t counter = 0;
  std::atomic<int64_t> updates{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      for (int round = 0; round < kRounds; ++round) {
        // Two rounds of three wait and the third only tries; i shifts the pattern between threads.
        // Thread 0 tries in rounds 0, 3, 6, thread 1 in rounds 2, 5, 8.
        const bool wait = (round + i) % 3 != 0;
        // A refused try holds nothing, so it must skip the release as well as both counts.
        if (!section.Acquire(wait, kExclusive, false)) continue;
        ++counter;
        ++updates;
        section.Release(kExclusive);
      }
    });
  }
  for (auto& thread : threads)
    thread.join();
  EXPECT_EQ(counter, updates);
  // Only tries may be refused, so the waiting rounds set the lower bound: 8 * 20000 * 2 / 3 is
  // 106666, and the pattern yields 106667 waiting rounds.
  EXPECT_GE(updates, kThreads * kRounds * 2 / 3);
}

} // namespace
