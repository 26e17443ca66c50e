// The envelope graph's editing by mouse, touch and keys: presses, drags and
// their fine steps, strokes, double clicks, the wheel, the two keys, the
// deferred announcement and the pointer slots.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/threads/NLockable.h"

#include "EnvelopeEditFixture.h"
#include "editors/envelope/NEnvelopeGraph.h"

namespace {

using Graph = NEnvelopeGraph;

// Notes every hold of the envelope's lock ("X" exclusive, "S" shared, lower
// case the release) and how deep it is held.
class NotingLock : public NLockable {
public:
  // Grants every request at once and blocks nobody, whatever the two unnamed arguments ask. Nested
  // holds each add an entry, so an exclusive hold with a shared one inside it reads X, S, s, x.
  bool Acquire(bool, bool exclusive, bool) override {
    log.push_back(exclusive ? "X" : "S");
    ++depth;
    return true;
  }
  void Release(bool exclusive) override {
    log.push_back(exclusive ? "x" : "s");
    --depth;
  }
  std::vector<std::string> log;
  // Holds not yet released, both kinds counted together; 0 means that nobody holds the lock.
  int32_t depth = 0;
};

// Input goes in through the fixture's Send, Drag and Key; the outcome is read from the envelope's
// points, the graph's pointer slots and changeLog. A test that aims at a line or a curvature
// handle calls BuildCurve once its points and curvatures are set.
class EnvelopeInputTest : public EnvelopeEditTest {
protected:
  // The curve as a paint leaves it, which the line and handle tests read.
  void BuildCurve() { graph->curve.Build(Envelope(), false, true); }
  // The record expected in changeLog for an edit by this graph. An index from 0 up names one
  // point; -1 names none, as after a deletion, an erasing stroke or a deferred drag.
  EnvelopeChange Change(int32_t index) const {
    return {static_cast<NGraphLayer*>(graph.get()), index};
  }
};

// The number of selected points decides what a press on a selected one grabs: with one it becomes
// a Point drag and the flag is cleared, with two a Selection drag and both flags stay.
TEST_F(EnvelopeInputTest, APressOnTheOnlySelectedPointGrabsItAloneAndDeselectsIt) {
  SetPoints({{0.2, 0.2}, {0.5, 0.6}, {0.8, 0.3}});
  Envelope().Point(1).PointFlags |= kPointSelected;
  EXPECT_EQ(Send(NInputEvent::kLeftDown, At(0.5, 0.6)), 1);
  EXPECT_EQ(graph->pointers[0].kind, Graph::Point);
  EXPECT_EQ(graph->pointers[0].index, 1);
  EXPECT_EQ(Envelope().CountSelectedPoints(), 0);

  // With two selected the press grabs the selection and keeps it.
  Send(NInputEvent::kLeftUp, At(0.5, 0.6));
  // The first press cleared this flag, so it has to be set again to have two selected.
  Envelope().Point(1).PointFlags |= kPointSelected;
  Envelope().Point(2).PointFlags |= kPointSelected;
  Send(NInputEvent::kLeftDown, At(0.5, 0.6));
  EXPECT_EQ(graph->pointers[0].kind, Graph::Selection);
  EXPECT_EQ(Envelope().CountSelectedPoints(), 2);
}

TEST_F(EnvelopeInputTest, APressOutsideTheEditorOrOnALockedPointFallsThrough) {
  SetPoints({{0.2, 0.2}, {0.8, 0.8}});
  // Five pixels right of InnerRect the graph takes no part in the press and returns 0 for it.
  EXPECT_EQ(Send(NInputEvent::kLeftDown, {editor->InnerRect.Right + 5, 10}), 0);
  Envelope().Point(0).PointFlags |= kPointLocked;
  // Selected on purpose: the count of 0 below shows that starting a rectangle without Shift also
  // clears a locked point's selection.
  Envelope().Point(0).PointFlags |= kPointSelected;
  Send(NInputEvent::kLeftDown, At(0.2, 0.2));
  EXPECT_EQ(graph->pointers[0].kind, Graph::Rectangle) << "a locked point is no hit";
  EXPECT_EQ(Envelope().CountSelectedPoints(), 0);
}

TEST_F(EnvelopeInputTest, AFineDragMovesByATenThousandthOfTheSpanAndHoldsThePointer) {
  // Both modifiers ask for the same fine step, so each goes through the identical drag.
  for (uint8_t modifier : {uint8_t(kModifierControl), uint8_t(kModifierShift)}) {
    SetPoints({{0.1, 0.1}, {0.5, 0.5}, {0.9, 0.9}});
    const NPoint grab = At(0.5, 0.5);
    // Emptied in each round, so that the size of 2 checked below counts this modifier's moves
    // alone.
    envelopeSystem->cursorMoves.clear();
    // Ctrl at the press would draw: the modifier comes with the moves.
    Send(NInputEvent::kLeftDown, grab);
    // The pointer is put back after each step, so every move is one pixel.
    Send(NInputEvent::kMove, {grab.X + 1, grab.Y}, modifier);
    // Given relative to grab, not to the move before: one more pixel right and the first one up.
    Send(NInputEvent::kMove, {grab.X + 1, grab.Y - 1}, modifier);
    // Two moves of one pixel right give 0.5 + 0.0002. Only the second goes up, and since pixel y
    // grows downwards, y - 1 adds 0.0001 to the value.
    EXPECT_NEAR(Envelope().Point(1).X, 0.5 + 2 * 0.0001, 1e-12);
    EXPECT_NEAR(Envelope().Point(1).Y, 0.5 + 0.0001, 1e-12);
    ASSERT_EQ(envelopeSystem->cursorMoves.size(), 2u);
    // The cursor is set in coordinates that include the editor's TotalPos, while events sent to
    // the graph do not.
    EXPECT_EQ(envelopeSystem->cursorMoves.back(),
              (NPoint{grab.X + editor->TotalPos.X, grab.Y + editor->TotalPos.Y}));
    EXPECT_TRUE(graph->pointers[0].pointerHeld);
    // The next step is measured from here. Were the last position the moved one, putting the
    // pointer back would itself count as a step in the other direction.
    EXPECT_EQ(graph->pointers[0].lastX, grab.X);
    Send(NInputEvent::kLeftUp, grab, modifier);
  }
}

// The limit is applied to the common offset and not to each point, so the distances within the
// selection survive. Clamping point by point would push the points together at the edge.
TEST_F(EnvelopeInputTest, ADraggedSelectionStopsAtTheRangeAsAWhole) {
  SetPoints({{0.3, 0.5}, {0.6, 0.4}, {0.95, 0.5}});
  Envelope().Point(0).PointFlags |= kPointSelected;
  Envelope().Point(1).PointFlags |= kPointSelected;
  const NPoint grab = At(0.3, 0.5);
  // Far past the left and the top: the grabbed point's limit moves both.
  Drag(grab, {At(-0.5, 1.5)});
  // The grabbed point can go left by 0.3 only, so 0.6 follows to 0.3, and the unselected 0.95
  // stays. Upwards the offset ends at 0.5, which takes 0.4 to 0.9.
  EXPECT_EQ(Xs(), (std::vector<double>{0.0, 0.3, 0.95}));
  EXPECT_NEAR(Envelope().Point(0).Y, 1.0, 1e-12);
  EXPECT_NEAR(Envelope().Point(1).Y, 0.9, 1e-12);
}

TEST_F(EnvelopeInputTest, ADragLeavesFixedAxesAndLockedPointsAlone) {
  SetPoints({{0.2, 0.5}, {0.5, 0.5}, {0.8, 0.5}});
  // Three kinds of selected point share the drag: one fixed in x, one free, one locked. The free
  // one is grabbed.
  Envelope().Point(0).PointFlags |= kPointFixedX | kPointSelected;
  Envelope().Point(1).PointFlags |= kPointSelected;
  Envelope().Point(2).PointFlags |= kPointSelected | kPointLocked;
  Drag(At(0.5, 0.5), {At(0.6, 0.7)});
  EXPECT_EQ(Envelope().Point(0).X, 0.2);
  // The target is 0.6, but At yields whole pixels, so the test asks only for a value clearly past
  // the start.
  EXPECT_GT(Envelope().Point(1).X, 0.55);
  EXPECT_GT(Envelope().Point(0).Y, 0.65);
  EXPECT_EQ(Envelope().Point(0).Y, Envelope().Point(1).Y) << "one offset for the selection";
  EXPECT_EQ(Envelope().Point(2).X, 0.8);
  EXPECT_EQ(Envelope().Point(2).Y, 0.5);
}

// What counts is the rectangle between the press and the last position, with its corners in any
// order: the first drag runs upwards, the later ones downwards.
TEST_F(EnvelopeInputTest, ARectangleSelectsThePointsInsideItAndShiftAdds) {
  SetPoints({{0.1, 0.1}, {0.3, 0.3}, {0.5, 0.5}, {0.7, 0.7}});
  // The second move widens the rectangle from 0.4 to 0.55 and so brings in the point at 0.5.
  Drag(At(0.2, 0.2), {At(0.4, 0.4), At(0.55, 0.55)});
  EXPECT_FALSE(Envelope().Point(0).Has(kPointSelected));
  EXPECT_TRUE(Envelope().Point(1).Has(kPointSelected));
  EXPECT_TRUE(Envelope().Point(2).Has(kPointSelected));
  EXPECT_FALSE(Envelope().Point(3).Has(kPointSelected));
  // Only the point at 0.7 lies in this rectangle. Shift adds it to the two selected before, which
  // makes three; the same drag without Shift leaves it as the only one.
  Drag(At(0.65, 0.75), {At(0.75, 0.65)}, kModifierShift);
  EXPECT_EQ(Envelope().CountSelectedPoints(), 3);
  Drag(At(0.65, 0.75), {At(0.75, 0.65)});
  EXPECT_EQ(Envelope().CountSelectedPoints(), 1) << "without Shift the rectangle replaces";
  EXPECT_TRUE(changeLog.changes.empty()) << "selecting is no edit";
}

TEST_F(EnvelopeInputTest, AHandleOnTheCurveTurnsByAStepPerPixelAndFinerWithShift) {
  struct Case {
    uint8_t modifiers;
    double perPixel;
  };
  // Ten pixels up give -0.05 without a modifier and -0.005 with Shift.
  for (const Case& c : {Case{0, 0.005}, Case{kModifierShift, 0.0005}}) {
    SetPoints({{0.0, 0.2}, {0.5, 0.8}, {1.0, 0.2}});
    // Points 0 and 2 are selected and point 1 is not, so the drag must change the first two alike
    // and leave the middle one at 0. The press on the handle may not clear the selection for this
    // to work.
    Envelope().Point(2).PointFlags |= kPointSelected;
    Envelope().Point(0).PointFlags |= kPointSelected;
    BuildCurve();
    double hx = 0, hy = 0;
    // The handle's place comes back as values, not pixels, and depends on the curve built just
    // before.
    graph->GetCurvatureHandle(0, hx, hy);
    const NPoint handle = At(hx, hy);
    // Pressed without the modifier, which arrives with the move as in the fine drag.
    Send(NInputEvent::kLeftDown, handle);
    ASSERT_EQ(graph->pointers[0].kind, Graph::Curvature);
    // A rising segment: up is less curvature.
    Send(NInputEvent::kMove, {handle.X, handle.Y - 10}, c.modifiers);
    EXPECT_NEAR(Envelope().Point(0).Curvature, -10 * c.perPixel, 1e-12) << int(c.modifiers);
    EXPECT_EQ(Envelope().Point(2).Curvature, Envelope().Point(0).Curvature)
        << "the selection takes the curvature";
    EXPECT_EQ(Envelope().Point(1).Curvature, 0);
    Send(NInputEvent::kLeftUp, {handle.X, handle.Y - 10}, c.modifiers);
  }
}

TEST_F(EnvelopeInputTest, ARodDragSetsTheSmoothingAsAPartOfTheArea) {
  SetPoints({{0.0, 0.5}, {0.5, 0.5}, {1.0, 0.5}});
  // With the flag set both halves of the rod take the same value, as the wheel test shows; without
  // it the left half can be checked alone.
  Envelope().Point(1).PointFlags &= uint8_t(~kPointLockSides);
  Envelope().Point(1).SmoothX1 = 0.4;
  const NPoint rod{At(0.5, 0.5).X - 20, At(0.5, 0.5).Y};
  Send(NInputEvent::kLeftDown, rod);
  ASSERT_EQ(graph->pointers[0].kind, Graph::SmoothingLeft);
  // The area reaches 0.25 to the left: a quarter of a span is half of it.
  Send(NInputEvent::kMove, At(0.375, 0.5));
  // At rounds to whole pixels, so the expected part is worked out from the pixel's own x. With x
  // at 0.375 that is 0.125 / 0.25 = 0.5.
  EXPECT_NEAR(Envelope().Point(1).SmoothX1,
              (0.5 - graph->PixelToX(*editor, At(0.375, 0.5).X, false)) / 0.25, 1e-12);
  EXPECT_EQ(Envelope().Point(1).SmoothX2, 0) << "without lock sides the right half stays";
  // This would be 0.4 / 0.25 = 1.6, but the part is held at 1.
  Send(NInputEvent::kMove, At(0.1, 0.5));
  EXPECT_EQ(Envelope().Point(1).SmoothX1, 1);
}

// Both drags divide by a span that can be 0. A value of infinity or NaN stored in a point would
// spread into everything computed from it, so the value has to stay as it was instead.
TEST_F(EnvelopeInputTest, CurvatureAndRodDragsKeepTheirValuesFiniteOverAnEmptySpan) {
  // "Free 1" sets its curvature from the mouse; a level segment has no y span.
  SetPoints({{0.2, 0.5}, {0.8, 0.5}});
  Envelope().Point(0).Type = kPointFree1;
  BuildCurve();
  double hx = 0, hy = 0;
  graph->GetCurvatureHandle(0, hx, hy);
  const NPoint handle = At(hx, hy);
  Send(NInputEvent::kLeftDown, handle);
  ASSERT_EQ(graph->pointers[0].kind, Graph::Curvature);
  Send(NInputEvent::kMove, At(0.65, 0.8));
  EXPECT_EQ(Envelope().Point(0).Curvature, 0) << "no y span: y curvature untouched";
  // The mouse's place in the segment from 0.2 to 0.8 is mapped to -1 to 1. At 0.65 that is 2 *
  // 0.45 / 0.6 - 1 = 0.5.
  EXPECT_NEAR(Envelope().Point(0).CurvatureX,
              2 * (graph->PixelToX(*editor, At(0.65, 0.8).X, false) - 0.2) / 0.6 - 1, 1e-12);
  Send(NInputEvent::kLeftUp, At(0.65, 0.8));

  // Two points at one x: the smoothing area is empty.
  SetPoints({{0.5, 0.3}, {0.5, 0.7}});
  // Seven pixels right of the point the press takes the rod's right half, although the smoothing
  // is still 0.
  const NPoint rod{At(0.5, 0.3).X + 7, At(0.5, 0.3).Y};
  Send(NInputEvent::kLeftDown, rod);
  ASSERT_EQ(graph->pointers[0].kind, Graph::SmoothingRight);
  Send(NInputEvent::kMove, {rod.X + 30, rod.Y});
  EXPECT_EQ(Envelope().Point(0).SmoothX2, 0);
  EXPECT_TRUE(std::isfinite(Envelope().Point(0).SmoothX1));
}

// Unlike a dragged selection, which shares one report of -1 when the wheel turns it, a line names
// each of its two ends in a report of its own.
TEST_F(EnvelopeInputTest, ALineDragMovesBothEndsAndReportsBoth) {
  SetPoints({{0.2, 0.2}, {0.8, 0.2}});
  BuildCurve();
  const NPoint press = At(0.35, 0.2);
  Send(NInputEvent::kLeftDown, press);
  ASSERT_EQ(graph->pointers[0].kind, Graph::Line);
  // Forty pixels straight up. Both ends started at the same y, so both must arrive at the mouse's
  // y.
  Send(NInputEvent::kMove, {press.X, press.Y - 40});
  const double y = graph->PixelToY(*editor, press.Y - 40, false);
  EXPECT_NEAR(Envelope().Point(0).Y, y, 1e-9);
  EXPECT_NEAR(Envelope().Point(1).Y, y, 1e-9);
  EXPECT_EQ(changeLog.changes, (std::vector<EnvelopeChange>{Change(0), Change(1)}));
}

TEST_F(EnvelopeInputTest, WithoutNotifyWhileDraggingTheReleaseAnnouncesOnce) {
  SetPoints({{0.2, 0.2}, {0.5, 0.5}});
  graph->graphFlags &= uint8_t(~Graph::kNotifyWhileDragging);
  // Taken before the press, so the + 2 below stands for the two moves and shows that the press
  // alone does not count.
  const int32_t version = Envelope().Version;
  Send(NInputEvent::kLeftDown, At(0.5, 0.5));
  Send(NInputEvent::kMove, At(0.55, 0.5));
  Send(NInputEvent::kMove, At(0.6, 0.5));
  EXPECT_TRUE(changeLog.changes.empty());
  EXPECT_EQ(Envelope().Version, version + 2) << "the counter moves at every step";
  EXPECT_EQ(Send(NInputEvent::kLeftUp, At(0.6, 0.5)), 1);
  // One record for the whole drag, with -1 although only point 1 moved. Listeners that need the
  // steps in between can compare Version.
  EXPECT_EQ(changeLog.changes, (std::vector<EnvelopeChange>{Change(-1)}));
}

TEST_F(EnvelopeInputTest, LosingTheFocusEndsADragWithoutAnnouncement) {
  SetPoints({{0.2, 0.2}, {0.5, 0.5}});
  graph->graphFlags &= uint8_t(~Graph::kNotifyWhileDragging);
  Send(NInputEvent::kLeftDown, At(0.5, 0.5));
  Send(NInputEvent::kMove, At(0.6, 0.5));
  // Built by hand because it carries no position: a kFocus event with focus 0 is the loss of the
  // focus.
  NInputEvent lost;
  lost.type = NInputEvent::kFocus;
  lost.focus = 0;
  EXPECT_EQ(graph->OnMouse(*editor, lost), 0);
  EXPECT_FALSE(graph->pointers[0].IsDragging());
  // The slot is free again, so the rest of the gesture is not the graph's: the move and the
  // release both return 0, and the release announces nothing for the move made earlier.
  EXPECT_EQ(Send(NInputEvent::kMove, At(0.7, 0.5)), 0);
  EXPECT_EQ(Send(NInputEvent::kLeftUp, At(0.7, 0.5)), 0);
  EXPECT_TRUE(changeLog.changes.empty());
}

TEST_F(EnvelopeInputTest, TouchDoublesTheRadiusAndSlotsBeyondFifteenAreIgnored) {
  SetPoints({{0.2, 0.2}, {0.5, 0.5}});
  // Ten pixels are outside the radius for the mouse but inside the doubled one for touch, so the
  // same spot gives a rectangle in slot 0 and a point in slot 3.
  const NPoint nearBy{At(0.5, 0.5).X + 10, At(0.5, 0.5).Y};
  Send(NInputEvent::kLeftDown, nearBy);
  EXPECT_EQ(graph->pointers[0].kind, Graph::Rectangle);
  Send(NInputEvent::kLeftUp, nearBy);
  Send(NInputEvent::kLeftDown, nearBy, 0, 3);
  EXPECT_EQ(graph->pointers[3].kind, Graph::Point);
  EXPECT_EQ(graph->pointers[3].index, 1);
  // The valid slots are 0 to 15. 16 and -1 are the nearest values outside and must be turned away
  // before they index the array of pointers.
  EXPECT_EQ(Send(NInputEvent::kLeftDown, nearBy, 0, 16), 0);
  EXPECT_EQ(Send(NInputEvent::kLeftDown, nearBy, 0, -1), 0);
}

// Positions in the middle of a straight run are dropped, so a long stroke does not flood the
// envelope with points.
TEST_F(EnvelopeInputTest, AStraightStrokeKeepsOnlyItsEnds) {
  // Starting empty, so every point counted later comes from the stroke.
  SetPoints({});
  const int32_t y = At(0, 0.5).Y;
  // Ctrl with the left button draws; moving right, then left.
  Send(NInputEvent::kLeftDown, {50, y}, kModifierControl);
  for (int32_t x : {60, 70, 80, 90})
    Send(NInputEvent::kMove, {x, y}, kModifierControl);
  Send(NInputEvent::kMove, {100, y - 30}, kModifierControl);
  Send(NInputEvent::kLeftUp, {100, y - 30}, kModifierControl);
  // 50 to 90 is level and the last move rises, so the bend at 90 has to stay between the two ends;
  // 60, 70 and 80 go.
  ASSERT_EQ(Envelope().PointCount(), 3);
  EXPECT_NEAR(graph->ToPixelX(Envelope().Point(0).X), 50, 1e-9);
  EXPECT_NEAR(graph->ToPixelX(Envelope().Point(1).X), 90, 1e-9);
  EXPECT_NEAR(graph->ToPixelX(Envelope().Point(2).X), 100, 1e-9);

  SetPoints({});
  Send(NInputEvent::kLeftDown, {300, y}, kModifierControl);
  for (int32_t x : {290, 280, 270})
    Send(NInputEvent::kMove, {x, y}, kModifierControl);
  Send(NInputEvent::kLeftUp, {270, y}, kModifierControl);
  ASSERT_EQ(Envelope().PointCount(), 2);
  // Points are kept in ascending x whatever the direction of the stroke: the place where it ended,
  // 270, comes first.
  EXPECT_NEAR(graph->ToPixelX(Envelope().Point(0).X), 270, 1e-9);
  EXPECT_NEAR(graph->ToPixelX(Envelope().Point(1).X), 300, 1e-9);
}

TEST_F(EnvelopeInputTest, AStrokeReplacesThePointsItCrossesButKeepsProtectedOnes) {
  SetPoints({{0.0, 0.5}, {0.3, 0.2}, {0.32, 0.8}, {1.0, 0.5}});
  Envelope().Point(0).PointFlags |= kPointFixedX;
  Envelope().Point(3).PointFlags |= kPointFixedX;
  const int32_t y = At(0, 0.4).Y;
  // With DrawingMode on, a plain left press draws, and Ctrl is not needed.
  Envelope().DrawingMode = 1;
  Send(NInputEvent::kLeftDown, At(0.29, 0.4));
  // The stroke spans 0.29 to 0.33 and so passes over the points at 0.3 and 0.32, whose own y
  // values lie far from it.
  Send(NInputEvent::kMove, {At(0.33, 0.4).X, y});
  Send(NInputEvent::kLeftUp, {At(0.33, 0.4).X, y});
  // The two crossed points went; one drawn point stands for them.
  EXPECT_EQ(Envelope().PointCount(), 4);
  EXPECT_EQ(Envelope().Point(0).X, 0.0);
  EXPECT_EQ(Envelope().Point(3).X, 1.0);

  // With snap x on nothing is removed: the crossed points take the mouse's y.
  SetPoints({{0.0, 0.5}, {0.3, 0.2}, {1.0, 0.5}});
  // DrawingMode is still on from above, so the plain presses below go on drawing.
  Envelope().SnapToGridX = 1;
  editor->XSnapPositions = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9};
  Send(NInputEvent::kLeftDown, At(0.3, 0.7));
  EXPECT_EQ(Envelope().PointCount(), 3);
  // Only x is snapped: the expected y is the mouse's unsnapped one, which the false asks for.
  EXPECT_NEAR(Envelope().Point(1).Y, graph->PixelToY(*editor, At(0.3, 0.7).Y, false), 1e-12);
  Send(NInputEvent::kLeftUp, At(0.3, 0.7));
  // Where no point stands, the stroke puts one on the grid.
  Send(NInputEvent::kLeftDown, At(0.62, 0.7));
  Send(NInputEvent::kLeftUp, At(0.62, 0.7));
  ASSERT_EQ(Envelope().PointCount(), 4);
  // 0.62 goes to the nearest grid position, 0.6, between the points at 0.3 and 1.0.
  EXPECT_NEAR(Envelope().Point(2).X, 0.6, 1e-12);
}

