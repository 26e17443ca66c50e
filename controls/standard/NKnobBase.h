#pragma once
// The value control operated mainly by dragging: the knob, the value button
// and the vertical slider derive from it. It turns drags, the wheel, keys,
// Alt taps, Shift and double clicks, right clicks and Ctrl clicks into the
// value operations of NValueControl, chooses the cursor and exports the help
// lines of that handling. Drags keep the pointer in place (hidden) except for
// touch input and in tablet mode. GUI thread.

#include <cstdint>

#include "controls/standard/NValueControl.h"

class NKnobBase : public NValueControl {
public:
  // DragFlags bits; the derived controls set bits 1 to 4.
  enum DragFlag : uint8_t {
    kDragging = 0x01,
    kClickOpensItemMenu = 0x02,
    kClickStepsItem = 0x04, // a Ctrl right press steps back
    kHalfDragSpeed = 0x08,
    kHorizontalDrag = 0x10,
  };

  NKnobBase(NControl* parent, const NString& name, NValue* value = nullptr, bool ownsValue = false);

  // -- Virtual operations appended to the value control's -------------------

  // Whether a click at point (control coordinates) asks for the text entry;
  // false here.
  virtual bool IsTextEditPoint(NPoint point);
  // Ends a drag: clears the dragging flag.
  virtual void EndDrag();

  // -- Overrides of the bases -------------------------------------------------

  // Also derives the drag divisor from the value's item count.
  void SetValue(NValue* value, bool owned) override;
  int32_t OnMouse(NInputEvent& event) override;
  int32_t GetCursorShape(NPoint point, NCursor*& custom) override;
  void ExportHelp(NXmlElement& element) override;
  // Stretches horizontally only.
  void GetResizableDirections(int32_t& bits) override { bits = 1; }
  bool IsHelpSpecial() const override { return true; }

  bool IsDragging() const { return (DragFlags & kDragging) != 0; }

  // -- Fields -------------------------------------------------------------------

  // The point of the last drag measurement, control coordinates.
  NPoint DragAnchor;
  // max(1, 1000 / items) for a value with items, else 1.
  int32_t DragDivisor = 1;
  // The share of the drag not yet turned into steps.
  int32_t DragRemainder = 0;
  // The value's position when the drag started; Esc and Backspace restore it.
  double DragStartPosition = 0.0;
  uint8_t DragFlags = 0;

protected:
  void StartDrag(const NInputEvent& event);
  void DragStep(const NInputEvent& event);

private:
  int32_t HandleEvent(NInputEvent& event);
  int32_t OnLeftDown(NInputEvent& event);
  int32_t OnLeftDoubleClick(NInputEvent& event);
  int32_t OnLeftUp(NInputEvent& event);
  int32_t OnRightDown(NInputEvent& event);
  int32_t OnRightUp(NInputEvent& event);
  int32_t OnWheel(NInputEvent& event);
  int32_t OnKeyDown(NInputEvent& event);
  int32_t OnKeyUp(NInputEvent& event);
  // Text entry, or the item menu for a short list of items.
  void EditOrChooseItem();
  bool WantsTextEntry(const NInputEvent& event);
};
