/*
 * Holds an envelope's points as individually owned heap objects and edits them: adding, removing,
 * sorting, clamping, scaling and copying. Removed points go to a spare list and are reused, so an
 * envelope with a reserve can be refilled without allocating. Reset, Scale, Offset and Update
 * finish by copying the leading points into PointSlots and moving Version on. Adding or removing
 * points and NormalizeY do neither, so a caller follows them with Update when slots and version
 * must match. Nothing here takes Lock; holding it is up to the caller.
 */
#include "signal/envelope/NEnvelope.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

#include "core/containers/NRandomState.h"
#include "signal/envelope/NEnvelopeCurve.h"
#include "signal/envelope/NEnvelopeSort.h"

namespace {

// Serves as the distance below which points are duplicates, the margin for flatness, and the gap
// kept beside a pinned point.
constexpr double kTolerance = 1e-10;
// Pointer scratch of the sort kept on the stack.
constexpr int32_t kStackSortPointers = 256;

bool Pinned(const NEnvelopePoint& point) {
  return (point.PointFlags & (kPointFixedX | kPointLocked)) != 0;
}

} // namespace

// Never returns -1: the one draw that would convert to it gives 0 instead. BumpVersion keeps the
// same rule. Other draws with the top bit set come out negative.
int32_t DrawEnvelopeVersion() {
  const uint32_t draw = static_cast<uint32_t>(NRandomState::Draw() >> 16);
  return draw == 0xFFFFFFFFu ? 0 : static_cast<int32_t>(draw);
}

NEnvelope::NEnvelope() : Version(DrawEnvelopeVersion()) {}

// The copy gets its own point objects but shares the lock pointer and keeps the same Version,
// whereas Assign draws a new one and leaves Lock alone.
NEnvelope::NEnvelope(const NEnvelope& other) : Version(other.Version), Lock(other.Lock) {
  CopyPointsFrom(other);
  CopySettingsFrom(other);
  Assignable = other.Assignable;
  EnvelopeFlags = other.EnvelopeFlags;
}

NEnvelope::~NEnvelope() {
  for (int32_t i = 0; i < Points.Count(); ++i)
    delete Points[i];
  for (int32_t i = 0; i < mSparePoints.Count(); ++i)
    delete mSparePoints[i];
}

// Takes over a point already removed from use. It becomes a spare only while the spare list has
// room, so the Add needs no memory; ReservePoints makes that room.
void NEnvelope::ReleasePoint(NEnvelopePoint* point) {
  if (point && mSparePoints.Count() < mSparePoints.Capacity())
    mSparePoints.Add(point);
  else
    delete point;
}

// The list's block stays, so that a refill within it does not reallocate.
void NEnvelope::DeleteAllPoints() {
  for (int32_t i = 0; i < Points.Count(); ++i)
    ReleasePoint(Points[i]);
  Points.Clear(false, false);
}

NEnvelopePoint* NEnvelope::AddNewPoint(double x, double y, double curvature) {
  const int32_t spares = mSparePoints.Count();
  if (spares == 0) {
    // The unique_ptr owns the point until the list has it, so a failing Add does not leak it.
    std::unique_ptr<NEnvelopePoint> point(new NEnvelopePoint(x, y, curvature));
    Points.Add(point.get());
    return point.release();
  }
  NEnvelopePoint* point = mSparePoints[spares - 1];
  Points.Add(point); // first, so that a failure leaves the spare where it was
  mSparePoints.RemoveAt(spares - 1, true);
  *point = NEnvelopePoint(x, y, curvature);
  return point;
}

// Makes count points available without further allocation. Both lists get the full room, because
// every point in use may later become a spare. With count 8, 3 points in use and 2 spares, the
// loop makes 3 more.
void NEnvelope::ReservePoints(int32_t count) {
  const int32_t capacity = Points.CanonicalCapacity(count);
  if (Points.Capacity() < capacity) Points.SetCapacity(capacity);
  if (mSparePoints.Capacity() < capacity) mSparePoints.SetCapacity(capacity);
  while (PointCount() + mSparePoints.Count() < count)
    mSparePoints.Add(new NEnvelopePoint());
}

