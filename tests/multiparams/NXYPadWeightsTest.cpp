#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "multiparams/NXYPadWeights.h"

namespace {

struct Point {
  double x, y;
};

std::vector<double> Weights(int32_t count, Point p, double exponent) {
  std::vector<double> weights(static_cast<size_t>(count));
  XYPadCornerWeights(count, p.x, p.y, weights.data(), nullptr, exponent);
  return weights;
}

std::vector<Point> Corners(int32_t count) {
  std::vector<Point> corners(static_cast<size_t>(count));
  XYPadCornerPositions(count, &corners[0].x);
  return corners;
}

// The weighting written out on its own: bilinear for four corners, else the
// inverse of each distance raised to the exponent (a power taken no closer
// than 1e-10), normalised by a sum taken no smaller than 1e-10.
std::vector<double> Reference(int32_t count, Point p, double exponent) {
  if (count == 4) return {(1 - p.x) * (1 - p.y), p.x * (1 - p.y), (1 - p.x) * p.y, p.x * p.y};
  std::vector<double> weights;
  double sum = 0;
  for (const Point& c : Corners(count)) {
    const double d = std::sqrt((c.x - p.x) * (c.x - p.x) + (c.y - p.y) * (c.y - p.y));
    weights.push_back(1 / std::max(std::pow(d, exponent), 1e-10));
    sum += weights.back();
  }
  for (double& w : weights)
    w /= std::max(sum, 1e-10);
  return weights;
}

} // namespace

TEST(XYPadCornerPositionsTest, SquareTriangleAndCircleCorners) {
  const double s = std::sqrt(3.0) / 4;
  struct Case {
    int32_t count;
    std::vector<Point> expected;
  };
  const Case cases[] = {
      {4, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
      // Pointing up from the top centre.
      {3, {{0.5, 0}, {0.5 - s, 0.75}, {0.5 + s, 0.75}}},
      // From the right centre clockwise on the screen (y grows downwards).
      {6, {{1, 0.5}, {0.75, 0.5 + s}, {0.25, 0.5 + s}, {0, 0.5}, {0.25, 0.5 - s}, {0.75, 0.5 - s}}},
      {2, {{1, 0.5}, {0, 0.5}}},
  };
  for (const Case& c : cases) {
    const std::vector<Point> corners = Corners(c.count);
    for (size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_NEAR(corners[i].x, c.expected[i].x, 1e-12) << c.count << " corner " << i;
      EXPECT_NEAR(corners[i].y, c.expected[i].y, 1e-12) << c.count << " corner " << i;
    }
  }
}

TEST(XYPadCornerPositionsTest, TheWeightsWriteTheSameCorners) {
  for (int32_t count = 1; count <= 12; ++count) {
    std::vector<double> weights(static_cast<size_t>(count));
    std::vector<Point> written(static_cast<size_t>(count));
    XYPadCornerWeights(count, 0.3, 0.6, weights.data(), &written[0].x, 2.0);
    const std::vector<Point> corners = Corners(count);
    for (int32_t i = 0; i < count; ++i) {
      EXPECT_EQ(written[i].x, corners[i].x) << count;
      EXPECT_EQ(written[i].y, corners[i].y) << count;
    }
  }
}

TEST(XYPadCornerWeightsTest, EqualTheWeightingWrittenOut) {
  struct Case {
    int32_t count;
    Point point;
    double exponent;
  };
  const Case cases[] = {
      {4, {0.25, 0.5}, 2.0}, {4, {0.9, 0.1}, 7.0}, {3, {0.5, 0.5}, 2.0}, {3, {0.2, 0.7}, 2.5},
      {5, {0.8, 0.3}, 1.0},  {6, {0.1, 0.1}, 3.0}, {8, {0.6, 0.4}, 4.0}, {12, {0.45, 0.9}, 0.5},
      {7, {1, 0.5}, 2.0},    {3, {0.5, 0}, 2.0},   {5, {0.3, 0.3}, 0.0}, {2, {0.5, 0.2}, 2.0},
  };
  for (const Case& c : cases) {
    const std::vector<double> weights = Weights(c.count, c.point, c.exponent);
    const std::vector<double> expected = Reference(c.count, c.point, c.exponent);
    double sum = 0;
    for (int32_t i = 0; i < c.count; ++i) {
      EXPECT_NEAR(weights[i], expected[i], 1e-12) << c.count << " corner " << i;
      sum += weights[i];
    }
    EXPECT_NEAR(sum, 1, 1e-12) << c.count;
  }
  const std::vector<double> bilinear = Weights(4, {0.25, 0.5}, 2.0);
  EXPECT_EQ(bilinear, (std::vector<double>{0.375, 0.125, 0.375, 0.125}));
}

TEST(XYPadCornerWeightsTest, OnACornerItTakesAllAndAtTheCentreAllShare) {
  for (int32_t count : {3, 5, 8}) {
    const std::vector<Point> corners = Corners(count);
    for (int32_t k = 0; k < count; ++k) {
      // The zero distance is taken as 1e-10: the corner weighs 1e10 against
      // the inverse squares of the others.
      double others = 0;
      for (int32_t j = 0; j < count; ++j)
        if (j != k)
          others += 1 / (std::pow(corners[j].x - corners[k].x, 2) +
                         std::pow(corners[j].y - corners[k].y, 2));
      const std::vector<double> weights = Weights(count, corners[k], 2.0);
      EXPECT_NEAR(weights[k], 1e10 / (1e10 + others), 1e-15) << count << " corner " << k;
      EXPECT_GT(weights[k], 1 - 1e-8);
    }
    for (double w : Weights(count, {0.5, 0.5}, 2.0))
      EXPECT_NEAR(w, 1.0 / count, 1e-12) << count;
  }
}

// Exponents within 1e-10 of 1, 2, 3, 4 or 0.5 take the exact form; further
// away the general power, which differs in the last places.
TEST(XYPadCornerWeightsTest, ExponentsNearWholeFormsTakeTheExactForm) {
  const Point p{0.3, 0.2};
  EXPECT_EQ(Weights(5, p, 2.00000000005), Weights(5, p, 2.0));
  EXPECT_NE(Weights(5, p, 2.0000000001), Weights(5, p, 2.0));
  EXPECT_EQ(Weights(5, p, 3.00000000005), Weights(5, p, 3.0));
  EXPECT_EQ(Weights(5, p, 0.50000000005), Weights(5, p, 0.5));
}
