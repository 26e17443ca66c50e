#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "WindowManager.h"
#include "XvfbServer.h"
#include "platform/ui/NWindowBackend.h"
#include "platform/ui/NX11Window.h"

// The X headers last: their macros would rename names of the others.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {

// The button messages the stand-in's windows under a manager received.
std::vector<UINT> gManagedButtons;

LRESULT RecordManagedButtons(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= WM_LBUTTONDOWN && message <= WM_MBUTTONDBLCLK) gManagedButtons.push_back(message);
  return DefWindowProcW(window, message, wParam, lParam);
}

// While it lives, a window the manager framed lacks its WM_STATE, as just
// after the manager reparented it; the state comes back as it was.
class WmStateUnmarked {
public:
  WmStateUnmarked(Display* display, ::Window window)
      : mDisplay(display), mWindow(window), mState(XInternAtom(display, "WM_STATE", False)) {
    int format = 0;
    unsigned long left = 0;
    XGetWindowProperty(display, window, mState, 0, 2, True, mState, &mType, &format, &mCount, &left,
                       &mData);
    XSync(display, False);
  }
  ~WmStateUnmarked() {
    if (mData && mType == mState)
      XChangeProperty(mDisplay, mWindow, mState, mState, 32, PropModeReplace, mData, int(mCount));
    if (mData) XFree(mData);
    XSync(mDisplay, False);
  }
  WmStateUnmarked(const WmStateUnmarked&) = delete;
  WmStateUnmarked& operator=(const WmStateUnmarked&) = delete;

private:
  Display* mDisplay;
  ::Window mWindow;
  Atom mState;
  Atom mType = None;
  unsigned long mCount = 0;
  unsigned char* mData = nullptr;
};

// Our top-level windows on a virtual X server a real window manager runs on
// (the test's parameter), with the test's own connection as the host's and
// the user's. Skipped with a message without Xvfb or the manager.
class X11WindowManagerTest : public ::testing::TestWithParam<const char*> {
protected:
  void SetUp() override {
    if (!mServer.IsRunning()) GTEST_SKIP() << "Xvfb is not installed: the X11 tests do not run";
    mManager = std::make_unique<WindowManager>(mServer.Name(), GetParam());
    if (!mManager->Started()) GTEST_SKIP() << mManager->Why();
    mConnection = NX11Connection::Open(mServer.Name());
    ASSERT_NE(mConnection, nullptr);
    mDriver = XOpenDisplay(mServer.Name());
    ASSERT_NE(mDriver, nullptr);
  }
  void TearDown() override {
    if (mStandIn) DestroyWindow(mStandIn);
    SetWindowBackend(nullptr);
    mWindows.clear();
    if (mHost) XDestroyWindow(mDriver, mHost);
    mConnection.reset();
    if (mDriver) XCloseDisplay(mDriver);
    mManager.reset();
  }

