// The envelope graph's point list edits by pointer: inserting a point at
// the mouse (thinning the points a drawing stroke leaves on a straight
// line), deleting the point under it, and one step of a drawing or an
// erasing stroke across pixel columns. Each holds the envelope's lock
// exclusively for its edit and announces it after the release.

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/threads/NScopedLock.h"
#include "editors/envelope/NEnvelopeGraph.h"
#include "editors/graph/NGraphEditor.h"

namespace {

constexpr int32_t kStrokeHalfWidth = 3;
// A point closer than this (pixels, vertically) to the line through its
// neighbours adds nothing to a drawn shape.
constexpr double kThinningDistance = 0.5;
constexpr uint8_t kCurveSettingFlags =
    kPointLockSides | kPointProportional | kPointIntegralCurvature;

NScopedLock EditHold(NEnvelopeGraph& graph) {
  return NScopedLock::NScopedLockOptional(graph.GetEnvelopeLock(), true, true);
}

int32_t IndexOf(const NEnvelope& points, const NEnvelopePoint* point) {
  for (int32_t i = 0; i < points.PointCount(); ++i)
    if (&points.Point(i) == point) return i;
  return -1;
}

// The whole pixel nearest to pixel, held to the int32 range.
int32_t NearestPixel(double pixel) {
  if (!(pixel > -2147483648.0)) return INT32_MIN;
  if (!(pixel < 2147483647.0)) return INT32_MAX;
  return int32_t(std::floor(pixel + 0.5));
}

// Truncated toward zero, held to the int32 range.
int64_t TruncatedPixel(double pixel) {
  if (!(pixel > -2147483648.0)) return INT32_MIN;
  if (!(pixel < 2147483647.0)) return INT32_MAX;
  return int64_t(pixel);
}

// The columns a stroke step from previous to current covers; draw strokes
// reach back to current - width when standing still, erase strokes do not.
void StrokeColumns(int32_t current, int32_t previous, int32_t width, bool draw, int64_t& low,
                   int64_t& high) {
  if (previous < current) {
    low = int64_t{previous} + 1;
    high = int64_t{current} + width;
  } else if (previous == current) {
    low = draw ? int64_t{current} - width : current;
    high = int64_t{current} + width;
  } else {
    low = int64_t{current} - width;
    high = int64_t{previous} - 1;
  }
}

} // namespace

void NEnvelopeGraph::InsertPoint(NGraphEditor& editor, int32_t slot, int32_t x, int32_t y,
                                 int32_t direction, bool onCurve) {
  PointerState* state = PointerAt(slot);
  if (!envelope || !state || envelope->PointCount() >= maxPointCount) return;
  {
    NScopedLock hold = EditHold(*this);
    NEnvelope& points = *envelope;
    const double vx = PixelToX(editor, x, points.SnapToGridX != 0);
    int32_t h = 0;
    for (int32_t i = 0; i < points.PointCount(); ++i)
      h += points.Point(i).X <= vx ? 1 : 0;
    double vy = 0;
    if (onCurve && !points.SnapToGridY && HitTestLine(editor, false, x, y) >= 0)
      vy = curve.ValueAt(vx); // on the curve as the hit test found it
    else
      vy = PixelToY(editor, y, points.SnapToGridY != 0);

    auto made = std::make_unique<NEnvelopePoint>(vx, vy, 0.0);
    if (points.PointCount() > 0) {
      const NEnvelopePoint& model = points.Point(h > 0 ? h - 1 : 0);
      made->Type = model.Type;
      made->PointFlags = uint8_t((made->PointFlags & ~kCurveSettingFlags) |
                                 (model.PointFlags & kCurveSettingFlags));
    }
    NEnvelopePoint* point = made.get();
    points.Points.Insert(std::min(h, points.PointCount()), point);
    made.release();
    points.Update();
    int32_t n = IndexOf(points, point);
    state->kind = Point;
    state->index = n;
    if (n < 0) return;

    // Thinning, in exact pixels: a stroke leaves no point on the straight
    // line from the point before it to the new one.
    const double nx = x, ny = y;
    const auto pixelX = [&](int32_t i) { return ToPixelX(points.Point(i).X); };
    const auto pixelY = [&](int32_t i) { return ToPixelY(points.Point(i).Y); };
    int32_t thinned = -1;
    if (direction < 0 && n > 1) {
      const double ax = pixelX(n - 2), ay = pixelY(n - 2), bx = pixelX(n - 1), by = pixelY(n - 1);
      if (nx != ax && std::abs(ay + (ny - ay) * (bx - ax) / (nx - ax) - by) < kThinningDistance)
        thinned = n - 1;
    } else if (direction > 0 && n < points.PointCount() - 2) {
      const double bx = pixelX(n + 1), by = pixelY(n + 1), cx = pixelX(n + 2), cy = pixelY(n + 2);
      if (cx != nx && std::abs(ny + (cy - ny) * (bx - nx) / (cx - nx) - by) < kThinningDistance)
        thinned = n + 1;
    }
    // A point that may not be deleted (an end fixed in x) stays.
    if (thinned >= 0 && IsDeletable(points.Point(thinned))) {
      points.RemovePoint(thinned, false, true);
      state->index = IndexOf(points, point);
    }
  }
  editor.Invalidate();
  NotifyDrag(*state);
}

