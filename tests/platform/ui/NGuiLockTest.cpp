#include "platform/ui/NGuiLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/WaitUntil.h"

namespace {

bool TakenElsewhere() {
  bool taken = false;
  std::thread([&] {
    taken = NGuiLock().try_lock();
    if (taken) NGuiLock().unlock();
  }).join();
  return taken;
}

// A modal loop's wait lets go of every hold of its thread, however deep,
// and takes them all back: the holder's own unlocks then balance as before.
TEST(NGuiLockTest, AWaitLetsGoOfEveryHoldAndTakesThemBack) {
  NGuiMutex& lock = NGuiLock();
  lock.lock();
  lock.lock();
  EXPECT_FALSE(TakenElsewhere());
  {
    const NGuiLockReleased released;
    EXPECT_TRUE(TakenElsewhere());
  }
  EXPECT_FALSE(TakenElsewhere());
  lock.unlock();
  EXPECT_FALSE(TakenElsewhere());
  lock.unlock();
  EXPECT_TRUE(TakenElsewhere());
}

// A thread that holds nothing lets go of nothing and takes nothing.
TEST(NGuiLockTest, AWaitWithoutAHoldTouchesNothing) {
  {
    const NGuiLockReleased released;
    EXPECT_TRUE(TakenElsewhere());
  }
  EXPECT_TRUE(TakenElsewhere());
}

// Windows torn down on another thread than the one serving them wait for
// that thread's modal loop to end, not only for its current wait: its
// waits come and go, each taking the lock back in between.
TEST(NGuiLockTest, ATeardownElsewhereWaitsForTheWholeModalLoop) {
  NGuiMutex& lock = NGuiLock();
  std::atomic<int64_t> waits{0};
  std::atomic<bool> end{false}, loopEnded{false}, entered{false}, returned{false};
  std::thread serving([&] {
    lock.lock();
    while (!end) {
      const NGuiLockReleased released;
      ++waits;
      std::this_thread::yield();
    }
    loopEnded = true;
    lock.unlock();
  });
  ASSERT_TRUE(WaitUntil([&] { return waits.load() > 0; }));
  bool sawTheLoopEnded = false;
  std::thread tearing([&, id = serving.get_id()] {
    lock.lock();
    entered = true;
    lock.WaitOutModalWaitsOf(id);
    sawTheLoopEnded = loopEnded.load();
    lock.unlock();
    returned = true;
  });
  ASSERT_TRUE(WaitUntil([&] { return entered.load(); }));
  const int64_t from = waits.load();
  EXPECT_TRUE(WaitUntil([&] { return waits.load() > from + 2000; }));
  EXPECT_FALSE(returned.load());
  end = true;
  serving.join();
  tearing.join();
  EXPECT_TRUE(sawTheLoopEnded);
  // A thread's own loop never waits for itself.
  lock.lock();
  lock.WaitOutModalWaitsOf(std::this_thread::get_id());
  lock.unlock();
}

} // namespace