  // A window of ours, width x height, at (x, y) of the screen.
  NX11Window& Make(int32_t x, int32_t y, int32_t width, int32_t height,
                   NBackendWindowKind kind = NBackendWindowKind::kNormal) {
    mWindows.push_back(NX11Window::Create(*mConnection, width, height));
    NX11Window& window = *mWindows.back();
    window.SetKind(kind);
    window.Move(x, y);
    return window;
  }
  // The host's top-level window, 400 x 300 at (100, 100), shown and framed
  // by the manager.
  void OpenHost() {
    mHost = XCreateSimpleWindow(mDriver, DefaultRootWindow(mDriver), 100, 100, 400, 300, 0, 0, 0);
    XSizeHints hints = {};
    hints.flags = USPosition;
    hints.x = hints.y = 100;
    XSetWMNormalHints(mDriver, mHost, &hints);
    XMapWindow(mDriver, mHost);
    ASSERT_TRUE(RunUntil([&] { return Viewable(mHost); }));
  }
  // The host withdraws its window, as hosts hide theirs, until the manager
  // let it go.
  void Withdraw() {
    XWithdrawWindow(mDriver, mHost, DefaultScreen(mDriver));
    ASSERT_TRUE(
        RunUntil([&] { return !Viewable(mHost) && !WindowManager::Lists(mDriver, mHost); }));
  }
  // The host shows its window again: mapped, and asked to be the active
  // window as a task bar asks, which also brings an iconic one back.
  void ShowHost() {
    XMapRaised(mDriver, mHost);
    XEvent message = {};
    message.xclient.type = ClientMessage;
    message.xclient.window = mHost;
    message.xclient.message_type = XInternAtom(mDriver, "_NET_ACTIVE_WINDOW", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = 2; // from a pager
    XSendEvent(mDriver, DefaultRootWindow(mDriver), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &message);
    XFlush(mDriver);
  }
  // The host's loop: its descriptor watched, our events and the stand-in's
  // messages run, until done holds; false after 30 s.
  bool RunUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      pollfd descriptor = {mConnection->GetDescriptor(), POLLIN, 0};
      poll(&descriptor, 1, 10);
      mConnection->PumpOnce();
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
    }
    return true;
  }
  // Whether done holds within 30 s of the test's own connection, our loop
  // not running meanwhile.
  bool DriverWaits(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      pollfd descriptor = {ConnectionNumber(mDriver), POLLIN, 0};
      poll(&descriptor, 1, 10);
    }
    return true;
  }
  // Whether done holds within milliseconds of the loop.
  bool Within(int milliseconds, const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    return RunUntil([&] { return done() || std::chrono::steady_clock::now() > end; }) && done();
  }
  bool Viewable(::Window window) {
    XSync(mDriver, False);
    return WindowManager::Viewable(mDriver, window);
  }
  static ::Window Id(const NX11Window& window) { return ::Window(window.GetId()); }
  ::Window Focus() {
    XSync(mDriver, False);
    return WindowManager::Focus(mDriver);
  }
  bool HasSize(::Window window, int width, int height) {
    XSync(mDriver, False);
    const WindowManager::Box box = WindowManager::RootBox(mDriver, window);
    return box.width == width && box.height == height;
  }

  XvfbServer mServer;
  std::unique_ptr<WindowManager> mManager;
  std::unique_ptr<NX11Connection> mConnection;
  Display* mDriver = nullptr;
  ::Window mHost = 0;
  HWND mStandIn = nullptr;
  std::vector<std::unique_ptr<NX11Window>> mWindows;
};

// Each window maps at the size it was made with, and keeps it and its
// place through later sizes; the manager holds a window the user may not
// resize to its size.
TEST_P(X11WindowManagerTest, TopLevelWindowsMapAtTheirOwnSizeAndPlace) {
  struct Case {
    const char* what;
    NBackendWindowKind kind;
    int32_t width, height;
  };
  const Case cases[] = {{"a popup window", NBackendWindowKind::kNormal, 300, 200},
                        {"a fixed-size dialog", NBackendWindowKind::kDialog, 240, 120}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    NX11Window& window = Make(200, 150, test.width, test.height, test.kind);
    window.Show();
    ASSERT_TRUE(RunUntil([&] { return Viewable(Id(window)); }));
    EXPECT_TRUE(Within(2000, [&] { return HasSize(Id(window), test.width, test.height); }));
    XSizeHints hints = {};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(mDriver, Id(window), &hints, &supplied));
    EXPECT_TRUE(hints.flags & (PSize | USSize));
    EXPECT_TRUE(hints.flags & (PPosition | USPosition));
    ASSERT_TRUE((hints.flags & PMinSize) && (hints.flags & PMaxSize));
    EXPECT_EQ(
        std::vector<int>({hints.min_width, hints.min_height, hints.max_width, hints.max_height}),
        std::vector<int>({test.width, test.height, test.width, test.height}));

    window.Resize(test.width + 40, test.height + 30);
    EXPECT_TRUE(
        Within(2000, [&] { return HasSize(Id(window), test.width + 40, test.height + 30); }));
    ASSERT_TRUE(XGetWMNormalHints(mDriver, Id(window), &hints, &supplied));
    EXPECT_EQ(hints.max_width, test.width + 40);
    EXPECT_TRUE(hints.flags & (PPosition | USPosition)) << "a resize keeps the place";
    window.Hide();
  }
}

