/*
 * Drives real X11 windows on an Xvfb display over two connections: the window under test has its
 * own, and the fixture's driver connection plays the user, the window manager, the host and the
 * drag source. The receiver appends what the window reports to one message list, and this happens
 * as the test pumps the window, so a test acts, pumps until a condition holds and then searches
 * the list. Requests on different connections have no fixed order, hence the XSync calls and waits
 * between steps. The tests of key mapping and URI lists call plain functions and need no server.
 */
#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <functional>
#include <vector>

#include "FakeClock.h"
#include "XvfbServer.h"
#include "platform/ui/NTimerService.h"
#include "platform/ui/NX11Window.h"

// The X headers last: their macros would rename names of the others.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

class X11WindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!mServer.IsRunning()) GTEST_SKIP() << "Xvfb is not installed: the X11 tests do not run";
    mDriver = XOpenDisplay(mServer.Name());
    ASSERT_NE(mDriver, nullptr);
  }
  void TearDown() override {
    // The window goes while the server and the driver's connection are still there.
    mWindow.reset();
    // TearDown also runs after a skipped SetUp, when mDriver is still null.
    if (mDriver) XCloseDisplay(mDriver);
  }

  // A shown 200 x 100 window at the root's origin whose first paint came.
  void OpenWindow() {
    mWindow = NX11Window::Open(mServer.Name(), 200, 100);
    ASSERT_NE(mWindow, nullptr);
    // The lambda captures nothing, so the fixture reaches it through the context argument. Each
    // message is copied into the list and stays there until a test clears it.
    mWindow->SetReceiver(
        [](void* context, const NX11Message& message) {
          static_cast<X11WindowTest*>(context)->mMessages.push_back(message);
        },
        this);
    mWindow->Show();
    // Mapping is asynchronous: before the paint, reading the window's pixels or giving it the
    // focus could meet a window that is not viewable, which is an X error.
    ASSERT_TRUE(PumpUntil([&] { return Received(WM_PAINT); }));
  }
  // Pumps the window whenever its descriptor is readable, until done holds.
  bool PumpUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      pollfd descriptor = {mWindow->GetConnectionNumber(), POLLIN, 0};
      // The wait is cut at 20 ms because done may depend on something that never wakes this
      // descriptor, such as an attribute asked of the server or a reply on the driver's
      // connection. PumpOnce runs after a timeout too, as events that Xlib has already read into
      // its queue no longer make the descriptor readable.
      poll(&descriptor, 1, 20);
      mWindow->PumpOnce();
    }
    return true;
  }
  bool Received(UINT message) const {
    for (const NX11Message& got : mMessages)
      if (got.message == message) return true;
    return false;
  }
  // Gives the first match, compared on the exact wParam. The pointer goes into mMessages, so it
  // holds only until the next pump, which may grow the vector.
  const NX11Message* Find(UINT message, WPARAM wParam) const {
    for (const NX11Message& got : mMessages)
      if (got.message == message && got.wParam == wParam) return &got;
    return nullptr;
  }

  // The size is packed in lParam, width in the low word and height in the high one: 400 x 250 is
  // 250 * 65536 + 400 = 16384400. Like Find, the result holds until the next pump.
  const NX11Message* FindSize(int32_t width, int32_t height) const {
    for (const NX11Message& got : mMessages)
      if (got.message == WM_SIZE && LowWord(got.lParam) == width && HighWord(got.lParam) == height)
        return &got;
    return nullptr;
  }

  // Declared first, so it is destroyed last, after everything that talks to the server.
  XvfbServer mServer;
  Display* mDriver = nullptr;
  std::unique_ptr<NX11Window> mWindow;
  std::vector<NX11Message> mMessages;
};

