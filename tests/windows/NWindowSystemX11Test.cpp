/*
 * Runs the window system on a virtual X server and checks it from outside. Two clients take part:
 * mConnection is the plug-in's side, and mDriver plays the host and the user by creating the host
 * window, faking input and reading back pixels, properties and the cursor. Events reach a control
 * when RunUntil pumps first the backend and then the framework's messages. The two connections
 * have no common order, so the driver synchronizes before the other side relies on its requests.
 * Without the server the tests are skipped.
 */
#include <poll.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>

#include "WindowTestFixture.h"
#include "platform/ui/NX11Window.h"
#include "platform/ui/XvfbServer.h"
#include "windows/NCursor.h"

// The X headers last: their macros would rename names of the others.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>

#include "platform/ui/X11Properties.h"

namespace {

// Framework windows shown on a virtual X server through the X11 backend, as
// a plug-in editor inside a host's X11 window.
class X11WindowSystemTest : public WindowTest {
protected:
  void SetUp() override {
    if (!mServer.IsRunning()) GTEST_SKIP() << "Xvfb is not installed: the X11 tests do not run";
    WindowTest::SetUp();
    mConnection = NX11Connection::Open(mServer.Name());
    ASSERT_NE(mConnection, nullptr);
    mDriver = XOpenDisplay(mServer.Name());
    ASSERT_NE(mDriver, nullptr);
    // The backend has to be in place before Start, so that the window system works through this
    // connection from the beginning.
    SetWindowBackend(mConnection.get());
    mSystem = &Start();
    mHost = XCreateSimpleWindow(mDriver, DefaultRootWindow(mDriver), 100, 100, 640, 480, 0, 0, 0);
    XMapWindow(mDriver, mHost);
    // Waits until the server has created and mapped the host window; the plug-in's connection
    // could otherwise name a window that does not exist yet.
    XSync(mDriver, False);
  }
  void TearDown() override {
    // Teardown also runs after a skipped set-up, when neither the connection nor the display was
    // opened.
    if (!mServer.IsRunning()) return;
    // The framework goes first, while its backend connection is still open. Closing the driver's
    // display last also removes the host window.
    WindowTest::TearDown();
    mConnection.reset();
    XCloseDisplay(mDriver);
  }
  // Runs the host's loop: the descriptor watched, the backend and the
  // framework's messages pumped, until done holds.
  bool RunUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      pollfd descriptor = {mConnection->GetDescriptor(), POLLIN, 0};
      poll(&descriptor, 1, 20);
      mConnection->PumpOnce();
      mSystem->ProcessPendingMessages();
    }
    return true;
  }

  // Declared before the connection and therefore destroyed after it: the server outlives its
  // client.
  XvfbServer mServer;
  std::unique_ptr<NX11Connection> mConnection;
  Display* mDriver = nullptr;
  NWin32WindowSystem* mSystem = nullptr;
  ::Window mHost = 0;
};