TEST_F(EnvelopeInputTest, ARightCtrlStrokeErasesDeletablePoints) {
  SetPoints({{0.0, 0.5}, {0.3, 0.2}, {0.31, 0.3}, {0.6, 0.6}, {1.0, 0.5}});
  Envelope().Point(0).PointFlags |= kPointFixedX;
  Envelope().Point(2).PointFlags |= kPointLocked;
  // The sweep runs at y 0.1, below both points it removes or spares: what counts is the x range it
  // crosses, not how close it comes.
  Send(NInputEvent::kRightDown, At(0.29, 0.1), kModifierControl);
  Send(NInputEvent::kMove, At(0.35, 0.1), kModifierControl);
  // 0.3 is erased, 0.31 lies in the sweep too but is locked, and 0.6 is never reached.
  EXPECT_EQ(Xs(), (std::vector<double>{0.0, 0.31, 0.6, 1.0}));
  EXPECT_EQ(changeLog.changes, (std::vector<EnvelopeChange>{Change(-1)}));
}

TEST_F(EnvelopeInputTest, ADoubleClickOnTheCurveInsertsAPointExactlyOnIt) {
  SetPoints({{0.0, 0.0}, {1.0, 1.0}});
  Envelope().Point(0).Curvature = 0.6;
  BuildCurve();
  // Read back from the rounded pixel, because the graph sees that pixel and not 0.3. This is what
  // allows the exact comparisons below.
  const double x = graph->PixelToX(*editor, At(0.3, 0).X, false);
  const double onCurve = graph->curve.ValueAt(x);
  // One pixel below the curve, near enough to hit it, yet a point that took the mouse's y would
  // differ from onCurve.
  const NPoint click{At(0.3, 0).X, At(0, onCurve).Y + 1};
  EXPECT_EQ(Send(NInputEvent::kLeftDoubleClick, click), 1);
  ASSERT_EQ(Envelope().PointCount(), 3);
  EXPECT_EQ(Envelope().Point(1).X, x);
  EXPECT_EQ(Envelope().Point(1).Y, onCurve);
  // The new point starts the right part of the segment it splits, so it takes over the type of the
  // point on its left.
  EXPECT_EQ(Envelope().Point(1).Type, Envelope().Point(0).Type);
  EXPECT_EQ(graph->pointers[0].index, 1) << "the new point follows the pointer";

  // With snap y the point goes to the mouse's (snapped) y instead.
  SetPoints({{0.0, 0.0}, {1.0, 1.0}});
  Envelope().Point(0).Curvature = 0.6;
  Envelope().SnapToGridY = 1;
  BuildCurve();
  Send(NInputEvent::kLeftDoubleClick, click);
  ASSERT_EQ(Envelope().PointCount(), 3);
  // The same click as above, now judged with the snapped y, which the true asks for.
  EXPECT_EQ(Envelope().Point(1).Y, graph->PixelToY(*editor, click.Y, true));
}

