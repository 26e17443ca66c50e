#include <gtest/gtest.h>

#include <cstdio>

#include "WaitUntil.h"
#include "drawer/opengl/GlxWindowFixture.h"
#include "platform/ui/XRoundTrips.h"

// The X headers last: their macros would rename names of the others.
#include <X11/Xlib.h>

namespace {

// The drawer's frames in a window on the server, as a host's loop paints
// them, watched from a connection of the host's own.
class OpenGLWindowTest : public GlxWindowFixture {
protected:
  void SetUp() override {
    GlxWindowFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    mHost = XOpenDisplay(mServer.Name());
    ASSERT_NE(mHost, nullptr);
    mHostBefore = XSetErrorHandler(&CountHostError);
    HostErrors() = 0;
  }
  void TearDown() override {
    GlxWindowFixture::TearDown();
    if (!mHost) return;
    XCloseDisplay(mHost);
    XSetErrorHandler(mHostBefore);
  }

  void Frame(int32_t width, int32_t height) {
    mDrawer.BeginFrame(width, height, 1.0, 1.0);
    mDrawer.FillRectangle({0, 0, width - 1, height - 1}, NColor(0xff306090u), BlendMode::Copy);
    mDrawer.EndFrame();
  }
  // The size of the drawable that covers the window, as the server has it.
  bool DrawableSize(unsigned& width, unsigned& height) {
    const Window window = Window(GetBackendWindow(mWindow)->GetId());
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(mHost, window, &root, &parent, &children, &count) || count != 1) return false;
    int x = 0, y = 0;
    unsigned border = 0, depth = 0;
    const bool known =
        XGetGeometry(mHost, children[0], &root, &x, &y, &width, &height, &border, &depth);
    XFree(children);
    return known;
  }

  static int& HostErrors() {
    static int errors = 0;
    return errors;
  }
  static int CountHostError(Display*, XErrorEvent*) {
    ++HostErrors();
    return 0;
  }

  Display* mHost = nullptr;
  XErrorHandler mHostBefore = nullptr;
};

TEST_F(OpenGLWindowTest, AFrameWaitsForTheServerAtMostOnce) {
  constexpr int32_t kFrames = 20;
  Frame(kWidth, kHeight);
  xroundtrips::Counts& counts = xroundtrips::Get();
  const int64_t own = counts.own.load(), driver = counts.driver.load();
  for (int32_t i = 0; i < kFrames; ++i)
    Frame(kWidth, kHeight);
  const int64_t ownPerFrames = counts.own.load() - own;
  std::printf("round trips to the X server per frame: %.2f of the drawer's, %.2f of the driver's\n",
              double(ownPerFrames) / kFrames, double(counts.driver.load() - driver) / kFrames);
  EXPECT_LE(ownPerFrames, kFrames);
}

// The size comes from the server's notices, not from a query per frame:
// the drawable still follows a window resized between frames.
TEST_F(OpenGLWindowTest, TheDrawableFollowsTheWindowsSize) {
  Frame(kWidth, kHeight);
  unsigned width = 0, height = 0;
  ASSERT_TRUE(DrawableSize(width, height));
  EXPECT_EQ(width, unsigned(kWidth));
  EXPECT_EQ(height, unsigned(kHeight));
  MoveWindow(mWindow, 0, 0, 300, 200, 0);
  EXPECT_TRUE(WaitUntil([&] {
    Frame(300, 200);
    return DrawableSize(width, height) && width == 300 && height == 200;
  }));
}

// The host destroys the window with its own: the frames after it fail on
// the server, and those errors stay the drawer's connection's.
TEST_F(OpenGLWindowTest, FramesInAWindowTheHostDestroyedReachNoHostHandler) {
  Frame(kWidth, kHeight);
  XDestroyWindow(mHost, Window(GetBackendWindow(mWindow)->GetId()));
  XSync(mHost, False);
  for (int32_t i = 0; i < 3; ++i)
    Frame(kWidth, kHeight);
  mDrawer.ReleaseContext(); // waits for the server: every error has come
  XSync(mHost, False);
  EXPECT_EQ(HostErrors(), 0);
}

// The drawable covers the window from the server's exposures: a window of
// another program laid over it and taken away again still has the window
// paint what was covered.
TEST_F(OpenGLWindowTest, AWindowUncoveredByAnotherProgramsIsToPaintAgain) {
  Frame(kWidth, kHeight);
  const auto pending = [&] {
    mConnection->PumpOnce();
    RECT update = {};
    return GetUpdateRect(mWindow, &update, 0) != 0;
  };
  PAINTSTRUCT paint = {};
  BeginPaint(mWindow, &paint);
  EndPaint(mWindow, &paint);
  ASSERT_FALSE(pending());
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  const Window cover = XCreateWindow(mHost, DefaultRootWindow(mHost), 0, 0, kWidth, kHeight, 0,
                                     CopyFromParent, InputOutput, CopyFromParent,
                                     CWOverrideRedirect, &attributes);
  XMapRaised(mHost, cover);
  XSync(mHost, False);
  XDestroyWindow(mHost, cover);
  XSync(mHost, False);
  EXPECT_TRUE(WaitUntil(pending)) << "the uncovered window was never asked to paint";
}

} // namespace
