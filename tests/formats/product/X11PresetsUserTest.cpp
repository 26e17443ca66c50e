// The tests' user on the screen: finding the shown window while another
// client's windows come and go, as the editor's dialogs do when they close.
// No framework code is linked here.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/WaitUntil.h"

#include "tests/formats/product/X11HostWindow.h"
#include "tests/formats/product/X11PresetsUser.h"

namespace x11presetsusertest {
namespace {

// A window destroyed between the root's list and the question about it
// would earn the process a BadWindow, which the host's recorder counts as
// the plug-in's fault.
TEST(X11PresetsUser, FindingTheShownWindowBesideWindowsThatGoEarnsNoError) {
  XvfbServer& server = x11host::SharedServer();
  if (!server.IsRunning()) GTEST_SKIP() << "Xvfb is not installed: the user's X11 screen";
  x11host::ErrorRecorder errors;
  Display* user = XOpenDisplay(server.Name());
  ASSERT_NE(user, nullptr);
  std::atomic<bool> stop{false};
  std::atomic<int> made{0};
  // Always one window shown, each new one destroying the one before.
  std::thread other([&] {
    Display* display = XOpenDisplay(server.Name());
    for (Window previous = 0; display && !stop.load(); made.fetch_add(1)) {
      const Window window =
          XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 40, 30, 0, 0, 0);
      XMapWindow(display, window);
      if (previous) XDestroyWindow(display, previous);
      XSync(display, False);
      previous = window;
    }
    if (display) XCloseDisplay(display);
  });
  int shown = 0;
  EXPECT_TRUE(WaitUntil([&] {
    if (x11host::FindShownTopLevel(user, 0).id) ++shown;
    return made.load() >= 500 || !errors.Errors().empty();
  }));
  stop = true;
  other.join();
  XCloseDisplay(user);
  EXPECT_GT(shown, 0) << "no look met the other client's window";
  EXPECT_TRUE(errors.Errors().empty()) << errors.Errors().front();
}

} // namespace
} // namespace x11presetsusertest
