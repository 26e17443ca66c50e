/*
 * Exercises a set of host parameters laid over an envelope, four proxies to a point. A value takes
 * one of two paths: SetNormalized writes the envelope's point and, while the slots are attached,
 * its slot too; ApplyNormalized writes the slot alone. A commit, through ApplyStoredValue,
 * OnEnvelopeChanged or CopyPointsToSlots, brings the points into the slots again. The fixture
 * binds one plug-in, lock, envelope and set, and some later tests let a second thread hold the
 * lock or write beside the first.
 */
#include "modulation/groups/NCustomShapeParameters.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <thread>

#include "AllocationCounter.h"
#include "WaitUntil.h"
#include "core/events/NEventQueue.h"
#include "core/threads/NGlobalLock.h"
#include "core/threads/NSRWLock.h"
#include "params/parameters/NParameterReportOwner.h"
#include "plugin/object/NAudioPlugin.h"
#include "plugin/channels/NPluginProcessState.h"
#include "signal/envelope/NEnvelope.h"

namespace customshapeparameterstest {

// The values are offsets within a point's group of four, so their order has to match the order of
// the proxies.
enum { kX = 0, kY = 1, kCurvature = 2, kSmoothness = 3 };

// Maps a point and a property to the flat parameter index: the last one is point 31, smoothness,
// at 4 * 31 + 3 = 127. There is no range check here.
int32_t Index(int32_t point, int32_t property) {
  return 4 * point + property;
}

// The least plug-in that can own a set; storing writes nothing because no test here saves state.
class ShapePlugin : public NAudioPlugin {
public:
  ShapePlugin() : NAudioPlugin(NString("Shapes")) {}
  void Store(const NStoreContext&) override {}
};

// Commits and renders nothing, so a change in its marks can come from the parameter set alone.
class FakeGenerator : public NGeneratorReportOwner {
public:
  void CommitEdit() override {}
  void RenderHarmonics() override {}
  NString GetShapeBlendText(double) const override { return NString(); }
};

// Sets the process's "ACM" flag for one test.
class ProcessFlagACM {
public:
  // The old value is read in the initialiser, before the body overwrites it. The destructor puts
  // it back even when a failed ASSERT leaves the test early, and nested guards unwind in reverse
  // order.
  explicit ProcessFlagACM(uint8_t flag) : mSaved(Flag().load()) { Flag() = flag; }
  ~ProcessFlagACM() { Flag() = mSaved; }

private:
  // Returns a reference to process-wide state, not a copy: whatever a test sets is seen by the
  // whole process until the guard ends.
  static std::atomic<uint8_t>& Flag() {
    return PluginProcessState().configuration[NPluginProcessState::kACM];
  }
  uint8_t mSaved;
};

// An envelope over x 0..10, y -1..1 with points at x 0, 4 and 10, its slots
// following the points, and a point set over it.
class ShapePoints : public ::testing::Test {
protected:
  // The order matters: the points are added and sorted first, so that the one at x 4 is index 1,
  // then the slots are filled from them, and the set is bound last to an envelope that is already
  // complete.
  void SetUp() override {
    NGlobalLock::SetRunning(true);
    envelope.MaxX = 10;
    envelope.MinY = -1;
    envelope.Lock = &lock;
    envelope.Reset(0, 0);
    envelope.AddNewPoint(4, 0.5, 0);
    envelope.SortPoints();
    // With their flags cleared the end points are neither locked nor fixed, so the tests can move
    // them like the middle one.
    envelope.Point(0).PointFlags = 0;
    envelope.Point(2).PointFlags = 0;
    // The complement is an int, hence the cast back to the width of the flags.
    envelope.EnvelopeFlags &= static_cast<uint8_t>(~kEnvelopeSlotsDetached);
    envelope.RefreshPointSlots();
    set.Init(&plugin, &envelope, NString("Shape"), true);
  }
  // Pending events are run while the envelope and the set still exist; the members are destroyed
  // after TearDown, and a later run could reach dead objects.
  void TearDown() override {
    NEventQueue::ProcessQueue().ExecutePending();
    NGlobalLock::SetRunning(false);
  }
  NCustomShapePointParameter& Proxy(int32_t point, int32_t property) {
    return set.GetParameter(Index(point, property));
  }

