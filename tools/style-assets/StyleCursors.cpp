/*
 * Draws each pointer from white parts and optional black details, all passed to one routine that
 * adds the black edge and sets the hot spot. Shapes are placed in picture pixels, and many centres
 * end in .5 because that is the middle of a pixel. Double-headed arrows share a helper that takes
 * a unit direction and a reach. The finished cursors are returned in a fixed order.
 */
#include "StyleCursors.h"

#include <cmath>
#include <utility>

namespace {

constexpr float kEdge = 2; // the black edge around every white part
const Rgba kWhite = Hex(0xFFFFFF);
const Rgba kBlack = Hex(0x000000);

// White parts with their black edge; details are black marks drawn on top.
StyleCursor Cursor(int32_t width, int32_t height, int32_t hotX, int32_t hotY,
                   const std::vector<Shape>& parts, const std::vector<Shape>& details = {}) {
  // The picture does not grow to fit, so parts need at least kEdge pixels of room to the border or
  // their edge is cut off.
  StyleCursor cursor{hotX, hotY, ImageCanvas(width, height)};
  for (const Shape& part : parts)
    cursor.picture.Draw(Grow(part, kEdge), kBlack);
  // A second pass, after all the edges: overlapping parts then merge into one white figure, where
  // a single pass would leave black lines across them.
  for (const Shape& part : parts)
    cursor.picture.Draw(part, kWhite);
  for (const Shape& detail : details)
    cursor.picture.Draw(detail, kBlack);
  return cursor;
}

// A filled arrowhead with its tip at (x, y), pointing along the unit (ux, uy).
Shape Head(float x, float y, float ux, float uy, float length, float half) {
  // The base's centre lies length back from the tip; its corners are half to either side, along
  // the perpendicular (-uy, ux).
  const float bx = x - ux * length, by = y - uy * length;
  return Polygon({x, y, bx - uy * half, by + ux * half, bx + uy * half, by - ux * half});
}

// Arrows from the centre both ways along the unit (ux, uy), tips at reach.
std::vector<Shape> DoubleArrow(float cx, float cy, float ux, float uy, float reach) {
  // The head is 10 long, so the shaft reaches 2 pixels into it and leaves no gap: for a reach of
  // 20 it ends at 12 and the head's base is at 10.
  const float shaft = reach - 8;
  return {Capsule(cx - ux * shaft, cy - uy * shaft, cx + ux * shaft, cy + uy * shaft, 2),
          Head(cx + ux * reach, cy + uy * reach, ux, uy, 10, 7),
          Head(cx - ux * reach, cy - uy * reach, -ux, -uy, 10, 7)};
}

StyleCursor Arrow() {
  // The hot spot is 2 pixels up and left of the white tip at (3, 3), out by the width of the black
  // edge.
  return Cursor(32, 46, 1, 1,
                {Polygon({3, 3, 3, 35, 10.5f, 28, 16, 40.5f, 21, 38.5f, 15.5f, 26.5f, 26, 26.5f})});
}

StyleCursor Wait() {
  return Cursor(
      29, 45, 14, 22,
      {RoundRect(3, 3, 26, 7.5f, 1.5f), RoundRect(3, 37.5f, 26, 42, 1.5f),
       Polygon({6, 7, 23, 7, 16, 22.5f, 23, 38, 6, 38, 13, 22.5f})},
      {Polygon({9.5f, 10, 19.5f, 10, 14.5f, 17}), Polygon({14.5f, 29, 20, 35.5f, 9, 35.5f})});
}

StyleCursor Cross() {
  return Cursor(51, 45, 25, 22,
                {Capsule(6, 22.5f, 45, 22.5f, 1.5f), Capsule(25.5f, 4, 25.5f, 41, 1.5f)});
}

StyleCursor IBeam() {
  return Cursor(27, 39, 13, 19,
                {Capsule(13.5f, 5, 13.5f, 34, 1.4f), Capsule(8, 4.5f, 19, 4.5f, 1.4f),
                 Capsule(8, 34.5f, 19, 34.5f, 1.4f)});
}

StyleCursor Link() {
  // The first part is the pointing finger, whose top with its edge comes to about y = 0.9, next to
  // the hot spot. The thin details separate the fingers and the cuff.
  return Cursor(44, 52, 19, 1,
                {Capsule(19.5f, 6.5f, 19.5f, 24, 3.6f), Capsule(26.5f, 19, 26.5f, 26, 3.4f),
                 Capsule(33, 21, 33, 28, 3.2f), Capsule(14, 33, 6.5f, 25, 3.4f),
                 RoundRect(12.5f, 21, 37.5f, 44, 6), RoundRect(15, 43, 35, 49, 1.5f)},
                {Capsule(23, 22, 23, 27, 0.7f), Capsule(29.8f, 23, 29.8f, 28, 0.7f),
                 Capsule(15, 43.5f, 35, 43.5f, 0.7f)});
}

StyleCursor No() {
  // The slash ends 9.2 along both axes, about 13 pixels from the centre, and so meets the ring's
  // middle line.
  const float cx = 25.5f, cy = 18.5f, d = 9.2f;
  return Cursor(51, 37, 25, 18,
                {Ring(cx, cy, 13, 2.3f), Capsule(cx - d, cy - d, cx + d, cy + d, 2.3f)});
}

// A pencil from its tip down to its end.
StyleCursor Pen() {
  const float ax = 8.5f, ay = 2.5f, bx = 28, by = 42;
  const float length = std::hypot(bx - ax, by - ay);
  const float ux = (bx - ax) / length, uy = (by - ay) / length, half = 4.5f;
  const float nx = -uy * half, ny = ux * half;
  // A point on the pencil's axis, t pixels from the tip. The cone ends at 10, the black lead at 4
  // and the band is at 31.
  auto at = [&](float t) { return std::pair{ax + ux * t, ay + uy * t}; };
  const auto [tx, ty] = at(10);
  const auto [lx, ly] = at(4);
  const auto [fx, fy] = at(31);
  return Cursor(
      34, 48, 8, 0,
      {Polygon({ax, ay, tx + nx, ty + ny, bx + nx, by + ny, bx - nx, by - ny, tx - nx, ty - ny})},
      {Polygon({ax, ay, lx + nx * 0.4f, ly + ny * 0.4f, lx - nx * 0.4f, ly - ny * 0.4f}),
       Capsule(tx + nx, ty + ny, tx - nx, ty - ny, 0.7f),
       Capsule(fx + nx, fy + ny, fx - nx, fy - ny, 0.9f)});
}

StyleCursor Eraser() {
  // The black part starts 0.6 of the way along both long sides, and its other two corners are the
  // body's own.
  return Cursor(40, 40, 14, 5, {Polygon({14.5f, 3.5f, 36, 20, 24, 36, 3, 20})},
                {Polygon({27.4f, 13.4f, 36, 20, 24, 36, 15.6f, 29.6f})});
}

// An upward arrow with its tip at (10.5, 2.5) and a shaft of 23 pixels.
Shape UpArrow() {
  return Polygon({10.5f, 2.5f, 19, 13, 13.5f, 13, 13.5f, 36, 7.5f, 36, 7.5f, 13, 2, 13});
}

StyleCursor Selection() {
  std::vector<Shape> parts{UpArrow()};
  // A dashed square beside the arrow.
  for (float t = 0; t < 16; t += 6) {
    // t takes 0, 6 and 12, so each side of the square gets three dashes.
    parts.push_back(Capsule(22 + t, 26, 24.5f + t, 26, 1));
    parts.push_back(Capsule(22 + t, 42, 24.5f + t, 42, 1));
    parts.push_back(Capsule(22, 28 + t, 22, 30.5f + t, 1));
    parts.push_back(Capsule(38, 28 + t, 38, 30.5f + t, 1));
  }
  return Cursor(42, 45, 10, 0, parts);
}

StyleCursor Move() {
  std::vector<Shape> parts = DoubleArrow(35.5f, 33.5f, 1, 0, 30);
  for (Shape& part : DoubleArrow(35.5f, 33.5f, 0, 1, 30))
    parts.push_back(std::move(part));
  return Cursor(71, 67, 35, 33, parts);
}

StyleCursor Size() {
  // Both components are the root of one half, which keeps the direction a unit vector: a reach of
  // 19 moves the tips about 13.4 pixels along each axis.
  const float unit = std::sqrt(0.5f);
  return Cursor(61, 37, 30, 18, DoubleArrow(30.5f, 18.5f, unit, unit, 19));
}

StyleCursor ArrowUpDown() {
  return Cursor(61, 47, 30, 23, DoubleArrow(30.5f, 23.5f, 0, 1, 20));
}

StyleCursor ArrowLeftRight() {
  return Cursor(73, 33, 36, 16, DoubleArrow(36.5f, 16.5f, 1, 0, 22));
}

// The up arrow's edge only: white line, black on both sides, clear inside.
StyleCursor Hollow() {
  return Cursor(22, 40, 10, 0, {Outline(UpArrow(), 1.2f)});
}

} // namespace

std::vector<StyleCursor> DrawStyleCursors() {
  // A cursor carries no name, so its position in this list is all that identifies it. The number
  // of entries must stay equal to kStyleCursorCount.
  std::vector<StyleCursor> cursors;
  cursors.push_back(Arrow());
  cursors.push_back(Wait());
  cursors.push_back(Cross());
  cursors.push_back(IBeam());
  cursors.push_back(Link());
  cursors.push_back(No());
  cursors.push_back(Pen());
  cursors.push_back(Eraser());
  cursors.push_back(Selection());
  cursors.push_back(Move());
  cursors.push_back(Size());
  cursors.push_back(ArrowUpDown());
  cursors.push_back(ArrowLeftRight());
  cursors.push_back(Hollow());
  cursors.push_back(Arrow());
  cursors.push_back(Arrow());
  return cursors;
}
