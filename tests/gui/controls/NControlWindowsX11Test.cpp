// The X headers last: their macros would rename names of the others.
#include "tests/gui/X11WindowedFixture.h"
#include <X11/extensions/XTest.h>

namespace {

// Editors of a module whose windows show on a virtual X server, inside a
// host's X11 window made by the test.
class X11ControlWindowTest : public X11WindowedTest {
protected:
  X11ControlWindowTest() : X11WindowedTest("the X11 tests do not run") {}
  void SetUp() override {
    X11WindowedTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    mHost = XCreateSimpleWindow(mDriver, DefaultRootWindow(mDriver), 100, 100, 640, 480, 0, 0, 0);
    XMapWindow(mDriver, mHost);
    XSync(mDriver, False);
  }
  // The backend's requests reach the server before the test's query.
  XWindowAttributes Attributes(uint64_t window) {
    XSync(static_cast<Display*>(mConnection->GetDisplayHandle()), False);
    XSync(mDriver, False);
    XWindowAttributes attributes = {};
    XGetWindowAttributes(mDriver, ::Window(window), &attributes);
    return attributes;
  }
  // An embedded editor of that size attached to the host's window.
  NBackendWindow* Attach(NControl& editor, NSize size) {
    editor.ResizableFromContent = false;
    editor.autodetectminimalsizex = editor.autodetectminimalsizey = false;
    editor.movetoscreencenter = editor.autosavestate = false;
    editor.Size = size;
    EXPECT_TRUE(editor.CreateEmbeddedWindow(false, true));
    editor.SetHostParent(reinterpret_cast<void*>(uintptr_t(mHost)), 0);
    return GetBackendWindow(Native(editor));
  }

  ::Window mHost = 0;
};

TEST_F(X11ControlWindowTest, AnEditorInAHostsX11WindowIsItsChildAtTheAskedSize) {
  NControl& editor = Make("Editor");
  NBackendWindow* shown = Attach(editor, {320, 200});
  ASSERT_NE(shown, nullptr);
  NBackendWindow& native = *shown;
  EXPECT_TRUE(editor.HasHostParent);
  EXPECT_EQ(native.GetParentId(), mHost);
  const XWindowAttributes attached = Attributes(native.GetId());
  EXPECT_EQ(attached.width, 320);
  EXPECT_EQ(attached.height, 200);
  ::Window rootWindow = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  XQueryTree(mDriver, ::Window(native.GetId()), &rootWindow, &parent, &children, &count);
  if (children) XFree(children);
  EXPECT_EQ(parent, mHost);

  editor.SetHostParent(nullptr, 0);
  EXPECT_FALSE(editor.HasHostParent);
  EXPECT_EQ(native.GetParentId(), DefaultRootWindow(mDriver));
  editor.DestroyNativeWindow();
  EXPECT_EQ(Attributes(mHost).map_state, IsViewable);
}

TEST_F(X11ControlWindowTest, ASizingDragKeepsThePointerBeyondTheWindowsEdge) {
  NControl* dragged = &Make("Editor");
  NBackendWindow* shown = Attach(*dragged, {200, 100});
  ASSERT_NE(shown, nullptr);
  NBackendWindow& native = *shown;
  dragged->MinSize = {50, 50};
  dragged->ShowWindow();
  ASSERT_TRUE(RunUntil([&] { return Attributes(native.GetId()).map_state == IsViewable; }));

  // Pressed on the right border (x 198), released 100 pixels right of the
  // window: only the captured pointer brings the release there.
  XTestFakeMotionEvent(mDriver, 0, 100 + 198, 100 + 50, 0);
  XTestFakeButtonEvent(mDriver, 1, True, 0);
  XTestFakeMotionEvent(mDriver, 0, 100 + 300, 100 + 60, 0);
  XTestFakeButtonEvent(mDriver, 1, False, 0);
  XSync(mDriver, False);
  ASSERT_TRUE(RunUntil([&] { return !dragged->CaptureStarted && dragged->Size.Width != 200; }));
  EXPECT_EQ(dragged->Size.Width, 2 + 300);
  EXPECT_EQ(dragged->Size.Height, 100);
  EXPECT_EQ(Attributes(native.GetId()).width, 302);
  EXPECT_FALSE(dragged->CaptureStarted);
}

} // namespace
