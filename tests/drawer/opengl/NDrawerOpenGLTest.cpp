/*
 * Drives NDrawerOpenGL through context creation, frames, the framebuffer, blending and
 * screenshots, against a recorder that keeps the OpenGL and window calls as text in gl.calls.
 * Expectations are therefore literal call strings, and gl.Clear() marks the point from which a
 * test looks at them. The recorder's fields, such as failing, framebufferStatus and
 * maxTextureSize, steer what the drawer meets, so they are set before the call that reads them.
 * NonPowerOfTwo and MaxTextureSize are statics shared by all drawers; Start can change them, and
 * the fixture's destructor puts them back after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawer/opengl/OpenGLFixture.h"
#include "graphics/bitmap/NBitmap.h"

namespace {

using ContextTest = OpenGLFixture;

TEST_F(ContextTest, EachFailingStepNamesItselfFollowedByTheSystemText) {
  struct Case {
    const char* step;
    const char* message;
  };
  // The system text is appended with nothing in between, so a message brings its own trailing
  // space; the one for CreateBackgroundWindow has none. GetDC and SetPixelFormat share a message
  // and cannot be told apart by it.
  const Case cases[] = {
      {"LoadLibrary", "Error opening OpenGL library. "},
      {"CreateBackgroundWindow", "Could not create temporary background window."},
      {"GetBackgroundDC", "Error creating global device context. "},
      {"ChoosePixelFormat", "Error retrieving OpenGL pixel format. "},
      {"SetBackgroundPixelFormat", "Error initializing global device context. "},
      {"CreateBackgroundContext", "Error creating global OpenGL context. "},
      {"GetDC", "Error initializing OpenGL pixel format. "},
      {"SetPixelFormat", "Error initializing OpenGL pixel format. "},
      {"CreateContext", "Error creating OpenGL context. "},
      {"ShareLists", "Error joining OpenGL context to global. "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    gl.failing = c.step;
    NDrawerOpenGL drawer;
    EXPECT_FALSE(drawer.CreateContext(&window));
    EXPECT_EQ(drawer.LastError(), NString::FromAnsi((std::string(c.message) + gl.systemText).c_str()));
    // Drops the global context a round may have made, so the next one has to go through the
    // background steps again.
    NDrawerOpenGL::ReleaseGlobalContext();
  }
  // With an empty system text the drawer puts a fixed sentence in its place.
  gl.failing = "ShareLists";
  gl.systemText.clear();
  NDrawerOpenGL drawer;
  EXPECT_FALSE(drawer.CreateContext(&window));
  EXPECT_EQ(drawer.LastError(),
            NString("Error joining OpenGL context to global. No error description available."));
  // The window's context was made and goes with the release.
  EXPECT_TRUE(drawer.HasContext());
  // ShareLists is the last step, so its failure leaves a context and a device context behind
  // although CreateContext returned false. The release undoes them in reverse: nothing current,
  // then the context, then the device context.
  gl.Clear();
  drawer.ReleaseContext();
  EXPECT_EQ(gl.calls, (std::vector<std::string>{"MakeCurrent(none)", "DeleteContext", "ReleaseDC"}));
  EXPECT_FALSE(drawer.HasContext());
}

TEST_F(ContextTest, ASecondWindowJoinsTheGlobalContextWithItsPixelFormat) {
  NDrawerOpenGL first, second;
  ASSERT_TRUE(first.CreateContext(&window));
  gl.Clear();
  // The address of a plain int is enough of a window handle for the recorder.
  int other = 0;
  ASSERT_TRUE(second.CreateContext(&other));
  // Neither a background step nor ChoosePixelFormat appears: the format found for the global
  // context, 7, goes straight to SetPixelFormat.
  EXPECT_EQ(gl.calls, (std::vector<std::string>{"GetDC", "SetPixelFormat(7)", "CreateContext",
                                                "ShareLists"}));
  // A successful attempt empties an earlier error.
  gl.failing = "CreateContext";
  NDrawerOpenGL third;
  EXPECT_FALSE(third.CreateContext(&other));
  gl.failing.clear();
  // The same drawer is tried again, so a failed attempt must leave nothing that blocks the next.
  EXPECT_TRUE(third.CreateContext(&other));
  EXPECT_TRUE(third.LastError().IsEmpty());
}

TEST_F(ContextTest, TheScissorBoxFollowsTheClipOnlyAtTheNextDrawing) {
  NDrawerOpenGL drawer;
  Start(drawer, false);
  drawer.BeginFrame(100, 100, 1.5, 1.5);
  // GetWidth gives physical pixels: 100 x 1.5 = 150. Clip and fill rectangles stay in logical
  // ones.
  EXPECT_EQ(drawer.GetWidth(), 150);
  EXPECT_TRUE(drawer.IsScaled());
  gl.Clear();
  drawer.SetClipRect(NRect{10, 10, 19, 19});
  NRect clip;
  drawer.GetClipRect(clip);
  EXPECT_EQ(clip, (NRect{10, 10, 19, 19}));
  EXPECT_EQ(gl.Count("Scissor"), 0);
  // The first drawing after the change sends the box. OpenGL counts rows from the bottom, hence
  // the flipped lower edge, and both ends belong to the rectangle: 28 - 15 + 1 = 14 pixels.
  drawer.FillRectangle({12, 12, 14, 14}, NColor(0xff00ff00u), BlendMode::AlphaBlend);
  // 19 x 1.5 = 28.5 rounds to 28: x 15, y 150 - 1 - 28, 14 x 14.
  EXPECT_TRUE(gl.Has("Scissor(15,121,14,14)"));
  gl.Clear();
  // Setting an equal clip again must not cost a second scissor call.
  drawer.SetClipRect(NRect{10, 10, 19, 19});
  drawer.FillRectangle({12, 12, 14, 14}, NColor(0xff00ff00u), BlendMode::AlphaBlend);
  EXPECT_EQ(gl.Count("Scissor"), 0);
  drawer.EndFrame();
  // A scale a hair off 1 counts as none.
  drawer.BeginFrame(100, 60, 1 + 1e-11, 1.0);
  EXPECT_FALSE(drawer.IsScaled());
  EXPECT_EQ(drawer.GetWidth(), 100);
  EXPECT_EQ(drawer.GetHeight(), 60);
  drawer.EndFrame();
}

TEST_F(ContextTest, WithoutAFramebufferEveryFrameStartsBlackAndPaintsWhole) {
  NDrawerOpenGL drawer;
  Start(drawer, false);
  EXPECT_EQ(drawer.Framebuffer(), 0u);
  // The second round shows that nothing is carried over from the first frame. The flag is reset by
  // hand so that a true can only come from this BeginFrame.
  for (int frame = 0; frame < 2; ++frame) {
    wholeWindow = false;
    gl.Clear();
    drawer.BeginFrame(80, 40, 1.0, 1.0);
    EXPECT_TRUE(wholeWindow);
    EXPECT_TRUE(gl.Has("ClearColor(0,0,0,1)"));
    EXPECT_TRUE(gl.Has("Viewport(0,0,80,40)"));
    // The arguments are left, right, bottom, top: a bottom of 40 and a top of 0 put y = 0 at the
    // upper edge.
    EXPECT_TRUE(gl.Has("Ortho(0,80,40,0,0,1)"));
    drawer.EndFrame();
    EXPECT_EQ(gl.calls.back(), "MakeCurrent(none)");
    EXPECT_EQ(gl.pendingError, unsigned(GL_NO_ERROR));
  }
}

TEST_F(ContextTest, FramebufferTexturesArePaddedToPowersOfTwoOfAtLeast64) {
  struct Case {
    bool anySize;
    int32_t width, height, textureWidth, textureHeight;
  };
  // Each side is padded by itself: 100 goes to 128, 30 would go to 32 but is raised to 64, and 600
  // passes 512 and so takes 1024. With any size allowed, the sides stay as they are.
  const Case cases[] = {{false, 100, 30, 128, 64}, {false, 2, 2, 64, 64},
                        {false, 1000, 600, 1024, 1024}, {true, 100, 30, 100, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    NDrawerOpenGL::NonPowerOfTwo = true;
    NDrawerOpenGL drawer;
    Start(drawer, true);
    // Set after Start, which can overwrite the static, and before BeginFrame, which sizes the
    // texture by it.
    NDrawerOpenGL::NonPowerOfTwo = c.anySize;
    drawer.BeginFrame(c.width, c.height, 1.0, 1.0);
    EXPECT_TRUE(wholeWindow);
    EXPECT_EQ(drawer.FramebufferTextureWidth(), c.textureWidth);
    EXPECT_EQ(drawer.FramebufferTextureHeight(), c.textureHeight);
    EXPECT_FALSE(gl.Has("Clear(16384)"));
    drawer.EndFrame();
    // The same size keeps the last frame: only dirty parts are painted.
    drawer.BeginFrame(c.width, c.height, 1.0, 1.0);
    EXPECT_FALSE(wholeWindow);
    drawer.EndFrame();
  }
}

TEST_F(ContextTest, AnIncompleteFramebufferIsDroppedForGood) {
  gl.framebufferStatus = GL_FRAMEBUFFER_UNSUPPORTED;
  NDrawerOpenGL drawer;
  Start(drawer, true);
  drawer.BeginFrame(100, 30, 1.0, 1.0);
  EXPECT_EQ(drawer.Framebuffer(), 0u);
  EXPECT_TRUE(wholeWindow);
  EXPECT_TRUE(gl.Has("Clear(16384)"));
  drawer.EndFrame();
  // The status is good again, yet the drawer stays with direct painting: it binds no framebuffer
  // and clears every frame.
  gl.framebufferStatus = GL_FRAMEBUFFER_COMPLETE;
  gl.Clear();
  drawer.BeginFrame(100, 30, 1.0, 1.0);
  EXPECT_EQ(gl.Count("BindFramebuffer"), 0);
  EXPECT_TRUE(gl.Has("Clear(16384)"));
  drawer.EndFrame();
}

TEST_F(ContextTest, FramebuffersNeedTheLoaderALargeTextureLimitAndTheSetting) {
  struct Case {
    bool loads;
    int32_t maxSize;
    bool allowed;
    bool framebuffer;
  };
  // Each row after the first takes away one of the three conditions. A limit of 4096 is too small
  // and 8192 is enough.
  const Case cases[] = {{true, 8192, true, true}, {false, 8192, true, false},
                        {true, 4096, true, false}, {true, 8192, false, false}};
  for (const Case& c : cases) {
    gl.extensionsLoad = c.loads;
    gl.maxTextureSize = c.maxSize;
    NDrawerOpenGL drawer;
    Start(drawer, c.allowed);
    EXPECT_EQ(drawer.Framebuffer() != 0, c.framebuffer);
    // The limit is taken over even where the framebuffer is refused.
    EXPECT_EQ(NDrawerOpenGL::MaxTextureSize, c.maxSize);
  }
  // A limit of 2048 or less means padded textures; a failing loader any size.
  gl.extensionsLoad = true;
  gl.maxTextureSize = 2048;
  NDrawerOpenGL small;
  Start(small, true);
  EXPECT_FALSE(NDrawerOpenGL::NonPowerOfTwo);
  gl.extensionsLoad = false;
  NDrawerOpenGL failing;
  Start(failing, true);
  // The recorder's limit is still 2048 here, so the failing loader outweighs it.
  EXPECT_TRUE(NDrawerOpenGL::NonPowerOfTwo);
}

TEST_F(ContextTest, TheFramebufferReachesTheWindowUpsideDown) {
  NDrawerOpenGL drawer;
  Start(drawer, true);
  // Padding makes the texture 128 x 64, so the frame fills only part of it and the coordinates
  // below become fractions.
  NDrawerOpenGL::NonPowerOfTwo = false;
  drawer.BeginFrame(100, 30, 1.0, 1.0);
  gl.Clear();
  drawer.EndFrame();
  // 100 / 128 = 0.78125 and 30 / 64 = 0.46875. The framebuffer's rows run upwards, so the window's
  // top edge, y = 0, takes the highest v and its bottom edge takes 0.
  const std::vector<std::string> quad = {
      "TexCoord2f(0,0.46875)", "Vertex2f(0,0)",   "TexCoord2f(0.78125,0.46875)", "Vertex2f(100,0)",
      "TexCoord2f(0.78125,0)", "Vertex2f(100,30)", "TexCoord2f(0,0)",            "Vertex2f(0,30)"};
  auto begin = std::find(gl.calls.begin(), gl.calls.end(), "Begin(7)");
  ASSERT_NE(begin, gl.calls.end());
  // Four corners of two calls each make the eight entries after Begin.
  EXPECT_EQ(std::vector<std::string>(begin + 1, begin + 9), quad);
  EXPECT_TRUE(gl.Has("TexParameteri(3553,10240,9728)")); // nearest, unscaled
  EXPECT_EQ(gl.pendingError, unsigned(GL_NO_ERROR));
}

TEST_F(ContextTest, BlendModesMapToTheirFactors) {
  NDrawerOpenGL drawer;
  Start(drawer, false);
  drawer.BeginFrame(10, 10, 1.0, 1.0);
  const std::string alpha = "BlendFunc(770,771)";
  // A mode without a case of its own is expected to blend as alpha does, so a mode given other
  // factors needs a case here.
  for (int32_t mode = 0; mode <= 27; ++mode) {
    SCOPED_TRACE(mode);
    std::string expected = alpha;
    switch (mode) {
    case 3: expected = "BlendFunc(0,768)"; break;
    case 12: expected = "BlendFunc(1,0)"; break;
    case 14: expected = "BlendFunc(775,0)"; break;
    case 15: expected = "BlendFunc(770,1)"; break;
    case 16: expected = "BlendFunc(0,769)"; break;
    default: break;
    }
    gl.Clear();
    SetOpenGLBlendMode(static_cast<BlendMode>(mode));
    // Comparing the whole list also demands that a mode makes exactly one call.
    EXPECT_EQ(gl.calls, std::vector<std::string>{expected});
  }
  drawer.EndFrame();
}

TEST_F(ContextTest, AScreenshotReadsThePhysicalPixelsTopRowFirst) {
  NDrawerOpenGL drawer;
  Start(drawer, false);
  drawer.BeginFrame(4, 3, 1.0, 1.0);
  drawer.EndFrame();
  NBitmap shot;
  // Called after EndFrame, when no context is current: the drawer makes its own current for the
  // reading and lets go of it afterwards.
  drawer.GetScreenShot(shot);
  ASSERT_EQ(shot.Width, 4);
  ASSERT_EQ(shot.Height, 3);
  // The recorder's bottom row holds 0: it ends up last, every alpha 255.
  EXPECT_EQ(*shot.Pixel(0, 0), 0xff000002u);
  EXPECT_EQ(*shot.Pixel(3, 2), 0xff000000u);
  EXPECT_TRUE(gl.Has("PixelStorei(3333,1)"));
  EXPECT_EQ(gl.calls.back(), "MakeCurrent(none)");
}

} // namespace
