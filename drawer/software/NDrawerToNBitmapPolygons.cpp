// The software drawer's filled triangles and polygons over the scan-line
// filler, its poly-lines over the line kernels, and the horizontal graphs,
// which close their curves and fill them as polygons.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/containers/NArray.h"
#include "core/threads/NEntryGuard.h"
#include "drawer/software/NBlendDispatch.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "drawer/software/NLineKernels.h"
#include "drawer/software/NPolygonFill.h"

namespace {

bool CanDraw(const NBitmap* target) {
  return target && target->HasPixels();
}

// The whole pixel of a coordinate, truncated toward zero; false when that
// is not an int32 (not a number included).
bool ToPixel(double value, int32_t& pixel) {
  if (!(value > -2147483649.0 && value < 2147483648.0)) return false;
  pixel = static_cast<int32_t>(value);
  return true;
}

bool ToPixel(const NPointD& point, NPoint offset, NPoint& pixel) {
  return ToPixel(point.x + offset.X, pixel.X) && ToPixel(point.y + offset.Y, pixel.Y);
}

// The edges of the closed outline through count points, the closing edge
// first; false (with nothing to fill) when a point has no pixel.
bool BuildOutline(const NPoint* points, int32_t count, NPoint offset, NPolygonEdges& edges) {
  edges.SetCapacity(count);
  NPoint previous = MovedBy(points[count - 1], offset);
  for (int32_t i = 0; i < count; ++i) {
    const NPoint current = MovedBy(points[i], offset);
    AppendEdge(edges, previous, current);
    previous = current;
  }
  return true;
}

bool BuildOutline(const NPointD* points, int32_t count, NPoint offset, NPolygonEdges& edges) {
  edges.SetCapacity(count);
  NPoint previous;
  if (!ToPixel(points[count - 1], offset, previous)) return false;
  for (int32_t i = 0; i < count; ++i) {
    NPoint current;
    if (!ToPixel(points[i], offset, current)) return false;
    AppendEdge(edges, previous, current);
    previous = current;
  }
  return true;
}

template <BlendMode Mode, class Point>
void FillPolygonKernel(NBitmap& target, const Point* points, int32_t count, NPoint offset,
                       uint32_t colour) {
  NPolygonEdges edges;
  if (BuildOutline(points, count, offset, edges)) ScanlinePolygonFill<Mode>(target, edges, colour);
}

template <BlendMode Mode>
void FillTriangleKernel(NBitmap& target, NPoint a, NPoint b, NPoint c, uint32_t colour) {
  NPolygonEdges edges;
  AppendEdge(edges, c, a);
  AppendEdge(edges, a, b);
  AppendEdge(edges, b, c);
  ScanlinePolygonFill<Mode>(target, edges, colour);
}

bool Moved(const NPointD& from, const NPointD& to) {
  return !(std::fabs(to.x - from.x) < 1e-10 && std::fabs(to.y - from.y) < 1e-10);
}

bool IsFinite(const NPointD& point) {
  return std::isfinite(point.x) && std::isfinite(point.y);
}

} // namespace

void NDrawerToNBitmap::FillTriangle(NPoint a, NPoint b, NPoint c, NColor color, BlendMode mode) {
  if (!CanDraw(Target)) return;
  DispatchBlendMode("NDrawerToNBitmap::FillTriangle", mode, [&]<BlendMode Mode>() {
    FillTriangleKernel<Mode>(*Target, a, b, c, color.Value());
  });
}

void NDrawerToNBitmap::FillPolygon(const NPoint* points, int32_t count, NColor color,
                                   BlendMode mode, NPoint offset) {
  if (!CanDraw(Target) || !points || count <= 0) return;
  DispatchBlendMode("NDrawerToNBitmap::FillPolygon", mode, [&]<BlendMode Mode>() {
    FillPolygonKernel<Mode>(*Target, points, count, offset, color.Value());
  });
}

