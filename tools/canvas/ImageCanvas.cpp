/*
 * Builds shapes as distance functions with bounds, paints as colour functions, and rasterises both
 * into a float picture. The combining functions wrap the distance functions of their operands, so
 * a shape is a nest of closures evaluated anew for each pixel. Draw and Erase both go through
 * Cover, which walks the bounds and turns distance into coverage; Draw and Fill end in Blend.
 * Bounds must therefore enclose the shape, since Cover looks only one pixel or so beyond them.
 */
#include "ImageCanvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

float Clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

// The angle of (dx, dy) clockwise from 12 o'clock, in 0..2 pi.
float ClockAngle(float dx, float dy) {
  // The swapped arguments put zero at the top and, with y pointing down, turn clockwise: (1, 0)
  // gives pi / 2, which is 3 o'clock.
  const float a = std::atan2(dx, -dy);
  return a < 0 ? a + kTwoPi : a;
}

bool AngleWithin(float a, float a0, float a1) {
  const float span = a1 - a0;
  // Four added turns keep the fmod argument positive for the usual start angles, so an arc may run
  // past 12 o'clock: with a0 = 6, a1 = 7 and a = 0.2 the offset is about 0.48, within the span of
  // 1. An a1 below a0 gives a negative span that no angle meets.
  const float offset = std::fmod(a - a0 + 4 * kTwoPi, kTwoPi);
  return offset <= span;
}

} // namespace

Rgba Hex(uint32_t rgb, float a) {
  return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
}

Rgba Mix(Rgba a, Rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

Rgba Shade(Rgba c, float f) {
  if (f <= 1) return {c.r * f, c.g * f, c.b * f, c.a};
  // Above 1 the excess is the share of the way to white: f = 1.25 takes 0.4 to 0.4 + 0.6 * 0.25 =
  // 0.55, and 2 or more gives white.
  const float t = Clamp01(f - 1);
  return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}

Shape Circle(float cx, float cy, float r) {
  return {cx - r, cy - r, cx + r, cy + r,
          [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; }};
}

Shape Ring(float cx, float cy, float r, float hw) {
  const float outer = r + hw;
  return {cx - outer, cy - outer, cx + outer, cy + outer,
          [=](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - r) - hw; }};
}

Shape Arc(float cx, float cy, float r, float hw, float a0, float a1) {
  const float outer = r + hw;
  const float x0 = cx + r * std::sin(a0), y0 = cy - r * std::cos(a0);
  const float x1 = cx + r * std::sin(a1), y1 = cy - r * std::cos(a1);
  return {cx - outer, cy - outer, cx + outer, cy + outer, [=](float x, float y) {
            if (AngleWithin(ClockAngle(x - cx, y - cy), a0, a1))
              return std::fabs(std::hypot(x - cx, y - cy) - r) - hw;
            // Outside the angles the nearer end point of the centre line decides, which makes the
            // round caps.
            return std::min(std::hypot(x - x0, y - y0), std::hypot(x - x1, y - y1)) - hw;
          }};
}

Shape Capsule(float ax, float ay, float bx, float by, float hw) {
  return {std::min(ax, bx) - hw, std::min(ay, by) - hw, std::max(ax, bx) + hw,
          std::max(ay, by) + hw, [=](float x, float y) {
            const float dx = bx - ax, dy = by - ay;
            const float length2 = dx * dx + dy * dy;
            // The nearest point of the segment as a fraction from a to b; the clamp makes the
            // round ends. A segment of no length stays at t = 0 and becomes a circle around a.
            const float t =
                length2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / length2, 0.0f, 1.0f) : 0;
            return std::hypot(x - ax - t * dx, y - ay - t * dy) - hw;
          }};
}

Shape RoundRect(float left, float top, float right, float bottom, float radius) {
  return {left, top, right, bottom, [=](float x, float y) {
            const float cx = (left + right) / 2, cy = (top + bottom) / 2;
            // Offsets from the rectangle inset by radius, folded into one quadrant by symmetry. At
            // the centre of a 20 by 10 rectangle with radius 2, qx = -8 and qy = -3, so the result
            // is 0 - 3 - 2 = -5, the depth below the nearest edge.
            const float qx = std::fabs(x - cx) - ((right - left) / 2 - radius);
            const float qy = std::fabs(y - cy) - ((bottom - top) / 2 - radius);
            const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
            return outside + std::min(std::max(qx, qy), 0.0f) - radius;
          }};
}

Shape RoundFrame(float left, float top, float right, float bottom, float radius, float hw) {
  Shape inner = RoundRect(left, top, right, bottom, radius);
  return {left - hw, top - hw, right + hw, bottom + hw,
          [inner, hw](float x, float y) { return std::fabs(inner.distance(x, y)) - hw; }};
}

// Needs at least one point, as the bounds start from the first pair.
Shape Polygon(std::vector<float> points) {
  float left = points[0], top = points[1], right = left, bottom = top;
  for (size_t i = 0; i + 1 < points.size(); i += 2) {
    left = std::min(left, points[i]);
    right = std::max(right, points[i]);
    top = std::min(top, points[i + 1]);
    bottom = std::max(bottom, points[i + 1]);
  }
  return {left, top, right, bottom, [p = std::move(points)](float x, float y) {
            // The nearest edge gives the distance, the crossings the side.
            const size_t n = p.size() / 2;
            float nearest = 1e30f;
            bool inside = false;
            // Starting j at the last point adds the closing edge, so callers need not repeat the
            // first point.
            for (size_t i = 0, j = n - 1; i < n; j = i++) {
              const float ax = p[2 * j], ay = p[2 * j + 1], bx = p[2 * i], by = p[2 * i + 1];
              const float ex = bx - ax, ey = by - ay, wx = x - ax, wy = y - ay;
              const float length2 = ex * ex + ey * ey;
              const float t =
                  length2 > 0 ? std::clamp((wx * ex + wy * ey) / length2, 0.0f, 1.0f) : 0;
              nearest = std::min(nearest, std::hypot(wx - t * ex, wy - t * ey));
              // Counts edges crossed by a ray to the right. Comparing strictly on both ends counts
              // a shared vertex once and passes over horizontal edges, which also keeps ey from
              // being zero in the division.
              if ((ay > y) != (by > y) && x < ax + (y - ay) * ex / ey) inside = !inside;
            }
            return inside ? -nearest : nearest;
          }};
}

