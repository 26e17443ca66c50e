#pragma once
// A double whose fine step moves its position by 1/4000 of the travel.

#include "params/values/NValueDouble.h"

class NValueFineStep : public NValueDouble {
public:
  // Steps of 1 (at most 100), or 1 % (at most 10 %) of a range under 100.
  NValueFineStep(const NValueRef<double>& variable, double min, double max);

  bool StepFine(int32_t count) override;
};
