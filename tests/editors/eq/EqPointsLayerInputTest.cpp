// The band points layer's input: which band a press takes, the modifier
// drags, a multi-selection held at the bounds, handle drags and resets,
// double clicks, the wheel, the area selection, pointer slots and focus loss,
// the events and the lock around each edit, the cursor and the help.

#include <gtest/gtest.h>

#include <cmath>

#include "EqPointsFixture.h"
#include "core/events/NEventQueue.h"
#include "io/xml/NXmlElement.h"

namespace {

using Event = NInputEvent;
constexpr uint8_t kCtrl = kModifierControl, kAlt = kModifierAlt, kShift = kModifierShift;
constexpr double kDefaultWidth = EqBand::kDefaultWidth;

using Notes = std::vector<std::string>;

class EqPointsInputTest : public EqPointsTest {
protected:
  void Drain() { NEventQueue::ProcessQueue().ExecutePending(); }
  Notes Fired() {
    Drain();
    Notes notes = events.notes;
    events.notes.clear();
    return notes;
  }
  // Presses at from, moves by (dx, dy), releases there; the events of the
  // move and the release.
  Notes Drag(NPoint from, int32_t dx, int32_t dy) {
    EXPECT_EQ(Mouse(Event::kLeftDown, from), 1);
    Fired();
    EXPECT_EQ(Mouse(Event::kMove, Offset(from, dx, dy)), 1);
    Mouse(Event::kLeftUp, Offset(from, dx, dy));
    return Fired();
  }
};

TEST_F(EqPointsInputTest, APressTakesTheFirstEnabledBandElseTheLastOneThere) {
  Make(4);
  for (int32_t i = 0; i < 4; ++i)
    Place(i, 3, 0);
  Band(0).enabled = false;
  Band(3).enabled = false;
  EXPECT_EQ(layer.HitPoint(At(0).X, At(0).Y), 1);
  Band(1).enabled = Band(2).enabled = false;
  EXPECT_EQ(layer.HitPoint(At(0).X, At(0).Y), 3);
  // Within 3/2 of the radius (12 pixels), not beyond.
  EXPECT_EQ(layer.HitPoint(At(0).X + 12, At(0).Y - 12), 3);
  EXPECT_EQ(layer.HitPoint(At(0).X + 13, At(0).Y), -1);
  Band(2).enabled = true;

  // Through the editor, which hands its layers editor coordinates.
  NInputEvent press;
  press.type = Event::kLeftDown;
  press.x = At(2).X + editor->TotalPos.X;
  press.y = At(2).Y + editor->TotalPos.Y;
  ASSERT_EQ(editor->OnMouse(press), 1);
  EXPECT_TRUE(Band(2).selected);
  EXPECT_EQ(eq.soloBand, 2); // the owner's edit index
  EXPECT_EQ(Fired(), (Notes{"changed 2", "pressed 2", "selected 2", "clicked 2"}));
  EXPECT_EQ(layer.GetCursor(*editor, At(2)), 13); // hidden while dragging
  // The release fires the change of the band under edit although it stayed.
  EXPECT_EQ(Mouse(Event::kLeftUp, At(2)), 1);
  EXPECT_EQ(Fired(), (Notes{"changed 2"}));
  EXPECT_EQ(eq.soloBand, -1);
  EXPECT_EQ(layer.GetCursor(*editor, At(2)), 9);
  EXPECT_FALSE(events.firedUnderLock);
  EXPECT_EQ(lock.depth, 0);
  EXPECT_TRUE(lock.waited);
}

TEST_F(EqPointsInputTest, ShiftPressesBuildTheSelectionAndDeselectWithoutAnEvent) {
  Make(3);
  Place(0, 2, 0);
  Place(1, 3, 0);
  Place(2, 4, 5);
  Mouse(Event::kLeftDown, At(0));
  Mouse(Event::kLeftUp, At(0));
  Mouse(Event::kLeftDown, At(1), kShift);
  Mouse(Event::kLeftUp, At(1), kShift);
  EXPECT_TRUE(Band(0).selected && Band(1).selected);
  Fired();
  // Shift on a selected band deselects it, yet the press still drags it.
  ASSERT_EQ(Mouse(Event::kLeftDown, At(1), kShift), 1);
  EXPECT_FALSE(Band(1).selected);
  EXPECT_EQ(Fired(), (Notes{"changed 1", "pressed 1", "clicked 1"}));
  EXPECT_EQ(layer.Slot(0).point, 1);
  Mouse(Event::kLeftUp, At(1));
  // A plain press on an unselected band selects it alone.
  Mouse(Event::kLeftDown, At(2));
  EXPECT_FALSE(Band(0).selected);
  EXPECT_TRUE(Band(2).selected);
}

TEST_F(EqPointsInputTest, ModifiersChooseTheAxesTheFineStepAndTheWidthDrag) {
  NGraphEditor& graph = Make(1);
  struct Case {
    uint8_t modifiers;
    bool movesX, movesY, fine, widthDrag;
  };
  const Case cases[] = {
      {0, true, true, false, false},
      {kShift, false, true, false, false},
      {kAlt, true, false, false, false},
      {kCtrl, true, true, true, false},
      {kAlt | kShift, true, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.modifiers});
    EqBand& band = Place(0, 3, 0);
    band.width = 0.5;
    pointer->warps.clear();
    const NPoint from = At(0);
    ASSERT_EQ(Mouse(Event::kLeftDown, from, c.modifiers), 1);
    ASSERT_EQ(Mouse(Event::kMove, Offset(from, 10, -4), c.modifiers), 1);
    double x = 3, y = 0;
    if (c.widthDrag) {
      x = layer.FromPixelX(from.X + 10); // the X follows the pointer itself
    } else if (c.fine) {
      x += (layer.xMax - layer.xMin) * 0.0005 * 10;
      y += (layer.yMax - layer.yMin) * 0.0005 * 4;
    } else {
      x += c.movesX ? 10 * layer.xInverseScale : 0;
      y += c.movesY ? -4 * layer.yInverseScale : 0;
    }
    EXPECT_NEAR(band.x, x, 1e-12);
    EXPECT_NEAR(band.y, y, 1e-12);
    // Alt + Shift: the width follows the vertical move, 0.005 a pixel (an
    // upward one narrows it while the slot's side is clear).
    EXPECT_NEAR(band.width, c.widthDrag ? 0.5 - 4 * 0.005 : 0.5, 1e-12);
    EXPECT_EQ(eq.momentarySolo, c.widthDrag);
    // Only the fine drag sends the pointer back to the press.
    EXPECT_EQ(pointer->warps.size(), c.fine ? 1u : 0u);
    EXPECT_EQ(layer.Slot(0).start, c.fine ? from : Offset(from, 10, -4));
    Mouse(Event::kLeftUp, Offset(from, 10, -4));
    EXPECT_FALSE(eq.momentarySolo);
  }
  (void)graph;
}

