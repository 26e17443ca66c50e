/*
 * Keeps doubles on a grid by scaling with a cached inverse of the step, rounding and scaling back;
 * step and inverse change only together, in SetStep.
 */
#include "gui/bindings/NGuiStepValue.h"

#include <cmath>

#include "core/containers/NVariant.h"
#include "io/xml/NXmlElement.h"
#include "signal/generator/NShapeCatalogue.h"

NGuiStepValue::NGuiStepValue(const NValueRef<double>& variable, double min, double max, double step)
    : NValueDouble(variable, min, max) {
  SetStep(step);
}

void NGuiStepValue::SetStep(double step) {
  mStep = step;
  mInverseStep = step != 0 ? 1 / step : 0;
}

void NGuiStepValue::ReadSettings(NXmlElement& element) {
  NValueDouble::ReadSettings(element);
  if (element.HasAttribute("step")) SetStep(element.GetAttribute().ToDouble());
}

void NGuiStepValue::Validate() {
  const bool snaps = mStep != 0 && std::isfinite(mStep) && std::isfinite(mInverseStep);
  // Halves round upward: with step 0.25, 0.37 gives floor(1.98) = 1 and so 0.25, while -0.375
  // gives floor(-1) and so -0.25. Clamping comes last, so a bound off the grid can be the result.
  mVariable.Set(snaps ? std::floor(GetValue() * mInverseStep + 0.5) * mStep : mMin);
  NValueDouble::Validate(); // a NaN snapped gives the minimum too
}

NGuiShapeValue::NGuiShapeValue(const NValueRef<double>& variable)
    : NGuiStepValue(variable, 0, kShapeCount - 1, 0.01) {
  SetSteps(0.01, 0.1);
}

NString NGuiShapeValue::FormatNumber(double value) const {
  return GetShapeMorphText(value);
}
