/*
 * Drives a tracker with routed mouse, wheel and key events and checks the values it edits. A
 * typical test places a tracker 101 pixels wide on the fixture's window, sends a press, some moves
 * and a release, then reads the normalized value, the drag state and the recorded change events.
 * Positional presses and drags map x to hundredths, while relative drags, arrow keys and the wheel
 * count in fine steps of 0.00025. The later tests compare the exported help texts word for word
 * and call the style's geometry functions directly.
 */
#include "controls/standard/NTracker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "tests/controls/KnobControlsFixture.h"
#include "io/xml/NXmlElement.h"
#include "params/values/NValueDouble.h"
#include "params/units/NValueFrequency.h"
#include "platform/os/NMillisecondClock.h"

namespace {

constexpr int32_t kEscapeKey = 27;
constexpr int32_t kEndKey = 35;
constexpr int32_t kHomeKey = 36;
constexpr int32_t kLeftKey = 37;
constexpr int32_t kUpKey = 38;
// 0.00025 of the range 0 .. 1 per fine step.
constexpr double kFine = 0.00025;

// Both values belong to the fixture and not to the tracker, so a test can delete one tracker and
// place another while the value stays the same object.
class TrackerTest : public KnobControlsTest {
protected:
  // A tracker 101 pixels wide: its client's x is the position in hundredths.
  NTracker& MakeTracker(bool interval = false) {
    // A null upper pointer makes a tracker of a single value. This choice also decides what the
    // right button does: it drags the upper value of an interval, but opens the menu or resets
    // when there is only one value.
    return Placed(new NTracker(window, NString("Tracker"), &lower, false,
                               interval ? &upper : nullptr),
                  {101, 20});
  }
  // Routed with the left button's bit held.
  int32_t Drag(int32_t x, int32_t y, uint8_t button = kModifierLeftButton, uint8_t keys = 0) {
    // Combining the two masks promotes them to int, hence the cast back. A drag with the middle or
    // right button has to pass its own bit, since the default is the left one.
    return Send(NInputEvent::kMove, x, y, static_cast<uint8_t>(button | keys));
  }

  // The starting number is also the default value: a Ctrl reset brings lower back to 0.5.
  NValueDouble lower{NValueRef<double>(0.5), 0, 1};
  NValueDouble upper{NValueRef<double>(0.6), 0, 1};
};

// A plain left press starts a positional drag, so the value goes where the pointer is: x = 20
// gives 20 / 100 = 0.2 and x = 80 gives 0.8. At x = 140 the position would be 1.4 and is limited
// to 1.0.
TEST_F(TrackerTest, LeftPressJumpsDragFollowsEscRestores) {
  NTracker& tracker = MakeTracker();
  EXPECT_EQ(Send(NInputEvent::kLeftDown, 20, 5), 1);
  EXPECT_DOUBLE_EQ(lower.GetNormalized(), 0.2);
  EXPECT_EQ(tracker.TrackerDrag, NTracker::kPositionalDrag);
  Drag(80, 15);
  EXPECT_DOUBLE_EQ(lower.GetNormalized(), 0.8);
  Drag(140, 15); // clamped
  EXPECT_DOUBLE_EQ(lower.GetNormalized(), 1.0);
  // Counted after the drags, so that the difference below is the one event of Esc alone. Esc goes
  // back to 0.5, the value before the press, and not to 0.2, where the press had put it.
  const int32_t before = changes.changes;
  EXPECT_EQ(SendKey(tracker, NInputEvent::kKeyDown, kEscapeKey), 1);
  EXPECT_DOUBLE_EQ(lower.GetNormalized(), 0.5);
  EXPECT_EQ(changes.changes, before + 1);
  // The button is still down after Esc, so its release arrives later and must leave no drag
  // behind.
  Send(NInputEvent::kLeftUp, 140, 15);
  EXPECT_EQ(tracker.TrackerDrag, 0);
}

// Ctrl with the left button and the middle button alone start the same relative drag. Only the
// vertical distance counts, at four fine steps per pixel: 10 pixels up are 40 steps, or 0.01, so
// 0.5 becomes 0.51.
TEST_F(TrackerTest, RelativeDragStepsFourFinePerPixelUp) {
  struct Case {
    int32_t pressType;
    uint8_t pressKeys;
    uint8_t button;
  };
  // The middle press carries no modifier, while the Ctrl case keeps its key held through the moves
  // as well.
  const Case cases[] = {{NInputEvent::kLeftDown, kModifierControl, kModifierLeftButton},
                        {NInputEvent::kMiddleDown, 0, kModifierMiddleButton}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pressType);
    lower.SetNormalized(0.5);
    NTracker& tracker = MakeTracker();
    Send(c.pressType, 50, 10, c.pressKeys);
    EXPECT_DOUBLE_EQ(lower.GetNormalized(), 0.5); // no jump
    EXPECT_EQ(tracker.TrackerDrag, NTracker::kRelativeDrag);
    // 10 px up wherever the pointer is across: 40 fine steps.
    Drag(90, 0, c.button, c.pressKeys);
    EXPECT_NEAR(lower.GetNormalized(), 0.5 + 40 * kFine, 1e-9);
    // The pointer cannot be moved back here, so the anchor followed it.
    Drag(90, 5, c.button, c.pressKeys);
    // The pointer comes down from y = 0 to y = 5, which takes 5 * 4 = 20 steps off the 40.
    // Measured from the press point at y = 10, the same move would have counted as 20 steps up.
    EXPECT_NEAR(lower.GetNormalized(), 0.5 + 20 * kFine, 1e-9);
    NCursor* custom = nullptr;
    EXPECT_EQ(tracker.GetCursorShape({90, 5}, custom), 13);
    EXPECT_EQ(SendKey(tracker, NInputEvent::kKeyDown, kEscapeKey), 1);
    EXPECT_DOUBLE_EQ(lower.GetNormalized(), 0.5);
    // The next pass places a new tracker on the same window, so this one goes first. It is deleted
    // without a button release, straight after Esc.
    delete &tracker;
  }
}