  // Members are destroyed in reverse order, so the set goes first, while the envelope, lock and
  // plug-in it was bound to are still alive.
  ShapePlugin plugin;
  NSRWLock lock;
  NEnvelope envelope;
  NCustomShapeParameters set;
};

// 32 point slots times four properties give the 128 proxies. Point 1 lies at x 4 of 0..10, hence
// 0.4, and at y 0.5 of -1..1, hence (0.5 + 1) / 2 = 0.75. The names count points from one.
TEST_F(ShapePoints, ThreeOfThirtyTwoPointSlotsHavePoints) {
  ASSERT_EQ(set.GetParameterCount(), 128);
  EXPECT_EQ(Proxy(0, kX).GetName(true), NString("Point 1 X"));
  EXPECT_EQ(Proxy(31, kSmoothness).GetName(true), NString("Point 32 smoothness"));
  EXPECT_EQ(Proxy(2, kCurvature).GetKind(), 1);
  EXPECT_DOUBLE_EQ(Proxy(1, kX).GetNormalized(), 0.4);
  EXPECT_DOUBLE_EQ(Proxy(1, kY).GetNormalized(), 0.75);

  // The version is the witness that refused writes left the envelope alone: it must be the same
  // after the whole loop.
  const int32_t version = envelope.Version;
  for (int32_t property = 0; property < 4; ++property) {
    // Index 3 is the first slot without a point. Its proxies exist but read 0, show no text and
    // refuse values.
    NCustomShapePointParameter& missing = Proxy(3, property);
    EXPECT_EQ(missing.GetNormalized(), 0);
    EXPECT_TRUE(missing.GetValueText().IsEmpty());
    EXPECT_FALSE(missing.SetNormalized(0.9));
    missing.ApplyNormalized(0.9);
  }
  EXPECT_EQ(envelope.Version, version);
  EXPECT_EQ(envelope.PointCount(), 3);
  EXPECT_EQ(envelope.PointSlots[3].X, 0);

  // A negative index addresses nothing.
  EXPECT_EQ(set.GetValue(-1), 0);
  EXPECT_EQ(set.GetPointValue(-4), 0);
  EXPECT_TRUE(set.GetParameterName(-1).IsEmpty());
  EXPECT_FALSE(set.SetValueAndPoints(-1, 0.5));
  set.SetValue(-3, 0.5);
  EXPECT_EQ(envelope.Version, version);
}

// The neighbours bound a point's x. Position 1 would put point 1 on the right neighbour at 10, so
// it stops one minimum gap short, while 0.5 has room and gives 5.
TEST_F(ShapePoints, XStaysBetweenItsNeighbours) {
  struct Case {
    double minX;
    double position;
    double expected;
  } const cases[] = {
      {0, 0, 0 + NCustomShapeParameters::kMinimumGap},
      {0, 1, 10 - NCustomShapeParameters::kMinimumGap},
      {0, 0.5, 5},
      {-10, 0, -10 + 1e-10}, // the left neighbour at MinX
  };
  for (const Case& c : cases) {
    // The range and the first point move together, so the left neighbour always stands on the edge
    // of the range.
    envelope.MinX = c.minX;
    envelope.Point(0).X = c.minX;
    EXPECT_TRUE(Proxy(1, kX).SetNormalized(c.position));
    EXPECT_DOUBLE_EQ(envelope.Point(1).X, c.expected) << c.position;
    EXPECT_DOUBLE_EQ(envelope.PointSlots[1].X, c.expected);
  }
  // The end points' own ranges: the first has no left neighbour.
  envelope.MinX = 0;
  // The last case left point 1 close to -10, so the expected value is taken from its current x and
  // not from a constant.
  envelope.Point(0).X = 0;
  Proxy(0, kX).SetNormalized(1);
  EXPECT_DOUBLE_EQ(envelope.Point(0).X, envelope.Point(1).X - 1e-10);
}

TEST_F(ShapePoints, LockedAndFixedPointsRefuseTheirValues) {
  envelope.Point(1).PointFlags = kPointLocked;
  // A copy, not a reference: comparing the point with itself would pass whatever the writes did.
  const NEnvelopePoint before = envelope.Point(1);
  for (int32_t property = 0; property < 4; ++property)
    Proxy(1, property).SetNormalized(0.9);
  EXPECT_EQ(envelope.Point(1).X, before.X);
  EXPECT_EQ(envelope.Point(1).Y, before.Y);
  EXPECT_EQ(envelope.Point(1).Curvature, before.Curvature);
  EXPECT_EQ(envelope.Point(1).SmoothX1, before.SmoothX1);

  // The assignment replaces the locked flag instead of adding to it, so x alone is refused. The
  // same 0.9 now gives y and curvature -1 + 2 * 0.9 = 0.8, and smoothness goes unscaled into both
  // SmoothX1 and SmoothX2.
  envelope.Point(1).PointFlags = kPointFixedX;
  for (int32_t property = 0; property < 4; ++property)
    Proxy(1, property).SetNormalized(0.9);
  EXPECT_EQ(envelope.Point(1).X, before.X);
  EXPECT_DOUBLE_EQ(envelope.Point(1).Y, 0.8);
  EXPECT_DOUBLE_EQ(envelope.Point(1).Curvature, 0.8);
  EXPECT_DOUBLE_EQ(envelope.Point(1).SmoothX1, 0.9);
  EXPECT_DOUBLE_EQ(envelope.Point(1).SmoothX2, 0.9);

  // Position 0 would mean y -1; the point keeps the 0.8 of the step before.
  envelope.Point(1).PointFlags = kPointFixedY;
  Proxy(1, kY).SetNormalized(0);
  EXPECT_DOUBLE_EQ(envelope.Point(1).Y, 0.8);
}

TEST_F(ShapePoints, TextsAndParsing) {
  EXPECT_EQ(Proxy(0, kCurvature).GetDisplayText(0.25), NString("-50.0%"));
  EXPECT_EQ(Proxy(0, kY).GetDisplayText(0.25), NString("25.0%"));
  EXPECT_DOUBLE_EQ(Proxy(0, kCurvature).ParseDisplayText(NString("50")), 0.75);
  EXPECT_DOUBLE_EQ(Proxy(0, kX).ParseDisplayText(NString("50")), 0.5);
  bool parsed = false;
  EXPECT_DOUBLE_EQ(set.ParseValueText(Index(0, kY), NString("25"), &parsed), 0.25);
  EXPECT_TRUE(parsed);

  // Written straight into the point without a refresh, so these texts show that GetValueText reads
  // the point and not its slot.
  envelope.Point(1).Curvature = -0.5;
  envelope.Point(1).SmoothX1 = 0.2;
  EXPECT_EQ(Proxy(1, kX).GetValueText(), NString("40.0%"));
  EXPECT_EQ(Proxy(1, kY).GetValueText(), NString("75.0%"));
  EXPECT_EQ(Proxy(1, kCurvature).GetValueText(), NString("-50.0%"));
  EXPECT_EQ(Proxy(1, kSmoothness).GetValueText(), NString("20.0%"));
  // Unclamped this would be (7 + 1) / 2 = 4, or 400%.
  envelope.Point(1).Y = 7; // outside its range: clamped
  EXPECT_EQ(Proxy(1, kY).GetValueText(), NString("100.0%"));
}

// With minimum and maximum equal, normalising would divide by a width of zero; both the point's
// and the slot's reading must give 0 instead.
TEST_F(ShapePoints, EmptyRangesReadZero) {
  envelope.MinX = envelope.MaxX = 3;
  envelope.MinY = envelope.MaxY = 0;
  envelope.RefreshPointSlots();
  EXPECT_EQ(Proxy(1, kX).GetNormalized(), 0);
  EXPECT_EQ(Proxy(1, kY).GetAppliedNormalized(), 0);
}

// Follows one y through both paths. Position 1 applied moves the slot to 1 and the version on by
// one, while the point stays at 0.5, which still reads back as 0.75.
TEST_F(ShapePoints, AutomationMovesTheSlotsAndTheHostThePoints) {
  const int32_t version = envelope.Version;
  Proxy(1, kY).ApplyNormalized(1);
  EXPECT_DOUBLE_EQ(envelope.PointSlots[1].Y, 1);
  EXPECT_DOUBLE_EQ(envelope.Point(1).Y, 0.5); // the editor's point is left alone
  EXPECT_DOUBLE_EQ(Proxy(1, kY).GetAppliedNormalized(), 1);
  EXPECT_DOUBLE_EQ(Proxy(1, kY).GetNormalized(), 0.75);
  EXPECT_EQ(envelope.Version, version + 1);

  Proxy(1, kY).ApplyStoredValue(); // the commit takes the points again
  EXPECT_DOUBLE_EQ(envelope.PointSlots[1].Y, 0.5);

  EXPECT_TRUE(Proxy(1, kCurvature).SetNormalized(0));
  EXPECT_DOUBLE_EQ(envelope.Point(1).Curvature, -1);
  EXPECT_DOUBLE_EQ(envelope.PointSlots[1].Curvature, -1);

  // Detached slots keep what automation gave them.
  envelope.EnvelopeFlags |= kEnvelopeSlotsDetached;
  // The point takes the new curvature, while its slot keeps the -1 that the attached write before
  // gave it.
  EXPECT_TRUE(Proxy(1, kCurvature).SetNormalized(1));
  EXPECT_DOUBLE_EQ(envelope.Point(1).Curvature, 1);
  EXPECT_DOUBLE_EQ(envelope.PointSlots[1].Curvature, -1);
}

// NaN has no place in a range and fails every ordered comparison, so it is dropped and the old
// value stays. Infinities do have a side: they end at the nearest bound, y 1 here, and just right
// of the neighbour at x 4 for the other.
TEST_F(ShapePoints, HostileValuesKeepThePointsInRange) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  Proxy(1, kY).SetNormalized(nan);
  Proxy(1, kY).ApplyNormalized(nan);
  EXPECT_DOUBLE_EQ(envelope.Point(1).Y, 0.5);
  EXPECT_DOUBLE_EQ(envelope.PointSlots[1].Y, 0.5);
  Proxy(2, kY).SetNormalized(inf);
  EXPECT_DOUBLE_EQ(envelope.Point(2).Y, 1);
  Proxy(2, kX).SetNormalized(-inf);
  EXPECT_DOUBLE_EQ(envelope.Point(2).X, 4 + 1e-10);
}

