/*
 * Draws one scene with a real OpenGL context and compares the pixels read back with a stored
 * picture, then checks that a window without a native counterpart is refused a context. The
 * fixture provides server, window and context, and skips the scene where they cannot be had; the
 * second test needs none of them. Within the scene the order of calls is part of the picture,
 * because later shapes blend over earlier ones. The picture is also written out, so a mismatch can
 * be looked at.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <iostream>
#include <vector>

#include "core/containers/NBuffer.h"
#include "drawer/SceneReference.h"
#include "drawer/opengl/GlxWindowFixture.h"
#include "drawer/opengl/NDrawerOpenGL.h"
#include "graphics/bitmap/NAlphaMask.h"
#include "graphics/bitmap/NBitmap.h"
#include "graphics/bitmap/ScenePng.h"
#include "platform/ui/NWin32.h"

namespace {

constexpr int32_t kWidth = GlxWindowFixture::kWidth, kHeight = GlxWindowFixture::kHeight;
// Up to 8 steps in each channel pass, which leaves room for small rounding differences in blending
// and filtering.
constexpr int32_t kChannelTolerance = 8;
// Out of 256 x 160 = 40960 pixels, about half a percent may exceed the tolerance.
constexpr int64_t kAllowedDiffering = 200;

// Scenes drawn into the window, read back and compared with the committed
// references.
using OpenGLSceneTest = GlxWindowFixture;

// A checker of red and blue squares under a soft white corner.
void Checker(NBitmap& bitmap) {
  // Integer division makes squares of 4 pixels. Their indices add up to 0 at the top left, which
  // is blue; x = 4 gives 1, which is red.
  for (int32_t y = 0; y < bitmap.Height; ++y)
    for (int32_t x = 0; x < bitmap.Width; ++x)
      *bitmap.Pixel(x, y) = (x / 4 + y / 4) % 2 ? 0xffd02020u : 0xff2040e0u;
}

TEST_F(OpenGLSceneTest, ImagesShapesAndPolygons) {
  NBitmap checker(16, 16);
  Checker(checker);
  NAlphaMask mask;
  // The mask rises diagonally from 0 at the top left by 6 a step. The cap takes effect from x + y
  // = 43 (258); without it the last corner's 276 would wrap to 20 in a byte.
  mask.Create(24, 24);
  for (int32_t y = 0; y < 24; ++y)
    for (int32_t x = 0; x < 24; ++x)
      mask.Row(y)[x] = uint8_t(std::min(255, (x + y) * 6));

  mDrawer.BeginFrame(kWidth, kHeight, 1.0, 1.0);
  // Covers the whole window in Copy mode, so everything blended later lies on known pixels. The
  // rectangle is inclusive, hence the - 1.
  mDrawer.FillRectangleGradient({0, 0, kWidth - 1, kHeight - 1}, NColor(0xff202830u),
                                NColor(0xff506070u), 0, BlendMode::Copy);
  // Images: unscaled, enlarged, tiled, turned and cut to a sector.
  mDrawer.BitBlt({4, 4, 19, 19}, checker, {0, 0}, 255, BlendMode::AlphaBlend);
  // 16 pixels spread over 48, three times the size in both directions.
  mDrawer.StretchBlt(NRect{24, 4, 71, 51}, checker, {0, 0, 15, 15}, 255, BlendMode::AlphaBlend);
  // The 50 x 30 area is not a multiple of the 8 x 8 region, so the scene also shows tiles cut off
  // at the right and bottom.
  mDrawer.PatBlt({76, 4, 125, 33}, checker, {0, 0, 7, 7}, 200, BlendMode::AlphaBlend);
  mDrawer.RotatedBlt({132, 8, 171, 47}, checker, {0, 0, 15, 15}, 0.5f, 255, BlendMode::AlphaBlend);
  mDrawer.StretchBltArc({180, 4, 227, 51}, checker, {0, 0, 15, 15}, 0.0, 4.0, 255,
                        BlendMode::AlphaBlend);
  mDrawer.AlphaMask({230, 4, 253, 27}, mask, {0, 0}, NColor(0xffffe040u), BlendMode::AlphaBlend);
  // Lines and shapes, the right half clipped away below.
  const NPen pen{NColor(0xffffffffu), 1, BlendMode::AlphaBlend};
  mDrawer.Line(NPoint{4, 60}, NPoint{60, 100}, pen);
  mDrawer.Rectangle({64, 60, 100, 96}, NColor(0xff40ff40u), BlendMode::AlphaBlend);
  mDrawer.RoundRectangle({106, 60, 150, 96}, 8, NColor(0xffffff40u), BlendMode::AlphaBlend);
  mDrawer.FillRoundRectangle({156, 60, 200, 96}, 10, NColor(0xc0ff8040u), BlendMode::AlphaBlend);
  mDrawer.Circle({224, 78}, 16, NColor(0xff40c0ffu), BlendMode::AlphaBlend);
  mDrawer.FillCircle({224, 78}, 10, NColor(0xa0ff40ffu), BlendMode::AlphaBlend);
  // Polygons and graphs.
  mDrawer.FillTriangle({4, 150}, {40, 110}, {56, 156}, NColor(0xff80ff80u), BlendMode::AlphaBlend);
  // The points are joined by the star's long strokes, so the outline crosses itself.
  const NPointD star[] = {
      {60 + 25, 106}, {60 + 40, 151}, {60 + 1, 123}, {60 + 49, 123}, {60 + 10, 151}};
  mDrawer.FillPolygon(star, 5, NColor(0xffffc020u), BlendMode::AlphaBlend, {});
  std::vector<NDrawPoint> wave;
  // 120 points from x = 120 to 239, with y between 118 and 146. That stays above the 156 given to
  // the graph below.
  for (int32_t x = 0; x < 120; ++x)
    wave.push_back({double(120 + x), 132 + 14 * std::sin(x / 8.0)});
  mDrawer.PaintHorizontalGraph(wave.data(), int32_t(wave.size()), 156,
                               NDrawPen{0x8040a0ffu, 1, nullptr, 0}, BlendMode::AlphaBlend, {});
  // Goes over the translucent graph along the same points, so it has to be drawn second.
  mDrawer.PaintHorizontalPolyLine(wave.data(), int32_t(wave.size()),
                                  NDrawPen{0xffffffffu, 3, nullptr, 0}, BlendMode::AlphaBlend, {});
  mDrawer.EndFrame();

  NBitmap shot;
  mDrawer.GetScreenShot(shot);
  // A wrong size ends the test before the comparison, which checks width and height against the
  // reference as well.
  ASSERT_EQ(shot.Width, kWidth);
  ExpectSceneMatchesReference("opengl-scene", shot, kChannelTolerance, kAllowedDiffering);
}

// A window of the stand-in without a native one has no X11 window to draw
// into: it gets no context and paints through the software drawer.
TEST(OpenGLHeadlessTest, AWindowWithoutANativeOneGetsNoContext) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.lpszClassName = u"OpenGLHeadless";
  RegisterClassExW(&windowClass);
  HWND window = CreateWindowExW(0, u"OpenGLHeadless", u"headless", WS_POPUP, 0, 0, 40, 30, nullptr,
                                nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  {
    // The inner block destroys the drawer before the global context is released and the window
    // goes.
    NDrawerOpenGL drawer;
    EXPECT_FALSE(drawer.CreateContext(window));
    EXPECT_FALSE(drawer.HasContext());
    // A refusal must leave a text behind, which callers can show.
    EXPECT_FALSE(drawer.LastError().IsEmpty());
  }
  NDrawerOpenGL::ReleaseGlobalContext();
  DestroyWindow(window);
}

} // namespace
