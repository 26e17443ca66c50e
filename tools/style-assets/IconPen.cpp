/*
 * Turns pictogram parts given in design units into shapes in canvas pixels. Positions go through
 * At, which applies placement, mirror, turns and scale in that order; radii go through Length and
 * stroke widths through HalfStroke. Arrowheads and arrows are worked out in design units and
 * handed to the simpler methods, so the placement is applied just once. Turned and Placed return
 * changed copies that draw on the same canvas, which must outlive them.
 */
#include "IconPen.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr float kDegree = std::numbers::pi_v<float> / 180;

} // namespace

IconPen::IconPen(ImageCanvas& canvas)
    : mCanvas(canvas), mPixels(float(canvas.Width()) / kDesignSize) {}

IconPen IconPen::Turned(int quarterTurns, bool mirrored) const {
  IconPen pen = *this;
  // Replaces the pen's turns rather than adding to them; the mask brings any count into 0 to 3, so
  // -1 becomes 3.
  pen.mTurns = quarterTurns & 3;
  pen.mMirrored = mirrored;
  return pen;
}

IconPen IconPen::Placed(float factor, float dx, float dy) const {
  IconPen pen = *this;
  pen.mFactor = factor;
  pen.mDx = dx;
  pen.mDy = dy;
  return pen;
}

IconPen::Point IconPen::At(float x, float y) const {
  const float c = kDesignSize / 2;
  x = mDx + mFactor * x;
  y = mDy + mFactor * y;
  if (mMirrored) x = kDesignSize - x;
  // Each pass is 90 degrees clockwise with y pointing down: the top middle (13, 0) goes to (26,
  // 13).
  for (int i = 0; i < mTurns; ++i) {
    const float turnedX = c - (y - c);
    y = c + (x - c);
    x = turnedX;
  }
  return {x * mPixels, y * mPixels};
}

IconPen::Point IconPen::Direction(float dx, float dy) const {
  const Point a = At(0, 0), b = At(dx, dy);
  return {b.x - a.x, b.y - a.y};
}

float IconPen::HalfStroke(float width) const {
  return std::max(width * mPixels / 2, 0.5f);
}

void IconPen::Angles(float& a0, float& a1) const {
  // A mirror negates angles, which reverses their order, so the ends are swapped to keep a0 below
  // a1: 30 to 120 becomes -120 to -30.
  if (mMirrored) {
    const float first = -a1;
    a1 = -a0;
    a0 = first;
  }
  a0 = (a0 + 90 * mTurns) * kDegree;
  a1 = (a1 + 90 * mTurns) * kDegree;
}

Shape IconPen::Line(float ax, float ay, float bx, float by, float width) const {
  const Point a = At(ax, ay), b = At(bx, by);
  return Capsule(a.x, a.y, b.x, b.y, HalfStroke(width));
}

Shape IconPen::Path(std::initializer_list<float> points, float width) const {
  const std::vector<float> p(points);
  // The first segment is read before the loop, so the list needs at least two points.
  Shape path = Line(p[0], p[1], p[2], p[3], width);
  for (size_t i = 2; i + 3 < p.size(); i += 2)
    path = Union(std::move(path), Line(p[i], p[i + 1], p[i + 2], p[i + 3], width));
  return path;
}

Shape IconPen::Disc(float cx, float cy, float r) const {
  const Point c = At(cx, cy);
  return Circle(c.x, c.y, Length(r));
}

Shape IconPen::Ring(float cx, float cy, float r, float width) const {
  const Point c = At(cx, cy);
  return ::Ring(c.x, c.y, Length(r), HalfStroke(width));
}

Shape IconPen::Pill(float ax, float ay, float bx, float by, float r) const {
  const Point a = At(ax, ay), b = At(bx, by);
  return Capsule(a.x, a.y, b.x, b.y, Length(r));
}

Shape IconPen::Box(float left, float top, float right, float bottom, float radius) const {
  const Point a = At(left, top), b = At(right, bottom);
  // A turn or mirror can swap the corners: after one turn (2, 4) and (10, 8) land on (22, 2) and
  // (18, 10), so the edges are sorted again.
  return RoundRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y),
                   Length(radius));
}

Shape IconPen::Frame(float left, float top, float right, float bottom, float radius,
                     float width) const {
  const Point a = At(left, top), b = At(right, bottom);
  const float hw = HalfStroke(width);
  // The centre line moves in by half a stroke so that the outer edge meets the box, and the corner
  // radius shrinks with it.
  return RoundFrame(std::min(a.x, b.x) + hw, std::min(a.y, b.y) + hw, std::max(a.x, b.x) - hw,
                    std::max(a.y, b.y) - hw, std::max(Length(radius) - hw, 0.0f), hw);
}

Shape IconPen::Poly(std::vector<float> points) const {
  for (size_t i = 0; i + 1 < points.size(); i += 2) {
    const Point p = At(points[i], points[i + 1]);
    points[i] = p.x;
    points[i + 1] = p.y;
  }
  return Polygon(std::move(points));
}

Shape IconPen::Arc(float cx, float cy, float r, float a0, float a1, float width) const {
  const Point c = At(cx, cy);
  Angles(a0, a1);
  return ::Arc(c.x, c.y, Length(r), HalfStroke(width), a0, a1);
}

Shape IconPen::Head(float x, float y, float dx, float dy, float length) const {
  // The direction may have any length but zero, since it is divided by its norm.
  const float norm = std::hypot(dx, dy);
  dx /= norm;
  dy /= norm;
  const float half = length * 0.62f;
  const float bx = x - dx * length, by = y - dy * length;
  return Poly({x, y, bx - dy * half, by + dx * half, bx + dy * half, by - dx * half});
}

Shape IconPen::Arrow(float ax, float ay, float bx, float by, float width, float head) const {
  const float dx = bx - ax, dy = by - ay, length = std::hypot(dx, dy);
  // The shaft stops 0.7 of a head short of the tip, which hides its round end inside the head: 20
  // units with a head of 7 give a shaft of 15.1.
  const float shaftEnd = (length - head * 0.7f) / length;
  return Union(Line(ax, ay, ax + dx * shaftEnd, ay + dy * shaftEnd, width),
               Head(bx, by, dx, dy, head));
}

Shape IconPen::ArcArrow(float cx, float cy, float r, float a0, float a1, bool headAtEnd,
                        float width) const {
  const float a = (headAtEnd ? a1 : a0) * kDegree;
  // The clockwise tangent at a; the head sits on the arc's end.
  const float sign = headAtEnd ? 1.0f : -1.0f;
  const float tx = std::cos(a) * sign, ty = std::sin(a) * sign;
  const float ex = cx + r * std::sin(a), ey = cy - r * std::cos(a);
  const float head = 7;
  return Union(Arc(cx, cy, r, a0, a1, width),
               Head(ex + tx * head * 0.6f, ey + ty * head * 0.6f, tx, ty, head));
}

Shape IconPen::Edge(const Shape& shape, float width) const {
  // The shape is already in canvas pixels, so only the width is converted.
  return Outline(shape, HalfStroke(width));
}
