#pragma once
// The horizontal slider ("tracker"): a left press jumps the value to the
// position under the pointer and the drag follows it; Ctrl or the middle
// button drag relatively, vertically, 4 fine steps per pixel. Given an
// upper value it is an interval tracker: the left button moves the lower
// value, the right button the upper one, Alt sends keys and relative drags
// to the upper value. The style paints the track and handle; the geometry
// (the value-text rectangle, the position under a point) is the style's.
// GUI thread.

#include <cstdint>

#include "controls/standard/NValueControl.h"

class NTracker : public NValueControl {
public:
  // TrackerDrag bits.
  enum TrackerDragFlag : uint8_t {
    kRelativeDrag = 0x01,
    kPositionalDrag = 0x02,
  };

  NTracker(NControl* parent, const NString& name, NValue* value = nullptr, bool ownsValue = false,
           NValue* upperValue = nullptr, bool ownsUpperValue = false);

  int32_t OnMouse(NInputEvent& event) override;
  int32_t GetCursorShape(NPoint point, NCursor*& custom) override;
  void ExportHelp(NXmlElement& element) override;
  // Stretches horizontally only.
  void GetResizableDirections(int32_t& bits) override { bits = 1; }
  bool IsHelpSpecial() const override { return true; }

  // The value text's rectangle (control coordinates), empty when it has none.
  NRect GetValueTextRect();
  // The normalized position under x (control coordinates), not clamped.
  double GetPositionAt(int32_t x);

  // -- Fields -----------------------------------------------------------------

  // Where the relative drag measures from, control coordinates.
  NPoint DragAnchor;
  uint8_t TrackerDrag = 0;
  // The normalized positions of the value and the upper value when the drag
  // started; Esc and Backspace restore them.
  double DragStartPositions[2] = {0.0, 0.0};

private:
  int32_t OnLeftDown(NInputEvent& event, NPoint point);
  int32_t OnLeftDoubleClick(NInputEvent& event, NPoint point);
  int32_t OnLeftUp(NInputEvent& event, NPoint point);
  int32_t OnRightDown(NInputEvent& event, NPoint point);
  int32_t OnRightDoubleClick(NInputEvent& event, NPoint point);
  int32_t OnRightUp(NInputEvent& event, NPoint point);
  int32_t OnMove(NInputEvent& event, NPoint point);
  int32_t OnWheel(NInputEvent& event);
  int32_t OnKeyDown(NInputEvent& event);
  int32_t OnKeyUp(NInputEvent& event);

  void RecordDragStart();
  void StartRelativeDrag(NPoint point);
  void RelativeDragStep(const NInputEvent& event, NPoint point);
  // Text entry allowed and (Shift held or point on the value text).
  bool AsksForText(const NInputEvent& event, NPoint point);
  // Alt held and an upper value to act on.
  bool TargetsUpper(const NInputEvent& event) const;
  double GetWindowScale();
};
