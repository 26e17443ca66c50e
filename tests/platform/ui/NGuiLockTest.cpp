#include "platform/ui/NGuiLock.h"

#include <gtest/gtest.h>

#include <thread>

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

} // namespace
