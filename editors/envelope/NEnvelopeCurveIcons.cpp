#include "editors/envelope/NEnvelopeCurveIcons.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

#include "graphics/bitmap/NAlphaMask.h"
#include "signal/envelope/NEnvelopePoint.h"

namespace {

constexpr int32_t kSize = 48;
// The shape's square: (3, 45) at the lower left, 42 pixels on a side.
constexpr double kLeft = 3;
constexpr double kBottom = 45;
constexpr double kSpan = 42;
constexpr int32_t kSteps = 42;
constexpr int32_t kMiddleStep = 21;
constexpr int32_t kDotRadius = 2;
constexpr uint8_t kOpaque = 255;

double Power(double x, double exponent) {
  return std::pow(x, exponent);
}

// Two halves of x^exponent meeting in the middle.
double Double(double x, double exponent) {
  return x < 0.5 ? 0.5 * Power(2 * x, exponent) : 1 - 0.5 * Power(2 - 2 * x, exponent);
}

// A quadratic Bezier from (0, 0) over (1, 0.19) to (1, 1), as y of x: the
// "Free 1" handle sits at its control point.
double Bezier(double x) {
  const double t = 1 - std::sqrt(std::max(0.0, 1 - x));
  return 2 * t * (1 - t) * 0.19 + t * t;
}

// The normalised shape of a curve type on 0 .. 1.
double Shape(int32_t type, double x) {
  constexpr double pi = std::numbers::pi;
  switch (type) {
  case kPointMode1:
    return x * x;
  case kPointMode2:
    return Power(x, 4);
  case kPointMode3:
    return Power(x, 8);
  case kPointFree1:
    return Bezier(x);
  case kPointDouble1:
    return Double(x, 4);
  case kPointDouble2:
    return Double(x, 8);
  case kPointSmooth1:
    return x * x * (3 - 2 * x);
  case kPointSmooth2:
    return (1 - std::cos(pi * x)) / 2;
  case kPointSaw: {
    // Three rising teeth.
    const double teeth = 3 * x;
    return teeth - std::floor(teeth);
  }
  case kPointTriangles:
    return std::acos(std::cos(3 * pi * x)) / pi;
  case kPointSines:
    return (1 - std::cos(3 * pi * x)) / 2;
  default:
    return x;
  }
}

NPointD ShapePoint(int32_t type, int32_t step) {
  const double x = double(step) / kSteps;
  return {kLeft + step, kBottom - kSpan * Shape(type, x)};
}

void DrawOutline(NAlphaMask& mask, const NPointD* points, int32_t count) {
  for (int32_t i = 1; i < count; ++i)
    mask.DrawLine(points[i - 1], points[i], kOpaque);
}

// Four stairs from the lower left to the upper right.
void DrawStairs(NAlphaMask& mask) {
  const NPointD outline[] = {{3, 45},    {13.5, 45},   {13.5, 34.5}, {24, 34.5}, {24, 24},
                             {34.5, 24}, {34.5, 13.5}, {45, 13.5},   {45, 3}};
  DrawOutline(mask, outline, int32_t(std::size(outline)));
}

// Three rectangular pulses over the baseline, ending at the upper right.
void DrawPulses(NAlphaMask& mask) {
  const NPointD outline[] = {{3, 45},  {3, 3},   {10, 3}, {10, 45}, {17, 45}, {17, 3},  {24, 3},
                             {24, 45}, {31, 45}, {31, 3}, {38, 3},  {38, 45}, {45, 45}, {45, 3}};
  DrawOutline(mask, outline, int32_t(std::size(outline)));
}

void DrawShape(NAlphaMask& mask, int32_t type) {
  NPointD last = ShapePoint(type, 0);
  for (int32_t step = 1; step < kSteps; ++step) {
    const NPointD next = ShapePoint(type, step);
    if (std::abs(next.x - last.x) >= 1e-10 || std::abs(next.y - last.y) >= 1e-10) {
      // The line may clip its copies of the points; the shape goes on from next.
      NPointD from = last, to = next;
      mask.DrawLine(from, to, kOpaque);
    }
    last = next;
  }
  if (type == kPointMode3) mask.DrawLine(last, NPointD{kLeft + kSpan, kBottom - kSpan}, kOpaque);
}

void DrawHandleDot(NAlphaMask& mask, int32_t type) {
  switch (type) {
  case kPointMode1:
  case kPointMode2:
  case kPointMode3:
  case kPointDouble1:
  case kPointDouble2: {
    const NPointD middle = ShapePoint(type, kMiddleStep);
    mask.FillCircle({int32_t(std::lround(middle.x)), int32_t(std::lround(middle.y))}, kDotRadius,
                    kOpaque);
    break;
  }
  case kPointFree1:
    mask.FillCircle({45, 37}, kDotRadius, kOpaque);
    break;
  default:
    break;
  }
}

} // namespace

void DrawCurveTypeIcon(NAlphaMask& mask, int32_t type) {
  mask.Create(kSize, kSize);
  mask.Fill(0);
  mask.ClipToWhole();
  if (type < 0 || type >= kEnvelopePointTypeCount) return;
  if (type == kPointStairs)
    DrawStairs(mask);
  else if (type == kPointPulses)
    DrawPulses(mask);
  else
    DrawShape(mask, type);
  DrawHandleDot(mask, type);
}
