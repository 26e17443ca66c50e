/*
 * Drives a switcher with arrow clicks, a held arrow, the wheel, keys and right clicks, then checks
 * the bound value and the number of change events. The fixture binds a value from 0 to 3 to a
 * plain variable, so a test can set that variable directly and read back what the control wrote.
 * Changes made through the arrow buttons are delivered by running the posted events, so those
 * tests do that before they check anything. The change count keeps growing within a test unless
 * the test resets it.
 */
#include "controls/standard/NSwitcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "tests/controls/KnobControlsFixture.h"
#include "controls/standard/NButton.h"
#include "gui/layouts/NSideLayout.h"
#include "params/values/NValueDouble.h"
#include "params/values/NValueInt.h"
#include "platform/os/NMillisecondClock.h"
#include "platform/ui/NTimerService.h"

namespace {

constexpr int32_t kEnter = 13;
constexpr int32_t kUp = 38;
constexpr int32_t kDown = 40;
constexpr int32_t kHome = 36;

class SwitcherTest : public KnobControlsTest {
protected:
  NSwitcher& MakeSwitcher(bool arrows, NValue* bound) {
    return Placed(new NSwitcher(window, NString("Mode"), bound, false, arrows), {80, 20});
  }

  // Steps 0 .. 3, the default 1.
  int32_t mode = 1;
  // Must stay declared after mode: members are initialised in declaration order, and the value
  // takes its default, 1, from the variable at that moment.
  NValueInt value{NValueRef<int32_t>::Bind(mode), 0, 3};
};

TEST_F(SwitcherTest, ArrowButtonsStepTheValue) {
  NSwitcher& switcher = MakeSwitcher(true, &value);
  ASSERT_NE(switcher.RightArrow, nullptr);
  ASSERT_NE(switcher.LeftArrow, nullptr);
  ASSERT_EQ(switcher.Children.size(), 2u);
  EXPECT_EQ(switcher.Children[0], switcher.RightArrow);
  EXPECT_EQ(Text(switcher.RightArrow->Name), "Right");
  EXPECT_EQ(Text(switcher.LeftArrow->Name), "Left");
  ASSERT_EQ(switcher.Layouts.size(), 2u);
  // Layout i holds child i, so the order of Children and the order of Layouts have to change
  // together.
  for (int32_t i = 0; i < 2; ++i) {
    auto* side = dynamic_cast<NSideLayout*>(switcher.Layouts[i]);
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->Side, NSideLayout::Right);
    EXPECT_EQ(side->Controls[0], switcher.Children[i]);
    EXPECT_EQ(switcher.Children[i]->StyleElement, 1);
    EXPECT_TRUE(switcher.Children[i]->useparenthelp);
  }

  struct Step {
    NRepeatButton* arrow;
    int32_t mode;
    int32_t changes;
  };
  // Both numbers are running totals, so the rows depend on their order: from 1, two right clicks
  // reach 3, the third leaves value and count alone, and the left click goes back to 2 as the
  // third change.
  const Step steps[] = {{switcher.RightArrow, 2, 1}, {switcher.RightArrow, 3, 2},
                        {switcher.RightArrow, 3, 2}, // at the maximum: no change event
                        {switcher.LeftArrow, 2, 3}};
  for (const Step& step : steps) {
    step.arrow->Click({});
    RunPosted();
    EXPECT_EQ(mode, step.mode);
    EXPECT_EQ(changes.changes, step.changes);
  }
}

uint32_t gNow = 5000;
uint32_t Now() { return gNow; }

TEST_F(SwitcherTest, AHeldArrowStepsAtEachRepeat) {
  // Time moves only where the loop advances gNow, which makes the repeat times exact. The
  // replacement is undone at the end of the test so that it does not stay in force for later ones.
  ReplaceMillisecondClock(&Now);
  int32_t steps = 0;
  NValueInt many(NValueRef<int32_t>::Bind(steps), 0, 100);
  NSwitcher& switcher = MakeSwitcher(true, &many);
  Place(*switcher.RightArrow, {60, 0}, {10, 20});
  struct Times : NEventTarget {
    std::vector<uint32_t> at;
    void Changed(NControlEventData&) { at.push_back(gNow - 5000); }
  } times;
  switcher.OnChange.Connect(times, &Times::Changed);
  Send(NInputEvent::kLeftDown, 65, 10, kModifierLeftButton);
  // Posted events run before the clock advances, so a step raised by the tick at 500 is recorded
  // as 500, not 501. The call after the loop delivers whatever the last tick posted.
  for (int32_t t = 0; t < 1400; ++t) {
    RunPosted();
    ++gNow;
    NTimerService::Tick();
  }
  RunPosted();
  Send(NInputEvent::kLeftUp, 65, 10);
  ReplaceMillisecondClock(nullptr);
  // The press steps at once; the gaps that follow are 500, 450 and 405, each nine tenths of the
  // one before. Another gap of about 364 would end near 1719, past the 1400 simulated
  // milliseconds, hence four steps.
  EXPECT_EQ(times.at, (std::vector<uint32_t>{0, 500, 950, 1355}));
  EXPECT_EQ(steps, 4);
}

