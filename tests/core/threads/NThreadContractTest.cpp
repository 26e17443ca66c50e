#include "core/threads/NThreadContract.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/core/LockTestSupport.h"
#include "TestText.h"
#include "ThreadContractHook.h"
#include "WaitUntil.h"
#include "core/threads/NEntryGuard.h"
#include "core/threads/NGlobalLock.h"
#include "core/threads/NSRWLock.h"

namespace {

using Reports = std::vector<std::string>;

std::vector<std::string> gContractLogged;
void RecordLog(const NString& text) {
  gContractLogged.push_back(Printable(text));
}

class NThreadContractTest : public testing::Test {
protected:
  void SetUp() override {
#ifdef NDEBUG
    GTEST_SKIP() << "thread contracts are checked in debug builds only";
#endif
  }

  // Runs f on a thread of its own and waits for it.
  template <class F>
  static void OnWorker(F&& f) {
    std::thread worker(std::forward<F>(f));
    worker.join();
  }
};

TEST_F(NThreadContractTest, EntriesOfTheOtherKindNestedOnOneThreadAreReported) {
  NThreadContract contract;
  threadcontracttest::ReportCapture capture;
  {
    const NAudioEntryScope audio(contract, "Test::Process");
    const NMainEntryScope main(contract, "Test::Setup");
  }
  {
    const NMainEntryScope main(contract, "Test::Idle");
    const NAudioEntryScope audio(contract, "Test::Process");
  }
  EXPECT_EQ(capture.Reports(),
            (Reports{"WRONG THREAD! Test::Setup", "WRONG THREAD! Test::Process"}));
}

TEST_F(NThreadContractTest, AReportFailsTheRunningTest) {
  static NThreadContract contract;
  EXPECT_NONFATAL_FAILURE(
      {
        const NAudioEntryScope audio(contract, "Test::Process");
        const NMainEntryScope main(contract, "Test::Setup");
      },
      "WRONG THREAD! Test::Setup");
}

TEST_F(NThreadContractTest, TheCreatorThatProcessesItselfMaySetUp) {
  NThreadContract contract;
  threadcontracttest::ReportCapture capture;
  { const NAudioEntryScope audio(contract, "Test::Process"); }
  { const NMainEntryScope main(contract, "Test::Setup"); }
  EXPECT_TRUE(capture.Reports().empty());
}

TEST_F(NThreadContractTest, ADedicatedAudioThreadEnteringAMainEntryIsReported) {
  NThreadContract contract;
  threadcontracttest::ReportCapture capture;
  OnWorker([&] {
    { const NAudioEntryScope audio(contract, "Test::Process"); }
    const NMainEntryScope main(contract, "Test::Setup");
  });
  // Set-up from any other thread is allowed, the creator's and a third's.
  { const NMainEntryScope main(contract, "Test::Idle"); }
  OnWorker([&] { const NMainEntryScope main(contract, "Test::Setup"); });
  EXPECT_EQ(capture.Reports(), (Reports{"WRONG THREAD! Test::Setup"}));
}

TEST_F(NThreadContractTest, TheReportGoesThroughTheLog) {
  NThreadContract contract;
  threadcontracttest::ReportCapture capture;
  gContractLogged.clear();
  const NSystemExceptionObserver previous = SetSystemExceptionObserver(&RecordLog);
  {
    const NAudioEntryScope audio(contract, "Test::Process");
    const NMainEntryScope main(contract, "Test::Setup");
  }
  SetSystemExceptionObserver(previous);
  EXPECT_EQ(gContractLogged, (Reports{"WRONG THREAD! Test::Setup"}));
}

TEST_F(NThreadContractTest, AnAllocationInsideAnAudioEntryIsReportedOnce) {
  NThreadContract contract;
  threadcontracttest::ReportCapture capture;
  {
    const NAudioEntryScope outer(contract, "Test::Process");
    const NAudioEntryScope inner(contract, "Test::ProcessBlock");
    auto block = std::make_unique<int>(1);
    int* volatile kept = block.get(); // the block cannot be left out
    (void)kept;
  }
  EXPECT_EQ(capture.Reports(), (Reports{"AUDIO THREAD ALLOCATION! Test::Process"}));
}

TEST_F(NThreadContractTest, AllowedOrAbsentAllocationsAreNotReported) {
  NThreadContract contract;
  threadcontracttest::ReportCapture capture;
  { const NAudioEntryScope audio(contract, "Test::Process"); }
  {
    const NAudioEntryScope audio(contract, "Test::Process");
    const NAudioAllocationAllowed growth;
    const NAudioAllocationAllowed nested;
    auto block = std::make_unique<int>(1);
    int* volatile kept = block.get(); // the block cannot be left out
    (void)kept;
  }
  // Blocks taken before the entry, and freed inside it, are no fault of it.
  auto before = std::make_unique<int>(1);
  {
    const NAudioEntryScope audio(contract, "Test::Process");
    before.reset();
  }
  EXPECT_TRUE(capture.Reports().empty());
}

// An audio entry that waits for another thread's hold is reported, in both
// modes of the reader/writer lock and for the global lock; trying, and
// taking a free lock, is not.
TEST_F(NThreadContractTest, AnAudioEntryWaitingForAnotherThreadsHoldIsReported) {
  NThreadContract contract;
  NSRWLock lock;
  threadcontracttest::ReportCapture capture;
  // Inside the entry, acquire waits for the holder; the releaser thread,
  // made before the entry opens, lets go once the wait was reported, so the
  // acquire meets the lock held however late it comes.
  const auto waitInside = [&](NLockable& held, const char* entry, auto&& acquire) {
    locktest::HeldElsewhere holder(held, locktest::kExclusive);
    const size_t reportsBefore = capture.Reports().size();
    std::thread releaser([&] {
      WaitUntil([&] { return capture.Reports().size() > reportsBefore; });
      holder.Release();
    });
    {
      const NAudioEntryScope audio(contract, entry);
      acquire();
    }
    releaser.join();
  };
  for (const bool exclusive : {locktest::kShared, locktest::kExclusive})
    waitInside(lock, "Test::Process", [&] {
      EXPECT_FALSE(lock.Acquire(locktest::kTry, exclusive, false));
      EXPECT_TRUE(lock.Acquire(locktest::kWait, exclusive, false));
      lock.Release(exclusive);
    });
  {
    const NAudioEntryScope audio(contract, "Test::Free");
    lock.Acquire(locktest::kWait, locktest::kExclusive, false);
    lock.Release(locktest::kExclusive);
  }
  EXPECT_EQ(capture.Reports(),
            (Reports{"AUDIO THREAD WAIT! Test::Process", "AUDIO THREAD WAIT! Test::Process"}));

  const bool wasRunning = NGlobalLock::IsRunning();
  NGlobalLock::SetRunning(true);
  waitInside(NGlobalLock::Lock(), "Test::Post", [] { const NGlobalLock global; });
  NGlobalLock::SetRunning(wasRunning);
  EXPECT_EQ(capture.Reports().back(), "AUDIO THREAD WAIT! Test::Post");
  EXPECT_EQ(capture.Reports().size(), 3u);
}

} // namespace
