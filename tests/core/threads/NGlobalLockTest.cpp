/*
 * Checks that a guard enters the process-wide lock only while the running flag is set, and that it
 * leaves exactly what it entered even if the flag changes during its life.
 */
#include "core/threads/NGlobalLock.h"

#include <gtest/gtest.h>

#include "tests/core/LockTestSupport.h"

namespace {

using namespace locktest;

// Asks from another thread, since a try on the holding thread would succeed by re-entry.
bool GlobalLockIsFree() {
  return OtherThreadCanTake(NGlobalLock::Lock(), kExclusive);
}

// The running flag is process-wide; every test leaves it clear.
class NGlobalLockTest : public ::testing::Test {
protected:
  void TearDown() override { NGlobalLock::SetRunning(false); }
};

TEST_F(NGlobalLockTest, DoesNothingWhileTheFrameworkIsNotRunning) {
  ASSERT_FALSE(NGlobalLock::IsRunning());
  NGlobalLock guard;
  EXPECT_TRUE(GlobalLockIsFree());
}

TEST_F(NGlobalLockTest, HoldsTheLockReentrantlyWhileRunning) {
  NGlobalLock::SetRunning(true);
  {
    NGlobalLock outer;
    EXPECT_FALSE(GlobalLockIsFree());
    { NGlobalLock inner; }
    EXPECT_FALSE(GlobalLockIsFree());
  }
  EXPECT_TRUE(GlobalLockIsFree());
}

TEST_F(NGlobalLockTest, ShutdownInsideAGuardStillLeavesTheLock) {
  NGlobalLock::SetRunning(true);
  {
    NGlobalLock guard;
    // The guard has already entered, so its destructor must not go by the flag as it stands then.
    NGlobalLock::SetRunning(false);
  }
  EXPECT_TRUE(GlobalLockIsFree());
}

TEST_F(NGlobalLockTest, StartUpInsideAGuardLeavesNothingItDidNotEnter) {
  NCriticalSection& lock = NGlobalLock::Lock();
  ASSERT_TRUE(lock.Acquire(kWait, kExclusive, false));
  {
    NGlobalLock guard;
    NGlobalLock::SetRunning(true);
  }
  // This thread owns the lock, so a release by the guard would have counted and freed it.
  EXPECT_FALSE(GlobalLockIsFree());
  lock.Release(kExclusive);
  EXPECT_TRUE(GlobalLockIsFree());
}

} // namespace
