/*
 * Checks that a scoped lock acquires when built, releases in the same mode when its scope ends,
 * and raises an NException when it is refused. RecordingLock keeps the sequence of calls so that a
 * test can compare the whole exchange, while an NCriticalSection held by another thread shows the
 * effect on a real lock.
 */
#include "core/threads/NScopedLock.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/core/LockTestSupport.h"
#include "TestText.h"
#include "core/threads/NCriticalSection.h"
#include "core/containers/NException.h"

namespace {

using namespace locktest;

// Records every call; grants or refuses every Acquire.
class RecordingLock : public NLockable {
public:
  // One call of either kind. Release has no wait or busyWait, so both are stored as false, and the
  // defaulted comparison lets whole sequences be compared.
  struct Call {
    bool acquire;
    bool wait;
    bool exclusive;
    bool busyWait;
    bool operator==(const Call&) const = default;
  };

  explicit RecordingLock(bool grants) : mGrants(grants) {}
  bool Acquire(bool wait, bool exclusive, bool busyWait) override {
    calls.push_back({true, wait, exclusive, busyWait});
    return mGrants;
  }
  void Release(bool exclusive) override { calls.push_back({false, false, exclusive, false}); }

  std::vector<Call> calls;

private:
  bool mGrants;
};

TEST(NScopedLock, ReleasesInTheModeItAcquired) {
  for (const bool wait : {false, true}) {
    for (const bool exclusive : {false, true}) {
      RecordingLock lock(true);
      { NScopedLock scoped(lock, wait, exclusive); }
      // The inner scope has ended by now, so the release is already recorded. The last false of
      // the first entry also requires that the scoped lock never asks for a busy wait.
      const std::vector<RecordingLock::Call> expected = {{true, wait, exclusive, false},
                                                         {false, false, exclusive, false}};
      EXPECT_EQ(lock.calls, expected) << "wait " << wait << ", exclusive " << exclusive;
    }
  }
}

TEST(NScopedLock, RefusedAcquireRaisesAndReleasesNothing) {
  RecordingLock lock(false);
  try {
    NScopedLock scoped(lock, kWait, kShared);
    FAIL() << "no exception";
  } catch (const NException& e) {
    EXPECT_EQ(e.GetMessage(), NString("Could not acquire lock."));
    EXPECT_EQ(e.GetCode(), 0);
    EXPECT_TRUE(e.GetContext().IsEmpty());
  }
  // A constructor that throws gets no destructor call, so the refused Acquire must stand alone.
  // The size is asserted first because the next line indexes the list.
  ASSERT_EQ(lock.calls.size(), 1u);
  EXPECT_TRUE(lock.calls[0].acquire);
}

TEST(NScopedLock, TryOnACriticalSectionHeldElsewhereRaises) {
  NCriticalSection section;
  HeldElsewhere holder(section, kExclusive);
  EXPECT_THROW(NScopedLock(section, kTry, kExclusive), NException);
  EXPECT_FALSE(section.Acquire(kTry, kExclusive, false)); // the holder's hold is intact
  holder.Release();
  { NScopedLock scoped(section, kTry, kExclusive); }
  EXPECT_TRUE(OtherThreadCanTake(section, kExclusive));
}

TEST(NScopedLock, OptionalAcceptsNoLock) {
  { NScopedLock scoped = NScopedLock::NScopedLockOptional(nullptr, kTry, kExclusive); }

  RecordingLock lock(true);
  { NScopedLock scoped = NScopedLock::NScopedLockOptional(&lock, kWait, kShared); }
  // Given a lock, the optional form must make the same calls as the plain constructor.
  const std::vector<RecordingLock::Call> expected = {{true, kWait, kShared, false},
                                                     {false, false, kShared, false}};
  EXPECT_EQ(lock.calls, expected);

  RecordingLock refusing(false);
  EXPECT_THROW(NScopedLock::NScopedLockOptional(&refusing, kTry, kShared), NException);
  // Null is accepted, but a refusal by a real lock still raises, again without a release.
  EXPECT_EQ(refusing.calls.size(), 1u);
}

} // namespace
