/*
 * Drives an NKnobBase with routed mouse, wheel and key events and checks what reaches the bound
 * value, the menus and the text entry dialogs. Events go through the knob's window, so routing and
 * pointer capture take part, except where a test calls the knob directly. The value, the change
 * counter and the fake clock, system and scaling come from fixtures, and tests set them before the
 * press because a drag is measured from its start. Most expectations build on one rate: a pixel
 * moves a continuous value by 0.004 of its range.
 */
#include "controls/standard/NKnobBase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "tests/controls/ValueControlFixture.h"
#include "io/xml/NXmlElement.h"
#include "params/values/NValueDouble.h"
#include "params/units/NValueFrequency.h"
#include "params/values/NValueInt.h"
#include "params/units/NValueTime.h"
#include "windows/NGpuSettings.h"

namespace {
// A point on the knob (placed at 10, 10, 60 by 30), window coordinates.
constexpr int32_t kX = 30, kY = 25;

// The range of gain is 0 to 1, so its value and its normalized position are the same number. The
// fake menu host and dialogs record requests instead of showing anything, and tests count the
// entries.
class KnobBaseTest : public ValueControlTest {
protected:
  // The last argument fills the event's value field, whose meaning depends on the type: the wheel
  // tests pass the wheel delta in it, the drag tests the touch flag.
  int32_t Send(NControl& knob, int32_t type, int32_t x = kX, int32_t y = kY, uint8_t modifiers = 0,
               int32_t value = 0) {
    NInputEvent event = Event(type, x, y, modifiers);
    event.value = value;
    return Route(*knob.Window, event);
  }
  int32_t Press(NControl& knob, int32_t key, uint8_t modifiers = 0) {
    return Route(*knob.Window, Key(NInputEvent::kKeyDown, key, modifiers));
  }
  // A left click: press and release at the point.
  void Click(NControl& knob, uint8_t modifiers = 0) {
    Send(knob, NInputEvent::kLeftDown, kX, kY, modifiers);
    Send(knob, NInputEvent::kLeftUp, kX, kY, modifiers);
  }

