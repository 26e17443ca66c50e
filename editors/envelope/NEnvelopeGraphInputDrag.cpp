// The envelope graph's drags, one step per move of the pointer: points and
// selections (snapped, or in fine steps with the pointer held in place),
// curvature handles, lines and smoothing rods. Each step holds the
// envelope's lock exclusively; the caller announces it.

#include <algorithm>
#include <cmath>

#include "core/threads/NScopedLock.h"
#include "editors/envelope/NEnvelopeGraph.h"
#include "editors/graph/NGraphEditor.h"
#include "windows/NInputEvent.h"

namespace {

// A fine step moves by this part of the visible span per pixel.
constexpr double kFineStep = 0.0001;
// At this rate 400 pixels cross the full curvature range from -1 to 1; the fine step below needs
// 4000.
constexpr double kCurvatureStep = 0.005;
constexpr double kFineCurvatureStep = 0.0005;
// Below this a curvature or smoothing divisor would put infinities or NaN
// into the envelope: the step leaves that value alone.
constexpr double kSmallestDivisor = 1e-10;

// Either key alone is enough. DragLine doesn't use this test: there Control alone makes the step
// fine.
bool IsFine(uint8_t modifiers) {
  return (modifiers & (kModifierControl | kModifierShift)) != 0;
}

NScopedLock EditHold(NEnvelopeGraph& graph) {
  return NScopedLock::NScopedLockOptional(graph.GetEnvelopeLock(), true, true);
}

// d limited so that from + d stays within low .. high.
double LimitStep(double from, double d, double low, double high) {
  // From 0.9 with d 0.3 and a high of 1, the step shrinks to 0.1.
  if (from + d > high) return high - from;
  if (from + d < low) return low - from;
  return d;
}

// Moves every point of the drag's set that is neither fixed on the axis nor
// locked by d.
void MoveSet(NEnvelope& points, const NEnvelopePoint& grabbed, bool selection, double d,
             double NEnvelopePoint::*coordinate, uint8_t fixedFlag) {
  // Each point's own flags decide whether it follows, so fixed or locked members of a selection
  // stay behind while the rest move.
  for (int32_t i = 0; i < points.PointCount(); ++i) {
    NEnvelopePoint& point = points.Point(i);
    const bool inSet = selection ? point.Has(kPointSelected) : &point == &grabbed;
    if (inSet && !(point.PointFlags & (fixedFlag | kPointLocked))) point.*coordinate += d;
  }
}

// Compares addresses, not coordinates, because two points may share the same position.
int32_t IndexOf(const NEnvelope& points, const NEnvelopePoint* point) {
  for (int32_t i = 0; i < points.PointCount(); ++i)
    if (&points.Point(i) == point) return i;
  return -1;
}

// Whether the drag should hand the grabbed point's settings to the rest
// of the selection.
bool SharesWithSelection(const NEnvelope& points, const NEnvelopePoint& grabbed) {
  return grabbed.Has(kPointSelected) && points.CountSelectedPoints() > 1;
}

} // namespace

