// An instance ended on the host's main thread, under a lock of the host's,
// while the host's GUI thread is inside the instance's code in a call into
// the host that waits for that lock: the release returns within its bound
// and frees nothing; the GUI thread frees the instance once it has left its
// code. Each case runs in a child process that a watchdog ends should it
// hang.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>

#include "AaxTestSupport.h"
#include "formats/FakeEditorWindow.h"
#include "formats/ReleaseBesideAHostCall.h"
#include "formats/aax/NAAXGUI.h"
#include "platform/ui/NGuiLock.h"
#include "platform/ui/NTimerService.h"
#include "platform/ui/NWin32.h"

namespace aaxtest {
namespace {

using namespace releasebesidehostcall;

// The host's view container: its resize takes the host's lock.
struct LockingContainer : ViewContainer {
  int32_t GetType() override { return kTypeX11; }
  void* GetPtr() override { return this; } // its address stands for the host's window
  Result GetModifiers(uint32_t* modifiers) override {
    *modifiers = 0;
    return kSuccess;
  }
  Result HandleParameterMouseDown(const char*, uint32_t) override { return kSuccess; }
  Result HandleParameterMouseUp(const char*, uint32_t) override { return kSuccess; }
  Result SetViewSize(const ViewSize&) override {
    TheHostLock().Take();
    return kSuccess;
  }
};

// The adapter whose editor's window asks for a new size on its next
// message, once.
std::atomic<NAudioPluginAAXAdapter*> gResizing{nullptr};

// The editor's window procedure runs its message under the GUI lock.
LRESULT AskForASize(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_USER) return DefWindowProcW(window, message, wParam, lParam);
  NAudioPluginAAXAdapter* adapter = gResizing.exchange(nullptr);
  if (!adapter) return 0;
  const std::lock_guard<NGuiMutex> gui(NGuiLock());
  adapter->ChangeEditorSize(500, 400);
  return 0;
}

// A window the editor makes as it is made: inside the instance's code, so
// that its messages run as that code.
std::atomic<HWND> gEditorWindow{nullptr};

void MakeAWindowThatAsksForASize(FakeEditorWindow&) {
  WNDCLASSEXW windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &AskForASize;
  windowClass.lpszClassName = u"AaxReleaseTest";
  RegisterClassExW(&windowClass); // fails harmlessly when a case before made it
  gEditorWindow = CreateWindowExW(0, u"AaxReleaseTest", u"", WS_POPUP, 0, 0, 10, 10, nullptr,
                                  nullptr, nullptr, nullptr);
}

class AaxReleaseTest : public AaxTest {
protected:
  // The instance made and started on the GUI thread, then made by made.
  void MakeOn(GuiThread& gui, const std::function<void()>& made) {
    TheHostLock().guiThread = gui.Id();
    gui.Run([&] {
      instance = std::make_unique<Instance>();
      RELEASE_CHILD_CHECK(instance->adapter != nullptr, 9);
      RELEASE_CHILD_CHECK(instance->Start(), 9);
      made();
    });
  }

  // The host's release of the instance beside the GUI thread's turn
  // (ReleaseBesideATurn).
  void ReleaseBeside(GuiThread& gui, const std::function<void()>& turn) {
    const auto release = [&] {
      instance->adapter.reset();
      instance->plugin = nullptr;
    };
    ReleaseBesideATurn(gui, turn, release, TestEffectPlugin::Destroyed());
  }

  std::unique_ptr<Instance> instance;
};

void TakeTheHostLock() {
  TheHostLock().Take();
}

// Without the GUI lock: the interface's tick, run by the host's loop on the
// thread that made the instance, ends a stale gesture, and the host's
// release of the parameter waits.
TEST_F(AaxReleaseTest, AReleaseBesideATickWaitingInTheHostLeavesTheFreeToIt) {
  InChild([&] {
    GuiThread gui;
    MakeOn(gui, [&] {
      static_cast<NAudioPluginInterface&>(*instance->adapter).TouchParameter(0);
      instance->automation.onRelease = &TakeTheHostLock;
    });
    TestTime() += 2 * NAudioPluginInterface::kGestureTimeout;
    ReleaseBeside(gui, [] { NTimerService::Tick(); });
    instance.reset();
  });
}

// With the GUI lock: a message to a window of the open editor asks the
// host for a new size, and the container's resize waits.
TEST_F(AaxReleaseTest, AReleaseBesideAMessageWaitingInTheHostLeavesTheFreeToIt) {
  InChild([&] {
    const ScopedEditorCreator creator(&MakeAWindowThatAsksForASize);
    GuiThread gui;
    LockingContainer container;
    std::unique_ptr<NAAXGUI> view;
    MakeOn(gui, [&] {
      view.reset(NAAXDispatchCreateGUI("Orvela"));
      RELEASE_CHILD_CHECK(view != nullptr, 8);
      RELEASE_CHILD_CHECK(view->Initialize(instance->adapter.get()) == kSuccess, 8);
      view->SetViewContainer(&container);
      RELEASE_CHILD_CHECK(gEditorWindow.load() != nullptr, 8);
      gResizing = instance->adapter.get();
    });
    ReleaseBeside(gui, [] { SendMessageW(gEditorWindow.load(), WM_USER, 0, 0); });
    // The host lets go of its GUI object last.
    gui.Run([&] {
      view->SetViewContainer(nullptr);
      view.reset();
      DestroyWindow(gEditorWindow.exchange(nullptr));
    });
    instance.reset();
  });
}

} // namespace
} // namespace aaxtest
