#include "core/threads/NSRWLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <latch>
#include <thread>
#include <vector>

#include "tests/core/LockTestSupport.h"
#include "WaitUntil.h"

namespace {

using namespace locktest;

TEST(NSRWLock, ExclusiveOwnerReentersInBothModes) {
  NSRWLock lock;
  ASSERT_TRUE(lock.Acquire(kWait, kExclusive, false));
  ASSERT_TRUE(lock.Acquire(kTry, kExclusive, false));
  ASSERT_TRUE(lock.Acquire(kTry, kShared, false));
  ASSERT_TRUE(lock.Acquire(kWait, kShared, false));
  EXPECT_FALSE(OtherThreadCanTake(lock, kShared));

  lock.Release(kExclusive);
  EXPECT_FALSE(OtherThreadCanTake(lock, kShared)); // still one exclusive hold
  lock.Release(kExclusive);
  // Only the two shared holds remain: others may read, not write.
  EXPECT_TRUE(OtherThreadCanTake(lock, kShared));
  EXPECT_FALSE(OtherThreadCanTake(lock, kExclusive));

  lock.Release(kShared);
  EXPECT_FALSE(OtherThreadCanTake(lock, kExclusive));
  lock.Release(kShared);
  EXPECT_TRUE(OtherThreadCanTake(lock, kExclusive));
}

TEST(NSRWLock, ReaderReentersAndReadersShare) {
  NSRWLock lock;
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(lock.Acquire(kTry, kShared, false));
  HeldElsewhere otherReader(lock, kShared);
  EXPECT_TRUE(OtherThreadCanTake(lock, kShared));
  EXPECT_FALSE(OtherThreadCanTake(lock, kExclusive));
  otherReader.Release();

  lock.Release(kShared);
  lock.Release(kShared);
  EXPECT_FALSE(OtherThreadCanTake(lock, kExclusive));
  lock.Release(kShared);
  EXPECT_TRUE(OtherThreadCanTake(lock, kExclusive));
}

TEST(NSRWLock, SoleReaderUpgrades) {
  NSRWLock lock;
  ASSERT_TRUE(lock.Acquire(kWait, kShared, false));
  ASSERT_TRUE(lock.Acquire(kWait, kExclusive, false));
  EXPECT_FALSE(OtherThreadCanTake(lock, kShared));

  lock.Release(kExclusive);
  EXPECT_TRUE(OtherThreadCanTake(lock, kShared));
  EXPECT_FALSE(OtherThreadCanTake(lock, kExclusive));
  lock.Release(kShared);
  EXPECT_TRUE(OtherThreadCanTake(lock, kExclusive));
}

TEST(NSRWLock, TryUpgradeBesideAnotherReaderFailsAndLeavesNoWaitingWriter) {
  NSRWLock lock;
  ASSERT_TRUE(lock.Acquire(kTry, kShared, false));
  HeldElsewhere otherReader(lock, kShared);

  EXPECT_FALSE(lock.Acquire(kTry, kExclusive, false));
  // A waiting writer left behind would turn a new reader's try away.
  EXPECT_TRUE(OtherThreadCanTake(lock, kShared));

  otherReader.Release();
  EXPECT_TRUE(lock.Acquire(kTry, kExclusive, false));
  lock.Release(kExclusive);
  lock.Release(kShared);
}

TEST(NSRWLock, TryFailsWhileAnotherThreadWrites) {
  NSRWLock lock;
  HeldElsewhere writer(lock, kExclusive);
  EXPECT_FALSE(lock.Acquire(kTry, kShared, false));
  EXPECT_FALSE(lock.Acquire(kTry, kExclusive, false));
  writer.Release();
  EXPECT_TRUE(lock.Acquire(kTry, kExclusive, false));
  lock.Release(kExclusive);
}

// Main thread reads; a second thread waits for exclusive access meanwhile.
class NSRWLockWaitingWriter : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(lock.Acquire(kWait, kShared, false));
    writer = std::thread([this] {
      lock.Acquire(kWait, kExclusive, false);
      writerDone = true;
      lock.Release(kExclusive);
    });
    // New readers are turned away once the writer waits.
    ASSERT_TRUE(WaitUntil([this] { return !OtherThreadCanTake(lock, kShared); }));
  }
  void TearDown() override {
    EXPECT_FALSE(writerDone);
    lock.Release(kShared);
    writer.join();
    EXPECT_TRUE(writerDone);
  }

  NSRWLock lock;
  std::thread writer;
  std::atomic<bool> writerDone{false};
};