// Five points times four properties make indices 0 to 19 public. The flag and the version tag are
// set before Init, and the proxies are then asked for both.
TEST_F(ShapePoints, PublicProxiesAreTheFirstFivePoints) {
  NEnvelope other;
  NCustomShapeParameters published;
  published.publicPoints = true;
  published.versionTag = 90000;
  published.Init(nullptr, &other, NString(), false);
  for (int32_t i = 0; i < published.GetParameterCount(); ++i) {
    const bool isPublic = (published.GetParameter(i).GetFlags(0) & NParameterBase::kPublic) != 0;
    EXPECT_EQ(isPublic, i < 20) << i;
    EXPECT_EQ(published.GetParameter(i).GetVersionTag(), 90000);
  }
  // Without the flag none is public, the parameters' default notwithstanding.
  EXPECT_EQ(Proxy(0, kX).GetFlags(0) & NParameterBase::kPublic, 0);
}

// An argument of -1 stands for the whole envelope: three points times four proxies give 12
// notifications. A single index gives four. The handlers run during the call, as the count is read
// without running the queue.
TEST_F(ShapePoints, AnEnvelopeChangeRefreshesTheProxiesOfItsPoints) {
  int notified = 0;
  struct Counter : NEventTarget {
    int* count;
    void OnNotify(NParameterEventData&) { ++*count; }
  } counter;
  // The pointer has no initial value and must be set before any event can arrive.
  counter.count = &notified;
  for (int32_t i = 0; i < set.GetParameterCount(); ++i)
    set.GetParameter(i).NotifyEvent().Connect(counter, &Counter::OnNotify);

  envelope.Point(1).Y = 1; // an edit, slots not yet refreshed
  set.OnEnvelopeChanged(-1);
  EXPECT_EQ(notified, 12);
  EXPECT_DOUBLE_EQ(envelope.PointSlots[1].Y, 1);

  notified = 0;
  set.OnEnvelopeChanged(2);
  EXPECT_EQ(notified, 4);
  set.OnEnvelopeChanged(32); // beyond the proxies
  EXPECT_EQ(notified, 4);

  // Detached slots take the four values through the proxies only, not the
  // rest of the point.
  envelope.EnvelopeFlags |= kEnvelopeSlotsDetached;
  envelope.Point(1).Y = 0;
  // Type is not among the four proxied values, so it is the field that tells a full copy of the
  // point from a copy by value.
  envelope.Point(1).Type = kPointSines;
  set.OnEnvelopeChanged(1);
  EXPECT_DOUBLE_EQ(envelope.PointSlots[1].Y, 0);
  EXPECT_NE(envelope.PointSlots[1].Type, kPointSines);
}