void NEnvelope::CopyPointsFrom(const NEnvelope& other) {
  // Empties this envelope first, so other must be a different object; Assign checks that before
  // calling.
  DeleteAllPoints();
  const int32_t capacity = Points.CanonicalCapacity(other.PointCount());
  if (Points.Capacity() < capacity) Points.SetCapacity(capacity);
  for (int32_t i = 0; i < other.PointCount(); ++i)
    *AddNewPoint(0, 0, 0) = other.Point(i);
}

void NEnvelope::CopySettingsFrom(const NEnvelope& other) {
  std::copy(std::begin(other.PointSlots), std::end(other.PointSlots), std::begin(PointSlots));
  MinX = other.MinX;
  MaxX = other.MaxX;
  MinY = other.MinY;
  MaxY = other.MaxY;
  FillBaseY = other.FillBaseY;
  OverrideUnitsX = other.OverrideUnitsX;
  OverrideUnitsY = other.OverrideUnitsY;
  SnapToGridX = other.SnapToGridX;
  SnapToGridY = other.SnapToGridY;
  DrawingMode = other.DrawingMode;
}

void NEnvelope::Assign(const NEnvelope& other) {
  if (&other == this) return;
  CopyPointsFrom(other);
  CopySettingsFrom(other);
  constexpr uint8_t copied = kEnvelopeConstructed | kEnvelopeStoreRanges | kEnvelopeSlotsDetached;
  // Keeps this envelope's own high four bits, takes the three named flags from other and clears
  // whatever else was in the low four.
  EnvelopeFlags = static_cast<uint8_t>((EnvelopeFlags & 0xF0) | (other.EnvelopeFlags & copied));
  Assignable = 1;
  Version = DrawEnvelopeVersion();
}

void NEnvelope::Reset(double yStart, double yEnd) {
  DeleteAllPoints();
  BumpVersion();
  // The end points sit on the present MinX and MaxX, so the range has to be set before Reset.
  // Their fixed X keeps the order passes of ClampPoints from moving them.
  for (const auto& [x, y] : {std::pair{MinX, yStart}, std::pair{MaxX, yEnd}}) {
    AddNewPoint(x, y, 0)->PointFlags |= kPointFixedX;
  }
  RefreshPointSlots();
  BumpVersion();
}

void NEnvelope::Update() {
  // Clamping comes first so that the slots receive the corrected points.
  ClampPoints();
  RefreshPointSlots();
  BumpVersion();
}

// Depends on the X values and their order in the list; a change of Y alone does not show.
uint64_t NEnvelope::PositionHash() const {
  uint64_t hash = 0;
  for (int32_t i = 0; i < PointCount(); ++i)
    hash = (hash - 0x123456789u) ^ std::bit_cast<uint64_t>(Point(i).X);
  return hash;
}

