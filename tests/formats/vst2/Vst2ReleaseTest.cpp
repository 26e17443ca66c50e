// An instance ended on the host's main thread, under a lock of the host's,
// while the host's GUI thread is inside the instance's code in a call into
// the host that waits for that lock: the release returns within its bound
// and frees nothing; the GUI thread frees the instance once it has left its
// code. Each case runs in a child process that a watchdog ends should it
// hang.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "Vst2Fixture.h"
#include "formats/FakeEditorWindow.h"
#include "formats/ReleaseBesideAHostCall.h"
#include "platform/ui/NGuiLock.h"

namespace vst2test {
namespace {

using namespace releasebesidehostcall;

// The host's call that waits for its lock on the GUI thread.
std::atomic<int32_t> gWaitingOpcode{-1};

void TakeTheHostLockIn(int32_t opcode) {
  if (opcode == gWaitingOpcode.load()) TheHostLock().Take();
}

// The adapter whose editor's next turn asks for a new size, once.
std::atomic<NAudioPluginVSTAdapter*> gResizing{nullptr};

// A turn of the editor's window runs a message that asks the host for a new
// size, as the window procedure runs its messages: under the GUI lock.
void AskForASizeInAMessage(FakeEditorWindow& window) {
  window.onEvents = [] {
    NAudioPluginVSTAdapter* adapter = gResizing.exchange(nullptr);
    if (!adapter) return;
    const std::lock_guard<NGuiMutex> gui(NGuiLock());
    adapter->ChangeEditorSize(500, 400);
  };
}

class Vst2ReleaseTest : public Vst2Test {
protected:
  // The instance made on the GUI thread by made, which serves it there.
  void MakeOn(GuiThread& gui, const std::function<void()>& made) {
    TheHostLock().guiThread = gui.Id();
    host.onCall = &TakeTheHostLockIn;
    gui.Run([&] {
      RELEASE_CHILD_CHECK(Open() != nullptr, 9);
      Start();
      made();
    });
  }

  // The host's idle on the GUI thread comes to wait for the host's lock in
  // opcode, which this thread holds while it ends the instance
  // (ReleaseBesideATurn).
  void ReleaseBesideTheIdle(GuiThread& gui, int32_t opcode) {
    gWaitingOpcode = opcode;
    const auto release = [&] {
      Dispatch(effClose);
      effect = nullptr;
    };
    ReleaseBesideATurn(
        gui, [this] { Dispatch(effEditIdle); }, release, Vst2TestEffect::Destroyed());
  }
};

// Without the GUI lock: the interface's tick inside the idle ends a stale
// gesture, and the host's end of the edit waits.
TEST_F(Vst2ReleaseTest, AReleaseBesideATickWaitingInTheHostLeavesTheFreeToIt) {
  InChild([&] {
    GuiThread gui;
    MakeOn(gui, [&] { Adapter().TouchParameter(0); });
    TestTime() += 2 * NAudioPluginInterface::kGestureTimeout;
    ReleaseBesideTheIdle(gui, audioMasterEndEdit);
  });
}

// With the GUI lock: a message of the open editor asks the host for a new
// size, and the host's resize waits.
TEST_F(Vst2ReleaseTest, AReleaseBesideAMessageWaitingInTheHostLeavesTheFreeToIt) {
  InChild([&] {
    const ScopedEditorCreator creator(&AskForASizeInAMessage);
    GuiThread gui;
    int parent = 0; // its address stands for the host's window
    MakeOn(gui, [&] {
      RELEASE_CHILD_CHECK(Dispatch(effEditOpen, 0, 0, &parent) == 1, 8);
      gResizing = &Adapter();
    });
    ReleaseBesideTheIdle(gui, audioMasterSizeWindow);
  });
}

} // namespace
} // namespace vst2test