TEST_F(NSRWLockWaitingWriter, AThreadThatReadsStillReenters) {
  EXPECT_TRUE(lock.Acquire(kTry, kShared, false));
  lock.Release(kShared);
}

TEST_F(NSRWLockWaitingWriter, AWaitingReaderIsNotStarved) {
  // The writer cannot be served while this thread reads, so the new reader
  // gets in only by the polls that ignore waiting writers.
  EXPECT_TRUE(OnOtherThread([this] {
    const bool taken = lock.Acquire(kWait, kShared, false);
    lock.Release(kShared);
    return taken;
  }));
}

TEST(NSRWLock, OfTwoReadersWaitingToUpgradeTheLaterFails) {
  NSRWLock lock;
  std::latch bothRead(2);
  std::atomic<int> upgraded{0};
  std::atomic<int> refused{0};
  auto reader = [&] {
    lock.Acquire(kWait, kShared, false);
    bothRead.arrive_and_wait();
    if (lock.Acquire(kWait, kExclusive, false)) {
      ++upgraded;
      lock.Release(kExclusive);
    } else {
      ++refused;
    }
    lock.Release(kShared); // lets the first one through
  };
  std::thread first(reader);
  std::thread second(reader);
  first.join();
  second.join();
  EXPECT_EQ(upgraded, 1);
  EXPECT_EQ(refused, 1);
  EXPECT_TRUE(OtherThreadCanTake(lock, kExclusive));
}

TEST(NSRWLock, StrayReleasesChangeNothing) {
  NSRWLock lock;
  ASSERT_TRUE(lock.Acquire(kWait, kExclusive, false));
  lock.Release(kShared); // the owner has no shared hold
  OnOtherThread([&] {
    lock.Release(kExclusive);
    lock.Release(kShared);
    return 0;
  });
  EXPECT_FALSE(OtherThreadCanTake(lock, kShared));
  lock.Release(kExclusive);

  ASSERT_TRUE(lock.Acquire(kWait, kShared, false));
  lock.Release(kExclusive); // a reader has no exclusive hold
  OnOtherThread([&] {
    lock.Release(kShared);
    lock.Release(kExclusive);
    return 0;
  });
  EXPECT_FALSE(OtherThreadCanTake(lock, kExclusive));
  EXPECT_TRUE(OtherThreadCanTake(lock, kShared));
  lock.Release(kShared);
  EXPECT_TRUE(OtherThreadCanTake(lock, kExclusive));
}

// More readers than the holders table keeps inline, each nested twice.
TEST(NSRWLock, ManyReadersAtOnce) {
  constexpr int kReaders = 40;
  NSRWLock lock;
  std::latch allRead(kReaders + 1);
  std::latch done(1);
  std::vector<std::thread> readers;
  for (int i = 0; i < kReaders; ++i) {
    readers.emplace_back([&] {
      lock.Acquire(kWait, kShared, false);
      lock.Acquire(kTry, kShared, false);
      allRead.arrive_and_wait();
      done.wait();
      lock.Release(kShared);
      lock.Release(kShared);
    });
  }
  allRead.arrive_and_wait();
  EXPECT_FALSE(lock.Acquire(kTry, kExclusive, false));
  EXPECT_TRUE(lock.Acquire(kTry, kShared, false));
  lock.Release(kShared);
  done.count_down();
  for (auto& reader : readers)
    reader.join();
  EXPECT_TRUE(lock.Acquire(kTry, kExclusive, false));
  lock.Release(kExclusive);
}

