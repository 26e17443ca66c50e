#pragma once
// The inverse mapping of a turned copy, shared by the bitmap's RotatedCopy
// and the software drawer's RotatedBlt: a destination pixel maps back
// through the turn about both rectangles' centres into the source rectangle,
// the unturned region filling the destination exactly. Single precision, in
// this order of operations, so that every caller draws the same pixels.

#include <cmath>
#include <cstdint>

#include "graphics/bitmap/NBitmapBase.h"

class NRotation {
public:
  // destination as the caller passed it, before any clipping: the mapping
  // never moves with the clip. A positive angle turns the picture
  // counter-clockwise on the screen.
  NRotation(const NRect& destination, float sx0, float sy0, float sx1, float sy1, float angle)
      : Left(destination.Left), Top(destination.Top), SourceLeft(sx0), SourceTop(sy0),
        SourceRight(sx1), SourceBottom(sy1), Cosine(std::cos(angle)), Sine(std::sin(angle)),
        CentreX((sx1 + sx0) * 0.5f), CentreY((sy1 + sy0) * 0.5f), SpanX(sx1 - sx0),
        SpanY(sy1 - sy0), OffsetX(sx0 - CentreX), OffsetY(sy0 - CentreY),
        // One pixel wide or high: an infinite reciprocal, so no position
        // passes the test and nothing is drawn.
        InverseX(1.0f / float(int64_t{destination.Right} - destination.Left)),
        InverseY(1.0f / float(int64_t{destination.Bottom} - destination.Top)) {}

  // The offset of row y from the destination's centre, in source pixels.
  float RowOffset(int32_t y) const { return float(int64_t{y} - Top) * SpanY * InverseY + OffsetY; }

  // The source position of pixel (x, y), v being RowOffset(y); false when it
  // lies outside the source rectangle. The test takes 1e-4 source pixel of
  // slack, so that rounding does not drop the last column or row of an
  // unturned region.
  bool Map(int32_t x, float v, float& fx, float& fy) const {
    const float u = float(int64_t{x} - Left) * SpanX * InverseX + OffsetX;
    fx = (u * Cosine + CentreX) - v * Sine;
    if (!(fx >= SourceLeft - kSlack && fx <= SourceRight + kSlack)) return false;
    fy = v * Cosine + (u * Sine + CentreY);
    return fy >= SourceTop - kSlack && fy <= SourceBottom + kSlack;
  }

private:
  static constexpr float kSlack = 1e-4f;
  int32_t Left, Top;
  float SourceLeft, SourceTop, SourceRight, SourceBottom;
  float Cosine, Sine, CentreX, CentreY, SpanX, SpanY, OffsetX, OffsetY, InverseX, InverseY;
};
