// Compiling an envelope into the segments of its curve: one segment per
// stretch between two points, the deferred smooth stretches completed from
// their neighbours, then the corners rounded and the zero tail found.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/containers/NException.h"
#include "core/threads/NScopedLock.h"
#include "signal/envelope/NEnvelope.h"
#include "signal/envelope/NEnvelopeCurve.h"
#include "signal/envelope/NEnvelopeSort.h"

namespace {

// Values, slopes and curvatures that differ by less than this count as equal, or as zero.
constexpr double kTolerance = 1e-10;
// Points closer than this in x are one position.
constexpr double kSamePosition = 1e-8;
// Smoothing amounts below this are none.
constexpr double kNoSmoothing = 1e-5;
// Chord gaps below this give a point a flat tangent.
constexpr double kMinimumChordGap = 1e-6;
// Point records sorted with scratch on the stack.
constexpr int32_t kStackSortPoints = 64;

NCurvePoint At(const NEnvelopePoint& point) {
  return {point.X, point.Y};
}

// A deferred stretch carries this end from AppendStretch until CompleteDeferred puts its cubic
// there, so the test tells whether a neighbour has a usable slope yet.
bool IsPlaceholder(const ShapeCurve& segment) {
  return segment.End() == -kCurveInfinity;
}

// The mean of the chord slopes around m, or 0 for a point that is not above
// the lower of its neighbours or lies too close to one of them.
double MeanChordSlope(const NCurvePoint& l, const NCurvePoint& m, const NCurvePoint& r) {
  // Negated so that a NaN gap gives 0 too. At the ends of the curve the missing neighbour is the
  // point itself, so the gap is 0 and the tangent flat.
  if (!(m.x - l.x >= kMinimumChordGap && r.x - m.x >= kMinimumChordGap)) return 0;
  if (!(m.y - kTolerance > std::min(l.y, r.y))) return 0;
  // For (0, 0), (1, 1) and (2, 3) the chords rise by 1 and 2, which gives 1.5.
  return ((m.y - l.y) / (m.x - l.x) + (r.y - m.y) / (r.x - m.x)) / 2;
}

// The multi-shape stretches of types 8 to 12 from p to q.
void InitMultiShape(ShapeCurve& segment, const NEnvelopePoint& p, const NEnvelopePoint& q) {
  const double dx = q.X - p.X, dy = q.Y - p.Y;
  const double n = p.MultiShapeCount();
  // The count comes from the square of the curvature, so its sign is free to choose the
  // orientation: 0.25 and -0.25 both give four shapes, and the negative one swaps the two levels.
  const bool falling = p.Curvature < -kTolerance;
  switch (p.Type) {
  case kPointStairs:
    // A single stair never leaves the level of p before q.X, so a constant does.
    if (n <= 1)
      segment.Init(q.X, p.Y);
    else
      ShapeCurveStair::Init(segment, q.X, p.X, p.Y, dx / n, dy / n);
    return;
  case kPointPulses: {
    const bool rising = p.Curvature > kTolerance;
    // Each pulse takes two equal halves: four pulses over a dx of 8 switch level every 1.
    ShapeCurveSquare::Init(segment, q.X, p.X, rising ? q.Y : p.Y, rising ? p.Y : q.Y, dx / (2 * n));
    return;
  }
  case kPointSaw:
    ShapeCurveSaw::Init(segment, q.X, p.X, falling ? q.Y : p.Y, falling ? p.Y - q.Y : dy, n / dx);
    return;
  case kPointTriangles:
    // n - 0.5 periods fit into dx, so a whole n ends half a period away from where it began, at
    // the opposite level.
    ShapeCurveTriangle::Init(segment, q.X, p.X, falling ? q.Y : p.Y, falling ? p.Y - q.Y : dy,
                             (n - 0.5) / dx);
    return;
  default: { // kPointSines: from w to o
    const double w = falling ? q.Y : p.Y, o = falling ? p.Y : q.Y;
    const double amplitude = (o - w) / 2;
    constexpr double pi = std::numbers::pi;
    // The phase advances by (2n - 1) pi over the stretch, the same n - 0.5 periods as for
    // triangles; n = 2 gives 3 pi.
    ShapeCurveSine::Init(segment, q.X, p.X, w + amplitude, amplitude, (2 * pi * n - pi) / dx);
    return;
  }
  }
}

// The curved stretches of types 0 to 5.
void InitCurved(ShapeCurve& segment, const NEnvelopePoint& p, const NEnvelopePoint& q) {
  const double c = p.Curvature;
  // AppendStretch has already handled the multi-shape, smooth and invalid types, flat stretches
  // and zero curvature, so the default can stand for the one type left.
  switch (p.Type) {
  case kPointMode1:
    ShapeCurveQuadratic::Init(segment, At(p), At(q), c);
    return;
  case kPointMode2:
    ShapeCurveQuartic::Init(segment, At(p), At(q), c);
    return;
  case kPointMode3:
    ShapeCurvePower::Init(segment, At(p), At(q), c);
    return;
  case kPointFree1:
    ShapeCurveSqrt::Init(segment, At(p), At(q), p.CurvatureX, c);
    return;
  case kPointDouble1:
    ShapeCurvePiecewise::Init(segment, At(p), At(q), c);
    return;
  default: // kPointDouble2
    ShapeCurvePowerSplit::Init(segment, At(p), At(q), c);
    return;
  }
}

} // namespace

