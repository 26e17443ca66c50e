/*
 * Registers how to create an OpenGL window drawer and release the global context.
 */
#include "drawer/opengl/NWindowDrawerOpenGL.h"

void InstallOpenGLDrawer() {
  SetOpenGLDrawerCreator(
      []() -> std::unique_ptr<NWindowDrawerGL> { return std::make_unique<NWindowDrawerOpenGL>(); },
      &NDrawerOpenGL::ReleaseGlobalContext);
}