  NValueDouble gain{NValueRef<double>(0.5), 0.0, 1.0};
  FakeMenuHost menus;
  FakeValueDialogs dialogs;
};

// -- Drags --------------------------------------------------------------------------

struct DragCase {
  const char* name;
  // A factory rather than a value, so that each case starts from a fresh value that no earlier
  // drag has moved.
  std::function<std::unique_ptr<NValue>()> make;
  int32_t press; // kLeftDown or kMiddleDown
  uint8_t modifiers;
  double scale;
  uint8_t dragFlags;
  // Needs as many entries as positions, since one index walks both. The press is at y 25, so 15
  // means 10 px up and 35 means 10 px down.
  std::vector<int32_t> ys;       // the pointer's y at each move
  std::vector<double> positions; // the value's position after each move
};

std::unique_ptr<NValue> Double(double at) {
  return std::make_unique<NValueDouble>(NValueRef<double>(at), 0.0, 1.0);
}
std::unique_ptr<NValue> TenItems(int32_t index) {
  return std::make_unique<NValueInt>(NValueRef<int32_t>(index), 0, 9);
}

// The plain case is 10 px * 0.004 = 0.04. Ctrl and the middle button each quarter that to 0.01;
// DPI 2 and the half speed flag each halve it to 0.02. With 10 items the step comes every 25 px,
// and Ctrl does not slow it: 25 px up still moves from index 0 to 1. In the 1000 item case 10 px
// lead from index 500 to 540.
TEST_F(KnobBaseTest, DragsStepByDistanceScaleModifiersAndItemCount) {
  const uint8_t ctrl = kModifierControl;
  const int32_t left = NInputEvent::kLeftDown, middle = NInputEvent::kMiddleDown;
  const DragCase cases[] = {
      {"10 px up", [] { return Double(0.5); }, left, 0, 1.0, 0, {15}, {0.54}},
      {"with Ctrl", [] { return Double(0.5); }, left, ctrl, 1.0, 0, {15}, {0.51}},
      {"at DPI 2", [] { return Double(0.5); }, left, 0, 2.0, 0, {15}, {0.52}},
      {"half speed",
       [] { return Double(0.5); },
       left,
       0,
       1.0,
       NKnobBase::kHalfDragSpeed,
       {15},
       {0.52}},
      {"middle button", [] { return Double(0.5); }, middle, 0, 1.0, 0, {15}, {0.51}},
      {"down and back", [] { return Double(0.5); }, left, 0, 1.0, 0, {35, 25}, {0.46, 0.5}},
      {"horizontal ignores y",
       [] { return Double(0.5); },
       left,
       0,
       1.0,
       NKnobBase::kHorizontalDrag,
       {15},
       {0.5}},
      // 10 items: one step per 25 px, the rest carried from move to move.
      {"10 items up", [] { return TenItems(0); }, left, 0, 1.0, 0, {15, 10, 0}, {0, 0, 1 / 9.0}},
      {"10 items down", [] { return TenItems(5); }, left, 0, 1.0, 0, {35, 50}, {5 / 9.0, 4 / 9.0}},
      {"10 items with Ctrl", [] { return TenItems(0); }, left, ctrl, 1.0, 0, {0}, {1 / 9.0}},
      // Above 500 items the divisor is 1: 10 px make 0.04 of the range.
      {"1000 items",
       [] { return std::make_unique<NValueInt>(NValueRef<int32_t>(500), 0, 999); },
       left,
       0,
       1.0,
       0,
       {15},
       {540 / 999.0}},
  };
  for (const DragCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the knob is made and pressed, so the whole drag runs at this scale.
    scaled->scale = c.scale;
    std::unique_ptr<NValue> value = c.make();
    auto& knob = MakeControl<NKnobBase>(value.get());
    knob.DragFlags = c.dragFlags;
    Send(knob, c.press, kX, kY, c.modifiers);
    EXPECT_TRUE(knob.IsDragging());
    for (size_t i = 0; i < c.ys.size(); ++i) {
      // The modifiers are repeated on each move because every event carries its own.
      Send(knob, NInputEvent::kMove, kX, c.ys[i], c.modifiers);
      EXPECT_NEAR(value->GetNormalized(), c.positions[i], 1e-9) << "move " << i;
    }
    // A button's release type is its press type plus 3, which lets one line end both left and
    // middle drags.
    Send(knob, c.press + 3, kX, c.ys.back(), c.modifiers); // the release
    EXPECT_FALSE(knob.IsDragging());
    // The value dies at the end of this iteration, so the window with the knob bound to it is
    // dropped first.
    windows.clear();
  }
}

TEST_F(KnobBaseTest, DragsHoldThePointerAtTheAnchorUnlessTouchOrTabletMode) {
  auto& knob = MakeControl<NKnobBase>(&gain);
  // Lets the fake accept pointer placement, which is what makes the knob put the pointer back
  // after a move.
  scaled->movable = true;
  Send(knob, NInputEvent::kLeftDown);
  Send(knob, NInputEvent::kMove, kX, kY - 10);
  ASSERT_EQ(scaled->pointerMoves.size(), 1u);
  EXPECT_EQ(scaled->pointerMoves[0].Y, kY); // back at the anchor, in window coordinates
  // The pointer was returned to the anchor, so this move counts as a full 20 px, not 10 more. The
  // sum is 0.5 + 0.04 + 0.08 = 0.62.
  Send(knob, NInputEvent::kMove, kX, kY - 20);
  EXPECT_NEAR(gain.GetValue(), 0.5 + 0.04 + 0.08, 1e-9); // measured from the kept anchor

  const struct {
    const char* name;
    bool tablet;
    int32_t touch;
  } keeping[] = {{"touch", false, 1}, {"tablet mode", true, 0}};
  for (const auto& c : keeping) {
    SCOPED_TRACE(c.name);
    GpuSettings().TabletMode = c.tablet;
    scaled->pointerMoves.clear();
    gain.SetValue(0.5);
    Send(knob, NInputEvent::kLeftDown, kX, kY, 0, c.touch);
    Send(knob, NInputEvent::kMove, kX, kY - 10, 0, c.touch);
    // Here the pointer stays where it went, so the second move adds only the 10 px since the
    // first: 0.5 + 0.04 + 0.04 = 0.58.
    Send(knob, NInputEvent::kMove, kX, kY - 20, 0, c.touch);
    EXPECT_TRUE(scaled->pointerMoves.empty());
    EXPECT_NEAR(gain.GetValue(), 0.58, 1e-9); // the anchor followed the pointer
    Send(knob, NInputEvent::kLeftUp, kX, kY - 20, 0, c.touch);
  }
}

TEST_F(KnobBaseTest, EscOrBackspaceDuringADragRestoresItsStart) {
  auto& knob = MakeControl<NKnobBase>(&gain);
  for (const int32_t key : {kKeyEscape, kKeyBackspace}) {
    for (const int32_t press : {NInputEvent::kLeftDown, NInputEvent::kMiddleDown}) {
      SCOPED_TRACE(std::to_string(key) + " " + std::to_string(press));
      gain.SetValue(0.3);
      Send(knob, press);
      Send(knob, NInputEvent::kMove, kX, kY - 10);
      ASSERT_NE(gain.GetValue(), 0.3);
      // Read after the move, so that the difference below counts the restore alone: going back to
      // the start is reported as one change.
      const int32_t before = changes.changes;
      EXPECT_EQ(Press(knob, key), 1);
      EXPECT_DOUBLE_EQ(gain.GetValue(), 0.3);
      EXPECT_EQ(changes.changes, before + 1);
      // Releases the button after the cancelled drag, so that the next combination begins with a
      // new press.
      Send(knob, press + 3);
    }
  }
  // Without a drag Esc is the control base's: the window closes.
  gain.SetValue(0.7);
  // No drag is running, so there is no start to restore: 0.7 stays and the key goes on to close
  // the window.
  Press(knob, kKeyEscape);
  EXPECT_DOUBLE_EQ(gain.GetValue(), 0.7);
  EXPECT_EQ(Entries("Window cancel").size(), 1u);
}

TEST_F(KnobBaseTest, LosingThePointerOrTheFocusEndsTheDrag) {
  auto& knob = MakeControl<NKnobBase>(&gain);
  for (const int32_t type : {12, 17}) {
    SCOPED_TRACE(type);
    Send(knob, NInputEvent::kLeftDown);
    ASSERT_TRUE(knob.IsDragging());
    NInputEvent event = Event(type);
    // Handed straight to the knob instead of routed through the window, so the knob's own handling
    // of these two types is what ends the drag.
    knob.OnMouse(event);
    EXPECT_FALSE(knob.IsDragging());
    Send(knob, NInputEvent::kLeftUp);
  }
}

// -- Wheel and keys -------------------------------------------------------------------

TEST_F(KnobBaseTest, WheelNotchesMakeFourFineStepsEach) {
  auto& knob = MakeControl<NKnobBase>(&gain);
  const struct {
    int32_t delta;
    uint8_t modifiers;
    double change;
  } cases[] = {
      {120, 0, 4 * 0.00025},        {30, 0, 4 * 0.00025},       {240, 0, 8 * 0.00025},
      {-120, 0, -4 * 0.00025},      {-30, 0, -4 * 0.00025},     {0, 0, 0.0},
      {120, kModifierControl, 0.0}, {120, kModifierShift, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.delta) + " " + std::to_string(c.modifiers));
    gain.SetValue(0.5);
    Send(knob, NInputEvent::kWheel, kX, kY, c.modifiers, c.delta);
    EXPECT_NEAR(gain.GetValue(), 0.5 + c.change, 1e-12);
  }
}