// One thread reading more locks at once than its inline table holds, each
// nested twice, and giving them back out of order.
TEST(NSRWLock, OneThreadReadsManyLocks) {
  constexpr int kLocks = 40;
  NSRWLock locks[kLocks];
  for (NSRWLock& lock : locks) {
    ASSERT_TRUE(lock.Acquire(kTry, kShared, false));
    ASSERT_TRUE(lock.Acquire(kTry, kShared, false));
  }
  for (int i = 0; i < kLocks; i += 2) {
    locks[i].Release(kShared);
    locks[i].Release(kShared);
  }
  for (int i = 0; i < kLocks; ++i)
    EXPECT_EQ(OtherThreadCanTake(locks[i], kExclusive), i % 2 == 0) << i;
  for (int i = 1; i < kLocks; i += 2) {
    ASSERT_TRUE(locks[i].Acquire(kWait, kExclusive, false)); // the sole reader upgrades
    locks[i].Release(kExclusive);
    locks[i].Release(kShared);
    EXPECT_FALSE(OtherThreadCanTake(locks[i], kExclusive)) << i;
    locks[i].Release(kShared);
    EXPECT_TRUE(OtherThreadCanTake(locks[i], kExclusive)) << i;
  }
}

// Holds on a few locks given back in the order they were taken, in reverse
// and from the middle out: each release frees its own lock only.
TEST(NSRWLock, ReleasesInAnyOrderFreeTheirOwnLock) {
  constexpr int kLocks = 5;
  const std::vector<std::vector<int>> orders = {
      {0, 1, 2, 3, 4}, {4, 3, 2, 1, 0}, {2, 0, 4, 1, 3}, {3, 4, 0, 2, 1}};
  for (const std::vector<int>& order : orders) {
    NSRWLock locks[kLocks];
    for (NSRWLock& lock : locks)
      ASSERT_TRUE(lock.Acquire(kTry, kShared, false));
    bool released[kLocks] = {};
    for (int i : order) {
      locks[i].Release(kShared);
      released[i] = true;
      for (int k = 0; k < kLocks; ++k)
        EXPECT_EQ(OtherThreadCanTake(locks[k], kExclusive), released[k]) << i << " " << k;
    }
  }
}

// What the stress tests check inside the lock: no two writers at once, no
// reader beside a writer, no lost update.
class SectionChecks {
public:
  void Write() {
    Expect(mWritersInside.fetch_add(1) == 0 && mReadersInside.load() == 0);
    ++mCounter;
    ++mWrites;
    mWritersInside.fetch_sub(1);
  }
  void Read() {
    mReadersInside.fetch_add(1);
    Expect(mWritersInside.load() == 0);
    volatile int64_t seen = mCounter;
    (void)seen;
    mReadersInside.fetch_sub(1);
  }
  void Expect(bool rule) {
    if (!rule) ++mViolations;
  }
  int Violations() const { return mViolations; }
  int64_t Writes() const { return mWrites; }
  int64_t Counter() const { return mCounter; }

private:
  std::atomic<int> mWritersInside{0};
  std::atomic<int> mReadersInside{0};
  std::atomic<int> mViolations{0};
  std::atomic<int64_t> mWrites{0};
  int64_t mCounter = 0; // plain on purpose: only the lock orders it
};

// Runs worker(index) on `count` threads at once and waits for them all.
template <class Worker>
void RunOnThreads(int count, Worker worker) {
  std::vector<std::thread> threads;
  for (int i = 0; i < count; ++i)
    threads.emplace_back(worker, i);
  for (auto& thread : threads)
    thread.join();
}