TEST_F(EnvelopeInputTest, DoubleClicksDeletePointsAndResetHandles) {
  SetPoints({{0.0, 0.5}, {0.4, 0.2}, {0.6, 0.8}, {1.0, 0.5}});
  EXPECT_EQ(Send(NInputEvent::kLeftDoubleClick, At(0.4, 0.2)), 1);
  EXPECT_EQ(Xs(), (std::vector<double>{0.0, 0.6, 1.0}));
  EXPECT_EQ(changeLog.changes.back(), Change(-1));

  // At the minimum count the point stays.
  graph->minPointCount = 3;
  Send(NInputEvent::kLeftDoubleClick, At(0.6, 0.8));
  EXPECT_EQ(Envelope().PointCount(), 3);

  SetPoints({{0.0, 0.5}, {0.5, 0.5}, {1.0, 0.5}});
  Envelope().Point(0).Curvature = 0.5;
  Envelope().Point(1).SmoothX1 = Envelope().Point(1).SmoothX2 = 0.8;
  BuildCurve();
  double hx = 0, hy = 0;
  graph->GetCurvatureHandle(0, hx, hy);
  Send(NInputEvent::kLeftDoubleClick, At(hx, hy));
  EXPECT_EQ(Envelope().Point(0).Curvature, 0);
  EXPECT_EQ(changeLog.changes.back(), Change(0));
  // Thirty pixels right of the point the click meets the rod and not the point, so it resets both
  // halves and deletes nothing.
  Send(NInputEvent::kLeftDoubleClick, {At(0.5, 0.5).X + 30, At(0.5, 0.5).Y});
  EXPECT_EQ(Envelope().Point(1).SmoothX1, 0);
  EXPECT_EQ(Envelope().Point(1).SmoothX2, 0);
  EXPECT_EQ(changeLog.changes.back(), Change(1));
  EXPECT_EQ(Envelope().PointCount(), 3);
}

