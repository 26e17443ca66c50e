#include "platform/ui/NX11DoubleClick.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct PressCase {
  const char* name;
  // The presses after a first one of the left button in window 7 at
  // (100, 100) at 1000 ms: each one's window, button, position and time,
  // and whether it completes a double click.
  struct Press {
    uint64_t window;
    uint32_t button;
    int32_t x, y;
    uint32_t time;
    bool paired;
  };
  std::vector<Press> presses;
};

const PressCase kCases[] = {
    {"quick second press", {{7, 1, 101, 99, 1200, true}}},
    {"at the time's end", {{7, 1, 100, 100, 1500, true}}},
    {"past the time", {{7, 1, 100, 100, 1501, false}}},
    {"a stamp before the first", {{7, 1, 100, 100, 999, false}}},
    {"at the rectangle's edge", {{7, 1, 102, 98, 1100, true}}},
    {"outside it sideways", {{7, 1, 103, 100, 1100, false}}},
    {"outside it downwards", {{7, 1, 100, 103, 1100, false}}},
    {"ten pixels away", {{7, 1, 110, 100, 1100, false}}},
    {"another button", {{7, 3, 100, 100, 1100, false}, {7, 3, 100, 100, 1200, true}}},
    {"another window", {{8, 1, 100, 100, 1100, false}, {7, 1, 100, 100, 1200, false}}},
    {"a third press is a first one",
     {{7, 1, 100, 100, 1100, true}, {7, 1, 100, 100, 1200, false}, {7, 1, 100, 100, 1300, true}}},
    {"a late press is a new first one",
     {{7, 1, 100, 100, 2000, false}, {7, 1, 100, 100, 2400, true}}},
    {"a far press is a new first one",
     {{7, 1, 150, 100, 1100, false}, {7, 1, 151, 100, 1200, true}}},
};

TEST(NX11DoubleClick, PairsTheSecondPressOfTheSameButtonInTimeAndPlace) {
  for (const PressCase& test : kCases) {
    NX11DoubleClick clicks(500, 4, 4);
    EXPECT_FALSE(clicks.Press(7, 1, 100, 100, 1000)) << test.name;
    for (size_t i = 0; i < test.presses.size(); ++i) {
      const auto& press = test.presses[i];
      EXPECT_EQ(clicks.Press(press.window, press.button, press.x, press.y, press.time),
                press.paired)
          << test.name << ", press " << i + 2;
    }
  }
}

TEST(NX11DoubleClick, PairsAcrossTheWrapOfTheServersClock) {
  NX11DoubleClick clicks(500, 4, 4);
  EXPECT_FALSE(clicks.Press(7, 1, 0, 0, 0xFFFFFF00u));
  EXPECT_TRUE(clicks.Press(7, 1, 0, 0, 0x40u)) << "0x140 ms after the first";
}

// A grab taken between the presses parts them; the grabs each press takes
// of its own, told before the press at its time (a host's passive grab) or
// after it while its button is down (the press's own, over a child window,
// stamped as late as a window manager replays the press), do not.
TEST(NX11DoubleClick, AGrabBetweenThePressesPartsThemThePressesOwnDoNot) {
  NX11DoubleClick clicks(500, 4, 4);
  EXPECT_FALSE(clicks.Press(7, 1, 0, 0, 1000));
  clicks.Grabbed(1000);
  clicks.Released(1);
  clicks.Grabbed(1100);
  clicks.Grabbed(1200);
  EXPECT_FALSE(clicks.Press(7, 1, 0, 0, 1200)) << "a grab came between";
  clicks.Released(1);
  EXPECT_TRUE(clicks.Press(7, 1, 0, 0, 1300));
  clicks.Released(1);

  clicks.Grabbed(2000);
  EXPECT_FALSE(clicks.Press(7, 1, 0, 0, 2000));
  clicks.Released(1);
  clicks.Grabbed(2150);
  EXPECT_TRUE(clicks.Press(7, 1, 0, 0, 2150)) << "told before each press";
  clicks.Released(1);

  EXPECT_FALSE(clicks.Press(7, 1, 0, 0, 3000));
  clicks.Grabbed(3000);
  clicks.Released(1);
  EXPECT_TRUE(clicks.Press(7, 1, 0, 0, 3150)) << "told after each press";
  clicks.Grabbed(3150);
  clicks.Released(1);

  EXPECT_FALSE(clicks.Press(7, 1, 0, 0, 4000));
  clicks.Grabbed(4007);
  clicks.Released(3);
  clicks.Grabbed(4008);
  clicks.Released(1);
  clicks.Grabbed(4150);
  EXPECT_TRUE(clicks.Press(7, 1, 0, 0, 4150)) << "a replay's late stamp while the button is down";
}

} // namespace

