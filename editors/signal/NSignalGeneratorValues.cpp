/*
 * Converts between stored values, their text and knob positions for the generator's tool windows.
 */
#include "editors/signal/NSignalGeneratorValues.h"

#include <algorithm>
#include <cmath>

#include "text/format/NUnits.h"

namespace {

constexpr const char* kDetectionModes[] = {"Quick", "Accurate by detection", "Accurate by pitch"};
constexpr int32_t kDetectionModeCount = 3;

} // namespace

NString NPhaseValue::FormatNumber(double value) const {
  return FormatPhase(value);
}

bool NPhaseValue::ReadNumber(const NString& text, double& value) const {
  // Degrees become cycles, so 90 is stored as 0.25.
  value = text.ToDouble() / 360.0;
  return true;
}

double NSqrtDoubleValue::Shape(double fraction) const {
  // Negative fractions are raised to 0, as their root would be NaN. A fraction of 0.25 sits at
  // knob position 0.5.
  return std::sqrt(std::max(fraction, 0.0));
}

double NSqrtDoubleValue::Unshape(double position) const {
  return position * position;
}

// Must give the same result as Unshape for every element, as must the float form.
void NSqrtDoubleValue::UnshapeBlock(double* block, int32_t count) const noexcept {
  for (int32_t i = 0; i < count; ++i)
    block[i] *= block[i];
}

void NSqrtDoubleValue::UnshapeBlockFloat(float* block, int32_t count) const noexcept {
  for (int32_t i = 0; i < count; ++i)
    block[i] *= block[i];
}

NDetectionModeValue::NDetectionModeValue(const NValueRef<int32_t>& variable)
    : NValueList(variable), mTable(kDetectionModes) {
  SetItems(&mTable, kDetectionModeCount);
}

bool NDetectionModeValue::SetNormalized(double position) {
  // Each mode gets a third of the travel: 0.33 gives 0.49 and item 0, 0.34 gives 0.52 and item 1,
  // and 1.0 gives item 2.
  const double index = std::rint(position * kDetectionModeCount - 0.5);
  const int32_t item = index > 0 ? static_cast<int32_t>(std::min(index, 2.0)) : 0;
  if (item == GetIndex()) return false;
  SetIndex(item);
  return true;
}