TEST_F(X11WindowTest, APresentedSurfaceIsWhatTheScreenShows) {
  OpenWindow();
  // Opaque red as 0xAARRGGBB. With swapped channels it would read back as 0x0000FF and fail the
  // checks below.
  std::vector<uint32_t> pixels(200 * 100, 0xFFFF0000u);
  for (int32_t x = 0; x < 200; ++x)
    pixels[50 * 200 + x] = 0xFF0000FFu; // one blue row
  mWindow->Present(pixels.data(), 200, 100);
  XImage* shown = XGetImage(mDriver, Window(mWindow->GetId()), 0, 0, 200, 100, AllPlanes, ZPixmap);
  ASSERT_NE(shown, nullptr);
  // The mask drops the top byte, which carries no colour on the screen. The corners show that the
  // whole surface arrived, and (120, 50), index 50 * 200 + 120 = 10120, that the rows are where
  // they belong.
  EXPECT_EQ(XGetPixel(shown, 0, 0) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(XGetPixel(shown, 199, 99) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(XGetPixel(shown, 120, 50) & 0xFFFFFF, 0x0000FFu);
  XDestroyImage(shown);
  // Both ways of presenting pass; the line only tells which one this run covered.
  std::printf("present through shared memory: %s\n", mWindow->UsesSharedMemory() ? "yes" : "no");
}

TEST_F(X11WindowTest, XTestInputArrivesAsWindowMessagesWithVirtualKeys) {
  OpenWindow();
  // The server sends key events to the focus window, whereas the pointer events below go by
  // position.
  XSetInputFocus(mDriver, Window(mWindow->GetId()), RevertToParent, CurrentTime);
  // These are root coordinates. The window is at the root's origin, so (30, 20) is also the
  // position inside it.
  XTestFakeMotionEvent(mDriver, 0, 30, 20, 0);
  XTestFakeButtonEvent(mDriver, 1, True, 0);
  XTestFakeButtonEvent(mDriver, 1, False, 0);
  XTestFakeKeyEvent(mDriver, XKeysymToKeycode(mDriver, XK_Shift_L), True, 0);
  XTestFakeKeyEvent(mDriver, XKeysymToKeycode(mDriver, XK_a), True, 0);
  XTestFakeKeyEvent(mDriver, XKeysymToKeycode(mDriver, XK_a), False, 0);
  XTestFakeKeyEvent(mDriver, XKeysymToKeycode(mDriver, XK_Shift_L), False, 0);
  // Pressed last as a marker: events arrive in order, so once its key-down (38) is seen, all the
  // earlier input is in the list.
  XTestFakeKeyEvent(mDriver, XKeysymToKeycode(mDriver, XK_Up), True, 0);
  XSync(mDriver, False);
  ASSERT_TRUE(PumpUntil([&] { return Find(WM_KEYDOWN, 38) != nullptr; }));

  const NX11Message* move = Find(WM_MOUSEMOVE, 0);
  ASSERT_NE(move, nullptr);
  EXPECT_EQ(LowWord(move->lParam), 30);
  EXPECT_EQ(HighWord(move->lParam), 20);
  // An X event carries the button state from just before it. The press therefore has wParam 0, and
  // the release still has MK_LBUTTON and modifier 0x01.
  ASSERT_TRUE(Find(WM_LBUTTONDOWN, 0));
  const NX11Message* up = Find(WM_LBUTTONUP, MK_LBUTTON);
  ASSERT_NE(up, nullptr);
  EXPECT_EQ(up->modifiers, 0x01);
  ASSERT_TRUE(Find(WM_KEYDOWN, 16));
  // The key-down names the key, 'A' with or without Shift; Shift shows in the modifier 0x40 and in
  // the WM_CHAR, which would otherwise be a small letter.
  const NX11Message* letter = Find(WM_KEYDOWN, 'A');
  ASSERT_NE(letter, nullptr);
  EXPECT_EQ(letter->modifiers, 0x40);
  ASSERT_TRUE(Find(WM_CHAR, 'A'));
  ASSERT_TRUE(Find(WM_KEYUP, 'A'));
  // The key is still held down in the server, which would go on repeating it.
  XTestFakeKeyEvent(mDriver, XKeysymToKeycode(mDriver, XK_Up), False, 0);
  XSync(mDriver, False);
}

TEST_F(X11WindowTest, AttachingToAHostWindowMakesItTheParentAndDetachingLeavesIt) {
  OpenWindow();
  const Window root = DefaultRootWindow(mDriver);
  const Window host = XCreateSimpleWindow(mDriver, root, 100, 100, 640, 480, 0, 0, 0);
  XMapWindow(mDriver, host);
  // The host must exist in the server before the window's own connection names it as parent, or
  // that request fails with BadWindow.
  XSync(mDriver, False);
  mWindow->SetParent(host);
  EXPECT_EQ(mWindow->GetParentId(), host);
  Window queriedRoot = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  ASSERT_TRUE(XQueryTree(mDriver, host, &queriedRoot, &parent, &children, &count));
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(children[0], Window(mWindow->GetId()));
  // Xlib allocated the list of children, and the caller frees it.
  XFree(children);

  // Zero stands for the root window, as the next check shows.
  mWindow->SetParent(0);
  EXPECT_EQ(mWindow->GetParentId(), root);
  XWindowAttributes attributes = {};
  ASSERT_TRUE(XGetWindowAttributes(mDriver, host, &attributes));
  EXPECT_EQ(attributes.map_state, IsViewable);
  EXPECT_EQ(attributes.width, 640);
}

// A size the window did not ask for (a window manager's) arrives as
// WM_SIZE; its own resizes do not come back, and the host's window's size
// stays the host's. Inside a host's window its screen position is where the
// host's is.
TEST_F(X11WindowTest, SizesOthersGiveArriveAndTheScreenPositionFollowsTheHost) {
  OpenWindow();
  mWindow->Resize(300, 150);
  // Two connections: the server takes the window's own request first, or a
  // later one of ours would make the window manager's size look older.
  ASSERT_TRUE(PumpUntil([&] {
    XWindowAttributes attributes = {};
    XGetWindowAttributes(mDriver, Window(mWindow->GetId()), &attributes);
    return attributes.width == 300 && attributes.height == 150;
  }));
  XResizeWindow(mDriver, Window(mWindow->GetId()), 400, 250); // as a window manager
  XSync(mDriver, False);
  ASSERT_TRUE(PumpUntil([&] { return FindSize(400, 250) != nullptr; }));
  // The absence proves something only after the wait above: an echo of 300 x 150 would have come
  // before the 400 x 250 message.
  EXPECT_EQ(FindSize(300, 150), nullptr) << "its own resize came back";

  const Window host =
      XCreateSimpleWindow(mDriver, DefaultRootWindow(mDriver), 120, 80, 640, 480, 0, 0, 0);
  XMapWindow(mDriver, host);
  XSync(mDriver, False);
  mWindow->SetParent(host);
  int32_t x = 0, y = 0;
  // The host has no border and the window sits at its origin, so both have the same screen
  // position.
  ASSERT_TRUE(mWindow->GetScreenPosition(x, y));
  EXPECT_EQ(x, 120);
  EXPECT_EQ(y, 80);
  // The host's window takes a new place and size; ours keeps its size (a
  // host sizes its window to ours plus rows of its own). A size given to
  // ours after it shows that the host's change was read.
  XMoveResizeWindow(mDriver, host, 150, 90, 500, 320);
  XResizeWindow(mDriver, Window(mWindow->GetId()), 410, 260);
  XSync(mDriver, False);
  ASSERT_TRUE(PumpUntil([&] { return FindSize(410, 260) != nullptr; }));
  EXPECT_EQ(FindSize(500, 320), nullptr) << "the host's size became ours";
  ASSERT_TRUE(mWindow->GetScreenPosition(x, y));
  EXPECT_EQ(x, 150);
  EXPECT_EQ(y, 90);

  // The host's window goes with ours inside it: no position, no X error.
  XDestroyWindow(mDriver, host);
  // Destroying a window destroys its subwindows too. From here mWindow is an object whose X window
  // is gone, and TearDown still has to destroy it.
  XSync(mDriver, False);
  EXPECT_FALSE(mWindow->GetScreenPosition(x, y));
}

// A window manager reads the place as the program's own choice; the
// pointer goes where the connection moves it.
TEST_F(X11WindowTest, AMovedWindowNamesItsPlaceAndThePointerMovesWhereTold) {
  OpenWindow();
  mWindow->Move(300, 200);
  XSizeHints hints = {};
  long supplied = 0;
  ASSERT_TRUE(XGetWMNormalHints(mDriver, Window(mWindow->GetId()), &hints, &supplied));
  EXPECT_TRUE(hints.flags & PPosition);
  EXPECT_EQ(hints.x, 300);
  EXPECT_EQ(hints.y, 200);

  // A separate connection with no window of its own, since moving the pointer needs none.
  std::unique_ptr<NX11Connection> connection = NX11Connection::Open(mServer.Name());
  ASSERT_NE(connection, nullptr);
  connection->MovePointer(321, 123);
  // The warp has reached the server before the driver asks.
  XSync(static_cast<Display*>(connection->GetDisplayHandle()), False);
  Window root = 0, child = 0;
  int x = 0, y = 0, windowX = 0, windowY = 0;
  unsigned int mask = 0;
  XQueryPointer(mDriver, DefaultRootWindow(mDriver), &root, &child, &x, &y, &windowX, &windowY,
                &mask);
  EXPECT_EQ(x, 321);
  EXPECT_EQ(y, 123);
}

TEST_F(X11WindowTest, TheRunLoopDescriptorWakesForEventsAndPumpingTicksTheTimers) {
  OpenWindow();
  FakeClock clock;
  // The timer's callback captures nothing, so the count is static; it is set to zero here because
  // a static outlives a repeated run of the test.
  static int ticks;
  ticks = 0;
  const NTimerWindowHandle timers = NTimerService::CreateTimerWindow();
  NTimerService::SetTimer(timers, 1, 10, [](uintptr_t) noexcept { ++ticks; });
  // The timer was set for 10, so this makes it due without real waiting.
  clock.Advance(10);
  // The first paint from OpenWindow is still in the list and would satisfy the check below.
  mMessages.clear();
  // The last argument asks for an Expose event, which is what should wake the descriptor and
  // become the WM_PAINT.
  XClearArea(mDriver, Window(mWindow->GetId()), 0, 0, 10, 10, True);
  XSync(mDriver, False);
  pollfd descriptor = {mWindow->GetConnectionNumber(), POLLIN, 0};
  ASSERT_EQ(poll(&descriptor, 1, 30000), 1);
  // A single pump has to do both: deliver the paint and tick the due timer exactly once. A loop of
  // pumps would hide a pump that does only one of them.
  EXPECT_GE(mWindow->PumpOnce(), 1);
  EXPECT_TRUE(Received(WM_PAINT));
  EXPECT_EQ(ticks, 1);
  NTimerService::DestroyTimerWindow(timers);
}

TEST_F(X11WindowTest, TheDpiComesFromTheXftResource) {
  OpenWindow();
  EXPECT_DOUBLE_EQ(mWindow->GetDpi(), 96.0);
  // The wanted entry is the second line, so the lookup has to get past another Xft entry.
  const char resources[] = "Xft.antialias:\t1\nXft.dpi:\t144\n";
  // The length leaves out the string's terminating zero, which is not part of the property.
  XChangeProperty(mDriver, DefaultRootWindow(mDriver), XA_RESOURCE_MANAGER, XA_STRING, 8,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(resources),
                  sizeof resources - 1);
  XSync(mDriver, False);
  // Xlib reads this property when a display is opened, so the new value is expected from a window
  // opened afterwards.
  const std::unique_ptr<NX11Window> second = NX11Window::Open(mServer.Name(), 10, 10);
  ASSERT_NE(second, nullptr);
  EXPECT_DOUBLE_EQ(second->GetDpi(), 144.0);
}

// The host keeps the keyboard on its own window; the Presets window takes
// it, then its dialog from it. Whichever of the two goes first, and whether
// it hides or is destroyed, the keyboard ends at the host's window (a
// window that went refuses it, and it would fall to the root).
TEST_F(X11WindowTest, TheKeyboardComesBackToTheHostWhicheverTopLevelWindowGoesFirst) {
  const Window host =
      XCreateSimpleWindow(mDriver, DefaultRootWindow(mDriver), 300, 200, 320, 240, 0, 0, 0);
  XMapWindow(mDriver, host);
  XSync(mDriver, False);
  // Asks the server itself, so the answer does not depend on what the windows believe or have
  // pumped.
  const auto focus = [&] {
    Window focused = 0;
    int revert = 0;
    XGetInputFocus(mDriver, &focused, &revert);
    return focused;
  };
  // Pumps the windows until done holds.
  const auto pumpUntil = [](const std::vector<NX11Window*>& windows,
                            const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      // Each window has its own connection, so each is polled in turn, briefly, lest an idle one
      // hold up the other.
      for (NX11Window* window : windows) {
        pollfd descriptor = {window->GetConnectionNumber(), POLLIN, 0};
        poll(&descriptor, 1, 5);
        window->PumpOnce();
      }
    }
    return true;
  };
  struct Case {
    const char* what;
    bool presetsFirst, destroyed;
  };
  const Case cases[] = {{"Presets window destroyed first", true, true},
                        {"Presets window hidden first", true, false},
                        {"dialog destroyed first", false, true},
                        {"dialog hidden first", false, false}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    // Every case starts from the host, whatever the case before left behind.
    XSetInputFocus(mDriver, host, RevertToParent, CurrentTime);
    XSync(mDriver, False);
    std::unique_ptr<NX11Window> presets = NX11Window::Open(mServer.Name(), 200, 100);
    std::unique_ptr<NX11Window> dialog = NX11Window::Open(mServer.Name(), 120, 60);
    ASSERT_NE(presets, nullptr);
    ASSERT_NE(dialog, nullptr);
    std::vector<NX11Window*> both = {presets.get(), dialog.get()};
    for (NX11Window* window : both) {
      window->Show();
      window->TakeFocus();
      // Waiting for each handover fixes the order host, Presets window, dialog, on which the way
      // back depends.
      ASSERT_TRUE(pumpUntil(both, [&] { return focus() == Window(window->GetId()); }));
    }
    // References to the owners, so that reset() below really destroys the window.
    std::unique_ptr<NX11Window>& first = test.presetsFirst ? presets : dialog;
    std::unique_ptr<NX11Window>& second = test.presetsFirst ? dialog : presets;
    const Window secondId = Window(second->GetId());
    for (std::unique_ptr<NX11Window>* going : {&first, &second}) {
      if (test.destroyed)
        going->reset();
      else
        (*going)->Hide();
      // The one left open has the keyboard.
      if (going == &first) {
        EXPECT_EQ(focus(), secondId);
      }
    }
    EXPECT_EQ(focus(), host);
  }
  XDestroyWindow(mDriver, host);
  XSync(mDriver, False);
}

TEST(X11KeysTest, KeySymsMapToVirtualKeysAndStatesToModifiers) {
  EXPECT_EQ(VirtualKeyOfKeySym(XK_q), 'Q');
  EXPECT_EQ(VirtualKeyOfKeySym(XK_7), '7');
  EXPECT_EQ(VirtualKeyOfKeySym(XK_Return), 13);
  EXPECT_EQ(VirtualKeyOfKeySym(XK_Page_Down), 34);
  EXPECT_EQ(VirtualKeyOfKeySym(XK_F5), 116);
  // A keysym without a virtual key gives 0.
  EXPECT_EQ(VirtualKeyOfKeySym(XK_Multi_key), 0);
  // Shift is 0x40, as in the input test, which leaves 0x04 for the third button.
  EXPECT_EQ(ModifiersOfXState(ShiftMask | Button3Mask), 0x44);
  EXPECT_EQ(ModifiersOfXState(ControlMask | Mod1Mask | Button2Mask), 0x32);
}

} // namespace

