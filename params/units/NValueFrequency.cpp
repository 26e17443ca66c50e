#include "params/units/NValueFrequency.h"

#include <algorithm>
#include <cmath>

#include "dsp/kernels/table/NSimdKernelTable.h"
#include "params/values/NValueToolWindows.h"
#include "text/format/NUnits.h"

namespace {

// The piano window covers the audible range.
constexpr double kLowestAudible = 20;
constexpr double kHighestAudible = 20000;

} // namespace

NValueFrequency::NValueFrequency(const NValueRef<double>& variable, double min, double max)
    : NValueFineStep(variable, min, max) {
  Validate();
  const double inc = (max - min) * 0.00025;
  SetSteps(inc > 0 ? inc : 1, 10 * (inc > 0 ? inc : 1));
  UpdateLogarithms();
}

void NValueFrequency::UpdateLogarithms() {
  mLogMin = std::log(mMin);
  mLogMax = std::log(mMax);
}

void NValueFrequency::OpenTool(NControl* control) {
  if (!(mMax > kLowestAudible && mMin < kHighestAudible)) return;
  if (auto create = GetValueToolWindows().createPianoWindow) create(control, mMin, mMax);
}

bool NValueFrequency::SetFromPeriod(double seconds) {
  if (!(seconds - kTolerance > 0)) return false;
  mVariable.Set(1 / seconds);
  Validate();
  return true;
}

double NValueFrequency::Normalize(double value) const {
  const double span = mLogMax - mLogMin;
  // An empty range, or one without logarithms (a bound at or below 0: the
  // span is infinite or NaN).
  if (span == 0 || !std::isfinite(span)) return 0;
  return (std::log(value > mMin ? value : mMin) - mLogMin) / span; // NaN reads as min
}

void NValueFrequency::UpdateRange() {
  NValueFineStep::UpdateRange();
  UpdateLogarithms();
}

double NValueFrequency::Denormalize(double position) const {
  return std::exp(mLogMin + (mLogMax - mLogMin) * Unshape(position));
}

void NValueFrequency::DenormalizeBlock(double* block, int32_t count) const noexcept {
  if (count <= 0) return;
  UnshapeBlock(block, count);
  gSimdKernels.VecExpScaleOffsetD(block, block, count, mLogMax - mLogMin, mLogMin);
}

void NValueFrequency::DenormalizeBlockFloat(float* block, int32_t count) const noexcept {
  if (count <= 0) return;
  UnshapeBlockFloat(block, count);
  gSimdKernels.VecExpScaleOffset(block, block, count, mLogMax - mLogMin, mLogMin);
}

NString NValueFrequency::FormatNumber(double value) const {
  return FormatFrequency(value);
}

bool NValueFrequency::ReadNumber(const NString& text, double& value) const {
  value = ParseFrequency(text);
  return true;
}
