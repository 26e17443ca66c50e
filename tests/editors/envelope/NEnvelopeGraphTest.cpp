// The envelope graph's model: the mapping and its unit scales, the hit
// tests in their order and radii, the handle and rod geometry, the change
// notifications with the deferred drag and the counter's wrap, the cursor,
// the help, the stored state and the presets.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>

#include "EnvelopeGraphFixture.h"
#include "core/containers/NVariant.h"
#include "graphics/bitmap/NBitmap.h"
#include "io/xml/NXmlElement.h"

namespace {

using Graph = NEnvelopeGraph;

// The plot is 300 by 200 pixels with row 0 at the top. In x, pixel 75 is a quarter of the way from
// 2 to 4, so 2.5. In y, row 50 is a quarter of the way down from 1 to -1, so 0.5.
TEST_F(EnvelopeGraphTest, MapsTheEnvelopeRangesOntoThePlotAndBack) {
  graph.envelope->MinX = 2, graph.envelope->MaxX = 4;
  graph.envelope->MinY = -1, graph.envelope->MaxY = 1;
  graph.Update(*editor);
  EXPECT_DOUBLE_EQ(graph.ToPixelX(3), 150);
  EXPECT_DOUBLE_EQ(graph.ToPixelY(1), 0);
  EXPECT_DOUBLE_EQ(graph.PixelToX(*editor, 75, false), 2.5);
  EXPECT_DOUBLE_EQ(graph.PixelToY(*editor, 50, false), 0.5);
  double x0, y0, x1, y1;
  editor->ViewXStart.Set(0.25);
  editor->ViewXEnd.Set(0.75);
  // The graph takes over a changed view in Update. The view is a fraction of the range: 0.25 and
  // 0.75 of 2 to 4 give 2.5 and 3.5, while y keeps its full range.
  graph.Update(*editor);
  graph.GetVisibleRange(*editor, x0, y0, x1, y1);
  EXPECT_DOUBLE_EQ(x0, 2.5);
  EXPECT_DOUBLE_EQ(x1, 3.5);
  EXPECT_DOUBLE_EQ(y0, -1);
  EXPECT_DOUBLE_EQ(y1, 1);
  EXPECT_DOUBLE_EQ(graph.ToPixelX(3), 150) << "the zoomed view keeps the centre";
  double r[4];
  // GetRange returns both x limits and then both y limits, unlike GetVisibleRange, which returns
  // the start corner and then the end corner. It also ignores the zoom.
  graph.GetRange(r[0], r[1], r[2], r[3]);
  EXPECT_EQ((std::vector<double>{r[0], r[1], r[2], r[3]}), (std::vector<double>{2, 4, -1, 1}));
}

TEST_F(EnvelopeGraphTest, SnappedValuesTakeTheNearestGridPositionWithBothEnds) {
  editor->XSnapPositions = {0.3, 0.6};
  EXPECT_DOUBLE_EQ(graph.PixelToX(*editor, 100, true), 0.3);
  EXPECT_DOUBLE_EQ(graph.PixelToX(*editor, 290, true), 1.0);
  EXPECT_DOUBLE_EQ(graph.PixelToX(*editor, 100, false), 100.0 / 300);
  editor->YSnapPositions = {0.5};
  EXPECT_DOUBLE_EQ(graph.PixelToY(*editor, 190, true), 0.0);
  EXPECT_DOUBLE_EQ(graph.PixelToY(*editor, 110, true), 0.5);
}

TEST_F(EnvelopeGraphTest, UnitCountsFrom3To100OverrideTheEditorsScales) {
  struct Case {
    int32_t units;
    bool overrides;
  };
  // The cases sit on both sides of each limit. Those without an override run first, so they start
  // from the editor's own scales.
  for (const Case c : {Case{2, false}, Case{101, false}, Case{3, true}, Case{100, true}}) {
    graph.envelope->OverrideUnitsX = c.units;
    graph.envelope->OverrideUnitsY = c.units;
    graph.Update(*editor);
    EXPECT_EQ(editor->XScaleOverride == &graph.xUnits, c.overrides) << c.units;
    EXPECT_EQ(editor->YScaleOverride == &graph.yUnits, c.overrides) << c.units;
  }
  graph.envelope->OverrideUnitsX = 3;
  graph.Update(*editor);
  // The marks are read by index below, so a wrong count has to end the test here.
  ASSERT_EQ(graph.xUnits.GetMarkCount(), 3);
  for (int32_t i = 0; i < 3; ++i) {
    // The marks divide the range into one part fewer than there are units: three units stand at 0,
    // 0.5 and 1. The captions count from 1.
    EXPECT_DOUBLE_EQ(graph.xUnits.GetMark(i).position, i * 0.5);
    EXPECT_EQ(graph.xUnits.GetMark(i).caption.GetText(), NString::FromInt(i + 1, 10, 0, u' '));
  }
  EXPECT_EQ(editor->GraphPaintLock, &graph.scaleLock) << "the graph lends its scale lock";
}

// Points at 0.2, 0.5 (twice) and 0.8 with flat curves.
class EnvelopeHitTest : public EnvelopeGraphTest {
protected:
  void SetUp() override {
    EnvelopeGraphTest::SetUp();
    Add(0.2, 0.5);
    Add(0.5, 0.5);
    Add(0.5, 0.5);
    Add(0.8, 0.2);
    Refresh();
  }
};

TEST_F(EnvelopeHitTest, PointsAreHitWithinTheirRadiusDoubledForTouch) {
  const int32_t x = PixelX(0.2), y = PixelY(0.5);
  struct Case {
    int32_t dx, dy;
    bool touch;
    int32_t expected;
  };
  // The hit area is a square: the offset (6, -6) is more than 8 pixels away diagonally and still
  // hits, while 7 along one axis misses. Touch doubles the reach to 12.
  const Case cases[] = {
      {6, -6, false, 0}, {7, 0, false, -1}, {0, 7, false, -1}, {12, 12, true, 0}, {13, 0, true, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(graph.HitTestPoint(*editor, c.touch, x + c.dx, y + c.dy), c.expected)
        << c.dx << "," << c.dy << (c.touch ? " touch" : " mouse");
  EXPECT_EQ(graph.HitTestPoint(*editor, false, PixelX(0.5), PixelY(0.5)), 1)
      << "of two points on top of each other the lower index";
}

// The reach shrinks from points to handles to lines: 6, 4 and 2 pixels for the mouse, and twice
// that for touch. Each limit is probed with the last offset that hits and, for the mouse, the
// first that misses.
TEST_F(EnvelopeHitTest, HandlesLinesAndRodsHaveTheirOwnRadii) {
  double hx, hy;
  graph.GetCurvatureHandle(0, hx, hy);
  EXPECT_DOUBLE_EQ(hx, 0.35);
  EXPECT_NEAR(hy, 0.5, 1e-9);
  const int32_t x = static_cast<int32_t>(graph.ToPixelX(hx)), y = PixelY(hy);
  EXPECT_EQ(graph.HitTestCurvature(*editor, false, x, y - 4), 0);
  EXPECT_EQ(graph.HitTestCurvature(*editor, false, x, y - 5), -1);
  EXPECT_EQ(graph.HitTestCurvature(*editor, true, x + 8, y - 8), 0);

  const int32_t lx = PixelX(0.3);
  EXPECT_EQ(graph.HitTestLine(*editor, false, lx, PixelY(0.5) + 2), 0);
  EXPECT_EQ(graph.HitTestLine(*editor, false, lx, PixelY(0.5) + 3), -1);
  EXPECT_EQ(graph.HitTestLine(*editor, true, lx, PixelY(0.5) + 4), 0);
  EXPECT_EQ(graph.HitTestLine(*editor, false, PixelX(0.65), PixelY(0.5)), -1)
      << "the line from 0.5 falls to 0.2";

  // Rods: 8 pixels across beside the point, 6 up and down, and the rod itself.
  bool left = false;
  const int32_t px = PixelX(0.8), py = PixelY(0.2);
  EXPECT_EQ(graph.HitTestSmoothing(*editor, false, px - 8, py + 6, left), 3);
  EXPECT_TRUE(left);
  EXPECT_EQ(graph.HitTestSmoothing(*editor, false, px + 3, py, left), 3);
  EXPECT_FALSE(left);
  EXPECT_EQ(graph.HitTestSmoothing(*editor, false, px - 9, py, left), -1);
  EXPECT_EQ(graph.HitTestSmoothing(*editor, false, px, py + 7, left), -1);
  EXPECT_EQ(graph.HitTestSmoothing(*editor, true, px - 16, py + 12, left), 3);
  // The last point's left area runs from 0.65, midway between its neighbour and itself, to 0.8. A
  // value of 1 stretches the rod over all of it, so 0.7 hits the rod although it is 30 pixels from
  // the point.
  graph.envelope->Point(3).SmoothX1 = 1;
  EXPECT_EQ(graph.HitTestSmoothing(*editor, false, PixelX(0.7), py, left), 3)
      << "a long rod is hit along its length";
}

// Each of the four hit tests takes the shared lock once and releases it before returning, which
// gives four separate pairs and no exclusive hold.
TEST_F(EnvelopeGraphTest, HitTestsReadTheEnvelopeUnderItsSharedLock) {
  EnvelopeNotingLock lock;
  graph.envelope->Lock = &lock;
  Add(0.5, 0.5);
  Add(0.9, 0.5);
  bool left;
  graph.HitTestPoint(*editor, false, 0, 0);
  graph.HitTestCurvature(*editor, false, 0, 0);
  graph.HitTestLine(*editor, false, 0, 0);
  graph.HitTestSmoothing(*editor, false, 0, 0, left);
  EXPECT_EQ(lock.holds, "SsSsSsSs");
  // Detached here because the local lock is destroyed before the fixture's envelope.
  graph.envelope->Lock = nullptr;
}

TEST_F(EnvelopeGraphTest, CurvatureHandlesSitOnTheCurveOrAtTheCurvaturePosition) {
  Add(0.4, 0.2, kDefaultPointFlags, kPointMode1);
  Add(0.4, 0.8);
  Add(0.6, 0.2, kDefaultPointFlags, kPointFree1);
  Add(1.0, 0.6);
  graph.envelope->Point(2).CurvatureX = 0.5;
  graph.envelope->Point(2).Curvature = -0.5;
  // Handles can sit on the curve, so the curve has to be built from the final points before they
  // are asked for.
  graph.curve.Build(*graph.envelope, false, true);
  double x, y;
  graph.GetCurvatureHandle(0, x, y);
  EXPECT_DOUBLE_EQ(x, 0.4) << "two points at one x: the handle between them";
  EXPECT_DOUBLE_EQ(y, 0.5);
  graph.GetCurvatureHandle(2, x, y);
  // Curvature values from -1 to 1 place the handle between the segment's two points as weights. An
  // x value of 0.5 weighs the ends 0.5 to 1.5 and gives 0.9, nearer the second point; a y value of
  // -0.5 weighs them 1.5 to 0.5 and gives 0.3, nearer the first.
  EXPECT_DOUBLE_EQ(x, (0.6 * 0.5 + 1.0 * 1.5) / 2);
  EXPECT_DOUBLE_EQ(y, (0.2 * 1.5 + 0.6 * 0.5) / 2);
  EXPECT_TRUE(Graph::HasCurvatureHandle(kPointSines));
  EXPECT_FALSE(Graph::HasCurvatureHandle(kPointSmooth1));
}

// A smoothing area reaches halfway to each neighbour. With points at 0.1, 0.5 and 0.7 the halves
// are 0.2 and 0.1 wide, so the middle point gets 0.3 to 0.6. An end point has one neighbour and
// uses that half on both sides, even if this leaves the range.
TEST_F(EnvelopeGraphTest, SmoothingAreasAndRods) {
  NEnvelopePoint& first = Add(0.1, 0);
  Add(0.5, 0, kPointLockSides);
  NEnvelopePoint& last = Add(0.7, 0, 0);
  double a, b;
  Graph::GetSmoothingArea(*graph.envelope, 0, a, b);
  EXPECT_DOUBLE_EQ(a, 0.1 - 0.2) << "proportional at the start: the right side only";
  EXPECT_DOUBLE_EQ(b, 0.1 + 0.2);
  Graph::GetSmoothingArea(*graph.envelope, 1, a, b);
  EXPECT_DOUBLE_EQ(a, 0.3);
  EXPECT_DOUBLE_EQ(b, 0.6);
  Graph::GetSmoothingArea(*graph.envelope, 2, a, b);
  EXPECT_DOUBLE_EQ(a, 0.6);
  EXPECT_DOUBLE_EQ(b, 0.8) << "the last point mirrors its left half";

  first.SmoothX1 = 0.5;
  first.SmoothX2 = 0.25; // ignored: the sides are locked
  Graph::GetSmoothingRod(*graph.envelope, 0, a, b);
  // The rod is the area scaled by the smoothing. With locked sides the first value, 0.5, serves
  // both halves of 0.2, giving 0.1 less and 0.1 more than 0.1.
  EXPECT_DOUBLE_EQ(a, 0.0);
  EXPECT_DOUBLE_EQ(b, 0.2);
  last.SmoothX1 = 0.5;
  last.SmoothX2 = 0.25;
  Graph::GetSmoothingRod(*graph.envelope, 2, a, b);
  // With free sides each half takes its own value: 0.7 - 0.5 * 0.1 on the left and 0.7 + 0.25 *
  // 0.1 on the right.
  EXPECT_DOUBLE_EQ(a, 0.65);
  EXPECT_DOUBLE_EQ(b, 0.725);
}

TEST_F(EnvelopeGraphTest, ChangesFireWithTheGraphAsSourceAndAPointIndex) {
  Add(0.1, 0);
  Add(0.5, 0, kDefaultPointFlags | kPointSelected);
  Add(0.9, 0, kDefaultPointFlags | kPointSelected);
  graph.envelope->Version = 100;
  graph.NotifyChanged();
  graph.NotifyPointChanged(2);
  // An index of -1 stands for the envelope as a whole. Each notification raises the version by
  // one, so two of them lead from 100 to 102.
  EXPECT_EQ(changes.indices, (std::vector<int32_t>{-1, 2}));
  EXPECT_EQ(changes.source, static_cast<NGraphLayer*>(&graph));
  EXPECT_EQ(graph.envelope->Version, 102);

  struct Case {
    int32_t kind, index;
    std::vector<int32_t> fired;
  };
  // A line drag names its two end points whether or not they are selected. Point and curvature
  // drags name the selected points, so the curvature drag at index 0 fires for 1 and 2 but not for
  // 0.
  const Case cases[] = {
      {Graph::Point, 1, {1, 2}}, // every selected point
      {Graph::Line, 0, {0, 1}},  // both ends of the line
      {Graph::Curvature, 0, {1, 2}},
  };
  for (const Case& c : cases) {
    changes.indices.clear();
    Graph::PointerState state;
    state.kind = c.kind, state.index = c.index;
    graph.NotifyDrag(state);
    EXPECT_EQ(changes.indices, c.fired) << c.kind;
    EXPECT_FALSE(state.changed);
  }
  // Without a selection the notification falls back to the index of the dragged point.
  graph.envelope->DeselectAll();
  changes.indices.clear();
  Graph::PointerState single;
  single.index = 2;
  graph.NotifyDrag(single);
  EXPECT_EQ(changes.indices, std::vector<int32_t>{2});
}

// The version still rises with each step, from 7 to 9, so a reader comparing versions sees the
// drag at once. Listeners hear nothing yet; the changed flag keeps the note that an announcement
// is due.
TEST_F(EnvelopeGraphTest, WithoutNotifyWhileDraggingADragOnlyCountsAndDefers) {
  graph.graphFlags &= ~Graph::kNotifyWhileDragging;
  Add(0.5, 0.5);
  Graph::PointerState state;
  state.index = 0;
  graph.envelope->Version = 7;
  graph.NotifyDrag(state);
  graph.NotifyDrag(state);
  EXPECT_TRUE(changes.indices.empty()) << "the release announces the drag";
  EXPECT_TRUE(state.changed);
  EXPECT_EQ(graph.envelope->Version, 9);
}

// Adding 1 to INT_MAX in a signed int is undefined in C++, so the step to INT_MIN is a rule of the
// counter and not plain arithmetic. The step after it goes to 0 and not to INT_MIN + 1, which
// means the negative values are not counted through.
TEST_F(EnvelopeGraphTest, TheChangeCounterWrapsToTheSmallestValueThenRestartsAtZero) {
  graph.envelope->Version = INT_MAX;
  graph.NotifyChanged();
  EXPECT_EQ(graph.envelope->Version, INT_MIN);
  graph.NotifyChanged();
  EXPECT_EQ(graph.envelope->Version, 0);
  graph.envelope->Version = -1;
  graph.NotifyPointChanged(0);
  EXPECT_EQ(graph.envelope->Version, 0);
}

TEST_F(EnvelopeGraphTest, WithoutAnEnvelopeNothingIsAnnouncedAndNoLockIsGiven) {
  // From here until CreateEnvelope the graph has no envelope, and each call in between has to cope
  // with that. A drag isn't even marked as changed, since there is nothing to announce later.
  graph.SetEnvelope(nullptr, false); // deletes the owned one
  EXPECT_EQ(graph.GetEnvelopeLock(), nullptr);
  graph.NotifyChanged();
  Graph::PointerState state;
  graph.NotifyDrag(state);
  EXPECT_FALSE(state.changed);
  graph.CreateEnvelope();
  EXPECT_NE(graph.GetEnvelope(), nullptr);
  EXPECT_TRUE(graph.graphFlags & Graph::kOwnsEnvelope);
}

TEST_F(EnvelopeHitTest, TheCursorShowsTheDragThenWhatLiesUnderTheMouse) {
  Graph::PointerState& mouse = graph.pointers[0];
  // An index marks the slot as dragging. The cursor then follows the kind of drag, and the
  // position, here the corner of the plot, plays no part.
  mouse.index = 0;
  struct Drag {
    int32_t kind, cursor;
  };
  for (const Drag d : {Drag{Graph::Rectangle, 0}, Drag{Graph::Point, 9}, Drag{Graph::Selection, 9},
                       Drag{Graph::Curvature, 4}, Drag{Graph::Line, 11},
                       Drag{Graph::SmoothingLeft, 12}, Drag{Graph::SmoothingRight, 12}}) {
    mouse.kind = d.kind;
    EXPECT_EQ(graph.GetCursor(*editor, {0, 0}), d.cursor) << d.kind;
  }
  // The held pointer takes precedence over the kind, which is still the last one from the loop.
  // ResetPointers has to clear both, or the hover checks below would report the old drag.
  mouse.pointerHeld = true;
  EXPECT_EQ(graph.GetCursor(*editor, {0, 0}), 13) << "hidden during a fine drag";
  graph.ResetPointers(editor);
  EXPECT_FALSE(mouse.IsDragging());
  EXPECT_FALSE(mouse.pointerHeld);

  double hx, hy;
  graph.GetCurvatureHandle(0, hx, hy);
  const NPoint point{PixelX(0.2), PixelY(0.5)};
  const NPoint handle{static_cast<int32_t>(graph.ToPixelX(hx)), PixelY(hy)};
  // Seven pixels beside the point is past its reach of 6 but within the rod's 8. Any closer and
  // the point would be found first.
  const NPoint rod{PixelX(0.8) - 7, PixelY(0.2)};
  const NPoint line{PixelX(0.3), PixelY(0.5)};
  const NPoint empty{PixelX(0.3), PixelY(0.9)};
  EXPECT_EQ(graph.GetCursor(*editor, point), 9);
  EXPECT_EQ(graph.GetCursor(*editor, handle), 4);
  EXPECT_EQ(graph.GetCursor(*editor, rod), 12);
  EXPECT_EQ(graph.GetCursor(*editor, line), 11);
  EXPECT_EQ(graph.GetCursor(*editor, empty), 0);
  // Locking point 0 affects three targets at once: the point, the handle of the segment it starts,
  // and the line of which it is one end.
  graph.envelope->Point(0).PointFlags |= kPointLocked;
  EXPECT_EQ(graph.GetCursor(*editor, point), 0) << "a locked point, its rod and handle";
  EXPECT_EQ(graph.GetCursor(*editor, handle), 0);
  EXPECT_EQ(graph.GetCursor(*editor, line), 0) << "a line with a locked end";
  system->modifiers = kModifierControl;
  EXPECT_EQ(graph.GetCursor(*editor, empty), 6);
  system->modifiers = kModifierAlt;
  EXPECT_EQ(graph.GetCursor(*editor, point), -1);
  // The modifiers are cleared so that the drawing mode alone accounts for the last cursor. It
  // shows even over point 0, which is still locked.
  system->modifiers = 0;
  graph.envelope->DrawingMode = 1;
  EXPECT_EQ(graph.GetCursor(*editor, point), 6);
}

// The graph keeps 16 slots, and an index from outside goes through PointerAt, which answers null
// beyond them. Callers have to check for that before using the state.
TEST_F(EnvelopeGraphTest, PointerSlotsOutside0To15HaveNoState) {
  EXPECT_EQ(graph.PointerAt(0), &graph.pointers[0]);
  EXPECT_EQ(graph.PointerAt(15), &graph.pointers[15]);
  EXPECT_EQ(graph.PointerAt(16), nullptr);
  EXPECT_EQ(graph.PointerAt(-1), nullptr);
}

TEST_F(EnvelopeGraphTest, MenuTargetsAreTheSelectionOrEveryPoint) {
  Add(0.1, 0);
  NEnvelopePoint& b = Add(0.5, 0);
  std::vector<NEnvelopePoint*> targets;
  graph.CollectTargets(targets);
  EXPECT_EQ(targets.size(), 2u);
  b.PointFlags |= kPointSelected;
  // The second call gets the vector still filled from the first. The exact comparison below shows
  // that it is replaced and not appended to.
  graph.CollectTargets(targets);
  EXPECT_EQ(targets, std::vector<NEnvelopePoint*>{&b});
}

TEST_F(EnvelopeGraphTest, HelpHasItsNameTextAndSixItemsWhileInteractive) {
  NXmlElement help;
  graph.GetHelp(help);
  EXPECT_EQ(help.GetAttributeText("controlname", NString()), NString("Envelope graph"));
  int32_t items = 0;
  for (NXmlElement* item = help.GetSubItems().First(); item; item = item->Next())
    items += item->GetName() == NString("controlitem");
  EXPECT_EQ(items, 6);
  NXmlElement none;
  graph.flags &= ~NGraphLayer::kInteractive;
  graph.GetHelp(none);
  EXPECT_EQ(none.GetSubItems().First(), nullptr);
}

TEST_F(EnvelopeGraphTest, StateKeepsTheEnvelopeSettings) {
  Add(0.1, 0.3);
  Add(0.4, 0.9, kDefaultPointFlags, kPointSines);
  Add(0.8, 0.6);
  graph.envelope->SnapToGridX = 1;
  NXmlElement state;
  EXPECT_TRUE(graph.StoreState(state));
  // A new graph already has an envelope of its own, which LoadState fills.
  NEnvelopeGraph other;
  other.LoadState(state);
  ASSERT_EQ(other.envelope->PointCount(), 3);
  EXPECT_DOUBLE_EQ(other.envelope->Point(1).Y, 0.9);
  EXPECT_EQ(other.envelope->Point(1).Type, kPointSines);
  EXPECT_EQ(other.envelope->SnapToGridX, 1);
}

// Loading swaps the points while others may read them, so it holds the exclusive lock. Listeners
// are told once, with -1 for the whole envelope, and can then read it under the lock themselves.
TEST_F(EnvelopeGraphTest, PresetsStoreTheRangesAndLoadUnderTheExclusiveLock) {
  Add(0.0, 0.25);
  Add(0.5, 1.0);
  Add(1.0, 0.0);
  NXmlElement preset;
  NString name("Shape");
  ASSERT_TRUE(graph.EditNewPresetInfo(preset, 0, nullptr, true, name));
  EXPECT_EQ(preset.GetAttributeText("MaxX", NString()), NString("1"));
  EXPECT_TRUE(graph.NeedsPresetContentForName());

  EnvelopeNotingLock lock;
  NEnvelopeGraph target;
  // The lock is declared before the target graph, so it outlives the envelope that points to it;
  // it is detached at the end all the same.
  target.envelope->Lock = &lock;
  EnvelopeChanges heard;
  target.envelope->ChangedEvent.Connect(heard, &EnvelopeChanges::OnChanged);
  ASSERT_TRUE(target.LoadPresetInfo(preset));
  EXPECT_EQ(lock.holds.substr(0, 1), "X");
  EXPECT_EQ(lock.holds.back(), 'x');
  EXPECT_EQ(heard.indices, std::vector<int32_t>{-1}) << "announced after the lock";
  ASSERT_EQ(target.envelope->PointCount(), 3);
  EXPECT_DOUBLE_EQ(target.envelope->Point(1).Y, 1.0);
  target.envelope->Lock = nullptr;
}

TEST_F(EnvelopeGraphTest, APresetIsNamedByAPictureOfItsEnvelope) {
  Add(0.0, 0.0);
  Add(1.0, 1.0);
  NXmlElement preset;
  NString name;
  graph.EditNewPresetInfo(preset, 0, nullptr, true, name);
  NString shown("old");
  EXPECT_TRUE(graph.GetPresetName(preset, shown));
  NCaptionHandle caption;
  ASSERT_TRUE(graph.GetPresetCaption(preset, caption));
  ASSERT_NE(caption.Get(), nullptr);
  const auto* picture = dynamic_cast<const NBitmap*>(caption.Get()->Image);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Width, 48);
  EXPECT_EQ(picture->Height, 48);
  // The caption owns the picture it shows, so the image lives as long as the caption.
  EXPECT_EQ(caption.Get()->OwnedImage.get(), caption.Get()->Image);
  // The style's colour 4: clear inside, a faint border, the line across.
  const uint32_t q = editor->GetStyleColor(4);
  const uint32_t border = ((((q >> 24) + 1) * 32) >> 8) << 24 | (q & 0xFFFFFFu);
  EXPECT_EQ(*picture->Pixel(0, 0), border);
  EXPECT_EQ(*picture->Pixel(47, 20), border);
  EXPECT_EQ(*picture->Pixel(3, 5), q & 0xFFFFFFu);
  int32_t drawn = 0;
  // The border takes columns 0 and 47, leaving 46 inner ones. The envelope rises across the full
  // width, so its line has to pass through each of them.
  for (int32_t x = 1; x < 47; ++x)
    for (int32_t y = 1; y < 47; ++y)
      drawn += *picture->Pixel(x, y) != (q & 0xFFFFFFu);
  EXPECT_GE(drawn, 46) << "a pixel of the line in every inner column";
}

TEST_F(EnvelopeGraphTest, AGraphGoingAwayTakesItsScalesAndLockFromTheEditor) {
  auto other = std::make_unique<NEnvelopeGraph>();
  other->envelope->OverrideUnitsX = other->envelope->OverrideUnitsY = 4;
  // The fixture's own graph has already lent its lock. Clearing the pointer first lets the second
  // graph lend its own when it is added.
  editor->GraphPaintLock = nullptr;
  editor->AddLayer(*other, false);
  ASSERT_EQ(editor->XScaleOverride, &other->xUnits);
  ASSERT_EQ(editor->GraphPaintLock, &other->scaleLock);
  // The scales and the lock are members of the graph and die with it, so the editor's pointers to
  // them have to be cleared in the same step or they would dangle.
  other.reset();
  EXPECT_EQ(editor->XScaleOverride, nullptr);
  EXPECT_EQ(editor->YScaleOverride, nullptr);
  EXPECT_EQ(editor->GraphPaintLock, nullptr);
}

} // namespace

namespace {

// With both limits equal there is no span to divide by or to snap within, so any pixel gives the
// one value the range holds.
TEST_F(EnvelopeGraphTest, SnappingInAnEmptyRangeGivesItsStart) {
  graph.envelope->MinX = graph.envelope->MaxX = 0.5;
  graph.envelope->MinY = graph.envelope->MaxY = -2;
  graph.Update(*editor);
  EXPECT_DOUBLE_EQ(graph.PixelToX(*editor, 100, true), 0.5);
  EXPECT_DOUBLE_EQ(graph.PixelToY(*editor, 100, true), -2);
}

} // namespace