TEST_F(SwitcherTest, WheelStepsByNotches) {
  struct Case {
    int32_t delta;
    int32_t steps;
  };
  // A step is 120 units of delta, but a smaller non-zero delta still moves one whole step: 60
  // gives 1 and -60 gives -1. The largest delta asks for 17895697 steps and has to stop at the top
  // of the range.
  const Case cases[] = {{240, 2}, {60, 1}, {-60, -1}, {-360, -3}, {0, 0},
                        {INT32_MAX, INT32_MAX / 120}};
  // A double moves by whole fine steps: 0.00025 of its range each.
  NValueDouble level(NValueRef<double>(0.5), 0, 1);
  MakeSwitcher(false, &level);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delta);
    level.SetNormalized(0.5);
    changes.changes = 0;
    EXPECT_EQ(Send(NInputEvent::kWheel, 40, 10, 0, c.delta), 1);
    EXPECT_NEAR(level.GetNormalized(), std::min(0.5 + c.steps * 0.00025, 1.0), 1e-9);
    // One wheel event raises at most one change event, however many steps it holds. A zero delta
    // raises none, though it is still consumed.
    EXPECT_EQ(changes.changes, c.steps != 0 ? 1 : 0);
  }
  level.SetNormalized(0.5);
  Send(NInputEvent::kWheel, 40, 10, kModifierShift, 120);
  EXPECT_EQ(level.GetNormalized(), 0.5);
}

TEST_F(SwitcherTest, UpAndDownStepAndAreConsumedAtTheEnds) {
  NSwitcher& switcher = MakeSwitcher(false, &value);
  struct Case {
    int32_t key;
    int32_t mode;
    int32_t changes;
  };
  mode = 2;
  const Case cases[] = {{kUp, 3, 1}, {kUp, 3, 1}, {kDown, 2, 2}};
  // The second Up finds the value at its maximum, 3: the key is consumed but no change is counted.
  // Key releases are consumed as well and add no change.
  for (const Case& c : cases) {
    EXPECT_EQ(SendKey(switcher, NInputEvent::kKeyDown, c.key), 1);
    EXPECT_EQ(SendKey(switcher, NInputEvent::kKeyUp, c.key), 1);
    EXPECT_EQ(mode, c.mode);
    EXPECT_EQ(changes.changes, c.changes);
  }
  EXPECT_EQ(SendKey(switcher, NInputEvent::kKeyDown, kHome), 0);
  EXPECT_EQ(mode, 2);
  // Enter and a left click offer the items.
  EXPECT_EQ(SendKey(switcher, NInputEvent::kKeyDown, kEnter), 1);
  Send(NInputEvent::kLeftDown, 20, 10);
  Send(NInputEvent::kLeftUp, 20, 10);
  ASSERT_EQ(menus.popups.size(), 2u);
  EXPECT_EQ(menus.popups[1].items.size(), 4u);
}

TEST_F(SwitcherTest, RightClickResetsWithCtrlElseOpensTheContextMenu) {
  MakeSwitcher(false, &value);
  mode = 3;
  Send(NInputEvent::kRightDown, 20, 10, kModifierControl);
  // The press alone changes nothing; the reset waits for the release.
  EXPECT_EQ(changes.changes, 0);
  Send(NInputEvent::kRightUp, 20, 10, kModifierControl);
  EXPECT_EQ(mode, 1); // the default, the variable's value when the value was made
  EXPECT_EQ(changes.changes, 1);
  // At the default the change event still runs.
  Send(NInputEvent::kRightDown, 20, 10, kModifierControl);
  Send(NInputEvent::kRightUp, 20, 10, kModifierControl);
  EXPECT_EQ(changes.changes, 2);
  Send(NInputEvent::kRightDown, 20, 10);
  Send(NInputEvent::kRightUp, 20, 10);
  ASSERT_EQ(menus.modal.size(), 1u);
  EXPECT_EQ(menus.modal[0].items.size(), 1u);
}

TEST_F(SwitcherTest, WithoutAValueInputIsTheControlBases) {
  NSwitcher& switcher = MakeSwitcher(true, nullptr);
  NControl& plain = *new NControl(window, NString("Plain"));
  Place(plain, kOrigin, {80, 20});
  NCursor* custom = nullptr;
  EXPECT_EQ(switcher.GetCursorShape({20, 10}, custom), plain.GetCursorShape({20, 10}, custom));
  NInputEvent wheel = Event(NInputEvent::kWheel, 30, 20);
  wheel.value = 120;
  NInputEvent up = Key(NInputEvent::kKeyDown, kUp);
  // Each control gets its own copies, so the comparison does not depend on what the first call
  // does to its event.
  NInputEvent wheelToPlain = wheel, upToPlain = up;
  EXPECT_EQ(switcher.OnMouse(wheel), plain.OnMouse(wheelToPlain));
  EXPECT_EQ(switcher.OnMouse(up), plain.OnMouse(upToPlain));
  EXPECT_EQ(changes.changes, 0);
  // The same switcher changes its cursor once it has a value, so the earlier match came from the
  // missing value.
  switcher.SetValue(&value, false);
  EXPECT_EQ(switcher.GetCursorShape({20, 10}, custom), 4);
}

TEST_F(SwitcherTest, HelpAsQuoted) {
  NSwitcher& switcher = MakeSwitcher(false, &value);
  NXmlElement help(NString("help"));
  switcher.ExportHelp(help);
  EXPECT_EQ(Text(help.GetAttributeText("controlname", NString())), "Switcher");
  EXPECT_EQ(Text(help.GetAttributeText("control", NString())),
            "Switcher is an alternative to a tracker or knob control, but it has a limited set "
            "of values.");
  const std::vector<std::string> expected = {
      "<control>Left mouse button</control> shows a menu with list of all possible values. This "
      "function might be unavailable in certain cases when the number of possible values is too "
      "high.",
      "<control>Right mouse button</control> shows a menu with additional options. Hold "
      "<control>ctrl/cmd</control> to select the default value.",
      "<control>Up</control> and <control>Down</control> arrow keys, <control>buttons</control> "
      "in the control and <control>mouse-wheel</control> increase or decrease the value."};
  EXPECT_EQ(HelpLines(help), expected);
}

} // namespace