// A step is 0.05 for every 120 of delta, with a smaller turn counted as one whole step. A delta of
// 0 changes nothing but is still taken as handled.
TEST_F(EnvelopeInputTest, TheWheelStepsTheSmoothingOfTheRodUnderIt) {
  SetPoints({{0.0, 0.5}, {0.5, 0.5}, {1.0, 0.2}});
  const NPoint rod{At(0.5, 0.5).X + 5, At(0.5, 0.5).Y};
  struct Case {
    int32_t delta;
    double expected;
  };
  double level = 0;
  // The level runs 0.1, 0.15, 0.1, 0.1: 240 is two steps, 60 is rounded up to one, -120 takes one
  // back.
  for (const Case& c : {Case{240, 0.1}, Case{60, 0.05}, Case{-120, -0.05}, Case{0, 0}}) {
    // The fourth argument of Send is the wheel's delta here; for a press it is the pointer slot.
    EXPECT_EQ(Send(NInputEvent::kWheel, rod, 0, c.delta), 1) << c.delta;
    level += c.expected;
    EXPECT_NEAR(Envelope().Point(1).SmoothX1, level, 1e-12) << c.delta;
    EXPECT_EQ(Envelope().Point(1).SmoothX2, Envelope().Point(1).SmoothX1) << "lock sides";
  }
  EXPECT_EQ(changeLog.changes.back(), Change(1));
  // With Ctrl the graph leaves the wheel alone and returns 0, even over a rod.
  EXPECT_EQ(Send(NInputEvent::kWheel, rod, kModifierControl, 120), 0);
  EXPECT_EQ(Send(NInputEvent::kWheel, {rod.X, rod.Y - 40}, 0, 120), 0) << "no rod";

  // Over a selected point the whole selection turns, locked points too.
  for (int32_t i : {0, 1})
    Envelope().Point(i).PointFlags |= kPointSelected;
  // A lock stops a drag of the point but not the wheel, so point 0 goes from 0 to 0.05 along with
  // point 1.
  Envelope().Point(0).PointFlags |= kPointLocked;
  Send(NInputEvent::kWheel, rod, 0, 120);
  EXPECT_NEAR(Envelope().Point(0).SmoothX1, 0.05, 1e-12);
  EXPECT_NEAR(Envelope().Point(1).SmoothX1, level + 0.05, 1e-12);
  EXPECT_EQ(Envelope().Point(2).SmoothX1, 0);
  EXPECT_EQ(changeLog.changes.back(), Change(-1));
}