TEST_F(EqPointsInputTest, SelectedBandsFollowByTheDraggedBandsActualChange) {
  Make(3);
  layer.displayFlags &= ~EqPointsLayer::kChangeAtOnce;
  Place(0, 3, 0);
  Place(1, 4.2, 0);
  Place(2, 2, 10); // not selected: stays
  Band(0).selected = Band(1).selected = true;
  const double perPixel = layer.xInverseScale;
  // Band 1 stops at the range's end while band 0 goes on; both changed
  // bands fire at the release.
  EXPECT_EQ(Drag(At(0), 20, 0), (Notes{"changed 0", "changed 1"}));
  EXPECT_NEAR(Band(0).x, 3 + 20 * perPixel, 1e-9);
  EXPECT_DOUBLE_EQ(Band(1).x, layer.xMax);
  EXPECT_DOUBLE_EQ(Band(2).x, 2);

  // When the dragged band meets the bound the others stop with it.
  const double before = Band(0).x;
  Drag(At(1), 30, 0);
  EXPECT_DOUBLE_EQ(Band(1).x, layer.xMax);
  EXPECT_DOUBLE_EQ(Band(0).x, before);
}

TEST_F(EqPointsInputTest, ABandFrom256OnIsNeverRememberedOnlyFiredAsTheBandUnderEdit) {
  Make(300);
  layer.displayFlags &= ~EqPointsLayer::kChangeAtOnce;
  Place(0, 2, 0).selected = true;
  Place(299, 3, 0).selected = true;
  EXPECT_EQ(Drag(At(0), 5, 0), (Notes{"changed 0"}));
  EXPECT_DOUBLE_EQ(Band(299).x, 3 + 5 * layer.xInverseScale);
  // Dragged itself, band 299 fires at its press only.
  ASSERT_EQ(Mouse(Event::kLeftDown, At(299)), 1);
  EXPECT_EQ(Fired(), (Notes{"changed 299", "pressed 299", "clicked 299"}));
  Mouse(Event::kMove, Offset(At(299), 5, 0));
  Mouse(Event::kLeftUp, Offset(At(299), 5, 0));
  EXPECT_EQ(Fired(), (Notes{"changed 0"}));
}

