#include "windows/NWindowDrawers.h"

namespace {

NSoftwareDrawerCreator gSoftwareCreator = nullptr;
NOpenGLDrawerCreator gOpenGLCreator = nullptr;

} // namespace

void SetSoftwareDrawerCreator(NSoftwareDrawerCreator creator) {
  gSoftwareCreator = creator;
}

void SetOpenGLDrawerCreator(NOpenGLDrawerCreator creator) {
  gOpenGLCreator = creator;
}

std::unique_ptr<NDrawer> CreateSoftwareDrawer(NBitmap& target) {
  return gSoftwareCreator ? gSoftwareCreator(target) : nullptr;
}

std::unique_ptr<NWindowDrawerGL> CreateOpenGLDrawer() {
  return gOpenGLCreator ? gOpenGLCreator() : nullptr;
}