TEST_F(EnvelopeInputTest, CtrlASelectsAllAndDeleteKeepsFixedPoints) {
  SetPoints({{0.0, 0.5}, {0.4, 0.2}, {0.6, 0.8}, {1.0, 0.5}});
  // Either flag alone protects a point from Delete, so one end gets the x flag and the other the y
  // flag.
  Envelope().Point(0).PointFlags |= kPointFixedX;
  Envelope().Point(3).PointFlags |= kPointFixedY;
  EXPECT_EQ(Key(kKeyDelete), 0) << "nothing selected";
  EXPECT_EQ(Key('A'), 0);
  EXPECT_EQ(Envelope().CountSelectedPoints(), 0);
  EXPECT_EQ(Key('A', kModifierControl), 1);
  EXPECT_EQ(Envelope().CountSelectedPoints(), 4);
  EXPECT_EQ(Key(kKeyDelete), 1);
  EXPECT_EQ(Xs(), (std::vector<double>{0.0, 1.0}));
  // One record for the whole deletion; selecting everything and the two refused keys add none.
  EXPECT_EQ(changeLog.changes, (std::vector<EnvelopeChange>{Change(-1)}));
}

TEST_F(EnvelopeInputTest, TheEditorHandsItsInputToTheGraph) {
  SetPoints({{0.2, 0.2}, {0.8, 0.8}});
  NInputEvent event;
  // The key acts on its release, so the event is a key-up.
  event.type = NInputEvent::kKeyUp;
  event.key = 'A';
  event.modifiers = kModifierControl;
  EXPECT_EQ(editor->OnMouse(event), 1);
  EXPECT_EQ(Envelope().CountSelectedPoints(), 2);
  event.type = NInputEvent::kLeftDoubleClick;
  event.key = 0;
  event.modifiers = 0;
  const NPoint p = At(0.5, 0.3);
  // The editor expects positions that include its TotalPos, while At counts from the editor
  // itself.
  event.x = p.X + editor->TotalPos.X;
  event.y = p.Y + editor->TotalPos.Y;
  EXPECT_EQ(editor->OnMouse(event), 1);
  EXPECT_EQ(Envelope().PointCount(), 3);
}

