#pragma once
// The layer of the step sequencer editor: 2 to 32 steps side by side along
// the graph's horizontal axis, drawn with the mouse or a touch pointer. The
// value array, the step count and the generator belong to the owner. Without
// a generator each step paints as a bar rising from the default value; with
// one the layer paints the cycle the generator renders from the steps, and
// an edit also gives the step the selected step type (when one is selected).
//
// A left drag writes the value under the pointer (quantized to the levels
// of quantization); with Ctrl it moves the step where Ctrl first took effect
// by 0.001 of the range per pixel, unquantized, and puts the pointer back.
// A right press with Ctrl alone resets the step, any other opens the
// parameter menu; ResetGestureSwapped swaps the two. It lives in an
// NGraphEditor, whose pointer, menus and help it uses. GUI thread.

#include <cstdint>
#include <vector>

#include "core/NEvent.h"
#include "drawer/NGraphLayer.h"
#include "signal/generator/NSignalGenerator.h"

class NStepSequenceGraphLayer : public NScaledGraphLayer {
public:
  static constexpr int32_t kMaxSteps = kGeneratorSteps;
  static constexpr int32_t kCycleLength = 8192;
  static constexpr int32_t kPointers = 16;
  // The parameter menu's results.
  static constexpr int32_t kMenuDefaultValue = 1;
  static constexpr int32_t kMenuHelp = 2;
  // Range units per pixel of a Ctrl drag, times the range's span.
  static constexpr double kFineStep = 0.001;

  NStepSequenceGraphLayer();
  ~NStepSequenceGraphLayer() override;

  // -- Replaced operations ----------------------------------------------------

  // Bars without a generator, the rendered cycle with one.
  void Paint(NGraphControl& control, NDrawer& drawer) override;
  int32_t OnMouse(NGraphControl& control, NInputEvent& event) override;
  // 0 while the mouse holds no button on the layer, 6 ("pen") while it
  // does, 13 ("hollow") while it does with Ctrl; over the whole control.
  int32_t GetCursor(NGraphControl& control, NPoint point) override;

  // Sets step to the default value, as a drag would; a step outside the
  // count is ignored.
  void ResetStep(NGraphControl& control, int32_t step);

  // The steps in use: the count held to 0 .. 32 (0 without a count).
  int32_t StepCount() const;

  // -- Fields -----------------------------------------------------------------

  double* values = nullptr; // 32 step values, the owner's
  int32_t* count = nullptr; // the owner's step count
  // Its step types, step shapes and cycle; null for bars.
  NSignalGenerator* generator = nullptr;
  // The type an edited step takes; -1: none, the types stay.
  int32_t selectedType = -1;
  double minimum = -1;
  double maximum = 1;
  // What a reset writes and where bars rise from.
  double defaultValue = 0;
  // Value levels of a plain drag; 1 (or less): none.
  int32_t quantization = 1;
  int32_t barColorIndex = 1;
  uint8_t barOpacity = 220;

  // The buttons each pointer holds on the layer (0 the mouse, 1 .. 15 touch
  // points) and the step a Ctrl drag moves (-1 until one is fixed).
  struct PointerState {
    bool leftHeld = false;
    bool rightHeld = false;
    int32_t fineStep = -1;
  };
  PointerState pointers[kPointers];
  // Where the last left press was, or where the pointer was last put back;
  // control coordinates.
  NPoint pressPosition;

  // After every change of a step: the layer as source, the step as index.
  NEvent<NGeneratorItemData> OnValueChanged;

private:
  void PaintBars(NGraphControl& control, NDrawer& drawer, int32_t n);
  void PaintCycle(NGraphControl& control, NDrawer& drawer);
  int32_t OnLeftDrag(NGraphControl& control, NInputEvent& event, NPoint point, int32_t pointer,
                     int32_t step);
  int32_t OnRightButton(NGraphControl& control, NInputEvent& event, int32_t pointer, int32_t step);
  void ShowParameterMenu(NGraphControl& control, int32_t step);
  // Writes v (in single precision) into step, with the selected type.
  void ApplyValue(NGraphControl& control, int32_t step, double v);
  void ClearPointers();

  // The generator's step cycle, rendered at every paint.
  float mCycle[kCycleLength] = {};
  // The steps as the generator renders them.
  NSignalGenerator::ShapeSettings mRenderShape;
  // The outline, one point per pixel column; its storage is kept.
  std::vector<NDrawPoint> mPoints;
};