TEST_F(X11WindowSystemTest, AnEditorAttachedToAHostsX11WindowPaintsAndTakesInputThere) {
  RecordingControl control(mSystem);
  control.Active = true;
  HWND window = Open(*mSystem, control, {0, 0}, {200, 100}, true);
  // With this backend the host handle is the X window id itself, carried in an HWND.
  mSystem->AttachToHostWindow(&control, reinterpret_cast<HWND>(uintptr_t(mHost)));
  EXPECT_EQ(GetParent(window), reinterpret_cast<HWND>(uintptr_t(mHost)));
  NBackendWindow* native = GetBackendWindow(window);
  ASSERT_NE(native, nullptr);
  EXPECT_EQ(native->GetParentId(), mHost);

  ASSERT_TRUE(RunUntil([&] { return control.Paints > 0; }));
  // Read through the driver's connection, so the pixels are those the server holds. Two opposite
  // corners show that the whole 200 by 100 area was painted.
  XImage* shown = XGetImage(mDriver, ::Window(native->GetId()), 0, 0, 200, 100, AllPlanes, ZPixmap);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(XGetPixel(shown, 0, 0) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(XGetPixel(shown, 199, 99) & 0xFFFFFF, 0xFF0000u);
  XDestroyImage(shown);

  // Faked motion uses screen coordinates. The host stands at 100, 100, so 130, 120 is the point
  // 30, 20 in the window.
  XTestFakeMotionEvent(mDriver, 0, 130, 120, 0);
  XTestFakeButtonEvent(mDriver, 1, True, 0);
  XTestFakeButtonEvent(mDriver, 1, False, 0);
  XSync(mDriver, False);
  // Waiting for the release is enough, since the press was faked before it and is routed by then.
  const auto released = [&] {
    for (const NInputEvent& event : control.Routed)
      if (event.type == NInputEvent::kLeftUp) return true;
    return false;
  };
  ASSERT_TRUE(RunUntil(released));
  const auto press = std::find_if(control.Routed.begin(), control.Routed.end(),
                                  [](const NInputEvent& e) { return e.type == 0; });
  ASSERT_NE(press, control.Routed.end());
  EXPECT_EQ(press->x, 30);
  EXPECT_EQ(press->y, 20);

  mSystem->AttachToHostWindow(&control, nullptr);
  EXPECT_EQ(GetParent(window), nullptr);
  // A detached window becomes a child of the root window again.
  EXPECT_EQ(native->GetParentId(), DefaultRootWindow(mDriver));
  mSystem->DestroyNativeWindow(&control);
  // The host window must still exist and be visible after the editor is gone.
  XWindowAttributes attributes = {};
  ASSERT_TRUE(XGetWindowAttributes(mDriver, mHost, &attributes));
  EXPECT_EQ(attributes.map_state, IsViewable);
}

// Pointer events carry the window's place on the screen: handling them asks
// the server nothing. Once the pointer left, the host's windows may move
// unseen (here its top level, whose events the plug-in does not select),
// and the place comes from the server again.
TEST_F(X11WindowSystemTest, PointerEventsTellTheScreenPositionWithoutARoundTrip) {
  // A nested window at 20, 30 inside the host at 100, 100 puts the editor at 120, 130 on the
  // screen.
  const ::Window inner = XCreateSimpleWindow(mDriver, mHost, 20, 30, 400, 300, 0, 0, 0);
  XMapWindow(mDriver, inner);
  XSync(mDriver, False);
  RecordingControl control(mSystem);
  control.Active = true;
  HWND window = Open(*mSystem, control, {0, 0}, {200, 100}, true);
  mSystem->AttachToHostWindow(&control, reinterpret_cast<HWND>(uintptr_t(inner)));
  ASSERT_TRUE(RunUntil([&] { return control.Paints > 0; }));
  auto* plugin = static_cast<Display*>(mConnection->GetDisplayHandle());
  const auto screenPoint = [&] {
    POINT point = {5, 7};
    ClientToScreen(window, &point);
    return std::make_pair(point.x, point.y);
  };

  control.Routed.clear();
  XTestFakeMotionEvent(mDriver, 0, 150, 140, 0);
  XTestFakeMotionEvent(mDriver, 0, 160, 150, 0);
  XTestFakeButtonEvent(mDriver, 1, True, 0);
  XTestFakeButtonEvent(mDriver, 1, False, 0);
  XSync(mDriver, False);
  // Taken after the faked events are complete and before they are pumped. The difference later
  // counts the requests the plug-in's connection made meanwhile.
  const unsigned long before = NextRequest(plugin);
  const auto released = [&] {
    for (const NInputEvent& event : control.Routed)
      if (event.type == NInputEvent::kLeftUp) return true;
    return false;
  };
  ASSERT_TRUE(RunUntil(released));
  // 120 + 5 and 130 + 7. The conversion runs before the count is read, so it may not ask the
  // server either.
  EXPECT_EQ(screenPoint(), std::make_pair(125, 137));
  EXPECT_EQ(NextRequest(plugin) - before, 0u) << "requests while handling the pointer";

  // The pointer leaves first, then the host moves. The editor is now at 320, 230, which puts the
  // point at 325, 237. The loop is needed because the plug-in notices nothing until it has pumped
  // the leave event.
  XTestFakeMotionEvent(mDriver, 0, 900, 900, 0);
  XMoveWindow(mDriver, mHost, 300, 200);
  XSync(mDriver, False);
  EXPECT_TRUE(RunUntil([&] { return screenPoint() == std::make_pair(325, 237); }))
      << "at " << screenPoint().first << ", " << screenPoint().second;
  mSystem->DestroyNativeWindow(&control);
}

TEST_F(X11WindowSystemTest, ScalesComeFromTheXftDpiOfTheServersMonitors) {
  NRect area;
  mSystem->GetWorkAreaAt(area, nullptr);
  // The screen is 1280 by 1024, and the rectangle names its last column and row.
  EXPECT_EQ(area, (NRect{0, 0, 1279, 1023}));
  EXPECT_DOUBLE_EQ(mWindows->GetDefaultScale(), 1.0);

  const char resources[] = "Xft.dpi:\t144\n";
  XChangeProperty(mDriver, DefaultRootWindow(mDriver), XA_RESOURCE_MANAGER, XA_STRING, 8,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(resources),
                  sizeof resources - 1);
  XSync(mDriver, False);
  // The first window system ends here, so the rest of the test uses the local one and not mSystem.
  // The new connection is opened after the property was set and finds the value: 144 / 96 = 1.5.
  mWindows.reset();
  std::unique_ptr<NX11Connection> connection = NX11Connection::Open(mServer.Name());
  ASSERT_NE(connection, nullptr);
  SetWindowBackend(connection.get());
  NWin32WindowSystem& system = Start();
  EXPECT_DOUBLE_EQ(mWindows->GetDefaultScale(), 1.5);
  RecordingControl control(&system);
  Open(system, control);
  system.UpdateWindowScale(&control);
  EXPECT_DOUBLE_EQ(system.GetWindowScale(&control), 1.5);
  system.DestroyNativeWindow(&control);
  // The second window system has to go before its connection, which closes at the end of this
  // test. The backend is then set back so that it does not point at a closed connection.
  mWindows.reset();
  SetWindowBackend(mConnection.get());
}

// A window owned by an editor inside a host's window: its titles follow
// its text, it is transient for the host's window, and it goes back above
// that window when the host maps it again on top.
TEST_F(X11WindowSystemTest, AnOwnedWindowFollowsItsTextAndStaysAboveItsOwnersHostWindow) {
  RecordingControl editor(mSystem);
  Open(*mSystem, editor, {0, 0}, {200, 100}, true);
  mSystem->AttachToHostWindow(&editor, reinterpret_cast<HWND>(uintptr_t(mHost)));
  RecordingControl owned(mSystem);
  HWND window = Open(*mSystem, owned, {300, 200}, {120, 80});
  mSystem->SetParentWindow(&owned, &editor, false);
  EXPECT_EQ(GetWindowLongPtrW(window, GWLP_HWNDPARENT),
            reinterpret_cast<LONG_PTR>(mSystem->GetNativeHandle(&editor)));
  const ::Window native = ::Window(GetBackendWindow(window)->GetId());
  ASSERT_TRUE(RunUntil([&] { return owned.Paints > 0 && editor.Paints > 0; }));
  ::Window transientFor = 0;
  EXPECT_TRUE(XGetTransientForHint(mDriver, native, &transientFor));
  // The hint names the host's window and not the editor's own, which is merely a child inside it.
  EXPECT_EQ(transientFor, mHost);
  const auto titles = [&] {
    XSync(mDriver, False);
    return std::make_pair(x11properties::Utf8Property(mDriver, native, "WM_NAME"),
                          x11properties::Utf8Property(mDriver, native, "_NET_WM_NAME"));
  };
  EXPECT_EQ(titles(), std::make_pair(std::string("Test"), std::string("Test")));
  SetWindowTextW(window, u"R\u00e9glages \u2713");
  // The same text as UTF-8 bytes; the old and the new title property must both carry it.
  const std::string changed = "R\xc3\xa9glages \xe2\x9c\x93";
  EXPECT_EQ(titles(), std::make_pair(changed, changed));

  // Mapping the host again on top puts it above the owned window, which then has to be raised by
  // the plug-in's side while the loop runs.
  XUnmapWindow(mDriver, mHost);
  XMapRaised(mDriver, mHost);
  XSync(mDriver, False);
  EXPECT_TRUE(RunUntil([&] { return x11properties::StacksAbove(mDriver, native, mHost); }))
      << "the owned window stays beneath its owner's host window";
  mSystem->DestroyNativeWindow(&owned);
  mSystem->DestroyNativeWindow(&editor);
}

TEST_F(X11WindowSystemTest, CursorsShowOverTheNativeWindow) {
  RecordingControl control(mSystem);
  HWND window = Open(*mSystem, control, {0, 0}, {200, 100}, true);
  mSystem->AttachToHostWindow(&control, reinterpret_cast<HWND>(uintptr_t(mHost)));
  ASSERT_TRUE(RunUntil([&] { return control.Paints > 0; }));
  // The server shows the cursor of the window under the pointer, so the pointer must be over the
  // editor before its cursor can be read.
  XTestFakeMotionEvent(mDriver, 0, 150, 150, 0);
  XSync(mDriver, False);
  // The backend's cursor requests reach the server before the test's query.
  const auto shownImage = [&] {
    mConnection->PumpOnce();
    XSync(static_cast<Display*>(mConnection->GetDisplayHandle()), False);
    XSync(mDriver, False);
    return XFixesGetCursorImage(mDriver);
  };

  NCursor cursor;
  cursor.Image.Create(3, 2);
  cursor.Image.Fill(0xFF00FF00);
  *cursor.Image.Pixel(0, 0) = 0x10FFFFFF; // below the threshold: transparent
  cursor.HotSpotX = 2;
  cursor.HotSpotY = 1;
  mSystem->SetCursor(&control, &cursor, 16);
  // The image comes back with its size and hot spot. The pixel with alpha 0x10 arrives as 0, and
  // the opaque green arrives unchanged.
  XFixesCursorImage* image = shownImage();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, 3);
  EXPECT_EQ(image->height, 2);
  EXPECT_EQ(image->xhot, 2);
  EXPECT_EQ(image->yhot, 1);
  EXPECT_EQ(uint32_t(image->pixels[0]), 0u);
  EXPECT_EQ(uint32_t(image->pixels[1]), 0xFF00FF00u);
  XFree(image);

  mSystem->SetCursor(&control, nullptr, 13);
  image = shownImage();
  ASSERT_NE(image, nullptr);
  // No cursor appears here as an image whose first pixel has alpha 0.
  EXPECT_EQ(uint32_t(image->pixels[0]) >> 24, 0u);
  XFree(image);

  mSystem->SetCursor(&control, nullptr, 3);
  image = shownImage();
  ASSERT_NE(image, nullptr);
  // The look of a standard cursor depends on the server, so the test asks just for more than one
  // column.
  EXPECT_GT(image->width, 1);
  XFree(image);
  mSystem->DestroyNativeWindow(&control);
  (void)window;
}

} // namespace
