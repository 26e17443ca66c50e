#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "FakeClock.h"
#include "WaitUntil.h"
#include "XvfbServer.h"
#include "platform/ui/NTimerService.h"
#include "platform/ui/NX11ErrorTrap.h"
#include "platform/ui/NX11Window.h"

// The X headers last: their macros would rename names of the others.
#include <X11/Xlib.h>

namespace {

// The host's two handlers: the one it keeps for good, and the one a thread
// of its own (a render thread around its GLX set-up) sets for a while.
std::atomic<int32_t> gPermanentErrors{0}, gTemporaryErrors{0};
int HostPermanent(Display*, XErrorEvent*) {
  ++gPermanentErrors;
  return 0;
}
int HostTemporary(Display*, XErrorEvent*) {
  ++gTemporaryErrors;
  return 0;
}

XErrorHandler InstalledHandler() {
  const XErrorHandler installed = XSetErrorHandler(nullptr);
  XSetErrorHandler(installed);
  return installed;
}

// A host thread on a connection of its own that sets its temporary handler
// (step 1), makes one error of its own and syncs (step 2), and puts back
// what it found (step 3), each step when the test lets it.
class HostThread {
public:
  explicit HostThread(const char* display) : mDisplay(XOpenDisplay(display)) {
    mThread = std::thread([this] { Run(); });
  }
  ~HostThread() {
    Let(3);
    mThread.join();
    XCloseDisplay(mDisplay);
  }
  HostThread(const HostThread&) = delete;
  HostThread& operator=(const HostThread&) = delete;

  // Runs the thread's steps up to step and waits until they are done.
  void Let(int32_t step) {
    if (mAllowed.load() >= step) return;
    mAllowed = step;
    WaitUntil([&] { return mDone.load() >= step; });
  }

private:
  void Run() {
    WaitUntil([&] { return mAllowed.load() >= 1; });
    const XErrorHandler saved = XSetErrorHandler(&HostTemporary);
    mDone = 1;
    WaitUntil([&] { return mAllowed.load() >= 2; });
    const Window gone =
        XCreateSimpleWindow(mDisplay, DefaultRootWindow(mDisplay), 0, 0, 4, 4, 0, 0, 0);
    XDestroyWindow(mDisplay, gone);
    XMapWindow(mDisplay, gone);
    XSync(mDisplay, False);
    mDone = 2;
    WaitUntil([&] { return mAllowed.load() >= 3; });
    XSetErrorHandler(saved);
    mDone = 3;
  }

  Display* mDisplay;
  std::atomic<int32_t> mAllowed{0}, mDone{0};
  std::thread mThread;
};

// What the editor's pump runs in its timer, between the host's steps.
struct PumpTimer {
  HostThread* host = nullptr;
  int32_t hostStep = 0;
  NX11Connection* connection = nullptr;
  Window gone = 0;
};
PumpTimer gPumpTimer;

class X11ErrorTrapTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!mServer.IsRunning()) GTEST_SKIP() << "Xvfb is not installed: the X11 tests do not run";
    mConnection = NX11Connection::Open(mServer.Name());
    ASSERT_NE(mConnection, nullptr);
    mHost = XOpenDisplay(mServer.Name());
    ASSERT_NE(mHost, nullptr);
    mGone = XCreateSimpleWindow(mHost, DefaultRootWindow(mHost), 0, 0, 4, 4, 0, 0, 0);
    XDestroyWindow(mHost, mGone);
    XSync(mHost, False);
    mHostBefore = XSetErrorHandler(&HostPermanent);
    gPermanentErrors = gTemporaryErrors = 0;
  }
  void TearDown() override {
    if (!mHost) return;
    mConnection.reset();
    XCloseDisplay(mHost);
    XSetErrorHandler(mHostBefore);
  }

  // A request of the editor's to a window its host has destroyed: it goes
  // out, and fails, at the next read of the connection.
  void QueueFailingRequest() {
    XMapWindow(static_cast<Display*>(mConnection->GetDisplayHandle()), mGone);
  }

  XvfbServer mServer;
  Display* mHost = nullptr;
  Window mGone = 0;
  std::unique_ptr<NX11Connection> mConnection;
  XErrorHandler mHostBefore = nullptr;
};

// The host's thread sets and restores its own handler while the editor's
// pump runs; the pump's timer sends a request to the gone window and opens
// a window, whose sync reads the error. Either way round, each error reaches its own side only and
// the host's permanent handler is left installed.
TEST_F(X11ErrorTrapTest, AHostThreadsOwnTrapBesideAnEditorPumpKeepsEachSidesErrors) {
  struct Order {
    const char* name;
    int32_t hostStepsBefore, hostStepsInPump;
  };
  for (const Order& order : {Order{"the pump first", 0, 1}, Order{"the host's trap first", 1, 3}}) {
    SCOPED_TRACE(order.name);
    XSetErrorHandler(&HostPermanent);
    gPermanentErrors = gTemporaryErrors = 0;
    auto* display = static_cast<Display*>(mConnection->GetDisplayHandle());
    const int64_t editorErrors = NX11ErrorTrap::CountOf(display);
    {
      HostThread host(mServer.Name());
      host.Let(order.hostStepsBefore);
      FakeClock clock;
      const NTimerWindowHandle timers = NTimerService::CreateTimerWindow();
      gPumpTimer = {&host, order.hostStepsInPump, mConnection.get(), mGone};
      NTimerService::SetTimer(timers, 1, 1, [](uintptr_t) noexcept {
        gPumpTimer.host->Let(gPumpTimer.hostStep);
        XMapWindow(static_cast<Display*>(gPumpTimer.connection->GetDisplayHandle()),
                   gPumpTimer.gone);
        NX11Window::Create(*gPumpTimer.connection, 10, 10);
      });
      clock.Advance(1);
      mConnection->PumpOnce();
      NTimerService::DestroyTimerWindow(timers);
      host.Let(3);
    }
    EXPECT_EQ(gTemporaryErrors.load(), 1);
    EXPECT_EQ(gPermanentErrors.load(), 0);
    EXPECT_EQ(NX11ErrorTrap::CountOf(display) - editorErrors, 1);
    EXPECT_EQ(InstalledHandler(), &HostPermanent);
  }
}

// A request that fails after any trap ended (the answer to a clipboard
// requestor that has gone) is the editor's at whatever read of the
// connection meets it, here a window's creation; a trap counts only the
// errors since it began.
TEST_F(X11ErrorTrapTest, AnErrorReadOutsideAnyTrapStaysTheConnections) {
  auto* display = static_cast<Display*>(mConnection->GetDisplayHandle());
  const int64_t before = NX11ErrorTrap::CountOf(display);
  {
    NX11ErrorTrap outer(display);
    QueueFailingRequest();
    EXPECT_EQ(outer.Sync(), 1);
    NX11ErrorTrap after(display);
    EXPECT_EQ(after.Sync(), 0);
  }
  QueueFailingRequest();
  EXPECT_NE(NX11Window::Create(*mConnection, 10, 10), nullptr);
  EXPECT_EQ(NX11ErrorTrap::CountOf(display) - before, 2);
  EXPECT_EQ(gPermanentErrors.load(), 0);
  EXPECT_EQ(InstalledHandler(), &HostPermanent);
}

} // namespace
