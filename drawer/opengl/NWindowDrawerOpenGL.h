#pragma once
// The OpenGL drawer as the window system drives it (windows/NWindowDrawers.h):
// one per native window. InstallOpenGLDrawer fills the window system's
// OpenGL creator at start-up, with the release of the global context when
// the GUI module closes. GUI thread.

#include <memory>

#include "drawer/opengl/NDrawerOpenGL.h"
#include "windows/NWindowDrawers.h"

class NWindowDrawerOpenGL : public NWindowDrawerGL {
public:
  bool SetupWindow(HWND window) override { return mDrawer.CreateContext(window); }
  bool HasContext() const override { return mDrawer.HasContext(); }
  NString GetErrorText() const override { return mDrawer.LastError(); }
  void BeginFrame(int32_t width, int32_t height, double scaleX, double scaleY) override {
    mDrawer.BeginFrame(width, height, scaleX, scaleY);
  }
  void EndFrame() override { mDrawer.EndFrame(); }
  void ReleaseContext() override { mDrawer.ReleaseContext(); }
  void GetScreenShot(NBitmap& bitmap) override { mDrawer.GetScreenShot(bitmap); }
  NDrawer& GetDrawer() override { return mDrawer; }
  NDrawerOpenGL& GetOpenGLDrawer() { return mDrawer; }

private:
  NDrawerOpenGL mDrawer;
};

void InstallOpenGLDrawer();
