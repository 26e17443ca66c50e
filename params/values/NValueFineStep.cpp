/*
 * Derives both step sizes from the range and sends fine steps through the position: 0..20 gives
 * 0.2 and 2.
 */
#include "params/values/NValueFineStep.h"

NValueFineStep::NValueFineStep(const NValueRef<double>& variable, double min, double max)
    : NValueDouble(variable, min, max) {
  const double span = max - min;
  if (0.01 * span < 1)
    SetSteps(0.01 * span, 0.1 * span);
  else
    SetSteps(1, 100);
}

bool NValueFineStep::StepFine(int32_t count) {
  return StepFineInPositions(count);
}