// Both writes are made before the queue runs, so the listener hears of them once.
TEST_F(ShapePoints, AHostWriteIsDeliveredAsAnEnvelopeChange) {
  int changes = 0;
  struct Listener : NEventTarget {
    int* count;
    void OnChanged(NEventData&) { ++*count; }
  } listener;
  listener.count = &changes;
  envelope.ChangedEvent.Connect(listener, &Listener::OnChanged);
  Proxy(1, kY).SetNormalized(0);
  Proxy(1, kY).SetNormalized(1);
  NEventQueue::ProcessQueue().ExecutePending();
  EXPECT_EQ(changes, 1); // coalesced
}

// UpdateParameters returns false just when there were no proxies and there still are none;
// removing them counts as true, and so does finding them in place. Either Assignable or the
// process flag is enough to keep them.
TEST_F(ShapePoints, ProxiesExistWhileAssignableOrACM) {
  ProcessFlagACM off(0);
  envelope.Assignable = 0;
  EXPECT_TRUE(set.UpdateParameters()); // they go
  EXPECT_EQ(set.GetParameterCount(), 0);
  EXPECT_FALSE(set.UpdateParameters());
  EXPECT_FALSE(set.EnumerateParameters(plugin));
  // Without proxies an envelope change still refreshes the slots.
  envelope.Point(1).Y = 1;
  set.OnEnvelopeChanged(-1);
  EXPECT_DOUBLE_EQ(envelope.PointSlots[1].Y, 1);
  EXPECT_EQ(set.GetValue(Index(1, kY)), 0);

  // This guard saved the 0 of the outer one, so the two unwind to the original value.
  ProcessFlagACM on(1);
  EXPECT_TRUE(set.UpdateParameters());
  EXPECT_EQ(set.GetParameterCount(), 128);
  envelope.Assignable = 1;
  EXPECT_TRUE(set.UpdateParameters());
  EXPECT_FALSE(set.EnumerateParameters(plugin)); // nothing links to them

  // Without the second argument a resize may grow the set but not shrink it: 8 leaves 128 alone,
  // and forced it cuts to 8.
  set.ResizeParameters(8, false);
  EXPECT_EQ(set.GetParameterCount(), 128);
  set.ResizeParameters(8, true);
  EXPECT_EQ(set.GetParameterCount(), 8);
  // Growing again has to number the new proxies on from the old ones.
  set.ResizeParameters(12, false);
  EXPECT_EQ(set.GetParameter(11).GetIndex(), 11);
}

