#pragma once
// The OpenGL drawer on llvmpipe, with a context for a window of the stand-in
// shown in an X11 window on a virtual server (with GLX) of the test's own.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>

#include "drawer/opengl/NDrawerOpenGL.h"
#include "platform/gl/NGlxApi.h"
#include "platform/ui/NWin32.h"
#include "platform/ui/NWindowBackend.h"
#include "platform/ui/NX11Window.h"
#include "platform/ui/XvfbServer.h"

class GlxWindowFixture : public ::testing::Test {
public:
  // The window's size.
  static constexpr int32_t kWidth = 256, kHeight = 160;

protected:
  void SetUp() override {
    if (!mServer.IsRunning()) GTEST_SKIP() << "Xvfb is not installed: the OpenGL scenes do not run";
    // Mesa unloads its driver with the display; kept loaded, the leak checker
    // can name the driver's own allocations (tests/lsan.supp).
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
    mConnection = NX11Connection::Open(mServer.Name());
    ASSERT_NE(mConnection, nullptr);
    SetWindowBackend(mConnection.get());
    SetGlxDisplayName(mServer.Name());
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = u"OpenGLScene";
    RegisterClassExW(&windowClass);
    mWindow = CreateWindowExW(0, u"OpenGLScene", u"scene", WS_POPUP, 0, 0, kWidth, kHeight, nullptr,
                              nullptr, nullptr, nullptr);
    ASSERT_NE(mWindow, nullptr);
    ShowWindow(mWindow, SW_SHOW);
    mConnection->PumpOnce();
    if (!mDrawer.CreateContext(mWindow))
      GTEST_SKIP() << "no OpenGL context on the virtual server: "
                   << reinterpret_cast<const char*>(mDrawer.LastError().ToUtf8(true).GetData());
    mDrawer.MakeCurrent();
    mDrawer.StartFramebuffer(true);
    mDrawer.ReleaseCurrent();
  }
  void TearDown() override {
    mDrawer.ReleaseContext();
    NDrawerOpenGL::ReleaseGlobalContext();
    if (mWindow) DestroyWindow(mWindow);
    SetWindowBackend(nullptr);
  }

  XvfbServer mServer{true};
  std::unique_ptr<NX11Connection> mConnection;
  HWND mWindow = nullptr;
  NDrawerOpenGL mDrawer;
};