bool NEnvelopeCurve::Build(const NEnvelope& envelope, bool ignoreSlots, bool force) {
  const NScopedLock lock = NScopedLock::NScopedLockOptional(envelope.Lock, true, false);
  // The search state is reset before the version check, so a call that keeps the curve still
  // restarts evaluation at MinX.
  SegmentIndex = 0;
  LastX = envelope.MinX;
  RangeMinX = envelope.MinX;
  RangeMaxX = envelope.MaxX;
  if (!force && IsBuiltFrom(envelope)) return false;
  // Recorded before compiling: after a raise the constant segments count as the build of this
  // version, and a call without force keeps them until the version changes, unless it is 0.
  BuiltVersion = envelope.Version;
  BuiltFrom = &envelope;
  const int32_t n = envelope.PointCount();
  Segments.Clear(false, false);
  DeferredSegments.Clear(false, false);
  // At least a power of two, so that appending up to it never grows the
  // block; never shrunk, so that a rebuild within the storage a larger curve
  // left allocates nothing.
  const int32_t deferred = DeferredSegments.CanonicalCapacity(2 * int64_t{n});
  if (DeferredSegments.Capacity() < deferred) DeferredSegments.SetCapacity(deferred);
  // One point gives its y at every x; none gives the middle of the y range, 0.5 for 0 to 1.
  if (n < 2) {
    AppendSegment().Init(kCurveInfinity,
                         n == 0 ? (envelope.MinY + envelope.MaxY) / 2 : envelope.Point(0).Y);
    return true;
  }
  CopyPoints(envelope, !ignoreSlots && envelope.ParametersBound());
  // Segment 0 is the head up to the first point, segment i the stretch from point i - 1 to point
  // i, and segment n the tail. Points at 0, 0.5 and 1 give the ends 0, 0.5, 1 and kCurveInfinity.
  // Deferred entries and corner smoothing both index by this layout, so every stretch must append
  // exactly one segment.
  AppendSegment().Init(CurvePoints[0].X, CurvePoints[0].Y);
  for (int32_t i = 1; i < n; ++i)
    AppendStretch(i);
  AppendSegment().Init(kCurveInfinity, CurvePoints[n - 1].Y);
  // This has to finish before SmoothCorners, whose inserts shift the segments that the stored
  // indices name. Going up in index also means that the left neighbour of an entry is already
  // complete.
  for (int32_t d = 0; d < DeferredSegments.Count(); ++d)
    CompleteDeferred(DeferredSegments[d]);
  ZeroTailX = kCurveInfinity;
  SmoothCorners();
  return true;
}

