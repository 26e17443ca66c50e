#pragma once
// The product editor's multi-state switch: a skinned knob that does not turn
// but steps through FrameCount states. A press steps to the next state
// (click switch), steps back or forward by the half of the control it falls
// in (arrows), selects the state of the item area under it (items), or takes
// the state from its position along the control (positional). It paints as
// the knob does (the frame of its image strip that matches the value) or as
// a row or column of coloured cells, one per state.
//
// Without a value the switch is a push button of the editor's actions: it
// swallows left and right presses, and the control base fires its click
// event on the release inside it. With one state it is an on/off toggle.
// State i of n is the normalized value i / (n - 1). GUI thread.

#include <cstdint>
#include <vector>

#include "controls/skin/NSkinKnob.h"
#include "core/events/NEvent.h"

class NXmlElement;

// A clickable area of the switch that selects one state.
struct NSkinSwitchItem {
  // The state index it selects.
  double value = 0.0;
  // Inclusive, design pixels from the control's top-left corner.
  NRect area;
};

class NSkinSwitch : public NSkinKnob {
public:
  static constexpr int32_t kCursorNone = -1;
  static constexpr int32_t kCursorHand = 4;

  // The switch bound to value (the target multiparameter's value), or
  // without one for an action. Square frames are never counted: without
  // "count" or "height" the knob's default count stays.
  NSkinSwitch(NControl* parent, const NString& name, NValue* value = nullptr,
              bool ownsValue = false);
  ~NSkinSwitch() override;

  // -- Overrides of the skinned knob --------------------------------------------

  // The knob's reader, then the switch's attributes and "item" sub-elements.
  // Raises what the knob's reader raises, and "Could not find required
  // attribute ({0})." for an item without "value", "pos" or "size".
  void ReadSkin(NXmlElement& element, NSkinImageSource* images) override;
  // As the knob, or the cells in rectangle mode.
  void Paint(NDrawer& drawer) override;
  int32_t OnMouse(NInputEvent& event) override;
  // None where a press would be handed on, the hand over the items (or
  // anywhere without items), else the control base's.
  int32_t GetCursorShape(NPoint point, NCursor*& custom) override;

  // Whether a press at point (control coordinates) counts: the image's
  // alpha there (second frame of a strip) reaches MinClickAlpha.
  bool HitTest(NPoint point);

  // -- Fields ---------------------------------------------------------------------
  // The state count and height are the knob's FrameCount and FrameHeight.

  bool RectMode = false;
  uint32_t OffColor = 0xFFFFFFFFu; // BGRA
  uint32_t OnColor = 0xFFFFFFFFu;  // BGRA
  // Fill alpha of a cell: 0 outline only, 255 fill only, between both.
  uint8_t OffFill = 1;
  uint8_t OnFill = 1;
  // Design pixels.
  int32_t CornerRadius = 0;
  int32_t Spacing = 0;
  bool ClickSwitch = true;
  bool Arrows = false;
  bool Vertical = false;
  uint8_t OffAlpha = 255;
  uint8_t OnAlpha = 255;
  uint8_t MinClickAlpha = 0;
  std::vector<NSkinSwitchItem> Items;
  // Runs at once with the switch as source after a click set a normalized
  // value above 0.5 (a trigger's action connects here).
  NEvent<NControlEventData> OnSwitchedOn;

private:
  void ReadItems(NXmlElement& element);
  void PaintCells(NDrawer& drawer);
  void PaintCell(NDrawer& drawer, const NRect& cell, bool on);

  int32_t OnStatesPress(NInputEvent& event);
  int32_t OnStatesRightRelease(NInputEvent& event);
  int32_t OnTogglePress(NInputEvent& event);
  int32_t OnToggleRightPress(NInputEvent& event);
  // The press to the control under the pointer: a child, else the control
  // beneath this one, else the control base.
  int32_t HandOn(NInputEvent& event);
  // The first item holding point (control coordinates), or null.
  const NSkinSwitchItem* ItemAt(NPoint point) const;
  // The nearest state of the value.
  int32_t CurrentState() const;
  // Sets the normalized value, runs the change event and, above 0.5,
  // OnSwitchedOn.
  void Switch(double normalized);
  // With Ctrl alone the value takes its default and the change event runs;
  // false for any other modifiers.
  bool ResetOnCtrl(const NInputEvent& event);
};
