/*
 * Keeps the installed drawer functions in three global pointers, which creating and releasing read
 * anew at each call.
 */
#include "windows/NWindowDrawers.h"

namespace {

NSoftwareDrawerCreator gSoftwareCreator = nullptr;
NOpenGLDrawerCreator gOpenGLCreator = nullptr;
NOpenGLDrawerRelease gOpenGLRelease = nullptr;

} // namespace

void SetSoftwareDrawerCreator(NSoftwareDrawerCreator creator) {
  gSoftwareCreator = creator;
}

void SetOpenGLDrawerCreator(NOpenGLDrawerCreator creator, NOpenGLDrawerRelease release) {
  gOpenGLCreator = creator;
  gOpenGLRelease = release;
}

void ReleaseOpenGLDrawers() {
  // The pointer stays installed, so a second call runs the release again.
  if (gOpenGLRelease) gOpenGLRelease();
}

std::unique_ptr<NDrawer> CreateSoftwareDrawer(NBitmap& target) {
  return gSoftwareCreator ? gSoftwareCreator(target) : nullptr;
}

std::unique_ptr<NWindowDrawerGL> CreateOpenGLDrawer() {
  return gOpenGLCreator ? gOpenGLCreator() : nullptr;
}
