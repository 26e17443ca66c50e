#pragma once
// Doubles that snap to a step: NGuiStepValue ("stepdouble") keeps its value a
// multiple of the step, and NGuiShapeValue ("signalgeneratorshape", also the
// shape position of the signal generator editor and the modulators) is a
// step value over the 16 generator shapes that names them in its texts.
//
// Validate snaps to the nearest multiple of the step and then clamps; a step
// of 0, one that is not finite or one too small to invert gives the minimum
// instead, never NaN. The description's "step" is read after the double
// value's settings, so the value read is snapped with the step before it.

#include "params/values/NValueDouble.h"

class NGuiStepValue : public NValueDouble {
public:
  NGuiStepValue(const NValueRef<double>& variable, double min, double max, double step);

  // The double value's settings, then "step".
  void ReadSettings(NXmlElement& element) override;
  void Validate() override;

  double GetStep() const { return mStep; }
  // Takes effect at the next Validate.
  void SetStep(double step);

private:
  double mStep;
  double mInverseStep;
};

class NGuiShapeValue : public NGuiStepValue {
public:
  // Range 0..15, step 0.01, inc 0.01, maxinc 0.1. The variable's value
  // becomes the default; one outside 0..15 is clamped (and marked assigned).
  explicit NGuiShapeValue(const NValueRef<double>& variable);

protected:
  // The shape's name, or the mix of two shapes (GetShapeMorphText).
  NString FormatNumber(double value) const override;
};