namespace {

// The drag source's side of an XDND drop, on the test's connection.
class DragSource {
public:
  DragSource(Display* display, std::string uris) : mDisplay(display), mUris(std::move(uris)) {
    mWindow = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    // Owning the selection brings the target's request for the data to this connection, where
    // Serve answers it.
    XSetSelectionOwner(display, Intern("XdndSelection"), mWindow, CurrentTime);
  }
  ~DragSource() { XDestroyWindow(mDisplay, mWindow); }

  ::Atom Intern(const char* name) { return XInternAtom(mDisplay, name, False); }
  void Send(Window target, const char* type, long l1, long l2, long l3, long l4) {
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = Intern(type);
    event.xclient.format = 32;
    // The first slot of a source's XDND message is its window, to which the target sends its
    // replies.
    event.xclient.data.l[0] = long(mWindow);
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    // With an empty event mask the event goes to the client that created the target window.
    XSendEvent(mDisplay, target, False, NoEventMask, &event);
    XFlush(mDisplay);
  }
  // Answers the target's requests; records its status and finish messages.
  void Serve() {
    // Must not block: source and target share one thread, and the target can only answer once
    // Serve returns and the window is pumped.
    while (XPending(mDisplay) > 0) {
      XEvent event;
      XNextEvent(mDisplay, &event);
      if (event.type == ClientMessage) Replies.push_back(event.xclient);
      if (event.type != SelectionRequest) continue;
      const XSelectionRequestEvent& request = event.xselectionrequest;
      // The data is stored before the notification goes out, because the target reads the property
      // as soon as it is notified.
      XChangeProperty(mDisplay, request.requestor, request.property, request.target, 8,
                      PropModeReplace, reinterpret_cast<const unsigned char*>(mUris.data()),
                      int(mUris.size()));
      XEvent answer = {};
      answer.xselection = {SelectionNotify,
                           0,
                           True,
                           mDisplay,
                           request.requestor,
                           request.selection,
                           request.target,
                           request.property,
                           request.time};
      XSendEvent(mDisplay, request.requestor, False, NoEventMask, &answer);
      XFlush(mDisplay);
    }
  }