// A popup window asks for no frame: the manager's frame, if any, adds no
// title bar, and the window stands where it was asked to.
TEST_P(X11WindowManagerTest, APopupWindowHasNoFrameAndStandsWhereAsked) {
  NX11Window& window = Make(200, 150, 300, 200);
  window.Show();
  ASSERT_TRUE(RunUntil([&] { return Viewable(Id(window)); }));
  Atom type = None;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  const Atom motif = XInternAtom(mDriver, "_MOTIF_WM_HINTS", False);
  ASSERT_EQ(XGetWindowProperty(mDriver, Id(window), motif, 0, 5, False, motif, &type, &format,
                               &count, &left, &data),
            Success);
  ASSERT_TRUE(data && count == 5);
  const auto* hints = reinterpret_cast<const unsigned long*>(data);
  EXPECT_TRUE(hints[0] & 2) << "the decorations are given";
  EXPECT_EQ(hints[2], 0u) << "none";
  XFree(data);
  EXPECT_TRUE(Within(2000, [&] {
    const WindowManager::Box client = WindowManager::RootBox(mDriver, Id(window));
    const WindowManager::Box frame = WindowManager::FrameBox(mDriver, Id(window));
    return client.x == 200 && client.y == 150 && frame.height - client.height <= 4 &&
           client.y - frame.y <= 2;
  }));
}

// A drag of a popup window's own caption moves it under a manager: the
// manager takes the move over from the press, and the window hears its new
// place. Without a manager the window is left to move itself.
TEST_P(X11WindowManagerTest, ACaptionDragMovesAPopupWindowThroughTheManager) {
  NX11Window& window = Make(200, 150, 300, 200);
  std::vector<NX11Message> messages;
  window.SetReceiver(
      [](void* context, const NX11Message& message) {
        static_cast<std::vector<NX11Message>*>(context)->push_back(message);
      },
      &messages);
  window.Show();
  ASSERT_TRUE(RunUntil([&] { return Viewable(Id(window)); }));
  const auto received = [&](UINT message, LPARAM lParam) {
    return std::any_of(messages.begin(), messages.end(), [&](const NX11Message& got) {
      return got.message == message && (message != WM_MOVE || got.lParam == lParam);
    });
  };
  XTestFakeMotionEvent(mDriver, -1, 250, 160, 0);
  XTestFakeButtonEvent(mDriver, 1, True, 0);
  XSync(mDriver, False);
  ASSERT_TRUE(RunUntil([&] { return received(WM_LBUTTONDOWN, 0); }));
  ASSERT_TRUE(window.BeginMove(250, 160));
  // The pointer goes on in steps once the manager holds it.
  for (int step = 1; step <= 10; ++step)
    XTestFakeMotionEvent(mDriver, -1, 250 + 10 * step, 160 + 5 * step, step == 1 ? 100 : 20);
  XTestFakeButtonEvent(mDriver, 1, False, 20);
  XSync(mDriver, False);
  EXPECT_TRUE(Within(3000, [&] {
    XSync(mDriver, False);
    const WindowManager::Box box = WindowManager::RootBox(mDriver, Id(window));
    return box.x == 300 && box.y == 200;
  }));
  EXPECT_TRUE(Within(2000, [&] { return received(WM_MOVE, MakeLParam(300, 200)); }));
}

// A menu is placed by no manager: not framed, at the place asked.
TEST_P(X11WindowManagerTest, AMenuIsOverrideRedirectAtItsAskedPlace) {
  for (const NBackendWindowKind kind :
       {NBackendWindowKind::kPopupMenu, NBackendWindowKind::kDropdownMenu}) {
    NX11Window& menu = Make(500, 400, 120, 160, kind);
    menu.Show();
    ASSERT_TRUE(RunUntil([&] { return Viewable(Id(menu)); }));
    XWindowAttributes attributes = {};
    ASSERT_TRUE(XGetWindowAttributes(mDriver, Id(menu), &attributes));
    EXPECT_TRUE(attributes.override_redirect);
    EXPECT_FALSE(WindowManager::IsReparented(mDriver, Id(menu)));
    const WindowManager::Box box = WindowManager::RootBox(mDriver, Id(menu));
    EXPECT_EQ(std::make_pair(box.x, box.y), std::make_pair(500, 400));
    menu.Hide();
  }
}