TEST_F(EqPointsInputTest, WidthHandleDragsWidenOutwardsAndByOneWayToTheRight) {
  Make(1);
  const NPoint p = [&] {
    Place(0, 3, 0);
    return At(0);
  }();
  struct Case {
    uint8_t flags;
    int32_t pressDx, moveDx;
    double change;
  };
  const Case cases[] = {
      {0x7E, 30, 10, 0.05},   // right handle to the right: wider
      {0x7E, -30, -10, 0.05}, // left handle to the left: wider
      {0x7E, -30, 10, -0.05}, // left handle to the right: narrower
      {0xFE, -30, 10, 0.05},  // one way: to the right is wider on either side
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.flags} << " " << c.pressDx << " " << c.moveDx);
    layer.editFlags = c.flags;
    Band(0).width = 0.5;
    pointer->warps.clear();
    const NPoint press = Offset(p, c.pressDx, 0);
    ASSERT_EQ(Mouse(Event::kLeftDown, press), 1);
    EXPECT_EQ(layer.Slot(0).width, 0);
    EXPECT_EQ(Fired(), (Notes{"width 0"}));
    EXPECT_EQ(Mouse(Event::kMove, Offset(press, c.moveDx, 0)), 1);
    EXPECT_NEAR(Band(0).width, 0.5 + c.change, 1e-12);
    // The handle drag is relative: the pointer goes back to the press.
    ASSERT_EQ(pointer->warps.size(), 1u);
    EXPECT_EQ(layer.Slot(0).start, press);
    Mouse(Event::kLeftUp, press);
    Fired();
  }
}

TEST_F(EqPointsInputTest, GainHandleDragsRaiseTheGainAwayFromThePointAndStopAt24Decibels) {
  Make(1);
  layer.editFlags = 0x07; // dynamic-gain handles above and below
  EqBand& band = Place(0, 3, 0);
  band.dynamicOn = true;
  const NPoint p = At(0);
  struct Case {
    int32_t pressDy, moveDy;
    double expected;
  };
  // 0.005 of the 48 dB per pixel: 10 pixels are 2.4 dB.
  const Case cases[] = {
      {-30, -10, 2.4}, {30, 10, 2.4}, {-30, 10, -2.4}, {-30, -1000, 24}, {30, -1000, -24}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pressDy << " " << c.moveDy);
    band.dynamicGain = 0;
    const NPoint press = Offset(p, 0, c.pressDy);
    ASSERT_EQ(Mouse(Event::kLeftDown, press), 1);
    EXPECT_EQ(layer.Slot(0).gain, 0);
    EXPECT_EQ(layer.GetCursor(*editor, press), 13);
    Mouse(Event::kMove, Offset(press, 0, c.moveDy));
    EXPECT_NEAR(band.dynamicGain, c.expected, 1e-9);
    Mouse(Event::kLeftUp, press);
    EXPECT_EQ(layer.GetCursor(*editor, press), 11);
  }
  // Width handles are hit where they are not drawn.
  EXPECT_EQ(layer.GetCursor(*editor, Offset(p, 30, 0)), 12);
}