// Init has entered the set in the plug-in's list, and the registry build reaches the proxies
// through it. The reference is to the live list, so the later counts follow sets that come and go.
TEST_F(ShapePoints, RegistrationThroughTheOwnersListOfSets) {
  NArray<NRegistrySubObject*>& sets = plugin.GetSubObjects(0);
  ASSERT_EQ(sets.Count(), 1);
  EXPECT_EQ(sets[0], &set);
  // Cleared first, so that finding it set afterwards proves the registry build did it.
  envelope.EnvelopeFlags &= static_cast<uint8_t>(~kEnvelopePointParametersBound);
  plugin.ClearParameters();
  plugin.BuildParameterRegistry(true);
  EXPECT_TRUE(envelope.ParametersBound());
  const int32_t first = plugin.GetParameterIndex(&Proxy(0, kX));
  ASSERT_GE(first, 0);
  // The registered name joins the set's prefix and the proxy's own name with " - ". Point 5 is
  // registered too, although the envelope has three points.
  EXPECT_EQ(plugin.GetRegisteredName(first), NString("Shape - Point 1 X"));
  EXPECT_EQ(plugin.GetRegisteredName(plugin.GetParameterIndex(&Proxy(4, kCurvature))),
            NString("Shape - Point 5 curvature"));
  {
    NCustomShapeParameters transient;
    transient.Init(&plugin, &envelope, NString("Other"), true);
    EXPECT_EQ(sets.Count(), 2);
  }
  EXPECT_EQ(sets.Count(), 1); // a destroyed set leaves the list
  plugin.ClearParameters();
}

// The envelope is not assignable, so the set has no proxies and the write can reach the generator
// just through the report. The harmonics mark is raised beforehand to show that the report clears
// it.
TEST_F(ShapePoints, GeneratorSetsReportEveryAutomationWrite) {
  FakeGenerator generator;
  NGeneratorCustomShapeParameters shape;
  shape.SetGenerator(&generator);
  NEnvelope unassigned;
  unassigned.Assignable = 0;
  ProcessFlagACM off(0);
  shape.Init(nullptr, &unassigned, NString(), false);
  generator.HarmonicsMark().Set(true);
  shape.SetValue(1, 0.5); // no proxies: still reported
  EXPECT_TRUE(generator.ChangedMark().IsSet());
  EXPECT_FALSE(generator.HarmonicsMark().IsSet());
}