// An owned window hides when the host hides or iconifies its top-level
// window, and shows again above it when that one comes back; one the
// program hid stays hidden.
TEST_P(X11WindowManagerTest, AnOwnedWindowHidesAndShowsWithItsOwnersTopLevelWindow) {
  OpenHost();
  const ::Window inner = XCreateSimpleWindow(mDriver, mHost, 0, 20, 400, 280, 0, 0, 0);
  XMapWindow(mDriver, inner);
  XSync(mDriver, False);
  NX11Window& editor = Make(0, 0, 300, 200);
  editor.SetParent(inner);
  editor.Show();
  NX11Window& owned = Make(600, 200, 200, 100, NBackendWindowKind::kDialog);
  owned.SetOwner(editor.GetId());
  owned.Show();
  ASSERT_TRUE(RunUntil([&] { return Viewable(Id(owned)) && Viewable(Id(editor)); }));
  ::Window transientFor = 0;
  EXPECT_TRUE(XGetTransientForHint(mDriver, Id(owned), &transientFor));
  EXPECT_EQ(transientFor, mHost);

  owned.Hide();
  ASSERT_TRUE(RunUntil([&] { return !Viewable(Id(owned)); }));
  Withdraw();
  XMapRaised(mDriver, mHost);
  ASSERT_TRUE(RunUntil([&] { return Viewable(mHost); }));
  EXPECT_FALSE(Within(300, [&] { return Viewable(Id(owned)); })) << "hidden by the program";
  owned.Show();
  ASSERT_TRUE(RunUntil([&] { return Viewable(Id(owned)); }));
  // A dialog of the owned window, as the Presets window's: it follows the
  // host's window through its owner, the window itself even while the
  // manager that framed it has not marked it yet.
  NX11Window& dialog = Make(650, 250, 120, 60, NBackendWindowKind::kDialog);
  {
    const WmStateUnmarked unmarked(mDriver, Id(owned));
    dialog.SetOwner(owned.GetId());
  }
  EXPECT_TRUE(XGetTransientForHint(mDriver, Id(dialog), &transientFor));
  EXPECT_EQ(transientFor, Id(owned));
  dialog.Show();
  ASSERT_TRUE(RunUntil([&] { return Viewable(Id(dialog)); }));

  struct Case {
    const char* what;
    std::function<void()> hide;
  };
  const Case cases[] = {{"withdrawn", [&] { Withdraw(); }},
                        {"iconified", [&] { XIconifyWindow(mDriver, mHost, 0); }}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    test.hide();
    XFlush(mDriver);
    EXPECT_TRUE(Within(1000, [&] { return !Viewable(Id(owned)) && !Viewable(Id(dialog)); }))
        << "owned " << Viewable(Id(owned)) << ", its dialog " << Viewable(Id(dialog));
    ShowHost();
    EXPECT_TRUE(RunUntil([&] {
      return Viewable(mHost) && Viewable(Id(owned)) && Viewable(Id(dialog));
    })) << "host "
        << Viewable(mHost) << ", owned " << Viewable(Id(owned)) << ", its dialog "
        << Viewable(Id(dialog));
  }
}

// An owner hidden and shown again before our connection reads of it leaves
// ours shown: hiding it after the fact would withdraw it from the manager,
// which may then not show it again.
TEST_P(X11WindowManagerTest, AnOwnerShownAgainBeforeItsHidingIsReadLeavesOursAsItIs) {
  OpenHost();
  NX11Window& owned = Make(600, 200, 200, 100, NBackendWindowKind::kDialog);
  owned.SetOwner(mHost);
  owned.Show();
  ASSERT_TRUE(RunUntil([&] { return Viewable(Id(owned)); }));
  XSelectInput(mDriver, Id(owned), StructureNotifyMask);
  XWithdrawWindow(mDriver, mHost, DefaultScreen(mDriver));
  ASSERT_TRUE(
      DriverWaits([&] { return !Viewable(mHost) && !WindowManager::Lists(mDriver, mHost); }));
  XMapRaised(mDriver, mHost);
  ASSERT_TRUE(DriverWaits([&] { return Viewable(mHost); }));
  // Our loop reads both of the host's changes now: the round trip of our
  // connection brings every event the server sent before, one turn runs them.
  XSync(static_cast<Display*>(mConnection->GetDisplayHandle()), False);
  mConnection->PumpOnce();
  XSync(mDriver, False);
  XEvent unmapped;
  EXPECT_FALSE(XCheckTypedWindowEvent(mDriver, Id(owned), UnmapNotify, &unmapped));
  EXPECT_TRUE(Viewable(Id(owned)));
}