// At scale 2 a pixel counts half: 10 pixels up give 20 fine steps instead of 40. The pointer can
// be moved here, so it is put back after the move and the anchor stays at the press point.
TEST_F(TrackerTest, RelativeDragHalvesAtScaleTwoAndKeepsThePointerAtTheAnchor) {
  NTracker& tracker = MakeTracker();
  scaled->scale = 2.0;
  scaled->movable = true;
  Send(NInputEvent::kMiddleDown, 50, 10);
  Drag(50, 0, kModifierMiddleButton);
  EXPECT_NEAR(lower.GetNormalized(), 0.5 + 20 * kFine, 1e-9);
  ASSERT_EQ(scaled->pointerMoves.size(), 1u);
  // The move is given with the window's origin added to the press point (50, 10). The scale of 2
  // does not enter these coordinates.
  EXPECT_EQ(scaled->pointerMoves[0].X, kOrigin.X + 50);
  EXPECT_EQ(scaled->pointerMoves[0].Y, kOrigin.Y + 10);
  // The anchor stayed where the drag began.
  Drag(50, 5, kModifierMiddleButton);
  // With the anchor still at y = 10, y = 5 is 5 pixels up and adds 10 steps to the 20. An anchor
  // that had followed the pointer to y = 0 would have taken 10 off instead.
  EXPECT_NEAR(lower.GetNormalized(), 0.5 + 30 * kFine, 1e-9);
  Send(NInputEvent::kMiddleUp, 50, 5);
  EXPECT_EQ(tracker.TrackerDrag, 0);
}

// The left button edits the lower value of an interval and the right button the upper one.
TEST_F(TrackerTest, IntervalRightButtonMovesTheUpperValueAndTheTextExchangesThem) {
  NTracker& tracker = MakeTracker(true);
  lower.SetNormalized(0.2);
  Send(NInputEvent::kRightDown, 90, 5);
  EXPECT_DOUBLE_EQ(upper.GetNormalized(), 0.9);
  EXPECT_DOUBLE_EQ(lower.GetNormalized(), 0.2);
  // Past the lower value: the text update of the change exchanges the two.
  Drag(10, 5, kModifierRightButton);
  // The drag puts the upper value at 0.1, below the lower value of 0.2. The exchange leaves 0.1 in
  // lower and 0.2 in upper, so the values stay in order although only the upper one was dragged.
  EXPECT_DOUBLE_EQ(lower.GetNormalized(), 0.1);
  EXPECT_DOUBLE_EQ(upper.GetNormalized(), 0.2);
  Send(NInputEvent::kRightUp, 10, 5);
  EXPECT_EQ(tracker.TrackerDrag, 0);
  Send(NInputEvent::kLeftDown, 0, 5);
  EXPECT_DOUBLE_EQ(lower.GetNormalized(), 0.0);
  // With an interval the right button is taken for dragging, so its press must not open the
  // context menu.
  EXPECT_TRUE(menus.modal.empty());
  NXmlElement help(NString("help"));
  tracker.ExportHelp(help);
  EXPECT_EQ(Text(help.GetAttributeText("controlname", NString())), "Interval tracker");
}

