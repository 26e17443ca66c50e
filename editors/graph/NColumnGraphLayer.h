#pragma once
// A layer of values side by side in equal columns along the graph's
// horizontal axis, drawn with the mouse or a touch pointer: the step
// sequencer's steps and the signal generator's harmonics. The values and
// their count belong to the owner; a subclass says how many columns there
// are, reads and writes them, and paints them.
//
// A left drag writes the value under the pointer (quantized to the levels
// of quantization); with Ctrl it moves the column where Ctrl first took
// effect by 0.001 of the range per pixel, unquantized, and puts the pointer
// back. A right press with Ctrl alone resets the column, any other opens the
// parameter menu; ResetGestureSwapped swaps the two. It takes input in an
// NGraphEditor, whose pointer, menus and help it uses. GUI thread.

#include <cstdint>

#include "core/events/NEvent.h"
#include "drawer/NGraphLayer.h"
#include "signal/generator/NSignalGenerator.h"

class NColumnGraphLayer : public NScaledGraphLayer {
public:
  static constexpr int32_t kPointers = 16;
  // The parameter menu's results.
  static constexpr int32_t kMenuDefaultValue = 1;
  static constexpr int32_t kMenuHelp = 2;
  // Range units per pixel of a Ctrl drag, times the range's span.
  static constexpr double kFineStep = 0.001;

  int32_t OnMouse(NGraphControl& control, NInputEvent& event) override;
  // 0 while the mouse holds no button on the layer, 6 ("pen") while it
  // does, 13 ("hollow") while it does with Ctrl; over the whole control.
  int32_t GetCursor(NGraphControl& control, NPoint point) override;

  // Writes the default value into column, as a drag would; a column
  // outside the count is ignored.
  void ResetColumn(NGraphControl& control, int32_t column);

  // -- Fields -----------------------------------------------------------------

  double minimum = 0;
  double maximum = 1;
  // What a reset writes and where bars rise from.
  double defaultValue = 0;
  // Value levels of a plain drag; 1 (or less): none.
  int32_t quantization = 1;
  int32_t barColorIndex = 1;
  uint8_t barOpacity = 220;

  // The buttons each pointer holds on the layer (0 the mouse, 1 .. 15 touch
  // points) and the column a Ctrl drag moves (-1 until one is fixed).
  struct PointerState {
    bool leftHeld = false;
    bool rightHeld = false;
    int32_t fineStep = -1;
  };
  PointerState pointers[kPointers];
  // Where the last left press was, or where the pointer was last put back;
  // control coordinates.
  NPoint pressPosition;

  // After every change of a column: the layer as source, the column as
  // index.
  NEvent<NGeneratorItemData> OnValueChanged;

protected:
  // The columns shown; 0 without values.
  virtual int32_t ColumnCount() const = 0;
  virtual double ColumnValue(int32_t column) const = 0;
  // Stores v into column (the owner's values and whatever goes with them).
  virtual void WriteColumn(int32_t column, double v) = 0;

private:
  int32_t OnLeftDrag(NGraphControl& control, NInputEvent& event, NPoint point, int32_t pointer,
                     int32_t column);
  int32_t OnRightButton(NGraphControl& control, NInputEvent& event, int32_t pointer,
                        int32_t column);
  void ShowParameterMenu(NGraphControl& control, int32_t column);
  // WriteColumn, then OnValueChanged and a repaint.
  void ApplyValue(NGraphControl& control, int32_t column, double v);
  void ClearPointers();
};