// The X headers last: their macros would rename names of the others.
#include <poll.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "XvfbServer.h"
#include "platform/ui/NWindowBackend.h"
#include "platform/ui/NX11Window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

// The button messages the stand-in's windows received, in order.
std::vector<UINT> gButtonMessages;

LRESULT RecordButtons(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= WM_LBUTTONDOWN && message <= WM_MBUTTONDBLCLK) gButtonMessages.push_back(message);
  return DefWindowProcW(window, message, wParam, lParam);
}

// Two stand-in windows shown on a virtual X server, one of a class with
// CS_DBLCLKS at (100, 100) and one without at (400, 100), each 200 x 100,
// and a user who presses the buttons through XTEST at server times.
class X11DoubleClickTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!mServer.IsRunning()) GTEST_SKIP() << "Xvfb is not installed: the X11 tests do not run";
    mConnection = NX11Connection::Open(mServer.Name());
    ASSERT_NE(mConnection, nullptr);
    mUser = XOpenDisplay(mServer.Name());
    ASSERT_NE(mUser, nullptr);
    SetWindowBackend(mConnection.get());
    gButtonMessages.clear();
    mPairing = Make(u"X11DoubleClickPairing", CS_DBLCLKS, 100);
    mPlain = Make(u"X11DoubleClickPlain", 0, 400);
    ASSERT_TRUE(PumpUntil([&] { return Viewable(mPairing) && Viewable(mPlain); }));
  }
  void TearDown() override {
    if (!mServer.IsRunning()) return;
    if (mPairing) DestroyWindow(mPairing);
    if (mPlain) DestroyWindow(mPlain);
    SetWindowBackend(nullptr);
    mConnection.reset();
    if (mUser) XCloseDisplay(mUser);
    if (mHost) XCloseDisplay(mHost);
  }

  static HWND Make(const char16_t* name, UINT style, int x) {
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = style;
    windowClass.lpfnWndProc = &RecordButtons;
    windowClass.lpszClassName = name;
    RegisterClassExW(&windowClass); // fails harmlessly when a test before made it
    return CreateWindowExW(0, name, u"", WS_POPUP | WS_VISIBLE, x, 100, 200, 100, nullptr, nullptr,
                           nullptr, nullptr);
  }
  bool Viewable(HWND window) {
    XWindowAttributes attributes = {};
    return XGetWindowAttributes(mUser, ::Window(GetBackendWindow(window)->GetId()), &attributes) &&
           attributes.map_state == IsViewable && attributes.x == (window == mPairing ? 100 : 400);
  }
  // The host's loop: the connection's events, then the window messages;
  // with a host's passive grab, the host hands each press on.
  bool PumpUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      pollfd descriptor = {mConnection->GetDescriptor(), POLLIN, 0};
      poll(&descriptor, 1, 20);
      mConnection->PumpOnce();
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
      ReplayHostGrabs();
    }
    return true;
  }
  // A host that grabs the left button on the root, as toolkits and window
  // managers grab it on their windows, and replays each press to the
  // window under the pointer: at once, or as a busy manager does, once the
  // server's clock has gone past the press's time.
  void GrabAsAHost(bool late = false) {
    mHost = XOpenDisplay(mServer.Name());
    ASSERT_NE(mHost, nullptr);
    XGrabButton(mHost, Button1, AnyModifier, DefaultRootWindow(mHost), False,
                ButtonPressMask | ButtonReleaseMask, GrabModeSync, GrabModeAsync, 0, 0);
    if (late) {
      mHostClock = XCreateSimpleWindow(mHost, DefaultRootWindow(mHost), 0, 0, 1, 1, 0, 0, 0);
      XSelectInput(mHost, mHostClock, PropertyChangeMask);
    }
    XSync(mHost, False);
  }
  void ReplayHostGrabs() {
    if (!mHost) return;
    while (XPending(mHost) > 0) {
      XEvent event;
      XNextEvent(mHost, &event);
      if (event.type != ButtonPress) continue;
      if (mHostClock) AwaitServerTime(event.xbutton.time + 5);
      XAllowEvents(mHost, ReplayPointer, event.xbutton.time);
    }
    XFlush(mHost);
  }
  // Until the server's clock, read off property changes of the host's,
  // reaches time.
  void AwaitServerTime(Time time) {
    for (;;) {
      const unsigned char none = 0;
      XChangeProperty(mHost, mHostClock, XA_WM_NAME, XA_STRING, 8, PropModeReplace, &none, 0);
      XEvent event;
      XWindowEvent(mHost, mHostClock, PropertyChangeMask, &event);
      if (int32_t(event.xproperty.time - time) >= 0) return;
    }
  }

  // The pointer to (x, y) of the screen after delay server milliseconds.
  void MoveTo(int x, int y, unsigned long delay = 0) {
    XTestFakeMotionEvent(mUser, -1, x, y, delay);
  }
  // A press delay server milliseconds after the user's last event, and its
  // release at once.
  void Click(unsigned int button, unsigned long delay) {
    XTestFakeButtonEvent(mUser, button, True, delay);
    XTestFakeButtonEvent(mUser, button, False, 0);
  }
  // The button messages of the user's events so far, once count arrived.
  std::vector<UINT> Received(size_t count) {
    XSync(mUser, False);
    EXPECT_TRUE(PumpUntil([&] { return gButtonMessages.size() >= count; }));
    return gButtonMessages;
  }

  XvfbServer mServer;
  std::unique_ptr<NX11Connection> mConnection;
  Display* mUser = nullptr;
  Display* mHost = nullptr;
  ::Window mHostClock = 0;
  HWND mPairing = nullptr, mPlain = nullptr;
};

