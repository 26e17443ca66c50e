/*
 * Keeps a time in seconds that is typed in milliseconds and laid out on a fourth-root curve, with
 * variants that show a text at the minimum or use a square-root curve instead. Shape, Unshape and
 * the two block forms express one curve, so a change to one has to be made in all four.
 */
#include "params/NValueTime.h"

#include <cmath>

#include "dsp/kernels/NValueBlockKernels.h"
#include "params/NValueCurves.h"
#include "params/NValueToolWindows.h"
#include "platform/ipp/NIppValueStandIns.h"
#include "text/NUnits.h"

namespace {

constexpr double kTolerance = 1e-10;

} // namespace

void NValueTime::OpenTool(NControl* control) {
  if (auto create = GetValueToolWindows().createNoteToFrequencyWindow) create(control);
}

bool NValueTime::StepFine(int32_t count) {
  return StepFineInPositions(count);
}

bool NValueTime::SetFromPeriod(double seconds) {
  // The period is itself the value, so it is stored without conversion and then validated.
  mVariable.Set(seconds);
  Validate();
  return true;
}

double NValueTime::Shape(double fraction) const {
  return FourthRootShape(fraction);
}

double NValueTime::Unshape(double position) const {
  return FourthPowerUnshape(position);
}

void NValueTime::UnshapeBlock(double* block, int32_t count) const noexcept {
  // Source and destination are the same block, so the positions are overwritten by their
  // fractions.
  VecPow4D(block, block, count);
}

void NValueTime::UnshapeBlockFloat(float* block, int32_t count) const noexcept {
  VecPow4(block, block, count);
}

NString NValueTime::FormatNumber(double value) const {
  return FormatTime(value);
}

bool NValueTime::ReadNumber(const NString& text, double& value) const {
  // Typing 250 stores 0.25.
  value = text.ToDouble() * 0.001; // typed in milliseconds
  return true;
}

NString NValueTimeMinText::FormatValue() const {
  if (mVariable.Get() <= mMin + kTolerance) return mMinText;
  return NValueTime::FormatValue();
}

NString NValueTimeMinText::GetDisplayText(double position) const {
  // Positions have their own test, since 0 is the minimum here whatever mMin is.
  if (position > kTolerance) return NValueTime::GetDisplayText(position);
  return mMinText;
}

double NValueTimeMinTextSqrt::Shape(double fraction) const {
  // A quarter of the range sits at position 0.5 here, against about 0.71 on the fourth-root curve.
  return std::sqrt(fraction);
}

double NValueTimeMinTextSqrt::Unshape(double position) const {
  return position * position;
}

void NValueTimeMinTextSqrt::UnshapeBlock(double* block, int32_t count) const noexcept {
  // A zero or negative count leaves the block as it is.
  if (count > 0) ippsSqr_64f_I(block, count);
}

void NValueTimeMinTextSqrt::UnshapeBlockFloat(float* block, int32_t count) const noexcept {
  if (count > 0) ippsSqr_32f_I(block, count);
}