TEST_F(EqPointsInputTest, RightClicksAndDoubleClicksResetHandlesOfTheSelection) {
  Make(3);
  layer.editFlags = EqPointsLayer::kEqualizerEditFlags | EqPointsLayer::kGainHandles;
  Place(0, 2, 0).width = 0.2;
  Place(1, 3.5, 10).width = 0.3;
  Place(2, 4, -10).width = 0.4; // not selected
  Band(0).selected = Band(1).selected = true;
  const NPoint handle = Offset(At(0), 30, 0);
  EXPECT_EQ(layer.GetCursor(*editor, handle), 12);

  // A right click on a width handle: the Q of every selected band.
  ASSERT_EQ(Mouse(Event::kRightDown, handle), 1);
  ASSERT_EQ(Mouse(Event::kRightUp, handle), 1);
  EXPECT_DOUBLE_EQ(Band(0).width, kDefaultWidth);
  EXPECT_DOUBLE_EQ(Band(1).width, kDefaultWidth);
  EXPECT_DOUBLE_EQ(Band(2).width, 0.4);
  EXPECT_EQ(Fired(), (Notes{"changed 0", "changed 1"}));

  // A right click on a point asks for its menu, later.
  Mouse(Event::kRightDown, At(1));
  ASSERT_EQ(Mouse(Event::kRightUp, At(1)), 1);
  EXPECT_EQ(Fired(), (Notes{"menu 1"}));
  Band(0).selected = Band(1).selected = false;

  // Double clicks reset a handle of one band.
  Band(2).width = 0.1;
  ASSERT_EQ(Mouse(Event::kLeftDoubleClick, Offset(At(2), -30, 0)), 1);
  EXPECT_DOUBLE_EQ(Band(2).width, kDefaultWidth);
  EqBand& gained = Band(2);
  gained.dynamicOn = true;
  gained.dynamicGain = 6;
  layer.editFlags = 0x07;
  ASSERT_EQ(Mouse(Event::kLeftDoubleClick, Offset(At(2), 0, -30)), 1);
  EXPECT_DOUBLE_EQ(gained.dynamicGain, 0);
  gained.dynamicGain = 6;
  Mouse(Event::kRightDown, Offset(At(2), 0, 30));
  ASSERT_EQ(Mouse(Event::kRightUp, Offset(At(2), 0, 30)), 1);
  EXPECT_DOUBLE_EQ(gained.dynamicGain, 0);
  EXPECT_EQ(Fired(), (Notes{"changed 2", "changed 2", "changed 2"}));
  EXPECT_FALSE(events.firedUnderLock);
}

TEST_F(EqPointsInputTest, ADoubleClickSwitchesABandAndItsSelectionTogether) {
  Make(3);
  Place(0, 2, 0).selected = true;
  Place(1, 3, 0).selected = true;
  Place(2, 4, 0);
  ASSERT_EQ(Mouse(Event::kLeftDoubleClick, At(0)), 1);
  EXPECT_FALSE(Band(0).enabled);
  EXPECT_FALSE(Band(1).enabled);
  EXPECT_TRUE(Band(2).enabled);
  EXPECT_EQ(Fired(), (Notes{"enabled 0", "changed 1"}));
}

