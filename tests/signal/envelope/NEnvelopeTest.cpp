/*
 * Checks envelope points and the envelope that owns them against exact expected values: shape
 * flags and texts, ordering, clamping, duplicates, versions, copying and the reuse of point
 * objects. Many tests fill an envelope through SetPoints, which neither sorts nor clamps, so a
 * test can start from a list that breaks the order and then call the one method it is about.
 * Filling also moves the version, so tests that count bumps set Version afterwards. Results are
 * read back as lists of x and y, and PointSlots is compared with the points it mirrors. Random
 * versions are made predictable by seeding the shared random state just before the draw.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "core/containers/NException.h"
#include "core/containers/NRandomState.h"
#include "signal/envelope/NEnvelope.h"
#include "tests/AllocationCounter.h"
#include "tests/TestText.h"

namespace {

// Leaving out the flags gives a free point, so {0.5, 1} can be pushed or deleted, and a case
// spells out flags only where they matter.
struct PointSpec {
  double x;
  double y;
  uint8_t flags = kDefaultPointFlags;
};

// Replaces the whole content with the given points in the given order, even when x decreases or
// lies outside the ranges. The envelope owns the objects passed to AddPoint. Version and
// PointSlots are not brought to a known state here, so a test that compares them has to set or
// refresh them itself.
void SetPoints(NEnvelope& envelope, const std::vector<PointSpec>& points) {
  envelope.Reset(0, 0);
  while (envelope.PointCount() > 0)
    envelope.RemovePoint(0, false, true);
  for (const PointSpec& spec : points) {
    NEnvelopePoint* point = envelope.AddPoint(new NEnvelopePoint(spec.x, spec.y, 0));
    // The constructor gives each point the default flags, so the wanted ones can only be stored
    // after it.
    point->PointFlags = spec.flags;
  }
}

std::vector<double> Xs(const NEnvelope& envelope) {
  std::vector<double> xs;
  for (int32_t i = 0; i < envelope.PointCount(); ++i)
    xs.push_back(envelope.Point(i).X);
  return xs;
}

std::vector<double> Ys(const NEnvelope& envelope) {
  std::vector<double> ys;
  for (int32_t i = 0; i < envelope.PointCount(); ++i)
    ys.push_back(envelope.Point(i).Y);
  return ys;
}

// The state whose next draw gives the 32-bit value `draw` (in bits 16 to 47).
uint64_t SeedForDraw(uint32_t draw) {
  // The multiplier must be odd to have an inverse. Then 1 is already right in the lowest bit, and
  // each round doubles the number of right bits: 1, 2, 4, 8, 16, 32, 64. Six rounds therefore
  // cover the 48 bits of the state, and the unsigned products may wrap freely.
  uint64_t inverse = 1; // of the multiplier mod 2^48, by Newton's iteration
  for (int i = 0; i < 6; ++i)
    inverse *= 2 - NRandomState::kMultiplier * inverse;
  const uint64_t target = uint64_t{draw} << 16;
  // Solves next = state * multiplier + increment for state. The mask drops everything above bit
  // 47, which the generator does not keep.
  return ((target - NRandomState::kIncrement) * inverse) & NRandomState::kMask;
}

// The fixed and locked variants add bits to the defaults, so they differ from a free point only in
// the bit under test. With FixedX the default 0x8c becomes 0x8d.
constexpr uint8_t kFree = kDefaultPointFlags;
constexpr uint8_t kFixedX = kDefaultPointFlags | kPointFixedX;
constexpr uint8_t kFixedXY = kDefaultPointFlags | kPointFixedX | kPointFixedY;
constexpr uint8_t kLocked = kDefaultPointFlags | kPointLocked;

} // namespace

TEST(NEnvelopePoint, NewPointsAndShapes) {
  NEnvelopePoint point(0.25, 0.5, -0.3);
  EXPECT_EQ(point.PointFlags, 0x8c);
  EXPECT_EQ(point.Type, kPointMode2);
  EXPECT_EQ(point.Curvature, -0.3);

  // Every flag is on except LockSides, which shows both directions of ResetShape: it has to switch
  // LockSides back on and Locked off, while the bits that are not part of the shape survive.
  point.PointFlags = 0xff ^ kPointLockSides;
  point.CurvatureX = point.SmoothX1 = point.SmoothX2 = 0.5;
  point.Type = kPointSaw;
  point.SmoothingType = kSmoothingMode2;
  point.ResetShape();
  EXPECT_EQ(point.PointFlags, 0xbf) << "FixedX, FixedY, Selected and bit 5 stay; Locked goes";
  EXPECT_EQ(point.Curvature + point.CurvatureX + point.SmoothX1 + point.SmoothX2, 0);
  EXPECT_EQ(point.Type, kPointMode2);
  EXPECT_EQ(point.SmoothingType, kSmoothingMode1);

  NEnvelopePoint other(0, 0, 0.9);
  other.Type = kPointSines;
  other.SmoothingType = kSmoothingMode2;
  // FixedX is set here but is no shape bit. The three shape bits together are 0x8c, and of these
  // only Proportional (0x08) is on, so 0xbf turns into (0xbf & ~0x8c) | 0x08 = 0x3b.
  other.PointFlags = kPointFixedX | kPointProportional;
  other.SmoothX1 = 0.7;
  point.CopyShape(other);
  EXPECT_EQ(point.Type, kPointSines);
  EXPECT_EQ(point.SmoothingType, kSmoothingMode2);
  EXPECT_EQ(point.PointFlags, 0x3b) << "only the three shape bits are taken";
  // CopyShape takes the type, the smoothing type and the shape bits but not the amounts: the 0.9
  // and 0.7 of the other point do not arrive.
  EXPECT_EQ(point.Curvature, 0);
  EXPECT_EQ(point.SmoothX1, 0);
}

TEST(NEnvelopePoint, CurvatureTexts) {
  struct Case {
    int32_t type;
    double cx;
    double c;
    bool integral;
    const char* text;
  };
  // Percentages are rounded to whole numbers, with halves going to the even neighbour: 12.5 gives
  // 12 and 37.5 gives 38. The repeating types show a count of 64 * c * c instead, so the sign of c
  // has no effect there: 0.25 gives 4, 0.375 gives 9 and -1 gives 64. A count of 1 takes the
  // singular word, and the smooth types have no text.
  const Case cases[] = {
      {kPointMode2, 0, -0.35, true, "-35%"},
      {kPointMode1, 0, 0.125, true, "12%"}, // halves to even
      {kPointMode3, 0, 0.375, true, "38%"},
      {kPointDouble2, 0, -0.125, true, "-12%"},
      {kPointFree1, 0.125, -0.35, true, "12% x -35%"},
      {kPointStairs, 0, 0.25, true, "4 stairs"},
      {kPointStairs, 0, 0.1, true, "1 stair"},
      {kPointPulses, 0, -1, true, "64 pulses"},
      {kPointSaw, 0, 0.1875, false, "2 teeth"}, // 2.25 without rounding the count
      {kPointTriangles, 0, 0.05, false, "1 triangle"},
      {kPointSines, 0, 0.375, true, "9 waves"},
      {kPointSmooth1, 0, 0.5, true, ""},
      {kPointSmooth2, 0, 0.5, true, ""},
  };
  for (const Case& c : cases) {
    NEnvelopePoint point(0, 0, c.c);
    point.CurvatureX = c.cx;
    point.Type = c.type;
    // Without this bit the count may be fractional. The text still shows a whole number, so 2.25
    // reads as 2 and the small count for 0.05 reads as 1.
    if (!c.integral) point.PointFlags &= static_cast<uint8_t>(~kPointIntegralCurvature);
    EXPECT_EQ(Printable(point.GetCurvatureText()), c.text) << c.type << " " << c.c;
  }
}

// The count is 64 * c * c: 0.125 gives exactly 1, 0.05 gives 0.16 and 0.1875 gives 2.25. The
// integral flag decides whether it is rounded and which lower limit applies.
TEST(NEnvelopePoint, MultiShapeCounts) {
  NEnvelopePoint point(0, 0, 0.125);
  EXPECT_EQ(point.MultiShapeCount(), 1);
  point.Curvature = 0.05; // 0.16
  EXPECT_EQ(point.MultiShapeCount(), 1) << "at least one whole item";
  // Clearing the flags switches the integral count off, so 0.16 is lifted to 0.5 instead of 1.
  point.PointFlags = 0;
  EXPECT_EQ(point.MultiShapeCount(), 0.5) << "at least half an item";
  point.Curvature = 0.1875;
  EXPECT_EQ(point.MultiShapeCount(), 2.25);
}

TEST(NEnvelope, StartsEmptyWithTheDefaults) {
  NEnvelope envelope;
  EXPECT_EQ(envelope.PointCount(), 0);
  // An envelope without points counts as flat at any level asked for.
  EXPECT_TRUE(envelope.IsFlatAt(0.3));
  EXPECT_EQ(envelope.EnvelopeFlags, kEnvelopeConstructed | kEnvelopeSlotsDetached);
  EXPECT_EQ(envelope.Assignable, 1);
  EXPECT_EQ(envelope.Lock, nullptr);
  // Slots hold default points even while the envelope has none, so a slot beyond PointCount is
  // still readable.
  EXPECT_EQ(envelope.PointSlots[31].PointFlags, 0x8c);
  EXPECT_EQ(envelope.PointSlots[31].Type, kPointMode2);
}

TEST(NEnvelope, ResetMakesTwoFixedEndPointsAndBumpsTwice) {
  NEnvelope envelope;
  envelope.MinX = -2;
  envelope.MaxX = 3;
  envelope.Version = 10;
  SetPoints(envelope, {{0.1, 0.1}, {0.2, 0.2}, {0.3, 0.3}});
  // SetPoints has moved the version, so it is set again to make the two bumps of Reset countable:
  // 10 becomes 12.
  envelope.Version = 10;
  envelope.Reset(0.25, 0.75);
  ASSERT_EQ(envelope.PointCount(), 2);
  EXPECT_EQ(Xs(envelope), (std::vector<double>{-2, 3}));
  EXPECT_EQ(Ys(envelope), (std::vector<double>{0.25, 0.75}));
  for (int32_t i = 0; i < 2; ++i) {
    // The default flags plus FixedX. The ends sit at MinX and MaxX, and the slots must already
    // agree when Reset returns.
    EXPECT_EQ(envelope.Point(i).PointFlags, 0x8d);
    EXPECT_EQ(envelope.PointSlots[i].X, envelope.Point(i).X);
    EXPECT_EQ(envelope.PointSlots[i].PointFlags, 0x8d);
  }
  EXPECT_EQ(envelope.Version, 12);
}

TEST(NEnvelope, UpdateClampsOrdersAndSortsOnlyWhenSomeXDecreases) {
  struct Case {
    const char* name;
    std::vector<PointSpec> points;
    std::vector<double> xs;
    std::vector<double> ys;
  };
  // The distance by which a free point is moved off a neighbour with a fixed x. A free point after
  // the fixed one goes right, to 0 + e, and one before it goes left, to 1 - e. The expected values
  // use the same arithmetic, so they can be compared exactly.
  const double e = 1e-10;
  const Case cases[] = {
      {"free point on a FixedX neighbour", {{0, 0, kFixedX}, {0, 1}}, {0, e}, {0, 1}},
      {"two free points keep their x", {{0.5, 0}, {0.5, 1}}, {0.5, 0.5}, {0, 1}},
      {"free point left of a Locked one", {{0.5, 0}, {0.7, 1, kLocked}}, {0.5, 0.7}, {0, 1}},
      {"Locked points are not pushed", {{0.4, 0, kFixedX}, {0.4, 1, kLocked}}, {0.4, 0.4}, {0, 1}},
      {"decreasing x is sorted", {{0.5, 0}, {0.2, 1}}, {0.2, 0.5}, {1, 0}},
      {"outside the ranges", {{-1, -1}, {2, 5}}, {0, 1}, {0, 1}},
      {"free point between fixed ones",
       {{0, 0, kFixedX}, {1, 0.5}, {1, 1, kFixedX}},
       {0, 1 - e, 1},
       {0, 0.5, 1}},
      // Equal x with the second fixed in both axes: SortPoints would swap them,
      // Update sorts only when an x decreases.
      {"no sort for equal x", {{0.3, 0.1}, {0.3, 0.9, kFixedXY}}, {0.3 - e, 0.3}, {0.1, 0.9}},
  };
  for (const Case& c : cases) {
    NEnvelope envelope;
    SetPoints(envelope, c.points);
    // Set after the points are in place: the whole Update, with clamping, pushing and sorting, has
    // to count as a single change.
    envelope.Version = 7;
    envelope.Update();
    EXPECT_EQ(Xs(envelope), c.xs) << c.name;
    EXPECT_EQ(Ys(envelope), c.ys) << c.name;
    EXPECT_EQ(envelope.Version, 8) << c.name;
    for (int32_t i = 0; i < envelope.PointCount(); ++i)
      EXPECT_EQ(envelope.PointSlots[i].X, envelope.Point(i).X) << c.name;
  }
}

TEST(NEnvelope, SortPutsPointsFixedInBothAxesFirstAmongEqualX) {
  NEnvelope envelope;
  // The second x is 5e-11 larger, which is within the tolerance and so counts as equal. That point
  // is fixed in both axes and moves ahead of the first. FixedX alone gives no precedence, so the
  // points with y 0.1 and 0.5 keep their order.
  SetPoints(envelope, {{0.3, 0.1}, {0.3 + 5e-11, 0.9, kFixedXY}, {0.3, 0.5, kFixedX}, {0.1, 0}});
  envelope.SortPoints();
  EXPECT_EQ(Ys(envelope), (std::vector<double>{0, 0.9, 0.1, 0.5}));
}

TEST(NEnvelope, SortsBeyondTheStackShare) {
  NEnvelope envelope;
  std::vector<PointSpec> points;
  // 7919 and 600 have no common factor, so i * 7919 % 600 takes each value from 0 to 599 once. The
  // x are a shuffled set without ties, and point i must end up at exactly i / 600.0.
  for (int32_t i = 0; i < 600; ++i)
    points.push_back({(i * 7919 % 600) / 600.0, i / 600.0});
  SetPoints(envelope, points);
  envelope.SortPoints();
  for (int32_t i = 0; i < 600; ++i)
    ASSERT_EQ(envelope.Point(i).X, i / 600.0);
}

TEST(NEnvelope, RemoveDuplicatesAtTheToleranceEdge) {
  NEnvelope envelope;
  // Both coordinates have to be close for a duplicate, and here the third point is 5e-11 away in
  // y.
  SetPoints(envelope, {{0, 0}, {0, 0}, {0, 5e-11}});
  envelope.RemoveDuplicates();
  EXPECT_EQ(envelope.PointCount(), 1);
  // A distance of exactly 1e-10 already keeps the points apart. One point of each pair is at 0, so
  // the difference is not blurred by rounding.
  for (const std::vector<PointSpec>& apart :
       {std::vector<PointSpec>{{0, 0}, {0, 1e-10}}, std::vector<PointSpec>{{0, 0}, {1e-10, 0}},
        std::vector<PointSpec>{{0, 0}, {0, 1e-10 * 1.0000001}}}) {
    SetPoints(envelope, apart);
    envelope.RemoveDuplicates();
    EXPECT_EQ(envelope.PointCount(), 2) << apart[1].x << " " << apart[1].y;
  }
  // The first of two duplicates is the one that stays, so x remains 0.5 and not 0.5 + 1e-11. The
  // point at 0.7 shares only its y and is kept.
  SetPoints(envelope, {{0.5, 0.5}, {0.5 + 1e-11, 0.5}, {0.7, 0.5}});
  const int32_t version = envelope.Version;
  envelope.RemoveDuplicates();
  EXPECT_EQ(Xs(envelope), (std::vector<double>{0.5, 0.7}));
  // Removing duplicates leaves the version alone, so a caller that needs a change to be noticed
  // has to bump it.
  EXPECT_EQ(envelope.Version, version);
}

TEST(NEnvelope, DeleteSelectedSparesFixedPointsNotLockedOnes) {
  NEnvelope envelope;
  const uint8_t s = kPointSelected;
  // The y values number the points, so the surviving list names them. Being fixed in either axis
  // protects a selected point. Of the five selected, those with y 1, 3 and 5 go, and 2 stays
  // because it is not selected.
  SetPoints(envelope, {{0, 0, kFixedX | s},
                       {0.2, 1, kFree | s},
                       {0.4, 2, kFree},
                       {0.6, 3, kLocked | s},
                       {0.8, 4, kFree | kPointFixedY | s},
                       {1, 5, kFree | s}});
  EXPECT_EQ(envelope.CountSelectedPoints(), 5);
  envelope.DeleteSelected();
  EXPECT_EQ(Ys(envelope), (std::vector<double>{0, 2, 4}));
  envelope.SelectAll();
  EXPECT_EQ(envelope.CountSelectedPoints(), 3);
  envelope.DeselectAll();
  EXPECT_EQ(envelope.CountSelectedPoints(), 0);
}

TEST(NEnvelope, RemovePointOutOfRangeChangesNothing) {
  NEnvelope envelope;
  SetPoints(envelope, {{0, 0}, {1, 1}});
  // One below the first index and one past the last, which equals PointCount. The call must throw
  // before it touches the list.
  for (int32_t index : {-1, 2}) {
    try {
      envelope.RemovePoint(index, false, true);
      ADD_FAILURE() << index;
    } catch (const NException& e) {
      EXPECT_EQ(Printable(e.GetMessage()), "Index out of range.");
      EXPECT_EQ(e.GetCode(), 0);
    }
    EXPECT_EQ(envelope.PointCount(), 2);
  }
  // The pointer is taken before the removal, because afterwards Point(0) is the next point. With
  // true as the second argument the envelope gives the object up without destroying it.
  NEnvelopePoint* kept = &envelope.Point(0);
  envelope.RemovePoint(0, true, false);
  EXPECT_EQ(envelope.PointCount(), 1);
  delete kept; // the caller took it over
}

TEST(NEnvelope, RemovingShrinksToTheCanonicalCapacity) {
  NEnvelope envelope;
  // 17 points need a capacity of 32. Dropping to 16 halves it, and eight more removals leave 8
  // points in a capacity of 8.
  std::vector<PointSpec> points(17, PointSpec{0, 0});
  SetPoints(envelope, points);
  EXPECT_EQ(envelope.Points.Capacity(), 32);
  envelope.RemovePoint(0, false, true);
  EXPECT_EQ(envelope.Points.Capacity(), 16);
  for (int32_t i = 0; i < 8; ++i)
    envelope.RemovePoint(0, false, true);
  EXPECT_EQ(envelope.Points.Capacity(), 8);
}

TEST(NEnvelope, FindSegmentAtBothEnds) {
  NEnvelope envelope;
  SetPoints(envelope, {{0.2, 0}, {0.5, 1}, {0.8, 0}});
  // A point belongs to the segment on its right: 0.5 is in segment 1. Before the first point the
  // answer is -1, and from the last point on it is PointCount, here 3 and not 2. Callers must
  // handle both before they use the result as an index.
  const std::pair<double, int32_t> cases[] = {{0.1, -1}, {0.2, 0}, {0.49, 0}, {0.5, 1},
                                              {0.79, 1}, {0.8, 3}, {5, 3}};
  for (auto [x, k] : cases)
    EXPECT_EQ(envelope.FindSegment(x), k) << x;
}

TEST(NEnvelope, VersionsWrapAndStartRandom) {
  NEnvelope envelope;
  // A version that is not negative counts up and wraps from the largest value to the smallest.
  // From a negative one the next is 0, as with -2.
  const std::pair<int32_t, int32_t> bumps[] = {
      {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()},
      {std::numeric_limits<int32_t>::min(), 0},
      {-2, 0},
      {-1, 0},
      {0, 1},
      {41, 42}};
  for (auto [from, to] : bumps) {
    envelope.Version = from;
    envelope.BumpVersion();
    EXPECT_EQ(envelope.Version, to) << from;
  }
  // The constructor takes its version from the next draw. All bits set would be -1, which is
  // replaced by 0, while other negative draws are kept.
  NRandomState::Seed(SeedForDraw(0xFFFFFFFFu));
  EXPECT_EQ(NEnvelope().Version, 0);
  NRandomState::Seed(SeedForDraw(0x80000001u));
  EXPECT_EQ(NEnvelope().Version, static_cast<int32_t>(0x80000001u));
}

TEST(NEnvelope, AssignDiffersFromTheCopyConstructor) {
  NEnvelope source;
  source.MinY = -1;
  source.MaxX = 4;
  source.FillBaseY = 0.5;
  source.OverrideUnitsX = 7;
  source.SnapToGridY = 1;
  source.DrawingMode = 1;
  source.Assignable = 0;
  source.EnvelopeFlags = 0xff;
  source.Reset(0, 1);
  // The source has only two points, so slot 5 mirrors none of them, and its value can reach a copy
  // only if the slots themselves are copied.
  source.PointSlots[5].Y = 0.75;
  int32_t lockStandIn = 0;
  source.Lock = reinterpret_cast<NLockable*>(&lockStandIn); // compared, never taken

  NEnvelope copy(source);
  EXPECT_EQ(copy.Version, source.Version);
  EXPECT_EQ(copy.Lock, source.Lock);
  EXPECT_EQ(copy.EnvelopeFlags, 0xff);
  EXPECT_EQ(copy.Assignable, 0);

  NEnvelope assigned;
  // 0x50 has bits only in the upper half, which Assign must keep: (0x50 & 0xf0) | (0xff & 0x0e) =
  // 0x5e.
  assigned.EnvelopeFlags = 0x50;
  assigned.Assignable = 0;
  const int32_t ownVersion = assigned.Version;
  // Fixes the next draw to a known number, so the version after Assign can be told from that of
  // the source.
  NRandomState::Seed(SeedForDraw(static_cast<uint32_t>(ownVersion) + 1));
  assigned.Assign(source);
  EXPECT_EQ(assigned.Version, ownVersion + 1) << "a fresh draw";
  EXPECT_EQ(assigned.Lock, nullptr);
  EXPECT_EQ(assigned.EnvelopeFlags, 0x5e) << "bits 1 to 3 copied, bit 0 cleared, 4 to 7 kept";
  // Assignable becomes 1 although source and target both had 0, whereas the copy constructor takes
  // the 0 over.
  EXPECT_EQ(assigned.Assignable, 1);

  for (const NEnvelope* e : {&copy, &assigned}) {
    EXPECT_EQ(Xs(*e), (std::vector<double>{0, 4}));
    EXPECT_NE(&e->Point(0), &source.Point(0)) << "points are new objects";
    EXPECT_EQ(e->MinY, -1);
    EXPECT_EQ(e->FillBaseY, 0.5);
    EXPECT_EQ(e->OverrideUnitsX, 7);
    EXPECT_EQ(e->SnapToGridY, 1);
    EXPECT_EQ(e->DrawingMode, 1);
    EXPECT_EQ(e->PointSlots[5].Y, 0.75);
  }
}

TEST(NEnvelope, ScaleAndOffsetMovePointsAndRanges) {
  NEnvelope envelope;
  envelope.Reset(0.5, 1);
  envelope.Version = 7;
  envelope.ScaleX(2, true);
  envelope.ScaleY(3, false);
  // The points go from (0, 0.5), (1, 1) to (0, 1.5), (2, 3) by scaling and to (1, 0.5), (3, 2) by
  // the offset. The last argument says whether the range moves along: ScaleY leaves 0 .. 1 and
  // Offset shifts it to -1 .. 0. The points are not clamped to it.
  envelope.Offset(1, -1, true);
  EXPECT_EQ(Xs(envelope), (std::vector<double>{1, 3}));
  EXPECT_EQ(Ys(envelope), (std::vector<double>{0.5, 2}));
  EXPECT_EQ(envelope.MinX, 1);
  EXPECT_EQ(envelope.MaxX, 3);
  EXPECT_EQ(envelope.MinY, -1);
  EXPECT_EQ(envelope.MaxY, 0);
  EXPECT_EQ(envelope.PointSlots[1].Y, 2);
  EXPECT_EQ(envelope.Version, 10);
}

TEST(NEnvelope, NormalizeYMapsOntoTheRange) {
  NEnvelope envelope;
  envelope.MinY = 1;
  envelope.MaxY = 5;
  SetPoints(envelope, {{0, 3}, {0.5, 2}, {1, 4}});
  NEnvelope keep(envelope);
  envelope.NormalizeY(false);
  // The lowest value 2 goes to MinY = 1 and the highest 4 to MaxY = 5, so 3 stays in the middle.
  EXPECT_EQ(Ys(envelope), (std::vector<double>{3, 1, 5}));
  keep.NormalizeY(true);
  EXPECT_EQ(Ys(keep), (std::vector<double>{3, 1, 5})) << "the others stay inside MinY .. MaxY";
  // Here the first point is also the lowest. With true it keeps its 3 and the distances from it
  // are doubled, so 4 becomes 3 + 2 = 5. The plain mapping would send the 3 to 1.
  SetPoints(keep, {{0, 3}, {0.5, 4}, {1, 4}});
  keep.NormalizeY(true);
  EXPECT_EQ(Ys(keep), (std::vector<double>{3, 5, 5}));

  // A span of 5e-11 is below the tolerance. Stretching it to the whole range would blow up mere
  // rounding noise.
  SetPoints(envelope, {{0, 2}, {1, 2 + 5e-11}});
  envelope.NormalizeY(false);
  EXPECT_EQ(Ys(envelope), (std::vector<double>{2, 2 + 5e-11})) << "flat envelopes stay";
}

TEST(NEnvelope, IsFlatAtWithinTheTolerance) {
  NEnvelope envelope;
  SetPoints(envelope, {{0, 0.5}, {1, 0.5 + 1e-11}});
  EXPECT_TRUE(envelope.IsFlatAt(0.5));
  EXPECT_FALSE(envelope.IsFlatAt(0.6));
}

TEST(NEnvelope, BoundSlotsAreRefreshedWhenClampingMovesPoints) {
  NEnvelope envelope;
  SetPoints(envelope, {{0, 0}, {0.5, 1}});
  envelope.RefreshPointSlots();
  // With bound parameters the slots may hold values that the points do not have yet, so
  // ClampPoints may overwrite them only when it really moved a point.
  envelope.EnvelopeFlags |= kEnvelopePointParametersBound;
  envelope.Point(1).X = 2;
  envelope.ClampPoints();
  EXPECT_EQ(envelope.PointSlots[1].X, 1);
  envelope.PointSlots[1].Y = 0.25;
  envelope.ClampPoints(); // nothing moves: the slots stay
  EXPECT_EQ(envelope.PointSlots[1].Y, 0.25);
}

TEST(NEnvelope, ValueAtBuildsTheCurve) {
  NEnvelope envelope;
  envelope.Reset(0, 1);
  EXPECT_DOUBLE_EQ(envelope.ValueAt(0.25), 0.25);
  // Outside the points the curve holds the value of the nearest end. Reset alone is enough
  // preparation for ValueAt.
  EXPECT_EQ(envelope.ValueAt(-5), 0);
  EXPECT_EQ(envelope.ValueAt(7), 1);
}

// A reserved envelope refills from its spare points: Reset, Assign and new
// points allocate and free nothing, also after removals that shrink it, and
// the objects are the same ones.
TEST(NEnvelope, RefillsWithinTheReserveAllocateNothing) {
  NEnvelope source;
  source.Reset(0.25, 0.75);
  source.AddNewPoint(0.5, 0.5, 0.3)->Type = kPointSaw;
  // AddNewPoint appends, so the point at 0.5 stands behind the one at 1 until it is sorted to
  // index 1, where the checks below expect it.
  source.SortPoints();

  NEnvelope envelope;
  // Twelve is the peak of a round: Assign brings 3 points and the loop adds 9. One more point
  // would have to come from the heap.
  envelope.ReservePoints(12);
  EXPECT_EQ(envelope.SparePointCount(), 12);
  envelope.Reset(0, 1);
  const int64_t blocks = allocationtest::AllocationsDuring([&] {
    for (int32_t round = 0; round < 50; ++round) {
      envelope.Reset(0, 1);
      envelope.Assign(source);
      for (int32_t i = 0; i < 9; ++i)
        envelope.AddNewPoint(i / 10.0, 0.5, 0);
      envelope.RemovePoint(4, false, false);
      while (envelope.PointCount() > 2) // removals that would shrink the list
        envelope.RemovePoint(0, false, true);
    }
    envelope.Reset(0.5, 0.5);
  });
  // The count means something only where the counter sees each block. Elsewhere the round still
  // runs, but its result is not compared.
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(blocks, 0);
  }
  // Twelve reserved less the two end points in use. A point lost or added during the 50 rounds
  // would show here.
  EXPECT_EQ(envelope.SparePointCount(), 10);

  envelope.Assign(source);
  EXPECT_EQ(Xs(envelope), Xs(source));
  EXPECT_EQ(envelope.Point(1).Type, kPointSaw) << "a reused point takes every field";
  EXPECT_EQ(envelope.Point(1).Curvature, 0.3);
  envelope.AddNewPoint(0.9, 0.1, 0);
  EXPECT_EQ(envelope.Point(3).Type, kPointMode2) << "a new point starts from the defaults";
  EXPECT_EQ(envelope.Point(3).PointFlags, kDefaultPointFlags);
}

// Beyond the reserve, points come from the heap and go back to it: the spare
// list never outgrows what was reserved.
TEST(NEnvelope, PointsBeyondTheReserveAreFreed) {
  NEnvelope envelope;
  envelope.ReservePoints(2);
  // Two points use up the reserve and four come from the heap. After the empty Assign, two of the
  // six are kept as spares.
  for (int32_t i = 0; i < 6; ++i)
    envelope.AddNewPoint(i / 6.0, 0, 0);
  EXPECT_EQ(envelope.SparePointCount(), 0);
  envelope.Assign(NEnvelope{});
  EXPECT_EQ(envelope.PointCount(), 0);
  EXPECT_EQ(envelope.SparePointCount(), 2);
  NEnvelope plain; // without a reserve an envelope keeps no spares
  plain.Reset(0, 1);
  plain.Reset(1, 0);
  EXPECT_EQ(plain.SparePointCount(), 0);
}