// Brings the points into range, then into ascending X. The order passes leave pinned points in
// place, but the range clamp applies to them too.
void NEnvelope::ClampPoints() {
  const bool bound = ParametersBound();
  const uint64_t hashBefore = bound ? PositionHash() : 0;
  const int32_t n = PointCount();
  bool decreased = false;
  for (int32_t i = 0; i < n; ++i) {
    NEnvelopePoint& point = Point(i);
    point.X = std::max(std::min(point.X, MaxX), MinX);
    point.Y = std::max(std::min(point.Y, MaxY), MinY);
    if (i > 0 && point.X < Point(i - 1).X) decreased = true;
  }
  // Sorted before the order passes, which would otherwise pile a point that
  // passed its neighbour onto it.
  if (decreased) SortPoints();
  // Left to right, a free point is pushed up to its left neighbour, and just past it when that one
  // is pinned. Free points may share an X: after a pinned point at 0, two free ones at 0 both end
  // at 1e-10.
  for (int32_t j = 1; j < n; ++j) {
    const NEnvelopePoint& left = Point(j - 1);
    NEnvelopePoint& point = Point(j);
    // Never past the range: a point pinned at its end leaves no room.
    if (!Pinned(point))
      point.X = std::min(std::max(point.X, left.X + (Pinned(left) ? kTolerance : 0)), MaxX);
  }
  // Right to left, the same from the other side: with the last point pinned at 1, a free one also
  // at 1 moves back to 1 - 1e-10, and free points left of it that are now too far right follow.
  for (int32_t k = n - 2; k >= 0; --k) {
    const NEnvelopePoint& right = Point(k + 1);
    NEnvelopePoint& point = Point(k);
    if (!Pinned(point))
      point.X = std::max(std::min(point.X, right.X - (Pinned(right) ? kTolerance : 0)), MinX);
  }
  if (bound && PositionHash() != hashBefore) RefreshPointSlots();
}

void NEnvelope::SortPoints() {
  // Sorts the pointers, not the objects, so a pointer to a point stays valid while its index may
  // change.
  SortWithKeptScratch<kStackSortPointers>(Points.Items(), Points.Count(), mSortScratch,
                                          [](const NEnvelopePoint* a, const NEnvelopePoint* b) {
                                            return CompareEnvelopePoints(*a, *b);
                                          });
}

void NEnvelope::RemovePoint(int32_t index, bool keepObject, bool shrink) {
  // A bad index gives null here, and RemoveAt raises before it is used. With keepObject the point
  // is not released, and the caller becomes its owner.
  NEnvelopePoint* point = index >= 0 && index < PointCount() ? Points[index] : nullptr;
  // A reserved envelope keeps the list's room for its reserve, so that
  // filling it again takes no block.
  const bool keepRoom = Points.CanonicalCapacity(PointCount() - 1) < mSparePoints.Capacity();
  Points.RemoveAt(index, true, shrink && !keepRoom); // raises for a bad index
  if (!keepObject) ReleasePoint(point);
}

void NEnvelope::RemoveAndDelete(int32_t index) {
  RemovePoint(index, false, true);
}

void NEnvelope::RemoveDuplicates() {
  // Points exactly the tolerance apart are two points.
  for (int32_t i = 1; i < PointCount();) {
    // After a removal i stays, so the next point is compared with the same kept one. At equal Y, X
    // values of 0, 0.6e-10 and 1.2e-10 lose the second, and the third stays because it is 1.2e-10
    // from the first.
    const NEnvelopePoint &left = Point(i - 1), &point = Point(i);
    if (std::abs(point.X - left.X) < kTolerance && std::abs(point.Y - left.Y) < kTolerance)
      RemoveAndDelete(i);
    else
      ++i;
  }
}

void NEnvelope::DeleteSelected() {
  // Runs backwards so that a removal does not shift points still to be visited. A selected point
  // with a fixed X or Y fails the comparison and stays.
  for (int32_t i = PointCount() - 1; i >= 0; --i)
    if ((Point(i).PointFlags & (kPointSelected | kPointFixedX | kPointFixedY)) == kPointSelected)
      RemoveAndDelete(i);
}

void NEnvelope::SelectAll() {
  for (int32_t i = 0; i < PointCount(); ++i)
    Point(i).PointFlags |= kPointSelected;
}

void NEnvelope::DeselectAll() {
  for (int32_t i = 0; i < PointCount(); ++i)
    Point(i).PointFlags &= static_cast<uint8_t>(~kPointSelected);
}

int32_t NEnvelope::CountSelectedPoints() const {
  int32_t selected = 0;
  for (int32_t i = 0; i < PointCount(); ++i)
    selected += Point(i).Has(kPointSelected) ? 1 : 0;
  return selected;
}

