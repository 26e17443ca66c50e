/*
 * Checks how the drawer turns picture operations into OpenGL calls, by comparing the recorded text
 * with corner and texture coordinates worked out by hand. Each test starts inside an open 200 x
 * 200 frame with an empty call list, draws, and reads the first primitive or looks for single
 * calls. Ending the frame and checking for a pending error is left to the teardown. Integer
 * rectangles include their last pixel, and their quads reach half a pixel beyond on each side.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "drawer/opengl/OpenGLFixture.h"
#include "graphics/bitmap/NAlphaMask.h"
#include "graphics/bitmap/NBitmap.h"

namespace {

class BlitTest : public OpenGLFixture {
protected:
  void SetUp() override {
    Start(drawer, false);
    drawer.BeginFrame(200, 200, 1.0, 1.0);
    // Drops the calls made by starting and by BeginFrame, so a test sees its own drawing alone and
    // can expect an empty list.
    gl.Clear();
  }
  void TearDown() override {
    // The frame ends before the error is looked at, so a misplaced call in EndFrame fails the test
    // too.
    drawer.EndFrame();
    EXPECT_EQ(gl.pendingError, unsigned(GL_NO_ERROR));
  }
  // The calls between the first Begin and its End.
  std::vector<std::string> FirstPrimitive() const {
    auto begin = std::find_if(gl.calls.begin(), gl.calls.end(),
                              [](const std::string& c) { return c.rfind("Begin", 0) == 0; });
    auto end = std::find(begin, gl.calls.end(), "End");
    // Without a Begin the result is empty, and begin + 1 is not evaluated, as it would step past
    // the end.
    return begin == gl.calls.end() ? std::vector<std::string>{}
                                   : std::vector<std::string>(begin + 1, end);
  }

  NDrawerOpenGL drawer;
};

TEST_F(BlitTest, BitBltCutsTheDestinationToTheBitmapAndDrawsUnscaled) {
  NBitmap bitmap(50, 40);
  // From column 45 of a 50-wide bitmap only 5 columns are left, so the 100 x 100 destination
  // shrinks to 5 x 40. The texture starts at 45 / 50 = 0.9, and the quad runs from 10 - 0.5 to 14
  // + 0.5 across.
  drawer.BitBlt({10, 10, 109, 109}, bitmap, {45, 0}, 128, BlendMode::AlphaBlend);
  EXPECT_TRUE(gl.Has("Color4ub(255,255,255,128)"));
  // Source (45, 0, 49, 39) over (10, 10, 14, 49).
  EXPECT_EQ(FirstPrimitive(),
            (std::vector<std::string>{"TexCoord2f(0.9,0)", "Vertex2f(9.5,9.5)", "TexCoord2f(1,0)",
                                      "Vertex2f(14.5,9.5)", "TexCoord2f(1,1)", "Vertex2f(14.5,49.5)",
                                      "TexCoord2f(0.9,1)", "Vertex2f(9.5,49.5)"}));
}

TEST_F(BlitTest, NearestFilteringOnlyForFlaggedPicturesEnlargedBothWays) {
  struct Case {
    bool nearest;
    NRect destination;
    int32_t filter;
  };
  // The source is 10 x 10. 30 x 30 enlarges both ways, 30 x 10 only the width, and the last case
  // lacks the flag.
  const Case cases[] = {{true, {0, 0, 29, 29}, GL_NEAREST},
                        {true, {0, 0, 29, 9}, GL_LINEAR},
                        {false, {0, 0, 29, 29}, GL_LINEAR}};
  for (const Case& c : cases) {
    NBitmap bitmap(10, 10);
    if (c.nearest) bitmap.Flags |= kNearestFlag;
    gl.Clear();
    drawer.StretchBlt(c.destination, bitmap, {0, 0, 9, 9}, 255, BlendMode::AlphaBlend);
    const std::string filter = "TexParameteri(3553,10240," + std::to_string(c.filter) + ")";
    // The last magnification filter set is the drawing's.
    auto last = std::find_if(gl.calls.rbegin(), gl.calls.rend(), [](const std::string& call) {
      return call.rfind("TexParameteri(3553,10240,", 0) == 0;
    });
    // Must stop the test here: rend() cannot be dereferenced below.
    ASSERT_NE(last, gl.calls.rend());
    EXPECT_EQ(*last, filter) << c.destination.Right;
  }
  // The fractional form wants more than the source's size: 10 is not.
  NBitmap bitmap(10, 10);
  bitmap.Flags |= kNearestFlag;
  gl.Clear();
  // Here the right edge is exclusive, so 0 to 10.0 is exactly the source's size and the flag has
  // no effect.
  drawer.StretchBlt(NRectD{0, 0, 10.0, 10.0}, bitmap, {0, 0, 9, 9}, 255, BlendMode::AlphaBlend);
  EXPECT_TRUE(gl.Has("TexParameteri(3553,10240,9729)"));
}

TEST_F(BlitTest, PatBltRepeatsTheRegionFromTheDestinationsCorner) {
  NBitmap bitmap(64, 64);
  drawer.PatBlt({0, 0, 39, 19}, bitmap, {16, 16, 31, 31}, 255, BlendMode::Copy);
  // The region is uploaded as a 16 x 16 texture of its own, since repeating the whole 64 x 64
  // bitmap would bring in its other pixels.
  EXPECT_TRUE(gl.Has("TexImage2D(3553,6408,16,16,32993)"));
  EXPECT_TRUE(gl.Has("TexParameteri(3553,10242,10497)"));
  const auto quad = FirstPrimitive();
  ASSERT_EQ(quad.size(), 8u);
  EXPECT_EQ(quad[0], "TexCoord2f(0,0)");
  // The destination is 40 x 20, so 40 / 16 = 2.5 and 20 / 16 = 1.25 repeats. Entry 4 is the third
  // corner, as texture coordinates and vertices alternate.
  EXPECT_EQ(quad[4], "TexCoord2f(2.5,1.25)");
}

TEST_F(BlitTest, AMaskOutsideTheClipTouchesNothing) {
  NAlphaMask mask;
  mask.Create(4, 4);
  mask.Fill(255);
  drawer.SetClipRect(NRect{0, 0, 9, 9});
  drawer.AlphaMask({20, 20, 23, 23}, mask, {0, 0}, NColor(0xff102030u), BlendMode::AlphaBlend);
  // Setting the clip rectangle issues no call by itself either, and the mask gets its texture only
  // once a draw reaches the clip.
  EXPECT_TRUE(gl.calls.empty());
  EXPECT_EQ(mask.Texture, nullptr);
  drawer.AlphaMask({5, 5, 8, 8}, mask, {0, 0}, NColor(0x80102030u), BlendMode::AlphaBlend);
  EXPECT_TRUE(gl.Has("Color4ub(16,32,48,128)"));
  EXPECT_NE(mask.Texture, nullptr);
}

TEST_F(BlitTest, ArcsFanFromTheCentreThroughTheOctantsCorners) {
  NBitmap bitmap(10, 10);
  drawer.StretchBltArc({0, 0, 9, 9}, bitmap, {0, 0, 9, 9}, 0.0, 3.141592653589793, 255,
                       BlendMode::AlphaBlend);
  // Centre, bottom middle, four fixed points, top middle.
  const auto fan = FirstPrimitive();
  // Seven points, each a texture coordinate followed by a vertex, so the vertices stand at the odd
  // indices.
  ASSERT_EQ(fan.size(), 14u);
  EXPECT_EQ(fan[1], "Vertex2f(4.5,4.5)");
  EXPECT_EQ(fan[3], "Vertex2f(5,9.5)");
  EXPECT_EQ(fan[5], "Vertex2f(-0.5,9.5)");
  EXPECT_EQ(fan[13], "Vertex2f(4,-0.5)");
  gl.Clear();
  // A sweep of 1e-11 is treated as empty and must not even open a primitive.
  drawer.StretchBltArc({0, 0, 9, 9}, bitmap, {0, 0, 9, 9}, 1.0, 1.0 + 1e-11, 255,
                       BlendMode::AlphaBlend);
  EXPECT_EQ(gl.Count("Begin"), 0);
  gl.Clear();
  drawer.StretchBltArc({0, 0, 9, 9}, bitmap, {0, 0, 9, 9}, 0.0, 6.283185307179586, 255,
                       BlendMode::AlphaBlend);
  EXPECT_EQ(FirstPrimitive().size(), 2u * 10);
}

TEST_F(BlitTest, AQuarterTurnLaysTheTopEdgeOnTheLeft) {
  NBitmap bitmap(20, 10);
  drawer.RotatedBlt({0, 0, 19, 9}, bitmap, {0, 0, 19, 9}, 1.5707963267948966f, 255,
                    BlendMode::AlphaBlend);
  const auto quad = FirstPrimitive();
  ASSERT_EQ(quad.size(), 8u);
  // The image's top-left corner: centre (9.5, 4.5) plus the turned (-10, -5).
  float x = 0, y = 0;
  ASSERT_EQ(std::sscanf(quad[1].c_str(), "Vertex2f(%f,%f)", &x, &y), 2);
  // The quarter turn takes (-10, -5) to (-5, 10), which gives (9.5 - 5, 4.5 + 10).
  EXPECT_NEAR(x, 4.5f, 1e-4);
  EXPECT_NEAR(y, 14.5f, 1e-4);
}

} // namespace