// Writers (nested, upgrading or plain) and readers hammer one lock: no two
// writers at once, no reader beside a writer, no lost update.
TEST(NSRWLock, StressKeepsWritersAlone) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 4000;
  NSRWLock lock;
  SectionChecks checks;
  auto write = [&] { checks.Write(); };
  auto read = [&] { checks.Read(); };
  auto worker = [&](int index) {
    const bool busyWait = index % 2 == 0;
    for (int round = 0; round < kRounds; ++round) {
      switch ((round + index) % 4) {
      case 0: // nested exclusive, with a shared hold inside
        lock.Acquire(kWait, kExclusive, busyWait);
        lock.Acquire(kWait, kExclusive, busyWait);
        lock.Acquire(kWait, kShared, busyWait);
        write();
        lock.Release(kShared);
        lock.Release(kExclusive);
        write();
        lock.Release(kExclusive);
        break;
      case 1: // upgrade from a read; refused when another reader waits first
        lock.Acquire(kWait, kShared, busyWait);
        if (lock.Acquire(kWait, kExclusive, busyWait)) {
          write();
          lock.Release(kExclusive);
        }
        lock.Release(kShared);
        break;
      case 2: // try
        if (lock.Acquire(kTry, round % 8 < 4, busyWait)) {
          const bool exclusive = round % 8 < 4;
          exclusive ? write() : read();
          lock.Release(exclusive);
        }
        break;
      default:
        lock.Acquire(kWait, kShared, busyWait);
        lock.Acquire(kWait, kShared, busyWait);
        read();
        lock.Release(kShared);
        lock.Release(kShared);
      }
    }
  };
  RunOnThreads(kThreads, worker);

  EXPECT_EQ(checks.Violations(), 0);
  EXPECT_EQ(checks.Counter(), checks.Writes());
  EXPECT_GT(checks.Writes(), kThreads * kRounds / 4);
  EXPECT_TRUE(lock.Acquire(kTry, kExclusive, false));
  lock.Release(kExclusive);
}

// Sixteen threads mix every rule at once: re-entry in both modes (a try
// inside a hold always succeeds), upgrades (a refused one keeps its read),
// stray releases that must change nothing, and plain tries; writers stay
// alone and readers never meet a writer.
TEST(NSRWLock, SixteenThreadsKeepEveryRule) {
  constexpr int kThreads = 16;
  constexpr int kRounds = 3000;
  NSRWLock lock;
  SectionChecks checks;
  auto expect = [&](bool rule) { checks.Expect(rule); };
  auto write = [&] { checks.Write(); };
  auto read = [&] { checks.Read(); };
  auto worker = [&](int index) {
    const bool busyWait = index % 3 == 0;
    for (int round = 0; round < kRounds; ++round) {
      switch ((round + index) % 5) {
      case 0: // a reader re-enters, whatever waits
        lock.Acquire(kWait, kShared, busyWait);
        expect(lock.Acquire(kTry, kShared, busyWait));
        read();
        lock.Release(kShared);
        read();
        lock.Release(kShared);
        break;
      case 1: // the owner re-enters in both modes
        lock.Acquire(kWait, kExclusive, busyWait);
        expect(lock.Acquire(kTry, kShared, busyWait));
        expect(lock.Acquire(kTry, kExclusive, busyWait));
        write();
        lock.Release(kExclusive);
        lock.Release(kShared);
        write();
        lock.Release(kExclusive);
        break;
      case 2: // upgrade; refused or not, the read hold stays
        lock.Acquire(kWait, kShared, busyWait);
        if (lock.Acquire(kWait, kExclusive, busyWait)) {
          write();
          lock.Release(kExclusive);
        }
        read();
        lock.Release(kShared);
        break;
      case 3: // stray releases of a thread that holds nothing
        lock.Release(kExclusive);
        lock.Release(kShared);
        if (lock.Acquire(kTry, kExclusive, busyWait)) {
          write();
          lock.Release(kExclusive);
        }
        break;
      default:
        if (lock.Acquire(kTry, kShared, busyWait)) {
          read();
          lock.Release(kShared);
        }
      }
    }
  };
  RunOnThreads(kThreads, worker);

  EXPECT_EQ(checks.Violations(), 0);
  EXPECT_EQ(checks.Counter(), checks.Writes());
  EXPECT_GE(checks.Writes(), 2 * kThreads * kRounds / 5);
  EXPECT_TRUE(OtherThreadCanTake(lock, kExclusive));
  EXPECT_TRUE(lock.Acquire(kTry, kExclusive, false));
  lock.Release(kExclusive);
}

} // namespace
