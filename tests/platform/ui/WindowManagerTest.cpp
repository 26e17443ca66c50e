/*
 * Runs the window manager fixture against real managers on a virtual X server, and checks its
 * answer for a program that cannot be found. The server is declared before the manager, so the
 * manager is torn down first, while its server still runs. A missing Xvfb or a manager that did
 * not start skips the test.
 */
#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <string>

#include "WindowManager.h"
#include "XvfbServer.h"

#include <X11/Xlib.h>

namespace {

class WindowManagerFixtureTest : public ::testing::TestWithParam<const char*> {};

// The manager is up before the test maps a window: the first plain window
// mapped is framed by it.
TEST_P(WindowManagerFixtureTest, ManagesTheFirstWindowMapped) {
  XvfbServer server;
  if (!server.IsRunning()) GTEST_SKIP() << "Xvfb is not installed";
  WindowManager wm(server.Name(), GetParam());
  if (!wm.Started()) GTEST_SKIP() << wm.Why();
  Display* display = XOpenDisplay(server.Name());
  ASSERT_NE(display, nullptr);
  const ::Window window =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 40, 50, 120, 80, 0, 0, 0);
  // Selected before the map request, or the MapNotify could pass unseen.
  XSelectInput(display, window, StructureNotifyMask);
  XMapWindow(display, window);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  bool mapped = false;
  while (!mapped && std::chrono::steady_clock::now() < end) {
    pollfd descriptor = {ConnectionNumber(display), POLLIN, 0};
    // Events Xlib has already queued would not wake poll, so XPending is asked first; the 50 ms
    // limit lets the loop recheck its deadline.
    if (!XPending(display)) poll(&descriptor, 1, 50);
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      mapped = mapped || event.type == MapNotify;
    }
  }
  ASSERT_TRUE(mapped);
  EXPECT_TRUE(WindowManager::IsReparented(display, window));
  EXPECT_TRUE(WindowManager::Viewable(display, window));
  const WindowManager::Box client = WindowManager::RootBox(display, window);
  EXPECT_EQ(client.width, 120);
  const WindowManager::Box frame = WindowManager::FrameBox(display, window);
  EXPECT_GE(frame.width, client.width);
  XCloseDisplay(display);
}

TEST(WindowManagerFixture, AProgramNotInstalledSaysSo) {
  // The PATH lookup fails before the display is opened, so no server need run on :0.
  WindowManager wm(":0", "no-such-window-manager");
  EXPECT_FALSE(wm.Started());
  EXPECT_EQ(wm.Why(), "no-such-window-manager is not installed");
}

INSTANTIATE_TEST_SUITE_P(Managers, WindowManagerFixtureTest, ::testing::Values("openbox", "icewm"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