void NEnvelopeGraph::DragPoints(NGraphEditor& editor, PointerState& state, uint8_t modifiers,
                                NPoint p) {
  NScopedLock hold = EditHold(*this);
  NEnvelope& points = *envelope;
  // The index was stored by an earlier event, so it is checked against the present point count
  // before use.
  if (state.index < 0 || state.index >= points.PointCount()) return;
  NEnvelopePoint& grabbed = points.Point(state.index);
  if (!IsMovable(grabbed)) return;
  const bool selection = state.kind == Selection;
  const bool fixedX = grabbed.Has(kPointFixedX), fixedY = grabbed.Has(kPointFixedY);
  if (!IsFine(modifiers)) {
    const bool alt = (modifiers & kModifierAlt) != 0;
    // Alt snaps both axes even where the envelope's own grid settings are off.
    const double x = PixelToX(editor, p.X, points.SnapToGridX || alt);
    const double y = PixelToY(editor, p.Y, points.SnapToGridY || alt);
    if (!fixedX) {
      // The set moves by the grabbed point's distance to its target: grabbed at 0.4 and snapped to
      // 0.5, each movable member gains 0.1. A single point simply takes the target, and
      // ClampPoints below deals with the limits.
      if (selection)
        // The grabbed point's limit moves the whole selection alike.
        MoveSet(points, grabbed, true, std::clamp(x, points.MinX, points.MaxX) - grabbed.X,
                &NEnvelopePoint::X, kPointFixedX);
      else
        grabbed.X = x;
    }
    if (!fixedY) {
      if (selection)
        MoveSet(points, grabbed, true, std::clamp(y, points.MinY, points.MaxY) - grabbed.Y,
                &NEnvelopePoint::Y, kPointFixedY);
      else
        grabbed.Y = y;
    }
  } else {
    state.pointerHeld = true;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    GetVisibleRange(editor, x0, y0, x1, y1);
    if (!fixedX) {
      // With a visible span of 2, a move of 5 pixels gives 2 * 5 * 0.0001 = 0.001.
      const double d = (x1 - x0) * double(p.X - state.lastX) * kFineStep;
      MoveSet(points, grabbed, selection, LimitStep(grabbed.X, d, points.MinX, points.MaxX),
              &NEnvelopePoint::X, kPointFixedX);
    }
    if (!fixedY) {
      // Pixel rows grow downwards, so the difference is taken the other way round from x to make
      // an upward move raise the value.
      const double d = (y1 - y0) * double(state.lastY - p.Y) * kFineStep;
      MoveSet(points, grabbed, selection, LimitStep(grabbed.Y, d, points.MinY, points.MaxY),
              &NEnvelopePoint::Y, kPointFixedY);
    }
  }
  points.ClampPoints();
  // The index is found again by address after ClampPoints. If the point isn't found, the -1 ends
  // the drag.
  state.index = IndexOf(points, &grabbed);
}

void NEnvelopeGraph::DragCurvature(NGraphEditor& editor, PointerState& state, uint8_t modifiers,
                                   NPoint p) {
  NScopedLock hold = EditHold(*this);
  NEnvelope& points = *envelope;
  // The handle belongs to the segment between this point and the next, so the last point has none
  // to drag.
  if (state.index < 0 || state.index + 1 >= points.PointCount()) return;
  NEnvelopePoint& from = points.Point(state.index);
  const NEnvelopePoint& to = points.Point(state.index + 1);
  const uint8_t usage = EnvelopePointTypeUsage(from.Type);
  const double dx = double(state.lastX) - p.X;
  // The sign follows the segment's slope: moving up raises the curvature on a falling or flat
  // segment, moving down raises it on a rising one. These deltas serve the two relative modes and
  // not the one that sets the handle directly.
  const double dy = from.Y >= to.Y ? double(state.lastY) - p.Y : double(p.Y) - state.lastY;
  if (IsFine(modifiers)) {
    state.pointerHeld = true;
    if (usage & kTypeUsesCurvatureX) from.CurvatureX += dx * kFineCurvatureStep;
    if (usage & kTypeUsesCurvature) from.Curvature += dy * kFineCurvatureStep;
  } else if (usage & kTypeFineCurvature) {
    if (usage & kTypeUsesCurvatureX) from.CurvatureX += dx * kCurvatureStep;
    if (usage & kTypeUsesCurvature) from.Curvature += dy * kCurvatureStep;
  } else {
    // The handle sits where the curvature puts it: the mouse sets it.
    const double spanX = to.X - from.X, spanY = to.Y - from.Y;
    // Maps the mouse's place within the segment to -1 .. 1: from 0 to 4 with the mouse at 3 gives
    // 2 * 3 / 4 - 1 = 0.5, and the middle gives 0.
    if ((usage & kTypeUsesCurvatureX) && std::abs(spanX) >= kSmallestDivisor)
      from.CurvatureX = 2 * (PixelToX(editor, p.X, false) - from.X) / spanX - 1;
    if ((usage & kTypeUsesCurvature) && std::abs(spanY) >= kSmallestDivisor)
      from.Curvature = 2 * (PixelToY(editor, p.Y, false) - from.Y) / spanY - 1;
  }
  from.CurvatureX = std::clamp(from.CurvatureX, -1.0, 1.0);
  from.Curvature = std::clamp(from.Curvature, -1.0, 1.0);
  // The others receive the resulting curvatures, not the step, so the selected points that aren't
  // locked all end up equal.
  if (!SharesWithSelection(points, from)) return;
  for (int32_t i = 0; i < points.PointCount(); ++i) {
    NEnvelopePoint& point = points.Point(i);
    if (&point == &from || !point.Has(kPointSelected) || point.Has(kPointLocked)) continue;
    point.CurvatureX = from.CurvatureX;
    point.Curvature = from.Curvature;
  }
}

