/*
 * Checks counting, blocking and use as a lockable for both semaphore kinds with one set of typed
 * tests, then the limits in which they differ. NSemaphore drops posts beyond kMaxCount, while
 * NLightSemaphore must keep more than that many. Counts are read by draining: tries are repeated
 * until one is refused.
 */
#include "core/threads/NSemaphore.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "TestText.h"
#include "core/containers/NException.h"
#include "core/threads/NScopedLock.h"

namespace {

// Empty on purpose: it only carries the type, and each typed test runs once for every entry of
// Kinds.
template <class Semaphore>
class NSemaphoreKinds : public testing::Test {};

using Kinds = testing::Types<NSemaphore, NLightSemaphore>;
TYPED_TEST_SUITE(NSemaphoreKinds, Kinds);

TYPED_TEST(NSemaphoreKinds, EachPostGivesOneCount) {
  TypeParam semaphore;
  EXPECT_FALSE(semaphore.Wait(false)) << "starts at count 0";
  for (int i = 0; i < 3; ++i)
    semaphore.Post();
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(semaphore.Wait(false)) << i;
  EXPECT_FALSE(semaphore.Wait(false));
}

TYPED_TEST(NSemaphoreKinds, BlockingWaitReturnsAfterAPostFromAnotherThread) {
  TypeParam semaphore;
  bool taken = false;
  std::thread waiter([&] { taken = semaphore.Wait(true); });
  // The post may come before or after the waiter blocks; both orders must end with the count
  // taken, since an early post is kept.
  semaphore.Post();
  waiter.join();
  EXPECT_TRUE(taken);
  EXPECT_FALSE(semaphore.Wait(false)) << "the one count was consumed";
}

TYPED_TEST(NSemaphoreKinds, NoPostIsLostBetweenManyWaitersAndPosters) {
  TypeParam semaphore;
  constexpr int kThreads = 4;
  constexpr int kRounds = 2000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      // Waits and posts balance at 4 * 2000 = 8000 each, so the count ends at 0. A lost post would
      // show as a join that never returns, not as a failed check.
      for (int i = 0; i < kRounds; ++i)
        semaphore.Wait(true);
    });
    threads.emplace_back([&] {
      for (int i = 0; i < kRounds; ++i)
        semaphore.Post();
    });
  }
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_FALSE(semaphore.Wait(false));
}

TYPED_TEST(NSemaphoreKinds, ServesAsALockable) {
  TypeParam semaphore;
  try {
    // The false asks for a try; a waiting acquire would block here for good, as nobody posts.
    NScopedLock hold(semaphore, false, true);
    FAIL() << "a semaphore without a count was taken";
  } catch (NException& e) {
    EXPECT_EQ(e.GetMessage(), NString("Could not acquire lock."));
  }
  semaphore.Post();
  { NScopedLock hold(semaphore, false, true); }
  EXPECT_TRUE(semaphore.Wait(false)) << "leaving the scope posted the count back";
}

TEST(NSemaphore, PostsBeyondTheMaximumCountAreRefused) {
  auto semaphore = std::make_unique<NSemaphore>();
  // Five posts more than fit, so draining must give kMaxCount and not kMaxCount + 5.
  for (int i = 0; i < NSemaphore::kMaxCount + 5; ++i)
    semaphore->Post();
  int taken = 0;
  while (semaphore->Wait(false))
    ++taken;
  EXPECT_EQ(taken, NSemaphore::kMaxCount);
}

// Failed tries must not lower the count for good: they would route every
// later post through the bounded semaphore underneath, where posts past its
// maximum are lost.
TEST(NLightSemaphore, FailedTriesLeaveNoDebtBehind) {
  NLightSemaphore semaphore;
  // Chosen 100 above the bounded maximum, so that posts lost there would make the drained total
  // fall short of kMany.
  constexpr int kMany = NSemaphore::kMaxCount + 100;
  for (int i = 0; i < kMany; ++i)
    ASSERT_FALSE(semaphore.Wait(false));
  for (int i = 0; i < kMany; ++i)
    semaphore.Post();
  int taken = 0;
  while (semaphore.Wait(false))
    ++taken;
  EXPECT_EQ(taken, kMany);
}

} // namespace