  // In order of arrival: the status reply first, then the finish message.
  std::vector<XClientMessageEvent> Replies;

private:
  Display* mDisplay;
  std::string mUris;
  Window mWindow = 0;
};

TEST_F(X11WindowTest, FilesDroppedByXdndArriveAsLocalPaths) {
  OpenWindow();
  // Two of the four lines are local files. The comment and the http address must drop out, %20
  // must become a space, and the backslash must stay as it is.
  DragSource source(mDriver, "# from the file manager\r\nfile:///data/a%20b.wav\r\n"
                             "file://localhost/data/c\\d.txt\r\nhttp://example.invalid/x\r\n");
  const Window target = Window(mWindow->GetId());
  // The top byte of the first value is the protocol version, 5. Its low bit is clear, so the
  // offered types are the ones in the message itself.
  source.Send(target, "XdndEnter", 5L << 24, long(source.Intern("text/uri-list")), 0, 0);
  // The position is packed with x in the high half, the reverse of lParam: root point (40, 30) is
  // sent here, and the drop has 40 in its low word and 30 in its high word.
  source.Send(target, "XdndPosition", 0, (40L << 16) | 30, CurrentTime,
              long(source.Intern("XdndActionCopy")));
  // Serve runs inside the condition so that source and target take turns on the one thread.
  ASSERT_TRUE(PumpUntil([&] {
    source.Serve();
    return !source.Replies.empty();
  }));
  EXPECT_EQ(source.Replies[0].message_type, source.Intern("XdndStatus"));
  // The lowest bit says that the target accepts a drop here.
  EXPECT_EQ(source.Replies[0].data.l[1] & 1, 1);
  source.Send(target, "XdndDrop", 0, CurrentTime, 0, 0);
  ASSERT_TRUE(PumpUntil([&] {
    source.Serve();
    return Received(WM_DROPFILES);
  }));
  const NX11Message* drop = Find(WM_DROPFILES, 0);
  ASSERT_NE(drop, nullptr);
  EXPECT_EQ(drop->paths, (std::vector<std::string>{"/data/a b.wav", "/data/c\\d.txt"}));
  EXPECT_EQ(LowWord(drop->lParam), 40);
  EXPECT_EQ(HighWord(drop->lParam), 30);
  // The finish message is a separate reply on the other connection and may be read later than the
  // WM_DROPFILES.
  ASSERT_TRUE(PumpUntil([&] {
    source.Serve();
    return source.Replies.size() >= 2;
  }));
  EXPECT_EQ(source.Replies[1].message_type, source.Intern("XdndFinished"));
  EXPECT_EQ(source.Replies[1].data.l[1], 1);
}

TEST(X11UriListTest, OnlyLocalFileUrisBecomePaths) {
  // Another host's file and the comment line drop out, while file:/ with a single slash counts as
  // local. Escapes are decoded, so c%2Fd gives c/d; an invalid one (%zz) or one cut off by the end
  // of the text (%4) stays as written.
  EXPECT_EQ(PathsOfUriList("file:///a\nfile://host/b\nfile:/c%2Fd\nfile:///e%zz\n#x\nfile:///f%4"),
            (std::vector<std::string>{"/a", "/c/d", "/e%zz", "/f%4"}));
  EXPECT_TRUE(PathsOfUriList("").empty());
}

TEST(X11UriListTest, PathsAreAbsoluteAndNormalised) {
  // Escapes are decoded before dots are resolved: %2E%2E/x becomes /../x and then /x, since
  // nothing lies above the root. A relative path is dropped, and a trailing slash goes except for
  // the root itself.
  EXPECT_EQ(PathsOfUriList("file:///a/./b//c/../d\r\nfile:///%2E%2E/x\nfile:rel/y\nfile:///a/b/\n"
                           "file://localhost/..\n"),
            (std::vector<std::string>{"/a/b/d", "/x", "/a/b", "/"}));
}

} // namespace
