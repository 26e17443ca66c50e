#pragma once
// A picture in floating point that the build-time image tools draw on:
// shapes given by a signed distance (pixels, negative inside) are painted
// with anti-aliased edges, source over destination, in straight alpha.

#include <cstdint>
#include <functional>
#include <vector>

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0; // 0..1
};

// 0xRRGGBB with the opacity a.
Rgba Hex(uint32_t rgb, float a = 1);
// a + (b - a) * t in every channel.
Rgba Mix(Rgba a, Rgba b, float t);
// Colours scaled towards black (f < 1) or white (f > 1), alpha kept.
Rgba Shade(Rgba c, float f);

struct Shape {
  float left, top, right, bottom;              // bounds in pixels
  std::function<float(float, float)> distance; // at a pixel centre
};

using Paint = std::function<Rgba(float x, float y)>;

Shape Circle(float cx, float cy, float r);
// The band of half-width hw around a circle of radius r.
Shape Ring(float cx, float cy, float r, float hw);
// A ring from angle a0 to a1 (radians, clockwise from 12 o'clock) with round ends.
Shape Arc(float cx, float cy, float r, float hw, float a0, float a1);
// The segment a-b thickened by hw, round ends.
Shape Capsule(float ax, float ay, float bx, float by, float hw);
Shape RoundRect(float left, float top, float right, float bottom, float radius);
// Only the outline, half-width hw, of a rounded rectangle.
Shape RoundFrame(float left, float top, float right, float bottom, float radius, float hw);
// A closed polygon through the points (x0, y0, x1, y1, ...), any winding;
// it must not cross itself.
Shape Polygon(std::vector<float> points);
// The shape grown by w pixels on every side (shrunk for negative w).
Shape Grow(Shape shape, float w);
// Both shapes as one.
Shape Union(Shape a, Shape b);
// Only where both shapes are.
Shape Intersect(Shape a, Shape b);
// The band of half-width hw around the shape's edge.
Shape Outline(Shape shape, float hw);

Paint Solid(Rgba c);
// top at y0 to bottom at y1, held beyond.
Paint VerticalGradient(float y0, Rgba top, float y1, Rgba bottom);
Paint HorizontalGradient(float x0, Rgba left, float x1, Rgba right);
// centre colour at (cx, cy) to edge at distance r, held beyond.
Paint Radial(float cx, float cy, float r, Rgba centre, Rgba edge);

class ImageCanvas {
public:
  // Transparent.
  ImageCanvas(int32_t width, int32_t height);

  int32_t Width() const { return mWidth; }
  int32_t Height() const { return mHeight; }

  // Paints every pixel.
  void Fill(const Paint& paint);
  void Draw(const Shape& shape, const Paint& paint);
  void Draw(const Shape& shape, Rgba colour) { Draw(shape, Solid(colour)); }
  // Takes the shape out: every alpha scaled by one minus its coverage.
  void Erase(const Shape& shape);

  // 8 bits a channel, straight alpha.
  uint8_t Red(int32_t x, int32_t y) const { return Byte(At(x, y).r); }
  uint8_t Green(int32_t x, int32_t y) const { return Byte(At(x, y).g); }
  uint8_t Blue(int32_t x, int32_t y) const { return Byte(At(x, y).b); }
  uint8_t Alpha(int32_t x, int32_t y) const { return Byte(At(x, y).a); }

private:
  const Rgba& At(int32_t x, int32_t y) const { return mPixels[x + size_t(y) * mWidth]; }
  // Calls visit(x, y, px, py, coverage) for each pixel the shape covers.
  template <typename Visit>
  void Cover(const Shape& shape, Visit visit);
  void Blend(int32_t x, int32_t y, Rgba source, float coverage);
  static uint8_t Byte(float value);

  int32_t mWidth;
  int32_t mHeight;
  std::vector<Rgba> mPixels;
};