// The keyboard comes back to the window that had it before, through a
// dialog of a window of ours, where the manager would leave it on none:
// whether ours take the focus themselves or the manager gives it to them
// as they map.
TEST_P(X11WindowManagerTest, TheFocusGoesBackToThePreviousWindowWhenOursClose) {
  OpenHost();
  for (const bool managerFirst : {false, true}) {
    SCOPED_TRACE(managerFirst ? "focused by the manager as they map" : "taking the focus");
    XSetInputFocus(mDriver, mHost, RevertToParent, CurrentTime);
    ASSERT_TRUE(RunUntil([&] { return Focus() == mHost; }));
    NX11Window& presets = Make(600, 100, 300, 200);
    presets.SetOwner(mHost);
    NX11Window& dialog = Make(650, 150, 200, 100, NBackendWindowKind::kDialog);
    dialog.SetOwner(presets.GetId());
    for (NX11Window* window : {&presets, &dialog}) {
      window->Show();
      if (managerFirst) Within(2000, [&] { return Focus() == Id(*window); });
      ASSERT_TRUE(RunUntil([&] { return Viewable(Id(*window)); }))
          << (window == &presets ? "the Presets window" : "the dialog") << " is not shown";
      window->TakeFocus();
      ASSERT_TRUE(RunUntil([&] { return Focus() == Id(*window); }));
    }
    dialog.Hide();
    EXPECT_TRUE(Within(2000, [&] { return Focus() == Id(presets); }));
    presets.Hide();
    EXPECT_TRUE(Within(2000, [&] { return Focus() == mHost; }))
        << "the focus is on " << Focus() << ", the host is " << mHost;
    // Long enough for a manager's own later move of the focus.
    EXPECT_FALSE(Within(500, [&] { return Focus() != mHost; })) << "it stays there";
  }
}

// A quick second click on a window of a class with double clicks is one,
// whatever the manager does between the clicks (the focus and raise of its
// click on a window not focused, its grabs, the crossings): for a top-level
// window, and for one inside the host's window, as a knob in an editor.
TEST_P(X11WindowManagerTest, ADoubleClickIsOneUnderAManager) {
  WNDCLASSEXW windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = &RecordManagedButtons;
  windowClass.lpszClassName = u"X11ManagedDoubleClick";
  RegisterClassExW(&windowClass); // fails harmlessly when a test before made it
  SetWindowBackend(mConnection.get());
  OpenHost();
  // Another client's window, which has the focus before each double click.
  const ::Window other =
      XCreateSimpleWindow(mDriver, DefaultRootWindow(mDriver), 700, 500, 200, 200, 0, 0, 0);
  XMapWindow(mDriver, other);
  ASSERT_TRUE(RunUntil([&] { return Viewable(other); }));
  for (const bool embedded : {false, true}) {
    SCOPED_TRACE(embedded ? "inside the host's window" : "a top-level window");
    HWND window = mStandIn =
        CreateWindowExW(0, u"X11ManagedDoubleClick", u"", WS_POPUP, embedded ? 0 : 600,
                        embedded ? 0 : 300, 200, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // Shown once in its place, as the window system shows an editor once
    // it is attached (made at the origin).
    if (embedded) SetParent(window, reinterpret_cast<HWND>(uintptr_t(mHost)));
    ShowWindow(window, SW_SHOWNORMAL);
    const ::Window native = ::Window(GetBackendWindow(window)->GetId());
    ASSERT_TRUE(RunUntil([&] { return Viewable(native); }));
    const WindowManager::Box box = WindowManager::RootBox(mDriver, native);
    gManagedButtons.clear();
    int doubles = 0;
    for (int round = 0; round < 5; ++round) {
      const size_t before = gManagedButtons.size();
      XSetInputFocus(mDriver, other, RevertToParent, CurrentTime);
      XRaiseWindow(mDriver, WindowManager::TopLevelOf(mDriver, other));
      XTestFakeMotionEvent(mDriver, -1, box.x + 100, box.y + 50, 600);
      XTestFakeButtonEvent(mDriver, 1, True, 0);
      XTestFakeButtonEvent(mDriver, 1, False, 0);
      XTestFakeButtonEvent(mDriver, 1, True, 150);
      XTestFakeButtonEvent(mDriver, 1, False, 0);
      XSync(mDriver, False);
      ASSERT_TRUE(RunUntil([&] { return gManagedButtons.size() >= before + 4; }))
          << "round " << round;
      doubles = int(std::count(gManagedButtons.begin(), gManagedButtons.end(), WM_LBUTTONDBLCLK));
    }
    EXPECT_EQ(doubles, 5);
    DestroyWindow(std::exchange(mStandIn, nullptr));
  }
}

// A window of its own connection pumped until done holds; false after 30 s.
bool PumpWindowUntil(NX11Window& window, const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    pollfd descriptor = {window.GetConnectionNumber(), POLLIN, 0};
    poll(&descriptor, 1, 10);
    window.PumpOnce();
  }
  return true;
}