Shape Grow(Shape shape, float w) {
  // Lowering the distance by w moves the zero line outwards; the bounds must move along or Cover
  // would cut the new rim off.
  return {shape.left - w, shape.top - w, shape.right + w, shape.bottom + w,
          [d = std::move(shape.distance), w](float x, float y) { return d(x, y) - w; }};
}

Shape Union(Shape a, Shape b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom),
          [da = std::move(a.distance), db = std::move(b.distance)](float x, float y) {
            return std::min(da(x, y), db(x, y));
          }};
}

Shape Intersect(Shape a, Shape b) {
  // Shapes far apart give reversed bounds, for which the loops in Cover do not run.
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom),
          [da = std::move(a.distance), db = std::move(b.distance)](float x, float y) {
            return std::max(da(x, y), db(x, y));
          }};
}

Shape Outline(Shape shape, float hw) {
  return {
      shape.left - hw, shape.top - hw, shape.right + hw, shape.bottom + hw,
      [d = std::move(shape.distance), hw](float x, float y) { return std::fabs(d(x, y)) - hw; }};
}

Paint Solid(Rgba c) {
  return [=](float, float) { return c; };
}

Paint VerticalGradient(float y0, Rgba top, float y1, Rgba bottom) {
  return [=](float, float y) { return Mix(top, bottom, Clamp01((y - y0) / (y1 - y0))); };
}

Paint HorizontalGradient(float x0, Rgba left, float x1, Rgba right) {
  return [=](float x, float) { return Mix(left, right, Clamp01((x - x0) / (x1 - x0))); };
}

Paint Radial(float cx, float cy, float r, Rgba centre, Rgba edge) {
  return
      [=](float x, float y) { return Mix(centre, edge, Clamp01(std::hypot(x - cx, y - cy) / r)); };
}

ImageCanvas::ImageCanvas(int32_t width, int32_t height)
    : mWidth(width), mHeight(height), mPixels(size_t(width) * height) {}

void ImageCanvas::Fill(const Paint& paint) {
  for (int32_t y = 0; y < mHeight; ++y)
    for (int32_t x = 0; x < mWidth; ++x)
      Blend(x, y, paint(x + 0.5f, y + 0.5f), 1);
}

template <typename Visit>
void ImageCanvas::Cover(const Shape& shape, Visit visit) {
  // One pixel of margin for the anti-aliased edge.
  const int32_t x0 = std::max(0, int32_t(std::floor(shape.left)) - 1);
  const int32_t y0 = std::max(0, int32_t(std::floor(shape.top)) - 1);
  const int32_t x1 = std::min(mWidth - 1, int32_t(std::ceil(shape.right)) + 1);
  const int32_t y1 = std::min(mHeight - 1, int32_t(std::ceil(shape.bottom)) + 1);
  for (int32_t y = y0; y <= y1; ++y)
    for (int32_t x = x0; x <= x1; ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      // A pixel whose centre lies on the edge gets 0.5; coverage reaches 1 half a pixel inside and
      // 0 half a pixel outside.
      const float coverage = Clamp01(0.5f - shape.distance(px, py));
      if (coverage > 0) visit(x, y, px, py, coverage);
    }
}

void ImageCanvas::Draw(const Shape& shape, const Paint& paint) {
  Cover(shape, [&](int32_t x, int32_t y, float px, float py, float coverage) {
    Blend(x, y, paint(px, py), coverage);
  });
}

void ImageCanvas::Erase(const Shape& shape) {
  Cover(shape, [&](int32_t x, int32_t y, float, float, float coverage) {
    Rgba& target = mPixels[x + size_t(y) * mWidth];
    // The colour stays, but Blend weighs it by alpha, so a fully erased pixel adds nothing to
    // later drawing.
    target.a *= 1 - coverage;
  });
}

void ImageCanvas::Blend(int32_t x, int32_t y, Rgba source, float coverage) {
  Rgba& target = mPixels[x + size_t(y) * mWidth];
  const float sa = Clamp01(source.a * coverage);
  const float da = target.a * (1 - sa);
  const float a = sa + da;
  // Without this return the division below would be by zero.
  if (a <= 0) {
    target = {};
    return;
  }
  // Straight alpha needs the weighted colours divided by the resulting alpha. Over a transparent
  // pixel da is 0 and the source colour comes through unchanged, so soft edges do not darken; half
  // coverage of an opaque colour over an opaque pixel gives their average.
  target = {(source.r * sa + target.r * da) / a, (source.g * sa + target.g * da) / a,
            (source.b * sa + target.b * da) / a, a};
}

uint8_t ImageCanvas::Byte(float value) {
  // Rounds to nearest after clamping: 0.5 becomes 127.5 and is stored as 128.
  return static_cast<uint8_t>(std::lround(Clamp01(value) * 255));
}
