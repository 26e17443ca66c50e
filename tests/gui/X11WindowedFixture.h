#pragma once
// The module's windows shown on a virtual X server of the test's own, with a
// second connection of the test's own to look at them or drive input, and
// the loop a host runs. Skipped with a message without Xvfb. Include it
// after the project's headers: it brings in Xlib, whose macros would rename
// their names.

#include <poll.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "core/events/NEventQueue.h"
#include "gui/WindowedControlFixture.h"
#include "platform/ui/NX11Window.h"
#include "platform/ui/XvfbServer.h"

#include <X11/Xlib.h>

class X11WindowedTest : public WindowedControlTest {
protected:
  // skipped names what does not run without Xvfb.
  explicit X11WindowedTest(const char* skipped) : mSkipped(skipped) {}

  void SetUp() override {
    if (!mServer.IsRunning()) GTEST_SKIP() << "Xvfb is not installed: " << mSkipped;
    mConnection = NX11Connection::Open(mServer.Name());
    ASSERT_NE(mConnection, nullptr);
    WindowedControlTest::SetUp();
    SetWindowBackend(mConnection.get());
    mDriver = XOpenDisplay(mServer.Name());
    ASSERT_NE(mDriver, nullptr);
  }
  void TearDown() override {
    if (!mServer.IsRunning()) return;
    WindowedControlTest::TearDown();
    SetWindowBackend(nullptr);
    mConnection.reset();
    if (mDriver) XCloseDisplay(mDriver);
  }

  // One round of the host's loop: the descriptor watched for up to wait
  // milliseconds, the native events, the window messages, and with posted
  // the posted events too.
  void PumpOnce(int wait, bool posted = false) {
    pollfd descriptor = {mConnection->GetDescriptor(), POLLIN, 0};
    poll(&descriptor, 1, wait);
    mConnection->PumpOnce();
    system->ProcessPendingMessages();
    if (posted) NEventQueue::ProcessQueue().ExecutePending();
  }
  // Rounds of 20 ms until done holds; false after 30 s.
  bool RunUntil(const std::function<bool()>& done, bool posted = false) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      PumpOnce(20, posted);
    }
    return true;
  }

  XvfbServer mServer;
  std::unique_ptr<NX11Connection> mConnection;
  Display* mDriver = nullptr;

private:
  std::string mSkipped;
};
