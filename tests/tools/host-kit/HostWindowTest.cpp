// The host kit's window and error recorder on a virtual X server: the
// window a host makes, its pixels and children as another client (a
// plug-in) changes them, the pointer put over the window wherever it lies,
// keys, and the X errors of another connection recorded until the recorder
// hands the handler back. Skipped with a message without Xvfb.

#include <gtest/gtest.h>

#include <string>

#include "tests/platform/ui/XvfbServer.h"
#include "tools/host-kit/ErrorRecorder.h"
#include "tools/host-kit/HostWindow.h"

// After the project's headers: Xlib's macros would rename their names.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

using hostkit::ErrorRecorder;
using hostkit::HostWindow;

XvfbServer& KitServer() {
  static XvfbServer server;
  return server;
}

// A plug-in's side: a connection of its own that embeds a window in the
// host's, moves the host's window as a window manager would, and makes a
// request that fails.
class OtherClient {
public:
  explicit OtherClient(const char* display) : mDisplay(XOpenDisplay(display)) {}
  ~OtherClient() {
    if (mDisplay) XCloseDisplay(mDisplay);
  }
  OtherClient(const OtherClient&) = delete;
  OtherClient& operator=(const OtherClient&) = delete;

  bool IsOpen() const { return mDisplay != nullptr; }
  void Embed(unsigned long parent, int width, int height, unsigned long pixel) {
    const Window child =
        XCreateSimpleWindow(mDisplay, parent, 0, 0, unsigned(width), unsigned(height), 0, 0, pixel);
    XMapWindow(mDisplay, child);
    XSync(mDisplay, False);
  }
  void Move(unsigned long window, int x, int y) {
    XMoveWindow(mDisplay, window, x, y);
    XSync(mDisplay, False);
  }
  void FailARequest() {
    XDestroyWindow(mDisplay, 0x7FFFFFF);
    XSync(mDisplay, False);
  }
  std::pair<int, int> Pointer() {
    Window root = 0, child = 0;
    int x = 0, y = 0, inX = 0, inY = 0;
    unsigned int mask = 0;
    XQueryPointer(mDisplay, DefaultRootWindow(mDisplay), &root, &child, &x, &y, &inX, &inY, &mask);
    return {x, y};
  }

private:
  Display* mDisplay;
};

int gOtherHandlerCalls = 0;
int OtherHandler(Display*, XErrorEvent*) {
  ++gOtherHandlerCalls;
  return 0;
}

class HostKitWindow : public ::testing::Test {
protected:
  void SetUp() override {
    if (!KitServer().IsRunning()) GTEST_SKIP() << "Xvfb is not installed: the host's X11 window";
  }
};

TEST_F(HostKitWindow, ShowsWhatTheEditorEmbedsAndDrivesThePointerWhereverItLies) {
  constexpr unsigned long kBackground = 0x00FF00, kEditor = 0xFF0000;
  HostWindow window(KitServer().Name(), 200, 100, kBackground);
  OtherClient plugin(KitServer().Name());
  ASSERT_TRUE(window.IsOpen() && plugin.IsOpen());
  ASSERT_NE(window.Id(), 0u);
  EXPECT_EQ(window.Size(), std::make_pair(200, 100));
  EXPECT_EQ(window.Children(), 0);
  EXPECT_EQ(window.Child(), 0u);
  EXPECT_EQ(window.RowsShowingOnly(kBackground, kBackground), 100);

  plugin.Embed(window.Id(), 200, 40, kEditor);
  EXPECT_EQ(window.Children(), 1);
  EXPECT_EQ(window.ChildSize(), std::make_pair(200, 40));
  EXPECT_EQ(window.RowsShowingOnly(kBackground, kBackground), 60);
  EXPECT_EQ(window.DistinctColours(0, 0, 200, 100), 2u);
  hostkit::Picture picture;
  std::string error;
  ASSERT_TRUE(window.Capture(picture, error)) << error;
  ASSERT_EQ(picture.width, 200);
  ASSERT_EQ(picture.height, 100);
  EXPECT_EQ(picture.At(10, 10)[0], 255) << "the editor's red";
  EXPECT_EQ(picture.At(10, 70)[1], 255) << "the host's green";

  // Moved off the screen's origin, the window still takes the pointer at
  // its own coordinates, and a key pressed there reaches it.
  plugin.Move(window.Id(), 300, 200);
  window.MovePointer(20, 70);
  EXPECT_EQ(plugin.Pointer(), std::make_pair(320, 270));
  window.PressKey(XK_F9);
  EXPECT_TRUE(window.ReceivedKeyPress());
  EXPECT_FALSE(window.ReceivedKeyPress()) << "the press was read off the queue";

  window.Resize(120, 80);
  EXPECT_EQ(window.Size(), std::make_pair(120, 80));
  window.Destroy();
  EXPECT_EQ(window.Id(), 0u);
  EXPECT_EQ(window.Children(), -1);
  EXPECT_FALSE(window.Capture(picture, error));
  EXPECT_FALSE(window.Create(0, 80, error)) << "no host makes an empty window";
  EXPECT_FALSE(error.empty());
}

TEST_F(HostKitWindow, TheRecorderKeepsEveryConnectionsErrorsThenHandsTheHandlerBack) {
  OtherClient plugin(KitServer().Name());
  ASSERT_TRUE(plugin.IsOpen());
  XSetErrorHandler(&OtherHandler);
  {
    ErrorRecorder errors;
    plugin.FailARequest();
    ASSERT_EQ(ErrorRecorder::Errors().size(), 1u);
    EXPECT_NE(ErrorRecorder::Errors().front().find("request 4.0"), std::string::npos)
        << ErrorRecorder::Errors().front();
    EXPECT_TRUE(errors.Reclaim());
    XSetErrorHandler(&OtherHandler);
    EXPECT_FALSE(errors.Reclaim()) << "another handler had replaced the recorder's";
    EXPECT_EQ(gOtherHandlerCalls, 0);
  }
  plugin.FailARequest();
  EXPECT_EQ(gOtherHandlerCalls, 1) << "the handler found before the recorder is back";
  EXPECT_EQ(ErrorRecorder::Errors().size(), 1u);
  {
    const ErrorRecorder fresh;
    EXPECT_TRUE(ErrorRecorder::Errors().empty()) << "a new recorder starts empty";
  }
  XSetErrorHandler(nullptr);
}

} // namespace
