/*
 * Checks the geometry the drawer sends for lines, rectangles, rounded shapes, triangles, graphs
 * and polygons. Each test draws inside an open frame and compares the recorded calls, or the
 * points of the last DrawArrays, with values worked out by hand. The call list is emptied between
 * steps, while the drawer and its caches live on, so some checks depend on what was drawn earlier
 * in the same test. Several tests draw just below and just above a limit, to show where the drawer
 * changes its method.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "drawer/opengl/OpenGLFixture.h"

namespace {

class ShapeTest : public OpenGLFixture {
protected:
  void SetUp() override {
    Start(drawer, false);
    drawer.BeginFrame(200, 200, 1.0, 1.0);
    gl.Clear();
  }
  void TearDown() override {
    drawer.EndFrame();
    // Every operation leaves OpenGL without an error to read.
    EXPECT_EQ(gl.pendingError, unsigned(GL_NO_ERROR));
  }
  std::vector<std::string> Vertices() const {
    std::vector<std::string> out;
    // The prefix takes in Vertex2i and Vertex2f, but also VertexPointer, so use this for shapes
    // drawn with Begin and End and read lastArray for the others.
    for (const std::string& c : gl.calls)
      if (c.rfind("Vertex", 0) == 0) out.push_back(c);
    return out;
  }

  NDrawerOpenGL drawer;
  NPen pen{NColor(0xff0000ffu), 1, BlendMode::AlphaBlend};
};

TEST_F(ShapeTest, LineStripsStayOpenUntilEndLineToWhichEndsOnlyAnOpenOne) {
  // With no strip open this must send nothing; a stray End would raise an error.
  drawer.EndLineTo();
  EXPECT_EQ(gl.Count("End"), 0);
  drawer.LineTo({0, 0}, pen);
  // Falls inside the open strip, where LineWidth is not allowed. The width of 3 is therefore not
  // applied and LineWidth is counted once, while the colour is sent for each point.
  drawer.LineTo({10, 0}, {NColor(0xff00ff00u), 3, BlendMode::Copy});
  drawer.LineTo({10, 10}, pen);
  drawer.EndLineTo();
  drawer.EndLineTo();
  EXPECT_EQ(gl.Count("Begin(3)"), 1);
  EXPECT_EQ(gl.Count("End"), 1);
  EXPECT_EQ(gl.Count("LineWidth"), 1);
  EXPECT_EQ(gl.Count("Color4ub"), 3);
}

TEST_F(ShapeTest, RectanglesAreNormalisedAndCoverTheirPixels) {
  // Right and bottom come before left and top here. Sorted, the pixels 5 to 10 and 8 to 20 have
  // their outer edges at 4.5, 10.5, 7.5 and 20.5.
  drawer.FillRectangle({10, 20, 5, 8}, NColor(0xff000000u), BlendMode::AlphaBlend);
  EXPECT_EQ(Vertices(), (std::vector<std::string>{"Vertex2f(4.5,7.5)", "Vertex2f(10.5,7.5)",
                                                  "Vertex2f(10.5,20.5)", "Vertex2f(4.5,20.5)"}));
  gl.Clear();
  drawer.FillRectangleGradient({10, 20, 5, 8}, NColor(), NColor(), 0, BlendMode::AlphaBlend);
  EXPECT_TRUE(gl.calls.empty());
  drawer.FillRectangleGradient({0, 0, 9, 9}, NColor(0xff0000ffu), NColor(0xffff0000u), 1,
                               BlendMode::AlphaBlend);
  // Left corners blue, right corners red.
  EXPECT_EQ(gl.calls[2], "Color4ub(0,0,255,255)");
  EXPECT_EQ(gl.calls[4], "Color4ub(255,0,0,255)");
  EXPECT_EQ(gl.calls[8], "Color4ub(0,0,255,255)");
}

TEST_F(ShapeTest, RoundOutlinesHaveFourPointsPerQuarterAndRadius) {
  drawer.RoundRectangle({0, 0, 20, 20}, 3, pen.Color, BlendMode::AlphaBlend);
  // 20 points for radius 3, five to each quarter.
  EXPECT_TRUE(gl.Has("DrawArrays(2,0,20)"));
  gl.Clear();
  drawer.RoundRectangle({0, 0, 20, 20}, 0, pen.Color, BlendMode::AlphaBlend);
  // Without a radius the outline is sent as a plain primitive and not as an array.
  EXPECT_EQ(gl.Count("Begin(2)"), 1);
  gl.Clear();
  drawer.Circle({50, 50}, 1, pen.Color, BlendMode::AlphaBlend);
  ASSERT_EQ(gl.lastArray.size(), 8u);
  // The eight points start at the top and run towards the right, 45 degrees apart, so the one
  // between top and right lies sqrt(0.5) across.
  EXPECT_EQ(gl.lastArray[0], (std::pair<float, float>{50, 49}));
  EXPECT_EQ(gl.lastArray[2], (std::pair<float, float>{51, 50}));
  EXPECT_NEAR(gl.lastArray[1].first, 50 + std::sqrt(0.5), 1e-6);
  gl.Clear();
  drawer.Circle({50, 50}, 0, pen.Color, BlendMode::AlphaBlend);
  // Radius 0 shrinks to a single point instead of vanishing.
  EXPECT_EQ(Vertices(), std::vector<std::string>{"Vertex2i(50,50)"});
}

TEST_F(ShapeTest, SmallRoundFillsComeFromCachedMasksLargeOnesFromStrips) {
  // Radius 10 held to (5 - 1) / 2 = 2: four quarters of a 4 x 4 mask and
  // three bands.
  drawer.FillRoundRectangle({0, 0, 9, 4}, 10, pen.Color, BlendMode::AlphaBlend);
  EXPECT_TRUE(gl.Has("TexImage2D(3553,6406,4,4,6406)"));
  // One quad for each quarter and each band: 4 + 3.
  EXPECT_EQ(gl.Count("Begin(7)"), 7);
  EXPECT_TRUE(gl.Has("Vertex2f(1.5,-0.5)"));  // band (2, 0, 7, 1)
  EXPECT_TRUE(gl.Has("Vertex2f(-0.5,1.5)"));  // band (0, 2, 9, 2)
  gl.Clear();
  drawer.FillRoundRectangle({20, 0, 29, 4}, 2, pen.Color, BlendMode::AlphaBlend);
  // The same radius as the one the first call was held to, so the mask's texture is found again
  // and not uploaded.
  EXPECT_EQ(gl.Count("TexImage2D"), 0);
  // 64 is the largest radius here that still comes from a mask; 65 below goes over to arrays.
  drawer.FillCircle({100, 100}, 64, pen.Color, BlendMode::AlphaBlend);
  EXPECT_TRUE(gl.Has("TexImage2D(3553,6406,256,256,6406)"));
  gl.Clear();
  drawer.FillCircle({100, 100}, 65, pen.Color, BlendMode::AlphaBlend);
  EXPECT_TRUE(gl.Has("DrawArrays(9,0,264)"));
  // Twice 265: one pair of points more than the 264 of the filled outline.
  EXPECT_TRUE(gl.Has("DrawArrays(5,0,530)"));
  gl.Clear();
  drawer.FillRoundRectangle({0, 0, 199, 199}, 65, pen.Color, BlendMode::AlphaBlend);
  EXPECT_TRUE(gl.Has("DrawArrays(5,0,264)"));
}

TEST_F(ShapeTest, TriangleCornersMoveOutAlongTheirBisectors) {
  drawer.FillTriangle({0, 0}, {10, 0}, {0, 10}, pen.Color, BlendMode::AlphaBlend);
  const auto v = Vertices();
  ASSERT_EQ(v.size(), 3u);
  float x[3], y[3];
  for (int i = 0; i < 3; ++i) std::sscanf(v[i].c_str(), "Vertex2f(%f,%f)", &x[i], &y[i]);
  EXPECT_FLOAT_EQ(x[0], -0.5f);
  EXPECT_FLOAT_EQ(y[0], -0.5f);
  // Each corner moves out by the cosine of half its angle. The right angle moves 0.707, or 0.5
  // each way; the 45 degree corner moves cos(22.5) = 0.924, or 0.854 across and 0.354 up.
  EXPECT_NEAR(x[1], 10.854, 1e-3);
  EXPECT_NEAR(y[1], -0.354, 1e-3);
  EXPECT_NEAR(x[2], -0.354, 1e-3);
  EXPECT_NEAR(y[2], 10.854, 1e-3);
  gl.Clear();
  // With all corners in one place there is no bisector to follow, yet three vertices must still be
  // sent.
  drawer.FillTriangle({5, 5}, {5, 5}, {5, 5}, pen.Color, BlendMode::AlphaBlend);
  EXPECT_EQ(Vertices().size(), 3u);
}

TEST_F(ShapeTest, NormalsBisectInnerPointsAndKeepTheIncomingOneWhereThePathTurnsBack) {
  const NPointD corner[] = {{0, 0}, {10, 0}, {10, 10}};
  const auto& n = drawer.ComputeVertexNormals(corner, 3, 1);
  // A segment (dx, dy) has the normal (-dy, dx), scaled to the last argument: the first gives (0,
  // 1), the second (-1, 0), and the point between them their bisector at the same length.
  EXPECT_NEAR(n[0].x, 0, 1e-12);
  EXPECT_NEAR(n[0].y, 1, 1e-12);
  EXPECT_NEAR(n[1].x, -std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(n[1].y, std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(n[2].x, -1, 1e-12);
  const NPointD back[] = {{0, 0}, {10, 0}, {0, 0}};
  const auto& m = drawer.ComputeVertexNormals(back, 3, 2);
  // The two normals (0, 2) and (0, -2) cancel, so there is no bisector and the incoming one stays.
  EXPECT_NEAR(m[1].x, 0, 1e-12);
  EXPECT_NEAR(m[1].y, 2, 1e-12);
}

TEST_F(ShapeTest, WideLinesAreACoreWithAFadingRimEachSide) {
  const NPointD path[] = {{0, 0}, {10, 0}, {20, 0}};
  drawer.PolyLineF(path, 3, {pen.Color, 3, BlendMode::AlphaBlend}, {0, 0});
  // Two vertices for each of the three points make 6, sent once for the core and once for each
  // rim. The core comes last, which is why lastArray holds it.
  EXPECT_EQ(gl.Count("DrawArrays(5,0,6)"), 3);
  EXPECT_EQ(gl.Count("LineWidth"), 0);
  // Core offset d = 1: the last strip runs 1 pixel each side.
  EXPECT_EQ(gl.lastArray[0], (std::pair<float, float>{0, 1}));
  EXPECT_EQ(gl.lastArray[1], (std::pair<float, float>{0, -1}));
}

TEST_F(ShapeTest, SteepGraphBandsReachTheirNeighbours) {
  // Each band covers its own value and its neighbours', 10 to 20 at all three points, widened by 1
  // each way for the width of 3. Without the neighbours the steep line would break up.
  const NDrawPoint graph[] = {{0, 10}, {1, 20}, {2, 10}};
  drawer.PaintHorizontalPolyLine(graph, 3, NDrawPen{0xff0000ffu, 3, nullptr, 0},
                                 BlendMode::AlphaBlend, {0, 0});
  // The core strip: every band spans 9 to 21.
  ASSERT_EQ(gl.lastArray.size(), 6u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(gl.lastArray[2 * i].second, 9.0f) << i;
    EXPECT_EQ(gl.lastArray[2 * i + 1].second, 21.0f) << i;
  }
  gl.Clear();
  const NPointD line[] = {{0, 10}, {1, 20}, {2, 10}};
  drawer.PaintHorizontalPolyLine(line, 3, NDrawPen{0xff0000ffu, 1, nullptr, 0},
                                 BlendMode::AlphaBlend, {0, 0});
  // A copy, so it survives the Clear. A graph line of width 1 must send exactly the calls of
  // PolyLineF.
  const auto thin = gl.calls;
  gl.Clear();
  drawer.PolyLineF(line, 3, {NColor(0xff0000ffu), 1, BlendMode::AlphaBlend}, {0, 0});
  EXPECT_EQ(gl.calls, thin);
}

TEST_F(ShapeTest, ConcaveOutlinesAreTessellatedAndConvexOnesFilledAsTheyAre) {
  const NPoint square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  drawer.FillPolygon(square, 4, pen.Color, BlendMode::AlphaBlend, {5, 5});
  EXPECT_EQ(gl.Count("Begin(9)"), 1);
  EXPECT_EQ(gl.Count("Tessellate"), 0);
  // The offset (5, 5) is added to the corner (10, 10); polygon corners are not moved by half a
  // pixel.
  EXPECT_TRUE(gl.Has("Vertex2f(15,15)"));
  gl.Clear();
  const NPoint notch[] = {{0, 0}, {10, 0}, {5, 5}, {10, 10}, {0, 10}};
  drawer.FillPolygon(notch, 5, pen.Color, BlendMode::AlphaBlend, {0, 0});
  EXPECT_EQ(gl.Count("Tessellate"), 1);
  // Five points give three triangles, so 9 vertices, from the recorder's fan.
  EXPECT_TRUE(gl.Has("DrawArrays(4,0,9)"));
  gl.Clear();
  // This outline turns the same way at every corner and still crosses itself, so the direction of
  // the turns alone would not show that it needs tessellating.
  const NPointD star[] = {{50, 0}, {79, 90}, {2, 35}, {97, 35}, {21, 90}};
  drawer.FillPolygon(star, 5, pen.Color, BlendMode::AlphaBlend, {0, 0});
  EXPECT_EQ(gl.Count("Tessellate"), 1);
}

TEST_F(ShapeTest, PixelsBlendWhateverTheCallerWants) {
  // SetPixel takes no blend mode. The full list also fixes the order: colour and blending are set
  // before Begin, where BlendFunc is still allowed.
  drawer.SetPixel({3, 4}, NColor(0x80ff0000u));
  EXPECT_EQ(gl.calls, (std::vector<std::string>{"Color4ub(255,0,0,128)", "BlendFunc(770,771)",
                                                "Begin(0)", "Vertex2i(3,4)", "End"}));
}

} // namespace
