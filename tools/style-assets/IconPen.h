#pragma once
// Draws pictograms designed on a 26-unit square onto a canvas of any size:
// shapes are made in design units (turned, mirrored or moved by the pen's
// placement) and added to the coverage or cut out of it. Stroke widths are
// design units too, but never thinner than one pixel, so small icons keep
// their lines.

#include <initializer_list>
#include <vector>

#include "ImageCanvas.h"

class IconPen {
public:
  static constexpr float kDesignSize = 26;
  static constexpr float kStroke = 2.5f;

  explicit IconPen(ImageCanvas& canvas);

  void operator+=(const Shape& shape) { mCanvas.Draw(shape, kInk); }
  void operator-=(const Shape& shape) { mCanvas.Erase(shape); }

  // The same canvas with the design turned by quarter turns clockwise about
  // the centre, mirrored left to right first when asked.
  IconPen Turned(int quarterTurns, bool mirrored = false) const;
  // The design shrunk by factor and moved by (dx, dy) units; strokes keep their widths.
  IconPen Placed(float factor, float dx, float dy) const;

  Shape Line(float ax, float ay, float bx, float by, float width = kStroke) const;
  // Segments through the points (x0, y0, x1, y1, ...).
  Shape Path(std::initializer_list<float> points, float width = kStroke) const;
  Shape Disc(float cx, float cy, float r) const;
  Shape Ring(float cx, float cy, float r, float width = kStroke) const;
  // A capsule of radius r around the segment (a solid, not a stroke).
  Shape Pill(float ax, float ay, float bx, float by, float r) const;
  // Edges at left, top, right and bottom.
  Shape Box(float left, float top, float right, float bottom, float radius = 0) const;
  // The outline of Box, inside its edges.
  Shape Frame(float left, float top, float right, float bottom, float radius = 0,
              float width = kStroke) const;
  // A polygon through the points (x0, y0, x1, y1, ...).
  Shape Poly(std::vector<float> points) const;
  // From angle a0 to a1 in degrees clockwise from 12 o'clock (a0 < a1).
  Shape Arc(float cx, float cy, float r, float a0, float a1, float width = kStroke) const;
  // A filled arrowhead with its tip at (x, y), pointing along (dx, dy).
  Shape Head(float x, float y, float dx, float dy, float length = 7) const;
  // A shaft from a to b with a head at b.
  Shape Arrow(float ax, float ay, float bx, float by, float width = kStroke, float head = 7) const;
  // An arc with a head at its a1 end pointing clockwise, or at its a0 end
  // pointing anticlockwise.
  Shape ArcArrow(float cx, float cy, float r, float a0, float a1, bool headAtEnd,
                 float width = kStroke) const;
  // A stroke of the shape's edge.
  Shape Edge(const Shape& shape, float width = kStroke) const;
  // Canvas pixels of a design length.
  float Length(float units) const { return units * mFactor * mPixels; }

private:
  static constexpr Rgba kInk = {1, 1, 1, 1};

  struct Point {
    float x, y;
  };
  // Design units to canvas pixels.
  Point At(float x, float y) const;
  // A design direction to a canvas direction.
  Point Direction(float dx, float dy) const;
  float HalfStroke(float width) const;
  // Angles through the mirror and the turns, as radians.
  void Angles(float& a0, float& a1) const;

  ImageCanvas& mCanvas;
  float mPixels; // canvas pixels per design unit
  int mTurns = 0;
  bool mMirrored = false;
  float mFactor = 1, mDx = 0, mDy = 0;
};