TEST_F(EqPointsInputTest, ADoubleClickOnEmptySpaceAddsTheNearestDisabledBand) {
  Make(4);
  Place(0, 2, 0);
  // Disabled ones, each with settings a reset clears.
  for (int32_t i = 1; i < 4; ++i) {
    EqBand& band = Band(i);
    band.enabled = false;
    band.type = 5;
    band.order = 3;
    band.width = 0.1;
    band.mute = true;
    band.L = false;
    band.harmonics[4] = false;
    band.harmonicsDepth = 0.5;
    band.harmonicsMaxCount = 3;
    band.harmonicsSemitones = 7;
    band.harmonicsLinear = true;
    band.dynamicOn = true;
    band.dynamicGain = 5;
  }
  Band(1).x = 2.5, Band(1).y = 20;
  Band(2).x = 3.6, Band(2).y = 5; // the nearest
  Band(3).x = 4.2, Band(3).y = -20;
  const double x = 3.3, y = 2;
  const NPoint click{int32_t(std::lround(layer.ToPixelX(x))),
                     int32_t(std::lround(layer.ToPixelY(y)))};
  ASSERT_EQ(Mouse(Event::kLeftDoubleClick, click), 1);
  const EqBand& added = Band(2);
  EXPECT_TRUE(added.enabled);
  EXPECT_NEAR(added.x, layer.FromPixelX(click.X), 1e-12);
  EXPECT_NEAR(added.y, layer.FromPixelY(click.Y), 1e-12);
  EXPECT_EQ(added.type, 0);
  EXPECT_EQ(added.order, 0);
  EXPECT_DOUBLE_EQ(added.width, kDefaultWidth);
  EXPECT_DOUBLE_EQ(added.processWidth, kDefaultWidth);
  EXPECT_FALSE(added.mute);
  EXPECT_TRUE(added.L && added.R && added.harmonics[4]);
  EXPECT_EQ(added.harmonicsDepth, 0);
  EXPECT_EQ(added.harmonicsMaxCount, 16);
  EXPECT_EQ(added.harmonicsSemitones, 12);
  EXPECT_FALSE(added.harmonicsLinear);
  EXPECT_TRUE(added.dynamicOn); // the dynamic part stays
  EXPECT_DOUBLE_EQ(added.dynamicGain, 5);
  EXPECT_FALSE(Band(1).enabled || Band(3).enabled);
  EXPECT_EQ(Fired(), (Notes{"enabled 2"}));
  // The click holds the new band: a move drags it.
  EXPECT_EQ(layer.Slot(0).point, 2);
  EXPECT_EQ(eq.soloBand, 2);
  EXPECT_EQ(Mouse(Event::kMove, Offset(click, 5, 0)), 1);
  Mouse(Event::kLeftUp, Offset(click, 5, 0));

  // Every band enabled: nothing happens.
  Band(1).enabled = Band(3).enabled = true;
  const NPoint empty{editor->PlotRect.Left + 3, editor->PlotRect.Top + 3};
  Fired();
  EXPECT_EQ(Mouse(Event::kLeftDoubleClick, empty), 0);
  EXPECT_TRUE(Fired().empty());
}

TEST_F(EqPointsInputTest, TheWheelChangesTheWidthOfThePointUnderIt) {
  Make(2);
  Place(0, 3, 0).width = 0.5;
  Place(1, 2, 0, 6); // LowPass6 has no width
  struct Case {
    int32_t delta;
    uint8_t modifiers;
    double change;
  };
  // Without Ctrl a notch is 1 / (far - near) = 1 / 40.
  const Case cases[] = {{120, 0, 0.025},  {240, 0, 0.05},       {30, 0, 0.025},
                        {-30, 0, -0.025}, {120, kCtrl, 0.0005}, {120, kAlt, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.delta << " " << int{c.modifiers});
    Band(0).width = 0.5;
    EXPECT_EQ(Mouse(Event::kWheel, At(0), c.modifiers, c.delta), c.change != 0 ? 1 : 0);
    EXPECT_NEAR(Band(0).width, 0.5 + c.change, 1e-12);
  }
  EXPECT_EQ(Mouse(Event::kWheel, At(1), 0, 120), 0);
  EXPECT_EQ(Mouse(Event::kWheel, Offset(At(0), 100, 100), 0, 120), 0);
}