TEST(X11ManagerMoveTest, WithoutAManagerAWindowMovesItself) {
  XvfbServer server;
  if (!server.IsRunning()) GTEST_SKIP() << "Xvfb is not installed: the X11 tests do not run";
  std::unique_ptr<NX11Window> window = NX11Window::Open(server.Name(), 300, 200);
  ASSERT_NE(window, nullptr);
  window->Show();
  bool shown = false;
  window->SetReceiver(
      [](void* context, const NX11Message& message) {
        if (message.message == WM_SHOWWINDOW && message.wParam) *static_cast<bool*>(context) = true;
      },
      &shown);
  ASSERT_TRUE(PumpWindowUntil(*window, [&] { return shown; }));
  EXPECT_FALSE(window->BeginMove(10, 10));
}

// A manager that leaves the focus on its own window once ours went, as
// one did after a dialog of a window of ours: the test's connection plays
// it (its check window named on the root, the active window told), and
// the focus comes back to the host at its change.
TEST(X11FocusReturnTest, TheFocusComesBackWhenAManagerLeavesItOnItsOwnWindow) {
  XvfbServer server;
  if (!server.IsRunning()) GTEST_SKIP() << "Xvfb is not installed: the X11 tests do not run";
  Display* manager = XOpenDisplay(server.Name());
  ASSERT_NE(manager, nullptr);
  const ::Window root = DefaultRootWindow(manager);
  const ::Window check = XCreateSimpleWindow(manager, root, -10, -10, 1, 1, 0, 0, 0);
  XSetWindowAttributes attributes = {};
  attributes.override_redirect = True;
  XChangeWindowAttributes(manager, check, CWOverrideRedirect, &attributes);
  XMapWindow(manager, check);
  const Atom active = XInternAtom(manager, "_NET_ACTIVE_WINDOW", False);
  const Atom supported[] = {active, XInternAtom(manager, "_NET_SUPPORTING_WM_CHECK", False)};
  for (const ::Window named : {root, check})
    XChangeProperty(manager, named, supported[1], XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&check), 1);
  XChangeProperty(manager, root, XInternAtom(manager, "_NET_SUPPORTED", False), XA_ATOM, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(supported), 2);
  const ::Window host = XCreateSimpleWindow(manager, root, 100, 100, 400, 300, 0, 0, 0);
  XMapWindow(manager, host);
  XSync(manager, False);
  XSetInputFocus(manager, host, RevertToParent, CurrentTime);
  XSync(manager, False);

  std::unique_ptr<NX11Window> presets = NX11Window::Open(server.Name(), 300, 200);
  ASSERT_NE(presets, nullptr);
  const auto focus = [&] {
    XSync(manager, False);
    return WindowManager::Focus(manager);
  };
  const auto runUntil = [&](const std::function<bool()>& done) {
    return PumpWindowUntil(*presets, done);
  };
  const auto tellActive = [&](long window) {
    XChangeProperty(manager, root, active, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&window), 1);
  };
  for (const bool hostActiveFirst : {false, true}) {
    SCOPED_TRACE(hostActiveFirst ? "the host made active before the fallback" : "one change");
    presets->Show();
    presets->TakeFocus();
    ASSERT_TRUE(runUntil([&] { return focus() == ::Window(presets->GetId()); }));
    presets->Hide();
    ASSERT_EQ(focus(), host);
    // The manager hears of the focus given back first, as openbox does.
    if (hostActiveFirst) {
      tellActive(long(host));
      XSync(manager, False);
      // Our connection reads that change before the fallback is made.
      presets->PumpOnce();
    }
    // The manager's late fallback: onto its own window, no window active.
    XSetInputFocus(manager, check, RevertToPointerRoot, CurrentTime);
    tellActive(0);
    XSync(manager, False);
    EXPECT_TRUE(runUntil([&] { return focus() == host; }));
  }
  // The focus on the manager's window as ours maps: ours, owned by the
  // host's window, gives it to that window as it goes.
  presets->SetOwner(host);
  XSetInputFocus(manager, check, RevertToPointerRoot, CurrentTime);
  XSync(manager, False);
  presets->Show();
  presets->TakeFocus();
  ASSERT_TRUE(runUntil([&] { return focus() == ::Window(presets->GetId()); }));
  presets->Hide();
  EXPECT_EQ(focus(), host) << "from a window whose focus lay on the manager's as it mapped";
  presets.reset();
  XCloseDisplay(manager);
}