bool NEnvelopeGraph::DeletePointAt(NGraphEditor& editor, int32_t slot, int32_t x, int32_t y) {
  PointerState* state = PointerAt(slot);
  if (!envelope || !state || envelope->PointCount() <= minPointCount) return false;
  {
    NScopedLock hold = EditHold(*this);
    const int32_t hit = HitTestPoint(editor, slot > 0, x, y);
    if (hit < 0 || !IsDeletable(envelope->Point(hit))) return false;
    envelope->RemovePoint(hit, false, true);
    envelope->Update();
  }
  NotifyDrag(*state);
  editor.Invalidate();
  return true;
}

void NEnvelopeGraph::DrawStroke(NGraphEditor& editor, int32_t slot, int32_t x, int32_t y,
                                int32_t previousX) {
  PointerState* state = PointerAt(slot);
  if (!envelope || !state) return;
  bool anyStayed = false;
  {
    NScopedLock hold = EditHold(*this);
    NEnvelope& points = *envelope;
    const bool snapX = points.SnapToGridX != 0;
    int64_t low = 0, high = 0;
    StrokeColumns(x, previousX, ScaledLength(editor, kStrokeHalfWidth), true, low, high);
    if (snapX) {
      low = int64_t{NearestPixel(ToPixelX(PixelToX(editor, double(low), true)))} - 1;
      high = int64_t{NearestPixel(ToPixelX(PixelToX(editor, double(high), true)))} + 1;
    }
    const int32_t first = NearestPixel(ToPixelX(points.MinX));
    const int32_t last = NearestPixel(ToPixelX(points.MaxX));
    low = std::max<int64_t>(low, std::min(first, last));
    high = std::min<int64_t>(high, std::max(first, last));
    const double vy = PixelToY(editor, y, points.SnapToGridY != 0);
    for (int32_t i = 0; i < points.PointCount();) {
      NEnvelopePoint& point = points.Point(i);
      const int64_t column = TruncatedPixel(ToPixelX(point.X));
      if (column < low || column > high) {
        ++i;
        continue;
      }
      if (!snapX && IsDeletable(point) && points.PointCount() > minPointCount) {
        points.RemovePoint(i, false, true);
        continue;
      }
      anyStayed = true;
      if (!point.Has(kPointFixedY)) point.Y = vy;
      ++i;
    }
    points.Update();
    points.RemoveDuplicates();
  }
  if (!anyStayed && envelope->PointCount() < maxPointCount) {
    InsertPoint(editor, slot, x, y, previousX - x, false);
    state->index = -1;
  }
  NotifyDrag(*state);
  editor.Invalidate();
}

void NEnvelopeGraph::EraseStroke(NGraphEditor& editor, int32_t slot, int32_t x, int32_t previousX) {
  PointerState* state = PointerAt(slot);
  if (!envelope || !state) return;
  bool removed = false;
  {
    NScopedLock hold = EditHold(*this);
    NEnvelope& points = *envelope;
    int64_t low = 0, high = 0;
    StrokeColumns(x, previousX, ScaledLength(editor, kStrokeHalfWidth), false, low, high);
    for (int32_t i = points.PointCount() - 1; i >= 0; --i) {
      const NEnvelopePoint& point = points.Point(i);
      const int64_t column = TruncatedPixel(ToPixelX(point.X));
      if (column < low || column > high || !IsDeletable(point)) continue;
      if (points.PointCount() <= minPointCount) break;
      points.RemovePoint(i, false, true);
      removed = true;
    }
    points.Update();
  }
  if (removed) NotifyDrag(*state);
  editor.Invalidate();
}