// The editor holds the lock exclusively until stage 2, which is set after both writes. They must
// therefore return without waiting for the lock, or the test would hang.
TEST_F(ShapePoints, AWriteThatFindsTheLockBusyWaitsForTheNextCommit) {
  std::atomic<int> stage{0};
  std::thread editor([&] {
    lock.Acquire(true, true, false);
    stage = 1;
    while (stage != 2)
      std::this_thread::yield();
    lock.Release(true);
  });
  while (stage != 1)
    std::this_thread::yield();
  Proxy(1, kY).ApplyNormalized(1);
  EXPECT_TRUE(Proxy(1, kCurvature).SetNormalized(1));
  stage = 2;
  editor.join();
  // Neither write has landed yet, although SetNormalized answered true.
  EXPECT_DOUBLE_EQ(envelope.PointSlots[1].Y, 0.5);
  EXPECT_DOUBLE_EQ(envelope.Point(1).Curvature, 0);
  // Any proxy's commit delivers what waited. The slot ends at y 1 while the point is still at 0.5,
  // so the waiting automation goes in after the points are copied.
  Proxy(0, kY).ApplyStoredValue();
  EXPECT_DOUBLE_EQ(envelope.Point(1).Curvature, 1);
  EXPECT_DOUBLE_EQ(envelope.PointSlots[1].Curvature, 1);
  EXPECT_DOUBLE_EQ(envelope.PointSlots[1].Y, 1);
}

// Indices 0 to 15 span four points, the last of them missing, so the refused path is measured too.
// Both kinds of set work on the same envelope.
TEST_F(ShapePoints, HostSetsAllocateNothing) {
  FakeGenerator generator;
  NGeneratorCustomShapeParameters shape;
  shape.SetGenerator(&generator);
  shape.Init(nullptr, &envelope, NString(), false);
  const auto sets = [&](int count) {
    for (int i = 0; i < count; ++i) {
      const double position = (i % 101) / 100.0;
      const int32_t index = i % 16;
      set.GetParameter(index).ApplyNormalized(position);
      set.GetParameter(index).SetNormalized(position);
      shape.GetParameter(index).ApplyNormalized(position);
      shape.GetParameter(index).SetNormalized(position);
      (void)set.GetParameter(index).GetAppliedNormalized();
    }
  };
  sets(4); // the first posts make the queue's room
  const int64_t blocks = allocationtest::AllocationsDuring([&] { sets(1000); });
  // Where the counter does not see every block, a count of 0 would prove nothing.
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(blocks, 0);
  }
}

// One thread applies y values as automation while this one writes curvature and commits. Each side
// goes on until the other has made progress, so the two really overlap.
TEST_F(ShapePoints, AGuiThreadCommitsWhileAutomationSets) {
  std::atomic<bool> done{false};
  std::atomic<int> rounds{0};
  std::thread automation([&] {
    // 4000 sets, then sets until the GUI thread committed 10 times beside them.
    const int roundsBefore = rounds.load();
    int i = 0;
    const auto setY = [&] {
      Proxy(i % 3, kY).ApplyNormalized((i % 11) / 10.0);
      ++i;
    };
    while (i < 4000)
      setY();
    WaitUntil([&] {
      setY();
      return rounds.load() >= roundsBefore + 10;
    });
    done = true;
  });
  // Both conditions are needed: the loop must outlast the automation thread and also reach the ten
  // rounds that thread waits for.
  while (!done || rounds < 10) {
    Proxy(1, kCurvature).SetNormalized((rounds % 5) / 4.0);
    set.OnEnvelopeChanged(-1);
    (void)Proxy(1, kY).GetValueText();
    ++rounds;
  }
  automation.join();
  // The first call lets waiting writes in after its copy, so a slot may still differ from its
  // point; the second has none left and makes them equal.
  set.CopyPointsToSlots(); // the writes that waited, then the points again
  set.CopyPointsToSlots();
  for (int32_t point = 0; point < 3; ++point)
    EXPECT_DOUBLE_EQ(envelope.PointSlots[point].Y, envelope.Point(point).Y);
}

} // namespace customshapeparameterstest