void NDrawerToNBitmap::FillPolygon(const NPointD* points, int32_t count, NColor color,
                                   BlendMode mode, NPoint offset) {
  if (!CanDraw(Target) || !points || count <= 0) return;
  DispatchBlendMode("NDrawerToNBitmap::FillPolygon", mode, [&]<BlendMode Mode>() {
    FillPolygonKernel<Mode>(*Target, points, count, offset, color.Value());
  });
}

void NDrawerToNBitmap::PolyLine(const NPoint* points, int32_t count, const NPen& pen,
                                NPoint offset) {
  if (!CanDraw(Target) || !points || count < 2) return;
  DispatchBlendMode("NDrawerToNBitmap::PolyLine", pen.Mode, [&]<BlendMode Mode>() {
    NPoint& current = Target->Current;
    NPoint last = MovedBy(points[0], offset);
    current = last;
    for (int32_t i = 1; i < count; ++i) {
      const NPoint next = MovedBy(points[i], offset);
      if (next == last) continue;
      LineKernel<Mode>(*Target, last, next, pen.Color.Value());
      current = last = next;
    }
  });
}

// A point that is not finite breaks the chain: no segment reaches or leaves
// it, and the next finite point starts afresh, as LineToF does.
void NDrawerToNBitmap::PolyLineF(const NPointD* points, int32_t count, const NPen& pen,
                                 NPoint offset) {
  if (!CanDraw(Target) || !points || count < 2) return;
  const NPointD shift{double(offset.X), double(offset.Y)};
  DispatchBlendMode("NDrawerToNBitmap::PolyLine", pen.Mode, [&]<BlendMode Mode>() {
    NPointD& current = Target->CurrentF;
    NPointD last{points[0].x + shift.x, points[0].y + shift.y};
    current = last;
    for (int32_t i = 1; i < count; ++i) {
      const NPointD next{points[i].x + shift.x, points[i].y + shift.y};
      if (!Moved(last, next)) continue;
      // The kernel may rewrite the ends it clips; it gets copies.
      if (IsFinite(last) && IsFinite(next)) LineFKernel<Mode>(*Target, last, next, pen.Color.Value());
      current = last = next;
    }
  });
}

// The curve, down to the baseline at its last x, back along it and up to
// its first point; the winding rule fills both sides where it crosses.
void NDrawerToNBitmap::PaintHorizontalGraph(const NDrawPoint* points, int32_t count, double baseY,
                                            const NDrawPen& brush, BlendMode mode, NPoint offset) {
  if (!points || count < 2 || count > INT32_MAX - 2) return;
  NGuardedCall(
      "NDrawerToNBitmap::PaintHorizontalGraph",
      [&] {
        NArray<NPointD, 32> outline;
        outline.SetCount(count + 2);
        std::copy(points, points + count, outline.Items());
        outline[count] = {points[count - 1].x, baseY};
        outline[count + 1] = {points[0].x, baseY};
        FillPolygon(outline.Items(), outline.Count(), NColor(brush.color), mode, offset);
      },
      [](NException&) {});
}

// Along the upper curve to the right and back along the lower one.
void NDrawerToNBitmap::PaintHorizontalIntervalGraph(const NDrawPoint* upper,
                                                    const NDrawPoint* lower, int32_t count,
                                                    const NDrawPen& brush, BlendMode mode,
                                                    NPoint offset) {
  if (!upper || !lower || count < 2 || count > INT32_MAX / 2) return;
  NGuardedCall(
      "NDrawerToNBitmap::PaintHorizontalIntervalGraph",
      [&] {
        NArray<NPointD, 32> outline;
        outline.SetCount(2 * count);
        std::copy(upper, upper + count, outline.Items());
        std::reverse_copy(lower, lower + count, outline.Items() + count);
        FillPolygon(outline.Items(), outline.Count(), NColor(brush.color), mode, offset);
      },
      [](NException&) {});
}