bool NEnvelopeCurve::IsBuiltFrom(const NEnvelope& envelope) const {
  // The address is compared as well because a copied envelope starts with the version of its
  // source.
  return envelope.Version != 0 && envelope.Version == BuiltVersion && BuiltFrom == &envelope;
}

void NEnvelopeCurve::Reserve(int32_t points) {
  const int64_t n = std::max(points, 0);
  // A head and a tail, a segment a stretch and a smoothed corner a point.
  const auto grow = [](auto& array, int64_t count) {
    const int32_t capacity = array.CanonicalCapacity(count);
    if (array.Capacity() < capacity) array.SetCapacity(capacity);
  };
  // Four points need a head, 3 stretches, a tail and at most 4 corners, which is 9 of the 10
  // requested.
  grow(Segments, 2 * n + 2);
  grow(DeferredSegments, 2 * n);
  grow(CurvePoints, n);
}

void NEnvelopeCurve::CopyPoints(const NEnvelope& envelope, bool useSlots) {
  const int32_t n = envelope.PointCount();
  CurvePoints.Clear(false, false);
  for (int32_t i = 0; i < n; ++i)
    CurvePoints.Add(envelope.Point(i));
  if (!useSlots) return;
  // Points past the last slot keep the values of the list.
  const int32_t slots = std::min(n, kEnvelopePointSlotCount);
  bool decreases = false;
  for (int32_t i = 0; i < slots; ++i) {
    NEnvelopePoint& copy = CurvePoints[i];
    const NEnvelopePoint& slot = envelope.PointSlots[i];
    // Type, CurvatureX and the flags stay as copied from the list.
    copy.X = slot.X;
    copy.Y = slot.Y;
    copy.Curvature = slot.Curvature;
    copy.SmoothX1 = slot.SmoothX1;
    copy.SmoothX2 = slot.SmoothX2;
    if (i > 0 && copy.X < CurvePoints[i - 1].X) decreases = true;
  }
  // Also checks the seam between the last point moved by a slot and the first one without a slot.
  if (n > slots && CurvePoints[slots].X < CurvePoints[slots - 1].X) decreases = true;
  // Slots go by list index, so sorting waits until all are applied. The later steps need x in
  // order, or the segment ends would decrease.
  if (decreases) SortPoints();
}

void NEnvelopeCurve::AppendStretch(int32_t i) {
  const NEnvelopePoint& p = CurvePoints[i - 1];
  const NEnvelopePoint& q = CurvePoints[i];
  ShapeCurve& segment = AppendSegment();
  const double dx = q.X - p.X, dy = q.Y - p.Y;
  // Points at one position make a jump: the segment has practically no width but is kept for the
  // index layout, and the divisions by dx below are avoided.
  if (std::abs(dx) <= kSamePosition) {
    segment.Init(q.X, p.Y);
    return;
  }
  if (p.Type >= kPointStairs && p.Type <= kPointSines) {
    InitMultiShape(segment, p, q);
    return;
  }
  if (p.Type < 0 || p.Type >= kEnvelopePointTypeCount) {
    EndFailedBuild(i);
    NException::Raise("Invalid control point type.");
  }
  const uint8_t usage = EnvelopePointTypeUsage(p.Type);
  // Among the valid types left, just the two smooth ones use neither curvature. Their end slopes
  // depend on what follows, so a placeholder holds the index until all stretches exist.
  if (!(usage & (kTypeUsesCurvatureX | kTypeUsesCurvature))) {
    segment.Init(-kCurveInfinity, p.Y);
    const int32_t last = CurvePoints.Count() - 1;
    DeferredSegments.Add({i,
                          p.Type,
                          {At(CurvePoints[std::max(i - 2, 0)]), At(p), At(q),
                           At(CurvePoints[std::min(i + 1, last)])}});
    return;
  }
  if (std::abs(dy) < kTolerance) {
    segment.Init(q.X, p.Y);
    return;
  }
  // With no curvature the types handled by InitCurved become a straight line.
  if (((usage & kTypeUsesCurvatureX) && std::abs(p.CurvatureX) >= kTolerance) ||
      ((usage & kTypeUsesCurvature) && std::abs(p.Curvature) >= kTolerance)) {
    InitCurved(segment, p, q);
    return;
  }
  const double slope = dy / dx;
  // The line is stored as intercept and slope: from (1, 2) to (3, 6) the slope is 2 and the
  // intercept 0.
  ShapeCurveLinear::Init(segment, q.X, p.Y - slope * p.X, slope);
}

