#pragma once
// The switcher ("switcher"): a value control for values of a few steps. It
// shows the value's text, steps the value with the Up and Down keys, the
// wheel and two optional arrow buttons at its right edge (each click and
// each repeat of a held arrow is one step), and offers all values in the
// item menu on a left click or Enter. GUI thread.

#include "controls/standard/NValueControl.h"

class NRepeatButton;

class NSwitcher : public NValueControl {
public:
  static constexpr int32_t kElementSwitcher = 18;

  // With arrows the switcher gets the buttons "Right" and "Left".
  NSwitcher(NControl* parent, const NString& name, NValue* value = nullptr,
            bool ownsValue = false, bool arrows = false);

  // Stretches horizontally only.
  void GetResizableDirections(int32_t& bits) override { bits = 1; }
  void ExportHelp(NXmlElement& element) override;
  int32_t OnMouse(NInputEvent& event) override;
  // The hand whenever a value is bound.
  int32_t GetCursorShape(NPoint point, NCursor*& custom) override;

  // Steps the value by count (acceleration 0); refreshes and runs OnChange
  // when it changed.
  void StepBy(int32_t count);

  // Child controls, null without arrows.
  NRepeatButton* RightArrow = nullptr;
  NRepeatButton* LeftArrow = nullptr;

private:
  NRepeatButton* MakeArrow(const char* name, int32_t icon);
  void OnRightArrow(NControlEventData& data);
  void OnLeftArrow(NControlEventData& data);
  // Arrows shown but no value: the clicks are the control base's.
  bool ArrowsWithoutValue() const;
  int32_t OnWheel(NInputEvent& event);
  int32_t OnKeyDown(NInputEvent& event);
  int32_t OnKeyUp(NInputEvent& event);
};
