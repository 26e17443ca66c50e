#pragma once
// The points and rectangles of the GUI: pictures, drawers, styles and
// controls place and clip with them.

#include <cstdint>

struct NPoint {
  int32_t X = 0;
  int32_t Y = 0;
  bool operator==(const NPoint&) const = default;
};

// Inclusive on all four sides; empty when Right < Left or Bottom < Top.
struct NRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = -1;
  int32_t Bottom = -1;
  bool IsEmpty() const { return Right < Left || Bottom < Top; }
  bool operator==(const NRect&) const = default;
};

// A point in pixels; fractional values are kept for anti-aliased paths.
struct NDrawPoint {
  double x = 0;
  double y = 0;
  bool operator==(const NDrawPoint&) const = default;
};
using NPointD = NDrawPoint;

// A rectangle of doubles, corners as in NRect.
struct NRectD {
  double Left = 0;
  double Top = 0;
  double Right = -1;
  double Bottom = -1;
  bool operator==(const NRectD&) const = default;

  // Cuts the segment a-b to the rectangle, edges included, in one pass as
  // ClipLineToRect cuts integer segments; true when something is left, both
  // ends then inside with a.x <= b.x. A rectangle no more than 1e-10 wide or
  // high holds nothing, and a coordinate that is not finite draws nothing.
  bool ClipLine(NPointD& a, NPointD& b) const;
};

// Coordinates moved by an offset wrap around through uint32 instead of
// overflowing: a drawer's clipping then treats them as any other numbers.
inline int32_t AddWrapping(int32_t value, int32_t offset) {
  return static_cast<int32_t>(static_cast<uint32_t>(value) + static_cast<uint32_t>(offset));
}
inline int32_t NegatedWrapping(int32_t value) {
  return static_cast<int32_t>(0u - static_cast<uint32_t>(value));
}
inline NPoint MovedBy(NPoint point, NPoint offset) {
  return {AddWrapping(point.X, offset.X), AddWrapping(point.Y, offset.Y)};
}
inline NRect MovedBy(const NRect& rect, NPoint offset) {
  return {AddWrapping(rect.Left, offset.X), AddWrapping(rect.Top, offset.Y),
          AddWrapping(rect.Right, offset.X), AddWrapping(rect.Bottom, offset.Y)};
}
