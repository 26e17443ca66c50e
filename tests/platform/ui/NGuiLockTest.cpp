#include "platform/ui/NGuiLock.h"
#include "platform/ui/NGuiOwners.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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

// Windows torn down on another thread than the one serving them end the
// modal loop that runs inside their owner's code there, as cancelled, and
// wait only until that thread has left the owner's code: well within the
// bound, though the loop's waits come and go, each taking the lock back in
// between, and no user answers.
TEST(NGuiLockTest, ATeardownElsewhereEndsTheOwnersModalLoopWithinTheBound) {
  NGuiMutex& lock = NGuiLock();
  const int owner = 0;
  std::atomic<int64_t> waits{0};
  std::atomic<bool> left{false};
  bool cancelled = false; // under the GUI lock, as a loop's end code
  std::thread serving([&] {
    const std::lock_guard<NGuiMutex> gui(lock);
    {
      const NGuiOwnerScope running(&owner);
      const NGuiModalLoop loop([&] { cancelled = true; });
      while (!cancelled) {
        const NGuiLockReleased released;
        ++waits;
        std::this_thread::yield();
      }
    }
    left = true;
  });
  ASSERT_TRUE(WaitUntil([&] { return waits.load() > 0; }));
  const auto start = std::chrono::steady_clock::now();
  bool ended = false, sawItLeft = false;
  {
    const std::lock_guard<NGuiMutex> gui(lock);
    ended = NGuiEndOwnerElsewhere(&owner, std::chrono::seconds(30));
    sawItLeft = left.load();
  }
  const auto took = std::chrono::steady_clock::now() - start;
  serving.join();
  EXPECT_TRUE(ended);
  EXPECT_TRUE(sawItLeft);
  EXPECT_LT(took, std::chrono::seconds(1));
  // A thread's own code is never waited for.
  const NGuiOwnerScope running(&owner);
  const std::lock_guard<NGuiMutex> gui(lock);
  EXPECT_TRUE(NGuiEndOwnerElsewhere(&owner, std::chrono::seconds(30)));
}

} // namespace
