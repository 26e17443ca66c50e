#include "midi/NMIDIReceiverHold.h"

#include <gtest/gtest.h>

#include <thread>

#include "LockHolder.h"
#include "core/threads/NSRWLock.h"
#include "midi/NMIDIProcessorBase.h"

namespace {

// A root with its own lock; a child with another one, and a grandchild and a
// second child that share the root's or have none.
class NMIDIReceiverHoldTest : public ::testing::Test {
protected:
  void SetUp() override {
    root.SetLock(&rootLock);
    child.SetLock(&childLock);
    sharing.SetLock(&rootLock);
    root.children.Add(&child);
    root.children.Add(&sharing);
    child.children.Add(&grandchild);
  }
  // Whether another thread could take lock exclusively at once.
  static bool FreeElsewhere(NLockable& lock) {
    bool free = false;
    std::thread([&] {
      free = lock.Acquire(false, true, false);
      if (free) lock.Release(true);
    }).join();
    return free;
  }

  NSRWLock rootLock, childLock, grandchildLock;
  NMIDIProcessorBase root, child, sharing, grandchild;
};

TEST_F(NMIDIReceiverHoldTest, HoldsEveryReceiversLockAndGivesThemBack) {
  grandchild.SetLock(&grandchildLock);
  grandchild.enabled = false; // may be switched on while held
  {
    const NMIDIReceiverHold hold(root);
    ASSERT_TRUE(hold.Held());
    EXPECT_FALSE(FreeElsewhere(rootLock));
    EXPECT_FALSE(FreeElsewhere(childLock));
    EXPECT_FALSE(FreeElsewhere(grandchildLock));
    // The receivers' own takes re-enter.
    child.ResetAll();
  }
  EXPECT_TRUE(FreeElsewhere(rootLock));
  EXPECT_TRUE(FreeElsewhere(childLock));
  EXPECT_TRUE(FreeElsewhere(grandchildLock));
}

// A busy lock anywhere in the tree, read or owned by another thread: nothing
// stays held, and the caller's own shared hold of the root is kept.
TEST_F(NMIDIReceiverHoldTest, OneBusyLockLeavesNothingHeld) {
  for (const bool exclusive : {false, true}) {
    SCOPED_TRACE(exclusive ? "owned" : "read");
    {
      const LockHolder other(childLock, exclusive);
      const NMIDIReceiverHold hold(root);
      EXPECT_FALSE(hold.Held());
      EXPECT_TRUE(FreeElsewhere(rootLock));
    }
    ASSERT_TRUE(rootLock.Acquire(false, false, false));
    {
      const LockHolder other(childLock, exclusive);
      EXPECT_FALSE(NMIDIReceiverHold(root).Held());
    }
    EXPECT_TRUE(NMIDIReceiverHold(root).Held());
    rootLock.Release(false);
    EXPECT_TRUE(FreeElsewhere(rootLock));
  }
}

} // namespace