TEST_F(EnvelopeInputTest, EditsHoldTheLockExclusivelyAndAnnounceAfterTheRelease) {
  SetPoints({{0.0, 0.5}, {0.5, 0.5}, {1.0, 0.5}});
  NotingLock noting;
  Envelope().Lock = &noting;
  std::vector<int32_t> depths;
  // Notes how deep the lock is held at the moment each change is announced, which the order of log
  // entries alone would not show.
  struct DepthProbe : NEventTarget {
    NotingLock* lock;
    std::vector<int32_t>* depths;
    void On(NEventData&) { depths->push_back(lock->depth); }
  } probe;
  probe.lock = &noting;
  probe.depths = &depths;
  Envelope().ChangedEvent.Connect(probe, &DepthProbe::On);

  // The press clears the selection under the exclusive hold; its hit tests
  // nest inside it.
  Envelope().Point(1).PointFlags |= kPointSelected;
  Send(NInputEvent::kLeftDown, At(0.5, 0.5));
  ASSERT_FALSE(noting.log.empty());
  // The first entry and the last one are exclusive and the depth is back at 0, so the outermost
  // hold is the exclusive one and every hold has been released.
  EXPECT_EQ(noting.log.front(), "X");
  EXPECT_EQ(noting.log.back(), "x");
  EXPECT_EQ(noting.depth, 0);
  // From here on each way of editing runs once: drag, wheel, double click and Delete, with Ctrl+A
  // to select what Delete needs.
  Send(NInputEvent::kMove, At(0.6, 0.6));
  Send(NInputEvent::kLeftUp, At(0.6, 0.6));
  Send(NInputEvent::kWheel, At(0.6, 0.6), 0, 120);
  Send(NInputEvent::kLeftDoubleClick, At(0.3, 0.9));
  Key('A', kModifierControl);
  Key(kKeyDelete);
  EXPECT_EQ(depths.size(), changeLog.changes.size());
  // Guards the comparison below, which an empty list would pass without proving anything.
  EXPECT_GE(depths.size(), 4u);
  EXPECT_EQ(depths, std::vector<int32_t>(depths.size(), 0)) << "no event under the lock";
  // noting ends with this test, but the envelope goes on using its lock afterwards, so the
  // fixture's own lock is put back.
  Envelope().Lock = &lock;
}

} // namespace
