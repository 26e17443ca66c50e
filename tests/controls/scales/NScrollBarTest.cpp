/*
 * Drives scroll bars with routed mouse, wheel and key events and with direct calls, then checks
 * the position, the thumb, the cursor, the saved state and the number of change notifications. The
 * fixture puts a bar on a window, gives it the focus and turns an offset along its axis into a
 * window point, so one test can serve both orientations. Tests that press the mouse call
 * ComputeThumb first, because the press is judged against the ThumbStart and ThumbEnd it leaves.
 * The change counter is shared by all bars of a test, so tests that make several bars compare it
 * with an earlier reading.
 */
#include "controls/scales/NScrollBar.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "tests/controls/ValueControlFixture.h"
#include "io/xml/NXmlElement.h"

namespace {

constexpr int32_t kPageUp = 0x21, kPageDown = 0x22, kEnd = 0x23, kHome = 0x24;
constexpr int32_t kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28;
// The arrow length every style gives at scale 1.
constexpr int32_t kArrow = 16;
// What GetCursorShape answers for the parts of a bar: kCursorLink over the arrows, kCursorMove
// over the thumb or during a drag, kCursorArrow on the rest of the track.
constexpr int32_t kCursorArrow = 0, kCursorLink = 4, kCursorMove = 9;

class ScrollBarTest : public ValueControlTest {
protected:
  // A bar at (10, 10), length along its axis, 12 across.
  NScrollBar& MakeBar(int32_t orientation, int32_t minimum, int32_t maximum, int32_t position,
                      int32_t pageSize, int32_t length = 232) {
    NScrollBar& bar = MakeControl<NScrollBar>(orientation, minimum, maximum, position, pageSize);
    Place(bar, {10, 10}, orientation == NScrollBar::kHorizontal ? NSize{length, 12}
                                                                : NSize{12, length});
    // Owners hand it their keys; here it takes the focus itself.
    bar.tabstop = true;
    bar.SetFocus();
    // Put back at once, so the flag is on just for SetFocus and the constructor test can still
    // check that it is false.
    bar.tabstop = false;
    return bar;
  }
  // Window coordinates of the point at offset along the bar's axis.
  static NPoint At(const NScrollBar& bar, int32_t offset) {
    // The bar starts at 10 on both axes and is 12 pixels across, so 15 is well inside it whichever
    // way it lies.
    return bar.IsHorizontal() ? NPoint{10 + offset, 15} : NPoint{15, 10 + offset};
  }
  int32_t Mouse(NScrollBar& bar, int32_t type, int32_t offset) {
    const NPoint point = At(bar, offset);
    // A release reports no held button. Presses and moves report the left one, which a move needs
    // to count as a drag.
    const uint8_t held = type == NInputEvent::kLeftUp ? 0 : kModifierLeftButton;
    return Route(*bar.Window, Event(type, point.X, point.Y, held));
  }
  int32_t Press(int32_t key, NScrollBar& bar) {
    return Route(*bar.Window, Key(NInputEvent::kKeyDown, key));
  }
  int32_t Wheel(NScrollBar& bar, int32_t delta) {
    // The wheel event needs a point over the bar to be routed to it; offset 100 lies on the track
    // of a 232-pixel bar.
    NInputEvent event = Event(NInputEvent::kWheel, At(bar, 100).X, At(bar, 100).Y);
    event.value = delta;
    return Route(*bar.Window, event);
  }
};

// With n = maximum - minimum + 1 units, the page is held to 1 .. n first, since the upper bound of
// the position, maximum - page + 1, depends on it. The position is then clamped with the lower
// bound winning: for 5..4 the page is 1, the upper bound 4, and the result 5. The bar is enabled
// if the page is shorter than n. The last row does this with n = 2^30, where the page equals the
// range and the position must be 0.
TEST_F(ScrollBarTest, SetRangeClampsPageThenPositionAndEnablesWhenThePageIsShort) {
  struct Case {
    int32_t minimum, maximum, position, pageSize;
    int32_t wantPage, wantPosition;
    bool enabled;
  } cases[] = {
      {0, 99, 95, 10, 10, 90, true},  // upper bound 99 - 10 + 1
      {0, 9, 3, 20, 10, 0, false},    // the page holds the whole range
      {5, 4, 0, 0, 1, 5, false},      // 0 becomes 1, the lower bound wins
      {0, 99, -7, -3, 1, 0, true},    // negative page and position
      {0, 1073741823, 1073741823, 1073741824, 1073741824, 0, false},
  };
  NScrollBar& bar = MakeBar(0, 0, 100, 0, 10);
  for (const Case& c : cases) {
    bar.SetRange(c.minimum, c.maximum, c.position, c.pageSize, true);
    EXPECT_EQ(bar.PageSize, c.wantPage) << c.minimum << ".." << c.maximum;
    EXPECT_EQ(bar.Position, c.wantPosition) << c.minimum << ".." << c.maximum;
    EXPECT_EQ(bar.enabled, c.enabled) << c.minimum << ".." << c.maximum;
  }
  // Each notifying call fired, changed or not.
  EXPECT_EQ(changes.changes, 5);
  // The last argument decides about the notification: with false the count stays at 5.
  bar.SetRange(0, 9, 0, 20, false);
  EXPECT_EQ(changes.changes, 5);
}

// Unlike SetRange, the constructor leaves the page as given and applies just the upper bound to
// the position: 9 - 20 + 1 = -10, which is below the minimum 0. The horizontal bar shows the
// ordinary case, 99 - 10 + 1 = 90.
TEST_F(ScrollBarTest, ConstructorKeepsThePageAndItsClampMayGoBelowTheMinimum) {
  NScrollBar& bar = MakeBar(0, 0, 9, 5, 20);
  EXPECT_EQ(bar.PageSize, 20);
  EXPECT_EQ(bar.Position, -10);
  EXPECT_EQ(bar.StyleElement, NScrollBar::kVerticalElement);
  EXPECT_EQ(bar.LayoutRatio, (NSize{0, 100}));
  EXPECT_FALSE(bar.tabstop);
  EXPECT_TRUE(bar.useparenthelp);
  NScrollBar& across = MakeBar(NScrollBar::kHorizontal, 0, 99, 95, 10);
  EXPECT_EQ(across.Position, 90);
  EXPECT_EQ(across.LayoutRatio, (NSize{100, 0}));
}

// The line is the page divided by 16, rounded down, but at least 1: 31 gives 1, 32 gives 2, 100
// gives 6, and 1 gives 0, raised to 1. The down key, the first arrow and the last arrow move by
// the same amount, so the position goes up, back to 500 and up again.
TEST_F(ScrollBarTest, LineIsASixteenthOfThePageAndArrowsKeysMoveByIt) {
  struct Case {
    int32_t pageSize, line;
  } cases[] = {{31, 1}, {32, 2}, {100, 6}, {1, 1}};
  for (const Case& c : cases) {
    NScrollBar& bar = MakeBar(0, 0, 1000, 500, c.pageSize);
    bar.ComputeThumb(kArrow, kArrow);
    EXPECT_EQ(bar.GetLineSize(), c.line);
    EXPECT_EQ(Press(kDown, bar), 1);
    EXPECT_EQ(bar.Position, 500 + c.line) << c.pageSize;
    Mouse(bar, NInputEvent::kLeftDown, 3); // first arrow
    Mouse(bar, NInputEvent::kLeftUp, 3);
    EXPECT_EQ(bar.Position, 500) << c.pageSize;
    // The bar is 232 long, so its last pixel is 231, and 3 pixels before that is inside the
    // 16-pixel arrow.
    Mouse(bar, NInputEvent::kLeftDown, 231 - 3); // last arrow
    Mouse(bar, NInputEvent::kLeftUp, 231 - 3);
    EXPECT_EQ(bar.Position, 500 + c.line) << c.pageSize;
  }
}

// The move is delta * line / 120, worked out before rounding to whole notches, so 180 gives 180 *
// 6 / 120 = 9 units, a line and a half. A delta smaller than one notch still moves a full line in
// its direction: 60 gives 6 and -1 gives -6. Zero moves nothing and sends no notification, yet the
// event is still answered with 1.
TEST_F(ScrollBarTest, WheelMovesNotchesOfLinesAndOneLineForLess) {
  struct Case {
    int32_t delta, units; // lines of 6
  } cases[] = {{60, 6}, {120, 6}, {240, 12}, {-360, -18}, {-1, -6}, {180, 9}, {0, 0}};
  for (const int32_t orientation : {0, NScrollBar::kHorizontal}) {
    for (const Case& c : cases) {
      NScrollBar& bar = MakeBar(orientation, 0, 1000, 500, 100); // line 6
      // The counter runs on across all the bars made in these loops, so the difference is what
      // counts.
      const int32_t before = changes.changes;
      EXPECT_EQ(Wheel(bar, c.delta), 1);
      // A positive delta moves a vertical bar up, a horizontal one toward the maximum.
      const int32_t direction = orientation == NScrollBar::kHorizontal ? 1 : -1;
      EXPECT_EQ(bar.Position, 500 + direction * c.units) << c.delta;
      EXPECT_EQ(changes.changes - before, c.units != 0 ? 1 : 0) << c.delta;
    }
  }
}

// The line is 100 / 16 = 6 and the last position is 999 - 100 + 1 = 900. The keys that cross the
// axis work too, but not alike: on a vertical bar left moves forward and right moves back, while
// on a horizontal one up moves back and down moves forward.
TEST_F(ScrollBarTest, KeysMoveByLinePageOrToTheEnds) {
  struct Case {
    int32_t orientation, key, position;
  } cases[] = {
      {0, kPageUp, 400},   {0, kPageDown, 600}, {0, kHome, 0},     {0, kEnd, 900},
      {0, kUp, 494},       {0, kDown, 506},     {0, kLeft, 506},   {0, kRight, 494},
      {1, kLeft, 494},     {1, kRight, 506},    {1, kUp, 494},     {1, kDown, 506},
  };
  for (const Case& c : cases) {
    NScrollBar& bar = MakeBar(c.orientation, 0, 999, 500, 100);
    const int32_t before = changes.changes;
    EXPECT_EQ(Press(c.key, bar), 1);
    EXPECT_EQ(bar.Position, c.position) << c.orientation << " key " << c.key;
    EXPECT_EQ(changes.changes, before + 1);
    // The release is answered with 1 as well, like the press.
    EXPECT_EQ(Route(*bar.Window, Key(NInputEvent::kKeyUp, c.key)), 1);
  }
  // At the end nothing moves and nothing is told.
  NScrollBar& bar = MakeBar(0, 0, 999, 900, 100);
  const int32_t before = changes.changes;
  Press(kEnd, bar);
  Press(kPageDown, bar);
  EXPECT_EQ(bar.Position, 900);
  EXPECT_EQ(changes.changes, before);
  // SetPosition returns whether the clamped position differs from the current one. 2000 is clamped
  // to 900, where the bar already is, so it gives false. The second call does move the bar, but
  // its false argument keeps it silent.
  EXPECT_FALSE(bar.SetPosition(2000, true));
  EXPECT_TRUE(bar.SetPosition(10, false));
  EXPECT_EQ(changes.changes, before);
}

// The end is exclusive: at position 20 the page covers 20 to 29, so 25..30 is already visible. For
// 28..35 the new position is 35 - 10 = 25. A span longer than the page cannot fit, so its start is
// shown. For 95..105 the sum gives 95, which the clamp lowers to 90.
TEST_F(ScrollBarTest, ScrollIntoViewMovesLeast) {
  struct Case {
    int32_t first, end, position;
  } cases[] = {
      {25, 30, 20}, // already visible
      {28, 35, 25}, // short, below the page: its end meets the page's end
      {5, 8, 5},    // above the page: its start meets the page's start
      {10, 40, 10}, // longer than the page, starting before it
      {22, 60, 22}, // longer than the page, starting inside it
      {95, 105, 90}, // the clamp keeps the page in the range
  };
  for (const Case& c : cases) {
    NScrollBar& bar = MakeBar(0, 0, 99, 20, 10);
    bar.ScrollIntoView(c.first, c.end, true);
    EXPECT_EQ(bar.Position, c.position) << c.first << ".." << c.end;
  }
}

// Both thumb ends are the track start 16 plus a share of the track. With page 10 at 50 that is 16
// + 0.5 * 200 = 116 and 16 + 0.6 * 200 = 136. A page of 1 at 50 gives 116 to 118, three pixels
// counting both ends, so 13 are missing to 16. Half of them at either end makes 109.5 and 124.5,
// rounded to 110 and 124.
TEST_F(ScrollBarTest, ThumbFollowsThePageAndGrowsToTheShortestLength) {
  struct Case {
    int32_t pageSize, position, minThumb, start, end;
  } cases[] = {
      {100, 0, 16, 16, 216},  // the page holds the range: the whole track
      {10, 50, 16, 116, 136}, // 0.5 .. 0.6 of the 200-pixel track
      {1, 50, 16, 110, 124},  // grown by 6.5 at both ends, ties to even
      {1, 0, 16, 16, 31},     // grown, then pushed back inside at the start
      {1, 99, 16, 201, 216},  // and at the end
  };
  for (const Case& c : cases) {
    NScrollBar& bar = MakeBar(0, 0, 99, 0, 10, 233); // track 233 - 2 * 16 - 1 = 200
    // Set directly, without SetRange, so no clamp or notification comes between the row's values
    // and ComputeThumb.
    bar.PageSize = c.pageSize;
    bar.Position = c.position;
    bar.ComputeThumb(kArrow, c.minThumb);
    EXPECT_EQ(bar.ThumbStart, c.start) << c.pageSize << " at " << c.position;
    EXPECT_EQ(bar.ThumbEnd, c.end) << c.pageSize << " at " << c.position;
  }
  // The range 5..4 has no units, so there is nothing to divide by, and the thumb fills the whole
  // track.
  NScrollBar& empty = MakeBar(0, 5, 4, 0, 1, 233);
  empty.ComputeThumb(kArrow, 0);
  EXPECT_EQ(empty.ThumbStart, 16);
  EXPECT_EQ(empty.ThumbEnd, 216);
}

// Both thumb ends belong to the thumb, and the last arrow covers offsets 217 to 231. Offsets
// beyond the bar, such as -40 and 400, count as the nearer arrow. A click on the track moves one
// page toward the pointer: offset 20 lies before the thumb and takes 500 to 400, offset 200 lies
// after it and brings the bar back.
TEST_F(ScrollBarTest, TrackPagesAndCursorsFollowTheZones) {
  NScrollBar& bar = MakeBar(NScrollBar::kHorizontal, 0, 999, 500, 100);
  bar.ComputeThumb(kArrow, kArrow);
  const int32_t thumbStart = bar.ThumbStart, thumbEnd = bar.ThumbEnd;
  NCursor* custom = nullptr;
  struct Case {
    int32_t offset, cursor;
  } cursors[] = {{0, kCursorLink},           {-40, kCursorLink},    {15, kCursorLink},
                 {16, kCursorArrow},         {thumbStart, kCursorMove},
                 {thumbEnd, kCursorMove},    {thumbEnd + 1, kCursorArrow},
                 {232 - 16, kCursorArrow},   {232 - 15, kCursorLink},
                 {400, kCursorLink}};
  for (const Case& c : cursors)
    EXPECT_EQ(bar.GetCursorShape({c.offset, 5}, custom), c.cursor) << c.offset;

  Mouse(bar, NInputEvent::kLeftDown, 20);
  Mouse(bar, NInputEvent::kLeftUp, 20);
  EXPECT_EQ(bar.Position, 400);
  Mouse(bar, NInputEvent::kLeftDown, 200);
  Mouse(bar, NInputEvent::kLeftUp, 200);
  EXPECT_EQ(bar.Position, 500);
  // A press on the track pages but starts no drag.
  EXPECT_EQ(bar.Dragging, 0);
  EXPECT_EQ(changes.changes, 2);
}

// The press at 120 on a thumb that starts at 116 stores a DragOffset of 4. Later moves subtract it
// together with the arrow length, so the grabbed spot stays under the pointer: (140 - 16 - 4) *
// 100 / 200 = 60 units, position 160.
TEST_F(ScrollBarTest, DragKeepsTheThumbUnderThePointer) {
  // 100 units from 100, track 232 - 32 = 200 pixels for the drag.
  NScrollBar& bar = MakeBar(0, 100, 199, 150, 10);
  bar.ComputeThumb(kArrow, kArrow);
  ASSERT_EQ(bar.ThumbStart, 116);
  EXPECT_EQ(Mouse(bar, NInputEvent::kLeftDown, 120), 1);
  EXPECT_EQ(bar.Dragging, 1);
  EXPECT_EQ(bar.DragOffset, 4);
  NCursor* custom = nullptr;
  // Offset 5 is over the first arrow, yet a running drag keeps the move cursor wherever the
  // pointer goes.
  EXPECT_EQ(bar.GetCursorShape({5, 5}, custom), kCursorMove);
  Mouse(bar, NInputEvent::kMove, 140);
  EXPECT_EQ(bar.Position, 100 + (140 - 16 - 4) * 100 / 200);
  bar.ComputeThumb(kArrow, kArrow);
  // ComputeThumb works with a track of 199 pixels and the drag with 200. So the thumb starts at 16
  // + 119.4, rounded to 135, one pixel before the 136 the pointer implies.
  EXPECT_EQ(bar.ThumbStart, 140 - 4 - 1); // rounding of 0.6 * 199
  Mouse(bar, NInputEvent::kMove, 500); // past the end: clamped
  EXPECT_EQ(bar.Position, 190);
  Mouse(bar, NInputEvent::kMove, 0);
  EXPECT_EQ(bar.Position, 100);
  EXPECT_EQ(changes.changes, 3);
  Mouse(bar, NInputEvent::kLeftUp, 0);
  EXPECT_EQ(bar.Dragging, 0);
  EXPECT_EQ(bar.DragOffset, -1);
  // Without the button a move is no drag.
  Route(*bar.Window, Event(NInputEvent::kMove, 15, 150));
  EXPECT_EQ(bar.Position, 100);
}

// Two arrows of 16 leave a track of 0 pixels for length 32 and -12 for length 20. The drag divides
// by the track length, so it has to stop before that and leave the position and the counter alone.
TEST_F(ScrollBarTest, DragOnABarNoLongerThanItsArrowsChangesNothing) {
  for (const int32_t length : {32, 20}) {
    NScrollBar& bar = MakeBar(0, 0, 99, 50, 10, length);
    bar.ThumbStart = 0, bar.ThumbEnd = length - 1;
    // The drag state is set by hand and the handler called directly, because a bar this short has
    // no track on which a press could find the thumb.
    bar.Dragging = 1, bar.DragOffset = 0;
    const int32_t before = changes.changes;
    NInputEvent move = Event(NInputEvent::kMove, 15, 10 + length - 1, kModifierLeftButton);
    bar.OnTrackMouse(kArrow, move);
    EXPECT_EQ(bar.Position, 50) << length;
    EXPECT_EQ(changes.changes, before);
  }
}

// The axis decides which scale applies: a horizontal bar has arrows of 2 * 16 = 32 pixels, a
// vertical one of 3 * 16 = 48. Offsets on both sides of that border tell the two apart by the
// move: inside the arrow a line back to 494, past it a page back to 400.
TEST_F(ScrollBarTest, ArrowsTakeTheStylesLengthScaledAlongTheAxis) {
  // Twice as wide and three times as high as the plain scale.
  struct ScaledStyle : FakeStyle {
    using FakeStyle::FakeStyle;
    int32_t ScaleX(int32_t length) const override { return 2 * length; }
    int32_t ScaleY(int32_t length) const override { return 3 * length; }
  };
  struct Case {
    int32_t orientation, offset, position;
  } cases[] = {
      {NScrollBar::kHorizontal, 31, 494}, // inside the 32-pixel arrow
      {NScrollBar::kHorizontal, 33, 400}, // on the track before the thumb
      {0, 47, 494},                       // inside the 48-pixel arrow
      {0, 49, 400},
  };
  for (const Case& c : cases) {
    NScrollBar& bar = MakeBar(c.orientation, 0, 999, 500, 100);
    ScaledStyle style(log);
    bar.Window->SetStyle(&style);
    // The thumb is computed with the lengths of the same style, so its ends fit the arrows that
    // the mouse code measures.
    bar.ComputeThumb(style.GetScrollBarArrowLength(&bar), style.GetScrollBarMinThumbLength(&bar));
    Mouse(bar, NInputEvent::kLeftDown, c.offset);
    Mouse(bar, NInputEvent::kLeftUp, c.offset);
    EXPECT_EQ(bar.Position, c.position) << c.orientation << " at " << c.offset;
    NCursor* custom = nullptr;
    EXPECT_EQ(bar.GetCursorShape({c.offset, c.offset}, custom),
              c.position == 494 ? kCursorLink : kCursorArrow);
    // The style is a local of this loop body, so the window must let go of it before it is
    // destroyed.
    bar.Window->SetStyle(nullptr);
  }
}

// The notification goes out before the bar is disabled: the handler copies the flag during the
// call and sees true. A page of 100 in the 101 units of 0..100 would leave the bar enabled under
// SetRange's rule, so Reset turns it off by itself.
TEST_F(ScrollBarTest, ResetNotifiesOnceAndLeavesTheBarDisabled) {
  NScrollBar& bar = MakeBar(0, 5, 500, 70, 20);
  bool enabledWhenTold = false;
  struct Watch : NEventTarget {
    void On(NControlEventData& data) { *seen = data.control->enabled; }
    bool* seen = nullptr;
  } watch;
  watch.seen = &enabledWhenTold;
  bar.OnChange.Connect(watch, &Watch::On);
  bar.Reset(true);
  EXPECT_EQ(changes.changes, 1);
  EXPECT_TRUE(enabledWhenTold);
  EXPECT_FALSE(bar.enabled);
  EXPECT_EQ(bar.Minimum, 0);
  EXPECT_EQ(bar.Maximum, 100);
  EXPECT_EQ(bar.PageSize, 100);
  EXPECT_EQ(bar.Position, 0);
  bar.ResetState();
  EXPECT_EQ(bar.PageSize, 100);
}

// The orientation is taken from the "vertical" attribute alone. Without it the bar becomes
// vertical, even though it was horizontal and the control type says hscrollbar, and the layout
// ratio follows the orientation, not the layoutratiox given. The numbers are stored without
// clamping: a page of 50 in a range of 11 units and a position of -4 below the minimum 10 both
// stay.
TEST_F(ScrollBarTest, AttributesSetTheOrientationAlwaysAndStoreNumbersAsRead) {
  NScrollBar& bar = MakeBar(NScrollBar::kHorizontal, 0, 100, 0, 10);
  NXmlElement element(NString("scrollbar"));
  element.SetAttribute("controltype", NVariant(NString("hscrollbar")));
  element.SetAttribute("layoutratiox", NVariant(int32_t{50}));
  element.SetAttribute("mmin", NVariant(int32_t{10}));
  element.SetAttribute("mmax", NVariant(int32_t{20}));
  element.SetAttribute("pagesize", NVariant(int32_t{50}));
  element.SetAttribute("position", NVariant(int32_t{-4}));
  bar.ReadAttributes(element);
  EXPECT_EQ(bar.StyleElement, NScrollBar::kVerticalElement);
  EXPECT_EQ(bar.LayoutRatio, (NSize{0, 100}));
  EXPECT_EQ(bar.Minimum, 10);
  EXPECT_EQ(bar.Maximum, 20);
  EXPECT_EQ(bar.PageSize, 50);
  EXPECT_EQ(bar.Position, -4);
  EXPECT_EQ(changes.changes, 0);
  element.SetAttribute("vertical", NVariant(false));
  bar.ReadAttributes(element);
  EXPECT_TRUE(bar.IsHorizontal());
  EXPECT_EQ(bar.LayoutRatio, (NSize{100, 0}));
}

// Loading goes through the same clamp as SetRange but sends no notification. Valid values come
// back as they were saved.
TEST_F(ScrollBarTest, WindowStateRoundTripsThroughTheRangeClampSilently) {
  NScrollBar& bar = MakeBar(0, 0, 199, 120, 30);
  NXmlElement state(NString("state"));
  EXPECT_TRUE(bar.SaveWindowState(state));
  EXPECT_EQ(state.GetRequiredAttribute("mmin").ToInt(), 0);
  EXPECT_EQ(state.GetRequiredAttribute("mmax").ToInt(), 199);
  EXPECT_EQ(state.GetRequiredAttribute("pos").ToInt(), 120);
  EXPECT_EQ(state.GetRequiredAttribute("pagesize").ToInt(), 30);

  NScrollBar& other = MakeBar(0, 0, 100, 0, 10);
  other.LoadWindowState(state);
  EXPECT_EQ(other.Maximum, 199);
  EXPECT_EQ(other.Position, 120);
  EXPECT_EQ(other.PageSize, 30);
  EXPECT_TRUE(other.enabled);

  // Attributes that are absent keep the bar's current values, here 0..199 at 120. The page of 500
  // is cut to the 200 units of that range, which forces the position to 0 and disables the bar.
  NXmlElement partial(NString("state"));
  partial.SetAttribute("pagesize", NVariant(int32_t{500}));
  other.LoadWindowState(partial);
  EXPECT_EQ(other.PageSize, 200);
  EXPECT_EQ(other.Position, 0);
  EXPECT_FALSE(other.enabled);
  EXPECT_EQ(changes.changes, 0);
}

} // namespace
