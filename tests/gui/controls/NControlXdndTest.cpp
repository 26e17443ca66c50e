// A file dropped by the XDND protocol on a virtual X server reaches the
// control under the pointer that takes files. Skipped without Xvfb.

#include <poll.h>

#include <chrono>
#include <functional>

#include "tests/gui/ControlFixture.h"
#include "platform/ui/NWin32.h"
#include "platform/ui/NWindowBackend.h"
#include "platform/ui/NX11Window.h"
#include "platform/ui/XvfbServer.h"

// The X headers last: their macros would rename names of the others.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// Stands in for a control that takes files: it answers true to the drop and keeps the paths as
// plain strings, which the test compares at its end.
class FileTaker : public NControl {
public:
  using NControl::NControl;
  bool AcceptFiles(const std::vector<NString>& paths) override {
    for (const NString& path : paths) taken.push_back(Text(path));
    return true;
  }
  std::vector<std::string> taken;
};

class XdndDropTest : public GuiSettingsTest {
protected:
  // GTEST_SKIP and a failed ASSERT both leave SetUp early, yet gtest still calls TearDown.
  // TearDown therefore repeats the server check and tests its pointers before using them.
  void SetUp() override {
    if (!mServer.IsRunning()) GTEST_SKIP() << "Xvfb is not installed: the XDND drop test does not run";
    GuiSettingsTest::SetUp();
    GpuSettings().Enable = 0;
    mConnection = NX11Connection::Open(mServer.Name());
    ASSERT_NE(mConnection, nullptr);
    SetWindowBackend(mConnection.get());
    // A second connection to the same server plays the drag source, so messages travel between two
    // X clients as they would between two programs.
    mDriver = XOpenDisplay(mServer.Name());
    ASSERT_NE(mDriver, nullptr);
    mModule = std::make_unique<NWindowsModule>();
    mModule->InitializeGui(nullptr, new FakeStyle(mLog), nullptr);
    mRoot = dynamic_cast<NControl*>(mModule->GetRootControl());
    ASSERT_NE(mRoot, nullptr);
    mSystem = mModule->GetWindows().GetWindowSystem();
  }
  void TearDown() override {
    if (!mServer.IsRunning()) return;
    // Teardown runs from the inside out: native window, control, module, then the backend pointer,
    // which must be cleared before the connection it refers to is freed.
    if (mWindow && mSystem) mSystem->DestroyNativeWindow(mWindow.get());
    mWindow.reset();
    mModule.reset();
    SetWindowBackend(nullptr);
    mConnection.reset();
    if (mDriver) XCloseDisplay(mDriver);
    GuiSettingsTest::TearDown();
  }

  // Pumps both sides until done holds; the source's events go to onEvent.
  bool RunUntil(const std::function<bool()>& done, const std::function<void(XEvent&)>& onEvent) {
    // The deadline turns a lost message into a false result after 30 seconds instead of a test
    // that hangs.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      pollfd descriptor = {mConnection->GetDescriptor(), POLLIN, 0};
      // Only the tested connection is polled. The 10 ms timeout lets the loop come round to the
      // source's events even when nothing arrives here.
      poll(&descriptor, 1, 10);
      mConnection->PumpOnce();
      mSystem->ProcessPendingMessages();
      // XPending also flushes requests still buffered on mDriver, so the source's replies go out
      // from this loop too.
      while (XPending(mDriver)) {
        XEvent event;
        XNextEvent(mDriver, &event);
        onEvent(event);
      }
    }
    return true;
  }
  Atom Intern(const char* name) { return XInternAtom(mDriver, name, False); }
  // Builds an XDND client message: the first data item names the source window, the other four
  // depend on the type. Format 32 items are passed as longs, even where a long has 64 bits.
  void SendToTarget(::Window target, ::Window source, const char* type, long l1, long l2,
                    long l3, long l4) {
    XEvent message = {};
    message.xclient.type = ClientMessage;
    message.xclient.window = target;
    message.xclient.message_type = Intern(type);
    message.xclient.format = 32;
    message.xclient.data.l[0] = long(source);
    message.xclient.data.l[1] = l1, message.xclient.data.l[2] = l2;
    message.xclient.data.l[3] = l3, message.xclient.data.l[4] = l4;
    // With an empty event mask the server delivers the event to the client that created the target
    // window.
    XSendEvent(mDriver, target, False, NoEventMask, &message);
    XFlush(mDriver);
  }

  // Declared first and so destroyed last: the server outlives the members that talk to it.
  XvfbServer mServer;
  std::unique_ptr<NX11Connection> mConnection;
  Display* mDriver = nullptr;
  std::vector<std::string> mLog;
  std::unique_ptr<NWindowsModule> mModule;
  NControl* mRoot = nullptr;
  NWindowSystem* mSystem = nullptr;
  std::unique_ptr<NControl> mWindow;
};