constexpr UINT kLDown = WM_LBUTTONDOWN, kLUp = WM_LBUTTONUP, kLDouble = WM_LBUTTONDBLCLK;

TEST_F(X11DoubleClickTest, ASecondQuickPressIsADoubleClickAndAThirdAPlainDown) {
  MoveTo(150, 150);
  Click(1, 0);
  Click(1, 200);
  Click(1, 200);
  Click(1, 200);
  EXPECT_EQ(Received(8),
            (std::vector<UINT>{kLDown, kLUp, kLDouble, kLUp, kLDown, kLUp, kLDouble, kLUp}));
}

TEST_F(X11DoubleClickTest, TheRightAndMiddleButtonsPairToo) {
  MoveTo(150, 150);
  Click(3, 0);
  Click(3, 100);
  Click(2, 100);
  Click(2, 100);
  EXPECT_EQ(Received(8),
            (std::vector<UINT>{WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK, WM_RBUTTONUP,
                               WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK, WM_MBUTTONUP}));
}

// Each pair that is no double click: two downs.
TEST_F(X11DoubleClickTest, LatePressesFarPressesAnotherButtonOrAGrabBetweenAreTwoDowns) {
  struct Between {
    const char* name;
    std::function<void()> act; // between the presses; the second then comes
    size_t messages;           // with those of the act
  };
  const Between cases[] = {
      {"600 ms later", [&] { XTestFakeButtonEvent(mUser, 1, True, 600); }, 4},
      {"10 pixels away",
       [&] {
         MoveTo(160, 150, 100);
         XTestFakeButtonEvent(mUser, 1, True, 0);
       },
       4},
      {"a right click between",
       [&] {
         Click(3, 50);
         XTestFakeButtonEvent(mUser, 1, True, 50);
       },
       6},
      {"a pointer grab between",
       [&] {
         MoveTo(150, 150, 50); // the grab comes 50 ms after the first press
         XGrabPointer(mUser, DefaultRootWindow(mUser), False, ButtonPressMask, GrabModeAsync,
                      GrabModeAsync, 0, 0, CurrentTime);
         XUngrabPointer(mUser, CurrentTime);
         XTestFakeButtonEvent(mUser, 1, True, 50);
       },
       4},
  };
  for (const Between& between : cases) {
    gButtonMessages.clear();
    // Long after the case before.
    MoveTo(150, 150, 600);
    Click(1, 0);
    between.act();
    XTestFakeButtonEvent(mUser, 1, False, 0);
    std::vector<UINT> received = Received(between.messages);
    std::erase_if(received, [](UINT message) { return message >= WM_RBUTTONDOWN; });
    EXPECT_EQ(received, (std::vector<UINT>{kLDown, kLUp, kLDown, kLUp})) << between.name;
  }
}

