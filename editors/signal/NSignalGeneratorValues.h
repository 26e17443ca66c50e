#pragma once
// The value objects of the signal generator's tool windows: a phase in
// cycles shown in degrees and percent, a double whose knob travel is the
// square root of its fraction, and the list of sample analysis modes.

#include <cstdint>

#include "params/values/NValueDouble.h"
#include "params/values/NValueList.h"

// A phase in cycles, shown through FormatPhase ("90° (25.0%)"); a typed
// number is read as degrees. Linear knob.
class NPhaseValue : public NValueDouble {
public:
  using NValueDouble::NValueDouble;

protected:
  NString FormatNumber(double value) const override;
  bool ReadNumber(const NString& text, double& value) const override;
};

// A double shown through its format text whose knob position is the
// square root of the linear fraction, so the low end gets more travel.
class NSqrtDoubleValue : public NValueDouble {
public:
  using NValueDouble::NValueDouble;

  double Shape(double fraction) const override;
  double Unshape(double position) const override;
  void UnshapeBlock(double* block, int32_t count) const noexcept override;
  void UnshapeBlockFloat(float* block, int32_t count) const noexcept override;
};

// The generator's sample analysis mode: "Quick" (0), "Accurate by
// detection" (1), "Accurate by pitch" (2). A knob position p selects
// rint(p * 3 - 0.5), clamped to 0 .. 2.
class NDetectionModeValue : public NValueList {
public:
  explicit NDetectionModeValue(const NValueRef<int32_t>& variable);

  bool SetNormalized(double position) override;

private:
  const char* const* mTable;
};
