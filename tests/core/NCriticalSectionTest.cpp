/*
 * Checks that a critical section is owned by one thread at a time, which may enter it again and
 * must leave as often. Ownership is probed from a fresh thread, because the owner's own attempt
 * would simply succeed.
 */
#include "core/NCriticalSection.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "LockTestSupport.h"

namespace {

using namespace locktest;

TEST(NCriticalSection, OwnerReentersAndLeavesAsOften) {
  NCriticalSection section;
  ASSERT_TRUE(section.Acquire(kWait, kExclusive, false));
  ASSERT_TRUE(section.Acquire(kTry, kShared, false)); // shared is exclusive here
  EXPECT_FALSE(OtherThreadCanTake(section, kShared));
  section.Release(kShared);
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
  EXPECT_FALSE(OtherThreadCanTake(section, kExclusive));
  section.Release(kExclusive);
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
        // Every third round only tries and may be skipped. The waiting rounds alone number 106,667
        // of the 160,000, just above the bound of 106,666 checked below.
        const bool wait = (round + i) % 3 != 0;
        if (!section.Acquire(wait, kExclusive, false)) continue;
        // This plain counter relies on the section alone, so overlapping holders would leave it
        // behind the atomic one.
        ++counter;
        ++updates;
        section.Release(kExclusive);
      }
    });
  }
  for (auto& thread : threads)
    thread.join();
  EXPECT_EQ(counter, updates);
  EXPECT_GE(updates, kThreads * kRounds * 2 / 3);
}

} // namespace
