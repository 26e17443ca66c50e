/*
 * Runs windows through the OpenGL drawer against a recorder of GL calls and checks when a frame
 * has to paint the whole window. With a framebuffer the old content survives between frames, so
 * only the first frame and a change of size paint everything; without one, every frame does. The
 * drawer's context, its limits and the GPU setting are global, so the fixture puts them back after
 * each test.
 */
#include <gtest/gtest.h>

#include "tests/gui/ControlFixture.h"
#include "drawer/opengl/GlRecorder.h"
#include "drawer/opengl/NWindowDrawerOpenGL.h"
#include "windows/NGpuSettings.h"

namespace {

class ControlOpenGLTest : public ControlTest {
protected:
  // The globals are restored before the base class takes down the windows and the module.
  // 2147483647 is the largest int32_t, which sets no practical limit on texture size.
  void TearDown() override {
    NDrawerOpenGL::ReleaseGlobalContext();
    NDrawerOpenGL::NonPowerOfTwo = true;
    NDrawerOpenGL::MaxTextureSize = 2147483647;
    GpuSettings().Enable.store(mEnable);
    ControlTest::TearDown();
  }

  // Frames of the window's size: whether each one painted the window whole.
  std::vector<bool> Frames(NControl& window, NWindowDrawerOpenGL& drawer, int count) {
    std::vector<bool> whole;
    for (int i = 0; i < count; ++i) {
      drawer.BeginFrame(400, 300, 1.0, 1.0);
      // Read between the two calls, since BeginFrame decides the mode for the frame it opens.
      whole.push_back(window.RepaintWholeWindow);
      drawer.EndFrame();
    }
    return whole;
  }

  GlRecorder gl;
  int native = 0;
  // Saved while the fixture is constructed, before a test body stores its own value.
  int32_t mEnable = GpuSettings().Enable.load();
};

TEST_F(ControlOpenGLTest, AWindowWithAFramebufferPaintsWholeOnlyWhenItsContentIsLost) {
  GpuSettings().Enable.store(1);
  NControl& window = MakeWindow();
  NWindowDrawerOpenGL drawer;
  ASSERT_TRUE(drawer.SetupWindow(&native));
  window.BeginOpenGL(drawer);
  EXPECT_NE(drawer.GetOpenGLDrawer().Framebuffer(), 0u);
  // BeginOpenGL must not leave the context current when it returns.
  EXPECT_EQ(gl.calls.back(), "MakeCurrent(none)");
  EXPECT_EQ(Frames(window, drawer, 3), (std::vector<bool>{true, false, false}));
  // Growing from 400 to 500 pixels wide loses the stored content, so this frame is whole again.
  drawer.BeginFrame(500, 300, 1.0, 1.0);
  EXPECT_TRUE(window.RepaintWholeWindow);
  drawer.EndFrame();
}

TEST_F(ControlOpenGLTest, WithoutTheFramebufferSettingEveryFramePaintsWhole) {
  GpuSettings().Enable.store(2);
  NControl& window = MakeWindow();
  NWindowDrawerOpenGL drawer;
  ASSERT_TRUE(drawer.SetupWindow(&native));
  window.BeginOpenGL(drawer);
  EXPECT_EQ(drawer.GetOpenGLDrawer().Framebuffer(), 0u);
  EXPECT_EQ(gl.Count("GenFramebuffers"), 0);
  EXPECT_EQ(Frames(window, drawer, 2), (std::vector<bool>{true, true}));
}

TEST_F(ControlOpenGLTest, ClosingTheGuiModuleReleasesTheGlobalContext) {
  InstallOpenGLDrawer();
  std::unique_ptr<NWindowDrawerGL> drawer = CreateOpenGLDrawer();
  ASSERT_NE(drawer, nullptr);
  ASSERT_TRUE(drawer->SetupWindow(&native));
  // Giving up the window's context leaves the global one alive; it goes only with the module.
  drawer->ReleaseContext();
  EXPECT_TRUE(NDrawerOpenGL::HasGlobalContext());
  windows.clear();
  module.reset();
  EXPECT_FALSE(NDrawerOpenGL::HasGlobalContext());
  EXPECT_EQ(gl.calls.back(), "DestroyBackgroundWindow");
  SetOpenGLDrawerCreator(nullptr);
}

} // namespace