// Home and End go to the ends of the range. An arrow key moves ten fine steps, or one with Ctrl:
// from 0.3, Left gives 0.2975 and Ctrl + Left 0.29975. Alt turns the same keys to the upper value.
TEST_F(TrackerTest, KeysActOnTheUpperValueWithAlt) {
  struct Case {
    int32_t key;
    uint8_t modifiers;
    double lower, upper;
  };
  const Case cases[] = {
      {kHomeKey, 0, 0.0, 0.6},
      {kHomeKey, kModifierAlt, 0.3, 0.0},
      {kEndKey, 0, 1.0, 0.6},
      {kEndKey, kModifierAlt, 0.3, 1.0},
      {kLeftKey, 0, 0.3 - 10 * kFine, 0.6},
      {kLeftKey, kModifierControl, 0.3 - kFine, 0.6},
      {kUpKey, kModifierAlt, 0.3, 0.6 + 10 * kFine},
  };
  NTracker& tracker = MakeTracker(true);
  // Some cases cross the values on purpose, such as Alt + Home, which puts upper at 0 below lower
  // at 0.3. Without this flag the text update would exchange them and the expected pair would not
  // hold.
  tracker.ValueFlags |= NValueControl::kValuesMayCross;
  for (const Case& c : cases) {
    // One number names both parts of the case. The modifiers fit in 8 bits and stay below 1000, so
    // they cannot run into the key.
    SCOPED_TRACE(c.key * 1000 + c.modifiers);
    lower.SetNormalized(0.3);
    upper.SetNormalized(0.6);
    EXPECT_EQ(SendKey(tracker, NInputEvent::kKeyDown, c.key, c.modifiers), 1);
    // The release is handled too, but must change nothing: the values are compared only after it.
    EXPECT_EQ(SendKey(tracker, NInputEvent::kKeyUp, c.key, c.modifiers), 1);
    EXPECT_NEAR(lower.GetNormalized(), c.lower, 1e-9);
    EXPECT_NEAR(upper.GetNormalized(), c.upper, 1e-9);
  }
}

TEST_F(TrackerTest, RightPressOfASingleValueOpensTheMenuOrResets) {
  NTracker& tracker = MakeTracker();
  lower.SetNormalized(0.9);
  Send(NInputEvent::kRightDown, 50, 5);
  ASSERT_EQ(menus.modal.size(), 1u);
  EXPECT_EQ(menus.modal[0].items.size(), 1u); // "Default value" alone: no help text
  Send(NInputEvent::kRightUp, 50, 5);
  EXPECT_EQ(menus.modal.size(), 1u); // the release adds nothing
  // The menu closed without a choice, so the value keeps its 0.9.
  EXPECT_DOUBLE_EQ(lower.GetNormalized(), 0.9);
  // Ctrl skips the menu and resets at once, which is why the number of menus stays at 1.
  Send(NInputEvent::kRightDown, 50, 5, kModifierControl);
  EXPECT_DOUBLE_EQ(lower.GetNormalized(), 0.5);
  EXPECT_EQ(menus.modal.size(), 1u);
  (void)tracker;
}

TEST_F(TrackerTest, WheelStepsFourFinePerNotch) {
  struct Case {
    int32_t delta;
    uint8_t modifiers;
    int32_t steps;
  };
  // A delta of 30 is less than a notch of 120 but still counts as a whole one. Ctrl turns the
  // wheel off. The smallest 32-bit delta is 17895697 notches down, or -71582788 steps, which still
  // fits the int32_t and ends at the lower limit.
  const Case cases[] = {{120, 0, 4},  {30, 0, 4},  {240, 0, 8}, {-120, 0, -4},
                        {0, 0, 0},    {120, kModifierControl, 0},
                        {INT32_MIN, 0, 4 * (INT32_MIN / 120)}};
  MakeTracker();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delta);
    lower.SetNormalized(0.5);
    Send(NInputEvent::kWheel, 50, 5, c.modifiers, c.delta);
    EXPECT_NEAR(lower.GetNormalized(), std::clamp(0.5 + c.steps * kFine, 0.0, 1.0), 1e-9);
  }
}

