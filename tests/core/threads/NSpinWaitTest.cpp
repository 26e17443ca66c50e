/*
 * Checks that SpinWaitWhileEqual comes back even if the watched word never changes, with and
 * without busy waiting, so callers have to loop.
 */
#include "core/threads/NSpinWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "WaitUntil.h"

namespace {

TEST(SpinWaitWhileEqual, ReturnsAfterOneScheduleWhenNothingChanges) {
  for (const bool busyWait : {false, true}) {
    const std::atomic<int32_t> watched{5};
    const int32_t expected = 5;
    SpinWaitWhileEqual(&watched, &expected, busyWait);
    EXPECT_EQ(watched, expected);
  }
}

TEST(SpinWaitWhileEqual, CallerLoopEndsWhenAnotherThreadChangesTheWord) {
  for (const bool busyWait : {false, true}) {
    std::atomic<int32_t> watched{1};
    std::thread changer([&] { watched = 0; });
    int32_t expected = 1;
    // A return alone does not prove a change, so the word is read again after each wait.
    WaitUntil([&] {
      SpinWaitWhileEqual(&watched, &expected, busyWait);
      return watched.load() != expected;
    });
    changer.join();
    EXPECT_EQ(watched, 0);
  }
}

} // namespace