// What a build that met a bad type leaves: constant segments for the failed
// stretch, for the deferred ones and for the end, so that evaluation stays
// inside the segments made.
void NEnvelopeCurve::EndFailedBuild(int32_t i) {
  const NEnvelopePoint& p = CurvePoints[i - 1];
  const NEnvelopePoint& q = CurvePoints[i];
  // AppendStretch has added this record but not filled it.
  Segments[i].Init(q.X, p.Y);
  for (int32_t d = 0; d < DeferredSegments.Count(); ++d) {
    const NDeferredSegment& entry = DeferredSegments[d];
    // The placeholder's end of minus kCurveInfinity would break the ascending ends that the
    // searches need, so it becomes a constant from the start point's y up to the stretch's end.
    Segments[entry.Index].Init(entry.Points[2].x, entry.Points[1].y);
  }
  DeferredSegments.Clear(false, false);
  AppendSegment().Init(kCurveInfinity, q.Y);
}

void NEnvelopeCurve::CompleteDeferred(const NDeferredSegment& entry) {
  const NCurvePoint &before = entry.Points[0], &from = entry.Points[1], &to = entry.Points[2],
                    &after = entry.Points[3];
  double slopeFrom = 0, slopeTo = 0;
  if (entry.Type == kPointSmooth2) {
    slopeFrom = MeanChordSlope(before, from, to);
    slopeTo = MeanChordSlope(from, to, after);
  } else {
    // A stretch index lies between 1 and the point count minus 1, so the head or the tail is there
    // at the least, and both neighbours exist.
    slopeFrom = Segments[entry.Index - 1].SlopeLeft(from.x);
    const ShapeCurve& next = Segments[entry.Index + 1];
    // Of two consecutive Smooth 1 stretches the first ends flat, as the second is still a
    // placeholder; the second then takes its starting slope from the finished first.
    slopeTo = IsPlaceholder(next) ? 0 : next.SlopeRight(to.x);
  }
  ShapeCurveCubic::Init(Segments[entry.Index], from, slopeFrom, to, slopeTo);
}

void NEnvelopeCurve::SmoothCorners() {
  bool seen = false;
  // Runs from right to left because a corner inserted at f + 1 shifts just the segments after it,
  // leaving indices valid for the points still to come. The zero tail is found from the same
  // direction.
  for (int32_t f = CurvePoints.Count() - 1; f >= 0; --f)
    SmoothCorner(f, seen);
}

