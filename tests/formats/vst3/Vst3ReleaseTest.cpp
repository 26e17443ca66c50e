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
#include <utility>
#include <vector>

#include "Vst3TestSupport.h"
#include "formats/FakeEditorWindow.h"
#include "formats/ReleaseBesideAHostCall.h"
#include "platform/ui/NGuiLock.h"
#include "platform/ui/NGuiOwners.h"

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

// The host's context menu, handed out with the caller's one reference: it
// keeps a reference to each item's target until that goes, or none (a host
// that reaches the targets only while its menu is up). Its popup runs the
// host's menu loop, which waits for the host's lock.
class LockingMenu : public Fake<IContextMenu> {
public:
  int32_t getItemCount() override { return items; }
  tresult getItem(int32_t, IContextMenuItem&, IContextMenuTarget**) override {
    return kResultFalse;
  }
  tresult addItem(const IContextMenuItem&, IContextMenuTarget* target) override {
    ++items;
    if (keepsTargets) {
      target->addRef();
      targets.push_back(target);
    }
    return kResultOk;
  }
  tresult removeItem(const IContextMenuItem&, IContextMenuTarget*) override { return kResultFalse; }
  tresult popup(int32_t, int32_t) override {
    TheHostLock().Take();
    return kResultOk;
  }
  uint32_t release() override {
    const uint32_t left = --refs;
    if (left == 0)
      for (IContextMenuTarget* target : std::exchange(targets, {}))
        target->release();
    return left;
  }

  bool keepsTargets = true;
  int32_t items = 0;
  std::vector<IContextMenuTarget*> targets;
};

// The host's handler that makes that menu.
class LockingMenuHandler : public LockingHandler, public IComponentHandler3 {
public:
  tresult queryInterface(const char* iid, void** obj) override {
    if (IComponentHandler3::kIid.Matches(iid)) {
      LockingHandler::addRef();
      *obj = static_cast<IComponentHandler3*>(this);
      return kResultOk;
    }
    return LockingHandler::queryInterface(iid, obj);
  }
  uint32_t addRef() override { return LockingHandler::addRef(); }
  uint32_t release() override { return LockingHandler::release(); }
  IContextMenu* createContextMenu(IPlugView*, const ParamID*) override { return &menu; }

  LockingMenu menu;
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
  void MakeOn(GuiThread& gui, const std::function<void()>& made,
              const TestEffectPlugin::Options& options = {}) {
    TheHostLock().guiThread = gui.Id();
    gui.Run([&] {
      instance = std::make_unique<Instance>(options);
      RELEASE_CHILD_CHECK(instance->component != nullptr, 9);
      instance->host.runLoop = &runLoop;
      instance->Start();
      made();
    });
  }

  // The host ends the instance (closeEditor when given, terminate, then the
  // last release) beside the GUI thread's turn (ReleaseBesideATurn).
  void ReleaseBeside(GuiThread& gui, const std::function<void()>& turn,
                     const std::function<void()>& closeEditor = {}) {
    const auto release = [&] {
      if (closeEditor) closeEditor();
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

// With the GUI lock, as a window's message holds it: a right press on a
// control shows the host's context menu, whose popup waits. Beside it the
// host closes the editor, lets go of the view and ends the instance; the
// menu keeps its targets (the instance goes with the menu's last reference,
// on the GUI thread inside the instance's code) or none (the host's release
// is the last). Nothing is freed while that thread is inside the message.
TEST_F(Vst3ReleaseTest, AReleaseBesideAContextMenuWaitingInTheHostLeavesTheFreeToIt) {
  for (const bool keepsTargets : {true, false}) {
    SCOPED_TRACE(keepsTargets ? "menu keeps its targets" : "menu keeps none");
    InChild([&] {
      const ScopedEditorCreator creator;
      GuiThread gui;
      LockingMenuHandler handler;
      handler.menu.keepsTargets = keepsTargets;
      IPlugView* view = nullptr;
      int parent = 0; // its address stands for the host's window
      TestEffectPlugin::Options options;
      options.editorParameters = true;
      MakeOn(
          gui,
          [&] {
            instance->controller->setComponentHandler(&handler);
            view = instance->controller->createView("editor");
            RELEASE_CHILD_CHECK(view != nullptr, 8);
            RELEASE_CHILD_CHECK(view->attached(&parent, "HWND") == kResultOk, 8);
          },
          options);
      NAudioPluginVST3Adapter* adapter = instance->adapter;
      NAudioPlugin* plugin = instance->plugin;
      const int32_t destroyed = TestEffectPlugin::Destroyed().load();
      std::atomic<bool> freedInside{true};
      ReleaseBeside(
          gui,
          [&, adapter, plugin] {
            const std::lock_guard<NGuiMutex> message(NGuiLock());
            const NGuiOwnerScope owner(plugin);
            NParameterGestureData press;
            press.gesture = 1; // a right press
            adapter->TouchAutomation(3, press);
            freedInside = TestEffectPlugin::Destroyed().load() != destroyed;
          },
          [&] {
            view->removed();
            view->release();
          });
      RELEASE_CHILD_CHECK(handler.menu.items > 0, 14);
      RELEASE_CHILD_CHECK(!freedInside.load(), 15);
      instance.reset();
    });
  }
}

} // namespace
} // namespace vst3test
