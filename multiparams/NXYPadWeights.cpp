/*
 * Places a pad's corners and weighs a point against them. Both functions take the corners from the
 * same square table or circle formula, so positions and weights agree in order. Four corners are a
 * special case with bilinear weights; other counts use normalised inverse distances.
 */
#include "multiparams/NXYPadWeights.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kTiny = 1e-10;

// Common exponents avoid the cost of pow; the tolerance lets nearly exact values take the short
// way too.
double PowerOf(double d, double e) {
  if (std::abs(e - 1) < kTiny) return d;
  if (std::abs(e - 2) < kTiny) return d * d;
  if (std::abs(e - 3) < kTiny) return d * d * d;
  if (std::abs(e - 4) < kTiny) return (d * d) * (d * d);
  if (std::abs(e - 0.5) < kTiny) return std::sqrt(d);
  return std::pow(d, e);
}

// Corner i of count corners on the inscribed circle (count other than 4).
void CircleCorner(int32_t count, int32_t i, double& x, double& y) {
  const double pi = std::numbers::pi;
  // Three corners start at the top and turn backwards: (0.5, 0), then about (0.07, 0.75) and
  // (0.93, 0.75).
  const double start = count == 3 ? -pi / 2 : 0.0;
  const double step = count == 3 ? -2 * pi / 3 : 2 * pi / count;
  const double angle = start + i * step;
  x = (std::cos(angle) + 1) * 0.5;
  y = (std::sin(angle) + 1) * 0.5;
}

constexpr double kSquareCorners[8] = {0, 0, 1, 0, 0, 1, 1, 1};

} // namespace

void XYPadCornerPositions(int32_t count, double* corners) noexcept {
  if (count == 4) {
    std::copy(kSquareCorners, kSquareCorners + 8, corners);
    return;
  }
  for (int32_t i = 0; i < count; ++i)
    CircleCorner(count, i, corners[2 * i], corners[2 * i + 1]);
}

void XYPadCornerWeights(int32_t count, double x, double y, double* weights, double* corners,
                        double exponent) noexcept {
  if (count == 4) {
    // These products sum to 1 by themselves and ignore the exponent: the point (0.25, 0.5) gives
    // 0.375, 0.125, 0.375, 0.125.
    const double w[4] = {(1 - x) * (1 - y), x * (1 - y), (1 - x) * y, x * y};
    std::copy(w, w + 4, weights);
    if (corners) std::copy(kSquareCorners, kSquareCorners + 8, corners);
    return;
  }
  if (count <= 0) return;
  double sum = 0;
  for (int32_t i = 0; i < count; ++i) {
    double cx, cy;
    CircleCorner(count, i, cx, cy);
    if (corners) {
      corners[2 * i] = cx;
      corners[2 * i + 1] = cy;
    }
    const double d = std::hypot(cx - x, cy - y);
    // On a corner the distance is 0; the floor limits its weight to 1e10, which then outweighs the
    // others instead of dividing by zero. For two corners, exponent 2 and the point (0.75, 0.5),
    // the raw weights 16 and 1.78 scale to 0.9 and 0.1.
    weights[i] = 1 / std::max(PowerOf(d, exponent), kTiny);
    sum += weights[i];
  }
  const double scale = 1 / std::max(sum, kTiny);
  for (int32_t i = 0; i < count; ++i)
    weights[i] *= scale;
}