// The grabs each press takes at its own time part nothing: a host's
// passive grab that replays the press, or the press's own grab of our
// window when the pointer lies over a child window that takes no presses
// (as a drawer's), also when a window manager replays the presses late.
TEST_F(X11DoubleClickTest, TheGrabsOfThePressesThemselvesKeepTheDoubleClick) {
  GrabAsAHost();
  MoveTo(150, 150);
  Click(1, 0);
  Click(1, 200);
  EXPECT_EQ(Received(4), (std::vector<UINT>{kLDown, kLUp, kLDouble, kLUp}));
  XCloseDisplay(mHost);
  mHost = nullptr;

  gButtonMessages.clear();
  const ::Window child = XCreateSimpleWindow(mUser, ::Window(GetBackendWindow(mPairing)->GetId()),
                                             0, 0, 200, 100, 0, 0, 0);
  XMapWindow(mUser, child);
  MoveTo(160, 150, 600);
  Click(1, 0);
  Click(1, 200);
  EXPECT_EQ(Received(4), (std::vector<UINT>{kLDown, kLUp, kLDouble, kLUp}));

  // The first press replayed while the server waits to make the second.
  gButtonMessages.clear();
  GrabAsAHost(true);
  MoveTo(170, 150, 600);
  Click(1, 0);
  Click(1, 300);
  XFlush(mUser);
  EXPECT_TRUE(PumpUntil([&] { return gButtonMessages.size() >= 4; }));
  EXPECT_EQ(gButtonMessages, (std::vector<UINT>{kLDown, kLUp, kLDouble, kLUp}))
      << "a window manager's late replay over a child window";
}

TEST_F(X11DoubleClickTest, AWindowWhoseClassHasNoDoubleClicksGetsTwoDowns) {
  MoveTo(450, 150);
  Click(1, 0);
  Click(1, 200);
  EXPECT_EQ(Received(4), (std::vector<UINT>{kLDown, kLUp, kLDown, kLUp}));
}

TEST_F(X11DoubleClickTest, TheStandInAnswersTheTimeAndRectangleItPairsBy) {
  EXPECT_EQ(GetDoubleClickTime(), 500u);
  EXPECT_EQ(GetSystemMetrics(SM_CXDOUBLECLK), 4);
  EXPECT_EQ(GetSystemMetrics(SM_CYDOUBLECLK), 4);
}

} // namespace
