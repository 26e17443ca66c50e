#include "platform/ui/NTimerService.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "FakeClock.h"
#include "WaitUntil.h"

namespace {

std::vector<uintptr_t> gFired;
void Record(uintptr_t id) noexcept {
  gFired.push_back(id);
}

class NTimerServiceTest : public ::testing::Test {
protected:
  void SetUp() override { gFired.clear(); }
  void TearDown() override { NTimerService::DestroyTimerWindow(window); }

  FakeClock clock;
  NTimerWindowHandle window = NTimerService::CreateTimerWindow();
};

TEST_F(NTimerServiceTest, ATimerRunsWhenDueAndALateOneOnce) {
  ASSERT_TRUE(NTimerService::SetTimer(window, 7, 100, &Record));
  clock.Advance(99);
  EXPECT_EQ(NTimerService::Tick(), 0);
  clock.Advance(1);
  EXPECT_EQ(NTimerService::Tick(), 1);
  EXPECT_EQ(NTimerService::Tick(), 0);
  // Five periods late: one run, then a period from now.
  clock.Advance(500);
  EXPECT_EQ(NTimerService::Tick(), 1);
  clock.Advance(99);
  EXPECT_EQ(NTimerService::Tick(), 0);
  clock.Advance(1);
  EXPECT_EQ(NTimerService::Tick(), 1);
  EXPECT_EQ(gFired, (std::vector<uintptr_t>{7, 7, 7}));
}

TEST_F(NTimerServiceTest, SettingAgainRestartsAndKillingStops) {
  NTimerService::SetTimer(window, 1, 100, &Record);
  clock.Advance(60);
  NTimerService::SetTimer(window, 1, 100, &Record);
  clock.Advance(60);
  EXPECT_EQ(NTimerService::Tick(), 0);
  clock.Advance(40);
  EXPECT_EQ(NTimerService::Tick(), 1);
  EXPECT_TRUE(NTimerService::KillTimer(window, 1));
  EXPECT_FALSE(NTimerService::KillTimer(window, 1));
  clock.Advance(1000);
  EXPECT_EQ(NTimerService::Tick(), 0);
  EXPECT_FALSE(NTimerService::SetTimer(0, 1, 100, &Record));
}

TEST_F(NTimerServiceTest, TheClockWrapChangesNothing) {
  clock.Set(0xFFFFFFF0u);
  NTimerService::SetTimer(window, 2, 100, &Record);
  clock.Advance(99);
  EXPECT_EQ(NTimerService::Tick(), 0);
  clock.Advance(1);
  EXPECT_EQ(NTimerService::Tick(), 1);
}

TEST_F(NTimerServiceTest, DestroyingTheWindowKillsItsTimers) {
  const NTimerWindowHandle other = NTimerService::CreateTimerWindow();
  NTimerService::SetTimer(other, 3, 10, &Record);
  NTimerService::SetTimer(window, 4, 10, &Record);
  NTimerService::DestroyTimerWindow(other);
  EXPECT_FALSE(NTimerService::IsTimerSet(other, 3));
  clock.Advance(10);
  NTimerService::Tick();
  EXPECT_EQ(gFired, (std::vector<uintptr_t>{4}));
}

std::atomic<int> gStage{0};
void Block(uintptr_t) noexcept {
  gStage.store(1);
  while (gStage.load() == 1)
    std::this_thread::yield();
  gStage.store(3);
}

// A kill returns only after a procedure running elsewhere has returned.
TEST_F(NTimerServiceTest, AKillWaitsForATickOnAnotherThread) {
  gStage.store(0);
  std::thread ticker([&] {
    NTimerService::SetTimer(window, 5, 10, &Block);
    clock.Advance(10);
    NTimerService::Tick();
  });
  ASSERT_TRUE(WaitUntil([] { return gStage.load() == 1; }));
  std::thread killer([&] { NTimerService::KillTimer(window, 5); });
  // The kill takes the timer off under the service's lock and lets the lock
  // go only as it starts waiting for the run.
  WaitUntil([&] { return !NTimerService::IsTimerSet(window, 5); });
  gStage.store(2);
  killer.join();
  EXPECT_EQ(gStage.load(), 3);
  ticker.join();
}

// Each thread's Ticks run the timers that thread started, and only those,
// whichever window they belong to: two GUI threads of one host never run
// each other's. A restart keeps the timer's thread; a new start moves it.
TEST_F(NTimerServiceTest, ATickRunsOnlyTheTimersOfItsOwnThread) {
  NTimerService::SetTimer(window, 9, 10, &Record);
  int32_t otherRuns = -1, otherOwnRuns = -1;
  std::thread other([&] {
    NTimerService::SetTimer(window, 10, 10, &Record);
    clock.Advance(10);
    NTimerService::SetTimer(window, 9, 20, &Record);
    otherRuns = NTimerService::Tick();
    // Killed and started here, the first thread's timer is this one's.
    NTimerService::KillTimer(window, 9);
    NTimerService::SetTimer(window, 9, 10, &Record);
    clock.Advance(10);
    otherOwnRuns = NTimerService::Tick();
  });
  other.join();
  EXPECT_EQ(otherRuns, 1);
  EXPECT_EQ(otherOwnRuns, 2);
  EXPECT_EQ(gFired, (std::vector<uintptr_t>{10, 10, 9}));
  clock.Advance(100);
  EXPECT_EQ(NTimerService::Tick(), 0);
}

NTimerWindowHandle gOwnWindow = 0;
void KillSelf(uintptr_t id) noexcept {
  NTimerService::KillTimer(gOwnWindow, id);
  gFired.push_back(id);
}

TEST_F(NTimerServiceTest, AProcedureMayKillItsOwnTimer) {
  gOwnWindow = window;
  NTimerService::SetTimer(window, 6, 10, &KillSelf);
  clock.Advance(10);
  EXPECT_EQ(NTimerService::Tick(), 1);
  EXPECT_FALSE(NTimerService::IsTimerSet(window, 6));
  EXPECT_EQ(gFired, (std::vector<uintptr_t>{6}));
}

// A modal loop opened inside a timer's procedure: a tick the procedure
// calls itself skips the running timer, but the loop's ticks run it again
// (once per period), as a nested message loop dispatches its timer; another
// thread's ticks still skip it while it runs.
FakeClock* gLoopClock = nullptr;
int32_t gOwnTickRuns = -1, gOtherThreadRuns = -1;
void RunModalLoop(uintptr_t id) noexcept {
  gFired.push_back(id);
  if (gFired.size() > 1) return;
  gLoopClock->Advance(10);
  gOwnTickRuns = NTimerService::Tick();
  const NTimerService::MessageLoopScope loop;
  std::thread([] { gOtherThreadRuns = NTimerService::Tick(); }).join();
  NTimerService::Tick();
  NTimerService::Tick();
}

TEST_F(NTimerServiceTest, AMessageLoopInsideAProcedureRunsItsTimerAgain) {
  gLoopClock = &clock;
  NTimerService::SetTimer(window, 8, 10, &RunModalLoop);
  clock.Advance(10);
  EXPECT_EQ(NTimerService::Tick(), 1);
  EXPECT_EQ(gFired, (std::vector<uintptr_t>{8, 8}));
  EXPECT_EQ(gOwnTickRuns, 0);
  EXPECT_EQ(gOtherThreadRuns, 0);
  // Back outside the loop, the timer keeps its period.
  clock.Advance(10);
  EXPECT_EQ(NTimerService::Tick(), 1);
  EXPECT_EQ(gFired.size(), 3u);
}

// Inside a call into the host nothing runs (the call marks that thread
// only): the timer is still due when the call returns, and a modal loop of
// the plug-in's own started inside the call runs it.
TEST_F(NTimerServiceTest, NothingRunsInsideACallIntoTheHostButInsideOwnLoop) {
  NTimerService::SetTimer(window, 4, 10, &Record);
  clock.Advance(10);
  {
    const NHostCallScope call;
    EXPECT_EQ(NTimerService::Tick(), 0);
    {
      const NTimerService::MessageLoopScope loop;
      EXPECT_FALSE(NHostCallScope::IsInside());
      EXPECT_EQ(NTimerService::Tick(), 1);
    }
    EXPECT_TRUE(NHostCallScope::IsInside());
    bool elsewhere = true;
    std::thread([&] { elsewhere = NHostCallScope::IsInside(); }).join();
    EXPECT_FALSE(elsewhere);
    clock.Advance(10);
  }
  EXPECT_EQ(NTimerService::Tick(), 1);
  EXPECT_EQ(gFired, (std::vector<uintptr_t>{4, 4}));
}

} // namespace