void NEnvelopeCurve::SmoothCorner(int32_t f, bool& seen) {
  const int32_t last = CurvePoints.Count() - 1;
  const NEnvelopePoint& point = CurvePoints[f];
  if (f < last && std::abs(CurvePoints[f + 1].X - point.X) <= kSamePosition) return;
  if (f > 0 && std::abs(point.X - CurvePoints[f - 1].X) <= kSamePosition) return;
  const bool nonZero = seen || std::abs(point.Y) >= kTolerance;
  // While no value other than zero has been seen from the right, the tail start moves left: y
  // values 1, 0, 0 at x 0, 1, 2 set it to 2, then 1, and the point at 0 stops it.
  if (!nonZero) ZeroTailX = point.X;
  seen = nonZero;
  if (std::abs(point.SmoothX1) < kNoSmoothing && std::abs(point.SmoothX2) < kNoSmoothing) return;
  if (point.SmoothingType != kSmoothingMode1 && point.SmoothingType != kSmoothingMode2) return;
  double xl = 0, xr = 0;
  GetSmoothingRange(f, xl, xr);
  const ShapeCurve &left = Segments[f], &right = Segments[f + 1];
  const double yl = left.ValueAt(xl), yr = right.ValueAt(xr);
  // Both sides are already level with each other and with the point, so there is nothing to round.
  if (std::abs(yl - yr) < kTolerance && std::abs(yl - point.Y) < kTolerance) return;
  const double sl = left.SlopeLeft(xl), sr = right.SlopeRight(xr);
  ShapeCurve corner;
  bool bezier = false;
  if (point.SmoothingType == kSmoothingMode1) {
    // The x distance from xl to where the two tangents meet.
    const double d =
        std::abs(sl - sr) >= kTolerance ? ((yl - yr) + (xr - xl) * sr) / (sr - sl) : kCurveInfinity;
    // The control point must lie strictly between xl and xr; otherwise, as with parallel tangents,
    // the cubic below joins the sides. From (0, 0) with slope 1 to (2, 0) with slope -1, d is 1
    // and the control point (1, 1).
    bezier = d >= kTolerance && d <= (xr - xl) - kTolerance;
    if (bezier) ShapeCurveSqrt::InitBezier(corner, {xl, yl}, {xl + d, yl + sl * d}, {xr, yr});
  }
  if (!bezier) ShapeCurveCubic::Init(corner, {xl, yl}, sl, {xr, yr}, sr);
  // The insert moves segments, so the references left and right must not be used after it. The
  // corner ends at xr, which makes the right segment start there, and cutting Segments[f] back to
  // xl closes the other side.
  Segments.Insert(f + 1, corner);
  Segments[f].SetEnd(xl);
  const bool nonZeroRight = nonZero || std::abs(yr) >= kTolerance;
  // The corner itself may differ from zero, so the tail can begin only where it ends.
  if (!nonZeroRight) ZeroTailX = xr;
  seen = nonZeroRight;
}

void NEnvelopeCurve::GetSmoothingRange(int32_t f, double& left, double& right) const {
  const int32_t last = CurvePoints.Count() - 1;
  const NEnvelopePoint& point = CurvePoints[f];
  const double x = point.X;
  double lo = 0, hi = 0;
  if (!point.Has(kPointProportional)) {
    // Halfway to each neighbour, so that corners with amounts up to 1 cannot overlap. An end point
    // mirrors its one half, which needs at least two points: for points at 0, 1 and 3, point 1
    // gets 0.5 to 2 and point 0 gets -0.5 to 0.5.
    if (f > 0) lo = (CurvePoints[f - 1].X + x) / 2;
    if (f < last) hi = (x + CurvePoints[f + 1].X) / 2;
    if (f == 0) lo = 2 * x - hi;
    if (f == last) hi = 2 * x - lo;
  } else {
    // The smaller half distance serves both sides: point 1 of 0, 1, 3 gets 0.5 to 1.5.
    double h = kCurveInfinity;
    if (f > 0) h = std::min(h, (x - CurvePoints[f - 1].X) / 2);
    if (f < last) h = std::min(h, (CurvePoints[f + 1].X - x) / 2);
    lo = x - h;
    hi = x + h;
  }
  const double s1 = point.SmoothX1;
  const double s2 = point.Has(kPointLockSides) ? point.SmoothX1 : point.SmoothX2;
  // The amount scales the reach: with x 1, lo 0.5 and s1 0.5 the left end is 0.75.
  left = x + (lo - x) * s1;
  right = x + (hi - x) * s2;
}

void NEnvelopeCurve::SortPoints() {
  SortWithKeptScratch<kStackSortPoints>(CurvePoints.Items(), CurvePoints.Count(), mSortScratch,
                                        CompareEnvelopePoints);
}
