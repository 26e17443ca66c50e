#pragma once
// The layer of the step sequencer editor: 2 to 32 steps side by side along
// the graph's horizontal axis, drawn with the mouse or a touch pointer. The
// value array, the step count and the generator belong to the owner. Without
// a generator each step paints as a bar rising from the default value; with
// one the layer paints the cycle the generator renders from the steps, and
// an edit also gives the step the selected step type (when one is selected).
//
// The steps are edited with the column layer's gestures. It lives in an
// NGraphEditor. GUI thread.

#include <cstdint>
#include <vector>

#include "editors/graph/NColumnGraphLayer.h"
#include "signal/generator/NSignalGenerator.h"

class NStepSequenceGraphLayer : public NColumnGraphLayer {
public:
  static constexpr int32_t kMaxSteps = kGeneratorSteps;
  static constexpr int32_t kCycleLength = 8192;

  NStepSequenceGraphLayer();
  ~NStepSequenceGraphLayer() override;

  // -- Replaced operations ----------------------------------------------------

  // Bars without a generator, the rendered cycle with one.
  void Paint(NGraphControl& control, NDrawer& drawer) override;

  // Sets step to the default value, as a drag would; a step outside the
  // count is ignored.
  void ResetStep(NGraphControl& control, int32_t step) { ResetColumn(control, step); }

  // The steps in use: the count held to 0 .. 32 (0 without a count).
  int32_t StepCount() const;

  // -- Fields -----------------------------------------------------------------

  double* values = nullptr; // 32 step values, the owner's
  int32_t* count = nullptr; // the owner's step count
  // Its step types, step shapes and cycle; null for bars.
  NSignalGenerator* generator = nullptr;
  // The type an edited step takes; -1: none, the types stay.
  int32_t selectedType = -1;

protected:
  int32_t ColumnCount() const override { return values ? StepCount() : 0; }
  double ColumnValue(int32_t step) const override { return values[step]; }
  // Writes v (in single precision) into step, with the selected type.
  void WriteColumn(int32_t step, double v) override;

private:
  void PaintBars(NGraphControl& control, NDrawer& drawer, int32_t n);
  void PaintCycle(NGraphControl& control, NDrawer& drawer);

  // The generator's step cycle, rendered at every paint.
  float mCycle[kCycleLength] = {};
  // The steps as the generator renders them.
  NSignalGenerator::ShapeSettings mRenderShape;
  // The outline, one point per pixel column; its storage is kept.
  std::vector<NDrawPoint> mPoints;
};