void NEnvelopeGraph::DragLine(NGraphEditor& editor, PointerState& state, uint8_t modifiers,
                              NPoint p) {
  NScopedLock hold = EditHold(*this);
  NEnvelope& points = *envelope;
  if (state.index < 0 || state.index + 1 >= points.PointCount()) return;
  double d = 0;
  if (modifiers & kModifierControl) {
    state.pointerHeld = true;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    GetVisibleRange(editor, x0, y0, x1, y1);
    d = double(state.lastY - p.Y) * kFineStep * (y1 - y0);
  } else {
    // The curve is rebuilt on each step because the previous one moved the points. The shift is
    // the gap between the pointer and the curve below it: with the curve at 0.3 and the target at
    // 0.5, both ends rise by 0.2.
    curve.Build(points, false, true);
    const double x = PixelToX(editor, p.X, points.SnapToGridX != 0);
    d = PixelToY(editor, p.Y, points.SnapToGridY != 0) - curve.ValueAt(x);
  }
  if (!std::isfinite(d)) return;
  // An end that is locked or fixed in y stays put and the other still moves, which tilts the line.
  // X isn't changed here.
  for (int32_t i : {state.index, state.index + 1}) {
    NEnvelopePoint& point = points.Point(i);
    if (!(point.PointFlags & (kPointFixedY | kPointLocked))) point.Y += d;
  }
  points.ClampPoints();
}

void NEnvelopeGraph::DragSmoothing(NGraphEditor& editor, PointerState& state, NPoint p) {
  NScopedLock hold = EditHold(*this);
  NEnvelope& points = *envelope;
  if (state.index < 0 || state.index >= points.PointCount()) return;
  NEnvelopePoint& point = points.Point(state.index);
  double left = 0, right = 0;
  GetSmoothingArea(points, state.index, left, right);
  // On the left side this distance and the area's extent are both negative, so their quotient is
  // positive. With the point at 2, the area's left end at 1 and the mouse at 1.75, the factor is
  // -0.25 / -1 = 0.25. Crossing to the other side of the point gives a negative quotient, clamped
  // to 0.
  const double v = PixelToX(editor, p.X, false) - point.X;
  const double end = state.kind == SmoothingLeft ? left : right;
  if (std::abs(end - point.X) < kSmallestDivisor) return;
  const double f = std::clamp(v / (end - point.X), 0.0, 1.0);
  // std::clamp passes NaN through, so the check has to come after it and before the factor is
  // stored.
  if (!std::isfinite(f)) return;
  const bool lockSides = point.Has(kPointLockSides);
  if (state.kind == SmoothingLeft || lockSides) point.SmoothX1 = f;
  if (state.kind == SmoothingRight || lockSides) point.SmoothX2 = f;
  // Both factors are copied, so the other selected points also take over the side that wasn't
  // dragged.
  if (!SharesWithSelection(points, point)) return;
  for (int32_t i = 0; i < points.PointCount(); ++i) {
    NEnvelopePoint& other = points.Point(i);
    if (&other == &point || !other.Has(kPointSelected) || other.Has(kPointLocked)) continue;
    other.SmoothX1 = point.SmoothX1;
    other.SmoothX2 = point.SmoothX2;
  }
}
