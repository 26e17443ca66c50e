#include "drawer/opengl/NWindowDrawerOpenGL.h"
#include "gui/controls/NControl.h"
#include "windows/NGpuSettings.h"

namespace {

// The window as its OpenGL drawer sees it.
class ControlWindowLink : public NOpenGLWindowLink {
public:
  explicit ControlWindowLink(NControl& window) : mWindow(window) {}
  void SetRepaintWholeWindow(bool whole) override { mWindow.RepaintWholeWindow = whole; }
  // The styles offer no veil colour yet: no window is veiled.
  NColor GetVeilColor() override { return NColor(); }

private:
  NControl& mWindow;
};

} // namespace

void NControl::BeginOpenGL(NWindowDrawerGL& drawer) {
  if (auto* own = dynamic_cast<NWindowDrawerOpenGL*>(&drawer)) StartOpenGL(own->GetOpenGLDrawer());
}

void NControl::StartOpenGL(NDrawerOpenGL& drawer) {
  InitWindowOpenGL(drawer);
}

void NControl::InitWindowOpenGL(NDrawerOpenGL& drawer) {
  drawer.WindowLink = std::make_unique<ControlWindowLink>(*this);
  drawer.MakeCurrent();
  NDrawerOpenGL::FlushTextureDeletions();
  drawer.StartFramebuffer(GpuSettings().Enable.load(std::memory_order_relaxed) != 2);
  drawer.ReleaseCurrent();
}
