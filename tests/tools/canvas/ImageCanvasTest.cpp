// The shape algebra the image tools draw with: signed distances of
// polygons (concave ones too) and of combined shapes, read back as the
// coverage of painted pixels.

#include "ImageCanvas.h"

#include <gtest/gtest.h>

namespace {

const Rgba kInk = {1, 1, 1, 1};

// An L: the square 0..20 without its top-right quarter 10..20 x 0..10.
Shape Ell() {
  return Polygon({0, 0, 10, 0, 10, 10, 20, 10, 20, 20, 0, 20});
}

uint8_t AlphaAfter(const Shape& shape, int32_t x, int32_t y) {
  ImageCanvas canvas(24, 24);
  canvas.Draw(shape, kInk);
  return canvas.Alpha(x, y);
}

TEST(ImageCanvasShapes, DistancesOfPolygonsAndCombinations) {
  struct Case {
    const char* what;
    Shape shape;
    float x, y, distance;
  };
  const Case cases[] = {
      {"inside the L's foot", Ell(), 15, 15, -5},
      {"in the L's notch", Ell(), 15, 5, 5},
      {"beside the L", Ell(), 22, 15, 2},
      {"the same L wound the other way", Polygon({0, 20, 20, 20, 20, 10, 10, 10, 10, 0, 0, 0}), 15,
       5, 5},
      {"a union takes the nearer", Union(Circle(5, 5, 2), Circle(15, 5, 2)), 15, 5, -2},
      {"an intersection the farther", Intersect(Circle(5, 5, 4), Circle(9, 5, 4)), 3, 5, 2},
      {"an outline is a band on the edge", Outline(Circle(5, 5, 4), 1), 5, 5, 3},
      {"a grown shape", Grow(Circle(5, 5, 2), 3), 5, 10, 0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(c.shape.distance(c.x, c.y), c.distance, 1e-4f) << c.what;
}

TEST(ImageCanvasShapes, ConcavePolygonsPaintTheirInsideOnly) {
  EXPECT_EQ(AlphaAfter(Ell(), 15, 15), 255);
  EXPECT_EQ(AlphaAfter(Ell(), 15, 5), 0);
  EXPECT_EQ(AlphaAfter(Ell(), 5, 5), 255);
}

TEST(ImageCanvasShapes, ErasingScalesAlphaByTheUncoveredShare) {
  ImageCanvas canvas(24, 24);
  canvas.Draw(RoundRect(0, 0, 24, 24, 0), kInk);
  canvas.Erase(Circle(12, 12, 6));
  EXPECT_EQ(canvas.Alpha(12, 12), 0);
  EXPECT_EQ(canvas.Alpha(2, 2), 255);
  // A pixel whose centre the erased edge passes keeps half its alpha.
  ImageCanvas edge(24, 24);
  edge.Draw(RoundRect(0, 0, 24, 24, 0), kInk);
  edge.Erase(Polygon({0, 0, 12.5f, 0, 12.5f, 24, 0, 24}));
  EXPECT_EQ(edge.Alpha(11, 5), 0);
  EXPECT_NEAR(edge.Alpha(12, 5), 128, 1);
  EXPECT_EQ(edge.Alpha(13, 5), 255);
}

} // namespace