// While text entry is allowed, a Shift press neither jumps nor starts a drag.
TEST_F(TrackerTest, ShiftAsksForTheTextOnTheRelease) {
  NTracker& tracker = MakeTracker();
  Send(NInputEvent::kLeftDown, 20, 5, kModifierShift);
  EXPECT_DOUBLE_EQ(lower.GetNormalized(), 0.5); // no jump
  EXPECT_EQ(tracker.TrackerDrag, 0);
  NCursor* custom = nullptr;
  // The cursor query gets a point but no modifiers, so the held Shift has to be set in the window
  // system.
  system->modifiers = kModifierShift;
  EXPECT_EQ(tracker.GetCursorShape({20, 5}, custom), 4);
  tracker.ValueFlags &= ~NValueControl::kTextEntryAllowed;
  EXPECT_NE(tracker.GetCursorShape({20, 5}, custom), 4);
  // Without text entry a Shift press jumps.
  Send(NInputEvent::kLeftUp, 20, 5, kModifierShift);
  Send(NInputEvent::kLeftDown, 20, 5, kModifierShift);
  EXPECT_DOUBLE_EQ(lower.GetNormalized(), 0.2);
}

// Time that moves only when a test advances it. The start does not matter, since a tap uses the
// difference between press and release.
uint32_t gTrackerNow = 1000;
uint32_t TrackerNow() {
  return gTrackerNow;
}

// The time between an Alt press and its release becomes a frequency: 500 ms give 1000 / 500 = 2
// Hz, and 250 ms give 4 Hz. The left button sets the lower value and the right button the upper
// one, without touching the other.
TEST_F(TrackerTest, AltTapsSetTheLowerAndWithTheRightButtonTheUpperValue) {
  ReplaceMillisecondClock(&TrackerNow);
  NValueFrequency low(NValueRef<double>(100.0), 0.1, 20000.0);
  NValueFrequency high(NValueRef<double>(1000.0), 0.1, 20000.0);
  NTracker& tracker =
      Placed(new NTracker(window, NString("Band"), &low, false, &high), {101, 20});
  tracker.ValueFlags |= NValueControl::kValuesMayCross;
  Send(NInputEvent::kLeftDown, 50, 5, kModifierAlt);
  gTrackerNow += 500;
  Send(NInputEvent::kLeftUp, 50, 5, kModifierAlt);
  EXPECT_NEAR(low.GetValue(), 2.0, 1e-9);
  Send(NInputEvent::kRightDown, 50, 5, kModifierAlt);
  gTrackerNow += 250;
  Send(NInputEvent::kRightUp, 50, 5, kModifierAlt);
  EXPECT_NEAR(high.GetValue(), 4.0, 1e-9);
  EXPECT_NEAR(low.GetValue(), 2.0, 1e-9);
  // The clock was replaced outside the fixture's reach, so the test takes its own function out
  // again. The checks above are EXPECT and not ASSERT, so a failed one still gets here.
  ReplaceMillisecondClock(nullptr);
}

TEST_F(TrackerTest, HelpLinesAsQuoted) {
  NTracker& tracker = MakeTracker();
  tracker.SetHelp(NString("Cutoff"));
  NXmlElement help(NString("help"));
  tracker.ExportHelp(help);
  EXPECT_EQ(Text(help.GetAttributeText("info", NString())), "Cutoff");
  EXPECT_EQ(Text(help.GetAttributeText("controlname", NString())), "Tracker");
  EXPECT_EQ(Text(help.GetAttributeText("control", NString())),
            "Slider is an alternative to knob control, which is used by dragging the handle "
            "horizontally. This way it is quicker to set the value roughly, but fine tuning is "
            "needed to get higher accuracy.");
  const std::vector<std::string> lines = HelpLines(help);
  const std::vector<std::string> expected = {
      "<control>Click and drag using the left mouse button</control> to change the value.",
      "<control>Right mouse button</control> shows a menu with additional options. Hold "
      "<control>ctrl/cmd</control> to select the default value.",
      "<control>Mouse wheel</control>, <control>arrow keys</control> and vertical drag using "
      "<control>middle mouse button</control> or using <control>left mouse button while holding "
      "Ctrl</control> modifies the value more precisely.",
      "<control>Home key</control> configures the minimal possible value, conversely "
      "<control>end key</control> setups the maximal one.",
      "<control>Esc or Backspace keys</control> restore the original value when either one is "
      "pressed during dragging.",
      "<control>Shift + left mouse button or double-click</control> lets you edit the value as "
      "text. You can use the virtual keyboard or type on your computer keyboard.",
      "<control>Alt + press then release</control> measures the time between the press and the "
      "release and applies it as a time/frequency tap. Usable only for certain values of "
      "course."};
  // Comparing whole lists fixes the number and order of the lines as well as their words.
  EXPECT_EQ(lines, expected);
}

} // namespace