TEST_F(XdndDropTest, AFileDroppedOverAControlReachesItsAcceptFiles) {
  mWindow = std::make_unique<NControl>(mRoot, NString("Drop"));
  NControl& window = *mWindow;
  window.Size = {200, 100};
  window.VisibleRect = window.InnerRect = {0, 0, 199, 99};
  // The target covers x 50 to 149 and y 20 to 79 of the window, so the drop point (80, 50) lies 30
  // pixels inside it both ways.
  auto* target = new FileTaker(&window, NString("Target"));
  target->Pos = target->TotalPos = {50, 20};
  target->Size = {100, 60};
  target->VisibleRect = target->InnerRect = {0, 0, 99, 59};
  target->AcceptsFiles = true;
  ASSERT_TRUE(window.MarkAcceptsFiles());
  mSystem->CreateNativeWindow(&window, NString("Drop"), false, {0, 0}, {200, 100}, false);
  window.HasNativeWindow = true;
  ShowWindow(mSystem->GetNativeHandle(&window), SW_SHOWNORMAL);
  NBackendWindow* native = GetBackendWindow(mSystem->GetNativeHandle(&window));
  ASSERT_NE(native, nullptr);
  const ::Window drop = ::Window(native->GetId());
  // Mapping is asynchronous. The test waits until the server reports the window viewable before it
  // moves the pointer there.
  const auto mapped = [&] {
    XWindowAttributes attributes = {};
    return XGetWindowAttributes(mDriver, drop, &attributes) && attributes.map_state == IsViewable;
  };
  ASSERT_TRUE(RunUntil(mapped, [](XEvent&) {}));

  // Never mapped: it serves only as selection owner and as the address for status and finish
  // messages.
  const ::Window source =
      XCreateSimpleWindow(mDriver, DefaultRootWindow(mDriver), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(mDriver, Intern("XdndSelection"), source, CurrentTime);
  XWarpPointer(mDriver, None, drop, 0, 0, 0, 0, 80, 50);
  int rootX = 0, rootY = 0;
  ::Window child = 0;
  // XdndPosition carries root coordinates, so the window's point is translated first.
  XTranslateCoordinates(mDriver, drop, DefaultRootWindow(mDriver), 80, 50, &rootX, &rootY, &child);
  const Atom uriList = Intern("text/uri-list");
  // The top byte holds protocol version 5. Bit 0 stays clear, which says that the types offered
  // fit in the message itself.
  SendToTarget(drop, source, "XdndEnter", 5L << 24, long(uriList), 0, 0);
  // x goes into the high 16 bits and y into the low ones: root point (80, 50) would give 80 *
  // 65536 + 50 = 5242930.
  SendToTarget(drop, source, "XdndPosition", 0, (long(rootX) << 16) | rootY, CurrentTime,
               long(Intern("XdndActionCopy")));

  // Answers to the two messages above wait in mDriver's queue until RunUntil reads them, so a
  // handler defined this late misses none.
  bool accepted = false, finished = false;
  const auto onEvent = [&](XEvent& event) {
    if (event.type == ClientMessage && event.xclient.message_type == Intern("XdndStatus"))
      accepted = (event.xclient.data.l[1] & 1) != 0;
    if (event.type == ClientMessage && event.xclient.message_type == Intern("XdndFinished"))
      finished = true;
    // The target asks for the data. The property must be written before the SelectionNotify, which
    // tells the requestor that it can be read.
    if (event.type == SelectionRequest) {
      const XSelectionRequestEvent& request = event.xselectionrequest;
      // The %20 must reach the control as a space. The terminating zero is not part of the data,
      // hence sizeof list - 1.
      const char list[] = "file:///tmp/take%20one.wav\r\n";
      XChangeProperty(mDriver, request.requestor, request.property, uriList, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(list), sizeof list - 1);
      XEvent reply = {};
      reply.xselection.type = SelectionNotify;
      reply.xselection.requestor = request.requestor;
      reply.xselection.selection = request.selection;
      reply.xselection.target = request.target;
      reply.xselection.property = request.property;
      reply.xselection.time = request.time;
      XSendEvent(mDriver, request.requestor, False, NoEventMask, &reply);
      XFlush(mDriver);
    }
  };
  ASSERT_TRUE(RunUntil([&] { return accepted; }, onEvent)) << "the window takes URI lists";
  SendToTarget(drop, source, "XdndDrop", 0, CurrentTime, 0, 0);
  // Both conditions are awaited because the finish message and the recorded path may show up in
  // either order.
  ASSERT_TRUE(RunUntil([&] { return finished && !target->taken.empty(); }, onEvent));
  EXPECT_EQ(target->taken, (std::vector<std::string>{"/tmp/take one.wav"}));
  XDestroyWindow(mDriver, source);
}

} // namespace
