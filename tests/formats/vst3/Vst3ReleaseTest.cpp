// An instance ended on the host's main thread, under a lock of the host's,
// while the host's GUI thread is inside the instance's code in a call into
// the host that waits for that lock: the last release returns within its
// bound and frees nothing; the GUI thread frees the instance once it has
// left its code. Each case runs in a child process that a watchdog ends
// should it hang.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>

#include "Vst3TestSupport.h"
#include "formats/FakeEditorWindow.h"
#include "formats/ReleaseBesideAHostCall.h"

namespace vst3test {
namespace {

using namespace releasebesidehostcall;

// The host's handler: its end of an edit takes the host's lock.
class LockingHandler : public Fake<IComponentHandler> {
public:
  tresult beginEdit(ParamID) override { return kResultOk; }
  tresult performEdit(ParamID, ParamValue) override { return kResultOk; }
  tresult endEdit(ParamID) override {
    TheHostLock().Take();
    return kResultOk;
  }
  tresult restartComponent(int32_t) override { return kResultOk; }
};

// The host's frame: its resize takes the host's lock.
class LockingFrame : public Fake<IPlugFrame> {
public:
  tresult resizeView(IPlugView*, ViewRect*) override {
    TheHostLock().Take();
    return kResultOk;
  }
};

class Vst3ReleaseTest : public Vst3Test {
protected:
  // The instance made and started on the GUI thread, then made by made.
  void MakeOn(GuiThread& gui, const std::function<void()>& made) {
    TheHostLock().guiThread = gui.Id();
    gui.Run([&] {
      instance = std::make_unique<Instance>();
      RELEASE_CHILD_CHECK(instance->component != nullptr, 9);
      instance->host.runLoop = &runLoop;
      instance->Start();
      made();
    });
  }

  // The host ends the instance (terminate, then the last release) beside
  // the GUI thread's turn (ReleaseBesideATurn).
  void ReleaseBeside(GuiThread& gui, const std::function<void()>& turn) {
    const auto release = [&] {
      instance->component->terminate();
      instance->component->release();
      instance->component = nullptr;
    };
    ReleaseBesideATurn(gui, turn, release, TestEffectPlugin::Destroyed());
  }

  FakeRunLoop runLoop;
  std::unique_ptr<Instance> instance;
};

// Without the GUI lock: the interface's tick, run from the host's run-loop
// timer, ends a stale gesture, and the host's end of the edit waits.
TEST_F(Vst3ReleaseTest, AReleaseBesideATickWaitingInTheHostLeavesTheFreeToIt) {
  InChild([&] {
    GuiThread gui;
    LockingHandler handler;
    MakeOn(gui, [&] {
      instance->controller->setComponentHandler(&handler);
      instance->adapter->TouchParameter(0);
    });
    TestTime() += 2 * NAudioPluginInterface::kGestureTimeout;
    ReleaseBeside(gui, [&] { runLoop.Fire(); });
    instance.reset();
  });
}

// With the GUI lock: the view's call asks the frame for the window's size
// (a new content scale), and the frame's resize waits.
TEST_F(Vst3ReleaseTest, AReleaseBesideAViewCallWaitingInTheHostLeavesTheFreeToIt) {
  InChild([&] {
    const ScopedEditorCreator creator;
    GuiThread gui;
    LockingFrame frame;
    IPlugView* view = nullptr;
    IPlugViewContentScaleSupport* scale = nullptr;
    int parent = 0; // its address stands for the host's window
    MakeOn(gui, [&] {
      view = instance->controller->createView("editor");
      RELEASE_CHILD_CHECK(view != nullptr, 8);
      scale = QueryInterface<IPlugViewContentScaleSupport>(view);
      view->setFrame(&frame);
      RELEASE_CHILD_CHECK(view->attached(&parent, "HWND") == kResultOk, 8);
    });
    ReleaseBeside(gui, [&] { scale->setContentScaleFactor(2.0f); });
    // The host lets go of the view last.
    gui.Run([&] {
      view->removed();
      view->setFrame(nullptr);
      scale->release();
      view->release();
    });
    instance.reset();
  });
}

} // namespace
} // namespace vst3test