namespace {

// An interval has its own wording for each limit. It has no line for the right button's menu,
// because that button drags the top limit.
TEST_F(TrackerTest, IntervalHelpLinesAsQuoted) {
  NTracker& tracker = MakeTracker(true);
  NXmlElement help(NString("help"));
  tracker.ExportHelp(help);
  const std::vector<std::string> expected = {
      "<control>Click and drag using the left mouse button</control> to change the bottom limit.",
      "<control>Shift + left mouse button or double-click</control> lets you edit the bottom "
      "value as text. You can use the virtual keyboard or type on your computer keyboard.",
      "<control>Click and drag using the right mouse button</control> to change the top limit.",
      "<control>Shift + right mouse button or double-click</control> lets you edit the top value "
      "as text. You can use the virtual keyboard or type on your computer keyboard.",
      "<control>Mouse wheel</control>, <control>arrow keys</control> and vertical drag using "
      "<control>middle mouse button</control> or using <control>left mouse button while holding "
      "Ctrl</control> modifies the bottom limit more precisely.",
      "<control>Esc or Backspace keys</control> restore the original value when either one is "
      "pressed during dragging.",
      "<control>Home key</control> configures the minimal possible value, conversely "
      "<control>End key</control> sets the maximal one to the bottom limit. Hold <control>Alt "
      "key</control> to apply remarked tasks to the top limit.",
      "<control>Alt + press then release</control> measures the time between the press and the "
      "release and applies it as time/frequency tap. Usable only for certain values of course."};
  EXPECT_EQ(HelpLines(help), expected);
  // Without text entry the two Shift lines go.
  tracker.ValueFlags &= ~NValueControl::kTextEntryAllowed;
  // A second element keeps the lines of the first export out of the count: 8 lines less the two
  // for Shift leave 6.
  NXmlElement plain(NString("help"));
  tracker.ExportHelp(plain);
  EXPECT_EQ(HelpLines(plain).size(), 6u);
}

} // namespace

namespace {

// The geometry a style without its own answers: the value text centred over
// the whole track, the track across the client's width.
TEST_F(TrackerTest, PlainStyleGeometry) {
  // Rectangles include their right and bottom edges, so this client is 101 by 20. A text of 40 by
  // 14 starts at (101 - 40) / 2 = 30 and (20 - 14) / 2 = 3, and ends at 30 + 39 = 69 and 3 + 13 =
  // 16.
  NTracker& tracker = MakeTracker();
  NStyleBase& style = *tracker.GetStyleInstance();
  const NRect client = {0, 0, 100, 19};
  const NRect text = style.GetTrackerTextRect(&tracker, client, {40, 14}, true);
  EXPECT_EQ(text.Left, 30);
  EXPECT_EQ(text.Top, 3);
  EXPECT_EQ(text.Right, 69);
  EXPECT_EQ(text.Bottom, 16);
  EXPECT_TRUE(style.GetTrackerTextRect(&tracker, client, {40, 14}, false).IsEmpty());
  EXPECT_TRUE(style.GetTrackerTextRect(&tracker, client, {0, 0}, true).IsEmpty());
  // The divisor is Right - Left = 100, not the 101 pixels of the width, so the last pixel is
  // exactly 1.
  EXPECT_DOUBLE_EQ(style.GetTrackerPosition(&tracker, client, true, 25), 0.25);
  EXPECT_DOUBLE_EQ(style.GetTrackerPosition(&tracker, client, true, -10), -0.1); // not clamped
  // Left equals Right, so there is no width to divide by, and the answer is 0 instead of 2 / 0.
  EXPECT_DOUBLE_EQ(style.GetTrackerPosition(&tracker, {5, 0, 5, 19}, true, 7), 0.0);
}

} // namespace
