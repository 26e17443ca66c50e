/*
 * Bypasses the position mapping of NValueFrequency by calling NValueRanged directly; single and
 * block forms are overridden together so that both yield the same linear positions.
 */
#include "gui/bindings/NValueLinearFrequency.h"

double NValueLinearFrequency::Normalize(double value) const {
  return NValueRanged::Normalize(value);
}

double NValueLinearFrequency::Denormalize(double position) const {
  return NValueRanged::Denormalize(position);
}

void NValueLinearFrequency::DenormalizeBlock(double* block, int32_t count) const noexcept {
  NValueRanged::DenormalizeBlock(block, count);
}

void NValueLinearFrequency::DenormalizeBlockFloat(float* block, int32_t count) const noexcept {
  NValueRanged::DenormalizeBlockFloat(block, count);
}
