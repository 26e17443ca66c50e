#include "params/NValueDoubleMaxText.h"

#include "dsp/kernels/NValueBlockKernels.h"
#include "params/NValueCurves.h"

namespace {

constexpr double kTolerance = 1e-10;

} // namespace

NString NValueDoubleMaxText::FormatValue() const {
  if (mMax <= mVariable.Get() + kTolerance) return mMaxText;
  return NValueDouble::FormatValue();
}

bool NValueDoubleMaxText::StepFine(int32_t count) {
  return StepFineInPositions(count);
}

double NValueDoubleMaxText::Shape(double fraction) const {
  return FourthRootShape(fraction);
}

double NValueDoubleMaxText::Unshape(double position) const {
  return FourthPowerUnshape(position);
}

void NValueDoubleMaxText::UnshapeBlock(double* block, int32_t count) const noexcept {
  VecPow4D(block, block, count);
}

void NValueDoubleMaxText::UnshapeBlockFloat(float* block, int32_t count) const noexcept {
  VecPow4(block, block, count);
}

NString NValueDoubleMaxText::GetDisplayText(double position) const {
  if (position + kTolerance >= 1) return mMaxText;
  return NValueDouble::GetDisplayText(position);
}
