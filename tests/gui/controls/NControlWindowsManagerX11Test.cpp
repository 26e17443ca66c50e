// The X headers last: their macros would rename names of the others.
#include "tests/gui/X11WindowedFixture.h"
#include "tests/platform/ui/WindowManager.h"
#include <X11/extensions/XTest.h>

namespace {

// The module's windows on a virtual X server a real window manager runs on
// (the test's parameter). Skipped with a message without Xvfb or the manager.
class X11ManagedWindowTest : public X11WindowedTest,
                             public ::testing::WithParamInterface<const char*> {
protected:
  X11ManagedWindowTest() : X11WindowedTest("the X11 tests do not run") {}
  void SetUp() override {
    X11WindowedTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    mManager = std::make_unique<WindowManager>(mServer.Name(), GetParam());
    if (!mManager->Started()) GTEST_SKIP() << mManager->Why();
  }
  ::Window Id(NControl& window) { return ::Window(GetBackendWindow(Native(window))->GetId()); }
  WindowManager::Box Box(::Window window) {
    XSync(static_cast<Display*>(mConnection->GetDisplayHandle()), False);
    XSync(mDriver, False);
    return WindowManager::RootBox(mDriver, window);
  }

  std::unique_ptr<WindowManager> mManager;
};

// A window that counts the presses it has handled.
class PressedWindow : public NControl {
public:
  using NControl::NControl;
  int32_t OnMouse(NInputEvent& event) override {
    const int32_t handled = NControl::OnMouse(event);
    if (event.type == NInputEvent::kLeftDown) ++presses;
    return handled;
  }
  int32_t presses = 0;
};

// A skinned window, a popup window that draws its own caption, moves by a
// drag of it under the manager, and knows its new place.
TEST_P(X11ManagedWindowTest, ADragOfItsOwnCaptionMovesASkinnedWindow) {
  PressedWindow& window = Make<PressedWindow>("Skinned");
  Create(window, {300, 200});
  window.DragMovesWindow = true;
  window.StyleDragArea = false;
  window.ShowWindow();
  const ::Window native = Id(window);
  ASSERT_TRUE(RunUntil([&] {
    return WindowManager::Viewable(mDriver, native) && Box(native).x == 100 && Box(native).y == 100;
  }));
  XTestFakeMotionEvent(mDriver, -1, 250, 200, 0);
  XTestFakeButtonEvent(mDriver, 1, True, 0);
  XSync(mDriver, False);
  // The user moves on once the window took the press.
  ASSERT_TRUE(RunUntil([&] { return window.presses == 1; }));
  for (int step = 1; step <= 10; ++step)
    XTestFakeMotionEvent(mDriver, -1, 250 + 10 * step, 200 + 5 * step, 30);
  XTestFakeButtonEvent(mDriver, 1, False, 30);
  XSync(mDriver, False);
  EXPECT_TRUE(RunUntil([&] {
    const WindowManager::Box box = Box(native);
    const NRect rect = system->GetRect(&window);
    return box.x == 200 && box.y == 150 && rect.Left == 200 && rect.Top == 150;
  })) << "at "
      << Box(native).x << ", " << Box(native).y;
}

INSTANTIATE_TEST_SUITE_P(Managers, X11ManagedWindowTest, ::testing::Values("openbox", "icewm"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