// An empty envelope counts as flat. The negated comparison makes a Y that is not a number count as
// not flat.
bool NEnvelope::IsFlatAt(double y) const {
  for (int32_t i = 0; i < PointCount(); ++i)
    if (!(std::abs(Point(i).Y - y) <= kTolerance)) return false;
  return true;
}

// Needs points in ascending X. For points at 0, 1 and 2, x = -1 gives -1, 0.5 gives 0, 1 gives 1,
// and 2 or more gives 3, the point count. An empty envelope gives -1.
int32_t NEnvelope::FindSegment(double x) const {
  int32_t k = 0;
  while (k < PointCount() && x >= Point(k).X)
    ++k;
  if (k == 0) return -1;
  return k == PointCount() ? k : k - 1;
}

// Neither sorts nor clamps, so the factor must be positive to keep the points ascending and low
// below high. Without alsoRange, points may lie outside the range until Update clamps them.
void NEnvelope::Scale(double NEnvelopePoint::*coordinate, double& low, double& high, double factor,
                      bool alsoRange) {
  for (int32_t i = 0; i < PointCount(); ++i)
    Point(i).*coordinate *= factor;
  if (alsoRange) {
    low *= factor;
    high *= factor;
  }
  RefreshPointSlots();
  BumpVersion();
}

void NEnvelope::ScaleX(double factor, bool alsoRange) {
  Scale(&NEnvelopePoint::X, MinX, MaxX, factor, alsoRange);
}

void NEnvelope::ScaleY(double factor, bool alsoRange) {
  Scale(&NEnvelopePoint::Y, MinY, MaxY, factor, alsoRange);
}

void NEnvelope::Offset(double dx, double dy, bool alsoRange) {
  for (int32_t i = 0; i < PointCount(); ++i) {
    Point(i).X += dx;
    Point(i).Y += dy;
  }
  if (alsoRange) {
    MinX += dx;
    MaxX += dx;
    MinY += dy;
    MaxY += dy;
  }
  RefreshPointSlots();
  BumpVersion();
}

void NEnvelope::NormalizeY(bool keepFirst) {
  if (PointCount() < 2) return;
  double lo = Point(0).Y, hi = Point(0).Y;
  for (int32_t i = 1; i < PointCount(); ++i) {
    lo = std::min(lo, Point(i).Y);
    hi = std::max(hi, Point(i).Y);
  }
  // Also keeps the division below away from zero: a curve flat within the tolerance is left as it
  // is.
  if (!(lo < hi - kTolerance)) return;
  // Maps the lowest Y to MinY and the highest to MaxY. With Y from 0.2 to 0.6 and a range of 0 to
  // 1, s is 2.5 and 0.4 becomes 0.5. With keepFirst the first point still counts towards lo and hi
  // but keeps its own Y.
  const double s = (MaxY - MinY) / (hi - lo);
  for (int32_t i = keepFirst ? 1 : 0; i < PointCount(); ++i)
    Point(i).Y = (Point(i).Y - lo) * s + MinY;
}

// Builds a whole curve for one value; for many positions, build one NEnvelopeCurve and ask that.
double NEnvelope::ValueAt(double x) const {
  NEnvelopeCurve curve;
  curve.Build(*this, false, false);
  return curve.ValueAt(x);
}

void NEnvelope::RefreshPointSlots() {
  // Points past the slot count have no slot, and slots past the last point keep their old values.
  const int32_t n = std::min(PointCount(), kEnvelopePointSlotCount);
  for (int32_t i = 0; i < n; ++i)
    PointSlots[i] = Point(i);
}

// Steps over -1: the largest value wraps to the smallest, and the next bump goes from there
// straight to 0.
void NEnvelope::BumpVersion() {
  if (Version < -1)
    Version = 0;
  else if (Version == std::numeric_limits<int32_t>::max())
    Version = std::numeric_limits<int32_t>::min();
  else
    ++Version;
}