// A manager that answers a window's move only once the resize asked after
// it has gone out, with the size the window had at the move, as openbox
// did to a Presets window placed and then sized before it was shown: the
// test's connection plays it. That late answer is no size of the window's.
TEST(X11ManagerConfigureTest, AManagersLateAnswerToAMoveIsNotTakenForTheWindowsSize) {
  XvfbServer server;
  if (!server.IsRunning()) GTEST_SKIP() << "Xvfb is not installed: the X11 tests do not run";
  Display* manager = XOpenDisplay(server.Name());
  ASSERT_NE(manager, nullptr);
  XSelectInput(manager, DefaultRootWindow(manager), SubstructureRedirectMask);
  XSync(manager, False);
  std::unique_ptr<NX11Window> window = NX11Window::Open(server.Name(), 16, 16);
  ASSERT_NE(window, nullptr);
  // What the window tells, up to the manager's closing message sent after
  // its answers, which so come before it.
  std::vector<UINT> told;
  std::vector<LPARAM> sizes;
  struct Record {
    std::vector<UINT>* told;
    std::vector<LPARAM>* sizes;
  } record{&told, &sizes};
  window->SetReceiver(
      [](void* context, const NX11Message& message) {
        auto& into = *static_cast<Record*>(context);
        into.told->push_back(message.message);
        if (message.message == WM_SIZE) into.sizes->push_back(message.lParam);
      },
      &record);
  window->Move(50, 60);
  window->Resize(372, 300);
  for (int requests = 0; requests < 2;) {
    XEvent event;
    XNextEvent(manager, &event);
    if (event.type == ConfigureRequest) ++requests;
  }
  const ::Window id = ::Window(window->GetId());
  XMoveResizeWindow(manager, id, 50, 60, 16, 16);
  XResizeWindow(manager, id, 372, 300);
  XEvent close = {};
  close.xclient.type = ClientMessage;
  close.xclient.window = id;
  close.xclient.message_type = XInternAtom(manager, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = long(XInternAtom(manager, "WM_DELETE_WINDOW", False));
  XSendEvent(manager, id, False, NoEventMask, &close);
  XSync(manager, False);
  ASSERT_TRUE(PumpWindowUntil(
      *window, [&] { return std::find(told.begin(), told.end(), UINT(WM_CLOSE)) != told.end(); }));
  EXPECT_EQ(std::count(sizes.begin(), sizes.end(), MakeLParam(16, 16)), 0)
      << "the size the window had at its move";
  window.reset();
  XCloseDisplay(manager);
}

INSTANTIATE_TEST_SUITE_P(Managers, X11WindowManagerTest, ::testing::Values("openbox", "icewm"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