TEST_F(EqPointsInputTest, ARubberBandSelectsTheEnabledBandsInsideIt) {
  Make(3);
  Place(0, 2.0, 10);
  Place(1, 2.2, 12);
  Place(2, 2.1, 11).enabled = false;
  const NPoint from = Offset(At(0), -20, 20), to = Offset(At(1), 20, -20);
  EXPECT_EQ(Mouse(Event::kLeftDown, from), 0); // left to the editor
  EXPECT_TRUE(layer.Slot(0).rubber);
  EXPECT_EQ(Mouse(Event::kMove, to), 1);
  EXPECT_TRUE(Band(0).selected && Band(1).selected);
  EXPECT_FALSE(Band(2).selected);
  // Back to the press: nothing inside.
  Mouse(Event::kMove, Offset(from, 1, 0));
  EXPECT_FALSE(Band(0).selected || Band(1).selected);
  // Focus loss ends it without an event.
  Fired();
  NInputEvent focus;
  focus.type = Event::kFocus;
  EXPECT_EQ(layer.OnMouse(*editor, focus), 0);
  EXPECT_FALSE(layer.Slot(0).rubber);
  EXPECT_TRUE(Fired().empty());
  // With a modifier a press on empty space starts none.
  Mouse(Event::kLeftDown, from, kCtrl);
  EXPECT_FALSE(layer.Slot(0).rubber);
}

TEST_F(EqPointsInputTest, TouchPointersDragInTheirOwnSlotsAndOnlySlotsUpTo15Count) {
  Make(2);
  Place(0, 2, 0);
  Place(1, 4, 0);
  ASSERT_EQ(Mouse(Event::kLeftDown, At(0), 0, 3), 1);
  ASSERT_EQ(Mouse(Event::kLeftDown, At(1), 0, 0), 1);
  EXPECT_EQ(layer.Slot(3).point, 0);
  EXPECT_EQ(layer.Slot(0).point, 1);
  // Slot 16 and beyond, or below 0, are not handled.
  for (int32_t slot : {16, 40, -1}) {
    EXPECT_EQ(Mouse(Event::kLeftDown, At(0), 0, slot), 0) << slot;
    EXPECT_EQ(Mouse(Event::kMove, Offset(At(0), 10, 10), 0, slot), 0) << slot;
  }
  EXPECT_DOUBLE_EQ(Band(0).x, 2);
  // Losing the focus ends every drag.
  NInputEvent focus;
  focus.type = Event::kFocus;
  layer.OnMouse(*editor, focus);
  EXPECT_EQ(layer.Slot(3).point, -1);
  EXPECT_EQ(layer.Slot(0).point, -1);
}

TEST_F(EqPointsInputTest, ATouchHandleDragKeepsThePointerWhereItIs) {
  Make(1);
  Place(0, 3, 0).width = 0.5;
  const NPoint press = Offset(At(0), 30, 0);
  ASSERT_EQ(Mouse(Event::kLeftDown, press, 0, 2), 1);
  ASSERT_EQ(Mouse(Event::kMove, Offset(press, 10, 0), 0, 2), 1);
  EXPECT_NEAR(Band(0).width, 0.55, 1e-12);
  // A touch point is not moved: the next move is measured from here.
  EXPECT_TRUE(pointer->warps.empty());
  EXPECT_EQ(layer.Slot(2).start, Offset(press, 10, 0));
  Mouse(Event::kMove, Offset(press, 20, 0), 0, 2);
  EXPECT_NEAR(Band(0).width, 0.6, 1e-12);
  // A refused warp of the mouse leaves it where it went, too.
  pointer->accept = false;
  ASSERT_EQ(Mouse(Event::kLeftDown, press), 1);
  Mouse(Event::kMove, Offset(press, 10, 0));
  EXPECT_EQ(layer.Slot(0).start, Offset(press, 10, 0));
}

TEST_F(EqPointsInputTest, TheHelpListsTheGesturesAndTheBandLayerItsMenu) {
  Make(0);
  NXmlElement help(NString("help"));
  EqPointsLayer plain;
  plain.GetHelp(help);
  int32_t items = 0;
  NXmlSubItemIterator it;
  for (it.Begin(help, NString("controlitem")); it.Next();)
    ++items;
  EXPECT_EQ(items, 4);
  NXmlElement bandHelp(NString("help"));
  layer.GetHelp(bandHelp);
  items = 0;
  NString last;
  for (it.Begin(bandHelp, NString("controlitem")); it.Next();) {
    ++items;
    last = it.Current()->GetValue().ToString();
  }
  EXPECT_EQ(items, 5);
  EXPECT_EQ(Text(last),
            "<control>Right mouse button</control> can be used to change filter type of a band.");
}

} // namespace