TEST_F(KnobBaseTest, KeysSetTheEndsAndStepByTenFineStepsOrOne) {
  auto& knob = MakeControl<NKnobBase>(&gain);
  // No mouse press comes before these keys, so the focus is given explicitly.
  knob.SetFocus();
  const struct {
    int32_t key;
    uint8_t modifiers;
    double value;
  } cases[] = {
      {kKeyHome, 0, 0.0},          {kKeyEnd, 0, 1.0},
      {kKeyLeft, 0, 0.5 - 0.0025}, {kKeyLeft, kModifierControl, 0.5 - 0.00025},
      {kKeyUp, 0, 0.5 + 0.0025},   {kKeyUp, kModifierControl, 0.5 + 0.00025},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    gain.SetValue(0.5);
    EXPECT_EQ(Press(knob, c.key, c.modifiers), 1);
    EXPECT_NEAR(gain.GetValue(), c.value, 1e-12);
  }
}

// -- Taps -------------------------------------------------------------------------------

TEST_F(KnobBaseTest, AnAltTapOfHalfASecondSetsItsTimeOrFrequency) {
  NValueTime time(NValueRef<double>(0.1), 0.001, 10.0);
  NValueFrequency frequency(NValueRef<double>(440.0), 0.1, 20000.0);
  const struct {
    const char* name;
    NValue* value;
    // Reads in the value's own unit, seconds or hertz, which the common NValue pointer is not used
    // for here.
    std::function<double()> read;
    double expected;
  } cases[] = {
      {"time", &time, [&] { return time.GetValue(); }, 0.5},
      {"frequency", &frequency, [&] { return frequency.GetValue(); }, 2.0},
      {"a plain double ignores it", &gain, [&] { return gain.GetValue(); }, 0.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& knob = MakeControl<NKnobBase>(c.value);
    const int32_t before = changes.changes;
    Send(knob, NInputEvent::kLeftDown, kX, kY, kModifierAlt);
    clock.Advance(500);
    Send(knob, NInputEvent::kLeftUp, kX, kY, kModifierAlt);
    EXPECT_NEAR(c.read(), c.expected, 1e-9);
    EXPECT_EQ(changes.changes, before + 1); // also when the value ignored the tap
    EXPECT_FALSE(knob.IsDragging());
    // A release without a press in between does nothing.
    clock.Advance(300);
    // This press has no Alt, so the Alt release finds no tap to finish. Had the first tap's start
    // survived, 800 ms would have passed and the values would read 0.8 s or 1.25 Hz.
    Send(knob, NInputEvent::kLeftDown, kX, kY, 0);
    Send(knob, NInputEvent::kLeftUp, kX, kY, kModifierAlt);
    EXPECT_NEAR(c.read(), c.expected, 1e-9);
    EXPECT_EQ(changes.changes, before + 1);
    windows.clear();
  }
}

// -- Clicks ------------------------------------------------------------------------------

TEST_F(KnobBaseTest, ShiftClickTypesTheValueOnReleaseAndADoubleClickAtOnce) {
  auto& knob = MakeControl<NKnobBase>(&gain);
  // A Shift press only prepares the text entry: it neither drags nor opens the dialog until the
  // button comes up. The double click further down opens its dialog already on the press.
  Send(knob, NInputEvent::kLeftDown, kX, kY, kModifierShift);
  EXPECT_TRUE(dialogs.requests.empty());
  EXPECT_FALSE(knob.IsDragging());
  Send(knob, NInputEvent::kLeftUp, kX, kY, kModifierShift);
  ASSERT_EQ(dialogs.requests.size(), 1u);
  EXPECT_EQ(Text(dialogs.requests[0].windowName), "ValueByText");

  Send(knob, NInputEvent::kLeftDoubleClick);
  EXPECT_EQ(dialogs.requests.size(), 2u);
  Send(knob, NInputEvent::kLeftUp);

  // Without text entry a double click drags.
  knob.ValueFlags &= ~NValueControl::kTextEntryAllowed;
  Send(knob, NInputEvent::kLeftDoubleClick);
  EXPECT_TRUE(knob.IsDragging());
  EXPECT_EQ(dialogs.requests.size(), 2u);
}

TEST_F(KnobBaseTest, ShortListsOpenTheItemMenuInsteadOfTheTextEntry) {
  TextList list({"Low", "Mid", "High"});
  auto& knob = MakeControl<NKnobBase>(&list.value);
  // The divisor is 1000 divided by the item count in whole numbers, so three items give 333.
  EXPECT_EQ(knob.DragDivisor, 333);
  Click(knob, kModifierShift);
  Send(knob, NInputEvent::kLeftDoubleClick);
  EXPECT_EQ(menus.popups.size(), 2u);
  EXPECT_TRUE(dialogs.requests.empty());
  Send(knob, NInputEvent::kLeftUp);

  // With the item menu forbidden the same click falls back to the text entry, even for a list this
  // short.
  knob.ValueFlags &= ~NValueControl::kItemMenuAllowed;
  Click(knob, kModifierShift);
  EXPECT_EQ(dialogs.requests.size(), 1u);
}

TEST_F(KnobBaseTest, ARightClickOpensTheContextMenuOnReleaseAndCtrlResets) {
  auto& knob = MakeControl<NKnobBase>(&gain);
  gain.SetValue(0.9);
  Send(knob, NInputEvent::kRightDown);
  EXPECT_TRUE(menus.modal.empty());
  Send(knob, NInputEvent::kRightUp);
  EXPECT_EQ(menus.modal.size(), 1u);
  EXPECT_DOUBLE_EQ(gain.GetValue(), 0.9);

  // Ctrl turns the right click into a reset to 0.5, the value gain was constructed with, and no
  // second menu opens. The change count of 1 is the reset's; setting 0.9 directly on the value was
  // not counted.
  Send(knob, NInputEvent::kRightDown, kX, kY, kModifierControl);
  Send(knob, NInputEvent::kRightUp, kX, kY, kModifierControl);
  EXPECT_EQ(menus.modal.size(), 1u);
  EXPECT_DOUBLE_EQ(gain.GetValue(), 0.5);
  EXPECT_EQ(changes.changes, 1);
}

TEST_F(KnobBaseTest, TheClickStepFlagCyclesForwardAndCtrlRightStepsBack) {
  TextList list({"A", "B", "C"}, 1);
  auto& knob = MakeControl<NKnobBase>(&list.value);
  knob.DragFlags = NKnobBase::kClickStepsItem;
  // The list starts at index 1, so the second click wraps from the last item to the first.
  const int32_t expected[] = {2, 0, 1};
  for (const int32_t index : expected) {
    Click(knob);
    EXPECT_EQ(list.value.GetIndex(), index);
  }
  // Stepping back happens on the press, unlike the context menu, which waits for the release. The
  // second press wraps from index 0 to 2.
  Send(knob, NInputEvent::kRightDown, kX, kY, kModifierControl);
  EXPECT_EQ(list.value.GetIndex(), 0);
  Send(knob, NInputEvent::kRightUp, kX, kY, kModifierControl);
  Send(knob, NInputEvent::kRightDown, kX, kY, kModifierControl);
  EXPECT_EQ(list.value.GetIndex(), 2);
}

// Binding recomputes the divisor: 1 with no value, 1000 / 10 = 100 for ten items, and 1 again for
// a continuous value, so nothing of the former list remains.
TEST_F(KnobBaseTest, TheDragDivisorFollowsTheBoundValue) {
  auto& knob = MakeControl<NKnobBase>(nullptr);
  EXPECT_EQ(knob.DragDivisor, 1);
  NValueInt items(NValueRef<int32_t>(0), 0, 9);
  knob.BindValue(&items, 0);
  EXPECT_EQ(knob.DragDivisor, 100);
  knob.BindValue(&gain, 0);
  EXPECT_EQ(knob.DragDivisor, 1);
}

// -- Cursor and help ------------------------------------------------------------------------

TEST_F(KnobBaseTest, TheCursorShowsWhatAClickOrADragWouldDo) {
  auto& knob = MakeControl<NKnobBase>(&gain);
  NCursor* custom = nullptr;
  const NPoint point{5, 5};
  EXPECT_EQ(knob.GetCursorShape(point, custom), 11);
  knob.DragFlags = NKnobBase::kHorizontalDrag;
  EXPECT_EQ(knob.GetCursorShape(point, custom), 12);
  // GetCursorShape receives no event, so the knob asks the system for the modifiers held. Shift
  // takes precedence over the drag shape, since a click would then open the text entry.
  system->modifiers = kModifierShift;
  EXPECT_EQ(knob.GetCursorShape(point, custom), 4);
  system->modifiers = 0;
  // Sets the drag state directly, without a press. The running drag outranks the horizontal shape,
  // though that flag is still set.
  knob.DragFlags |= NKnobBase::kDragging;
  EXPECT_EQ(knob.GetCursorShape(point, custom), 13);
  knob.DragFlags = NKnobBase::kClickStepsItem;
  EXPECT_EQ(knob.GetCursorShape(point, custom), 4);
}

TEST_F(KnobBaseTest, HelpListsTheHandlingTheTextEntryLineOnlyWhenAllowed) {
  auto& knob = MakeControl<NKnobBase>(&gain);
  knob.SetHelp(NString("Gain of the band."));
  // Exports into a new element each time, so the lines of the two calls cannot mix.
  const auto lines = [&] {
    NXmlElement element(NString("control"));
    knob.ExportHelp(element);
    EXPECT_EQ(Text(element.GetAttributeText("info", NString())), "Gain of the band.");
    std::vector<std::string> texts;
    for (const NXmlElement* item = element.GetSubItems().First(); item; item = item->Next()) {
      NString text;
      texts.push_back(Text(item->GetValue().ToText(text)));
    }
    return texts;
  };
  const std::vector<std::string> all = lines();
  ASSERT_EQ(all.size(), 7u);
  EXPECT_EQ(all[0],
            "<control>Click and drag using the left mouse button</control> to change the value.");
  EXPECT_EQ(all[5].rfind("<control>Shift + left mouse button</control> or ", 0), 0u);
  EXPECT_EQ(all[6],
            "<control>Alt + press then release</control> measures the time between the press "
            "and the release and applies it as time/frequency tap. Usable only for certain "
            "values of course.");
  knob.ValueFlags &= ~NValueControl::kTextEntryAllowed;
  const std::vector<std::string> without = lines();
  ASSERT_EQ(without.size(), 6u);
  // Only the Shift line at index 5 drops out, and the tap line moves up into its place.
  EXPECT_EQ(without[5], all[6]);
}

} // namespace
