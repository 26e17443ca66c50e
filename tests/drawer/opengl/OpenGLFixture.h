#pragma once
// A drawer with a context over the recorder, and the process-wide OpenGL
// state put back after each test.

#include <gtest/gtest.h>

#include "drawer/opengl/NDrawerOpenGL.h"
#include "drawer/opengl/GlRecorder.h"
#include "drawer/opengl/NGLTexture.h"

// Records whether the window was told to paint whole.
class RecordingLink : public NOpenGLWindowLink {
public:
  explicit RecordingLink(bool& whole) : mWhole(whole) {}
  void SetRepaintWholeWindow(bool whole) override { mWhole = whole; }
  NColor GetVeilColor() override { return NColor(); }

private:
  bool& mWhole;
};

class OpenGLFixture : public ::testing::Test {
protected:
  ~OpenGLFixture() override {
    NDrawerOpenGL::ReleaseGlobalContext();
    NDrawerOpenGL::NonPowerOfTwo = true;
    NDrawerOpenGL::MaxTextureSize = 2147483647;
  }

  // A window with a context, started with the off-screen framebuffer or not.
  void Start(NDrawerOpenGL& drawer, bool framebuffers) {
    ASSERT_TRUE(drawer.CreateContext(&window));
    drawer.WindowLink = std::make_unique<RecordingLink>(wholeWindow);
    drawer.StartFramebuffer(framebuffers);
  }

  GlRecorder gl;
  int window = 0;
  bool wholeWindow = false;
};
