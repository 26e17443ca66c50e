#include "params/units/NValueBipolarPercent.h"

#include <cmath>

namespace {

// With y = 2p - 1: 0.5 + 0.5 * y * |y|.
double CentreWeighted(double position) {
  const double y = 2 * position - 1;
  return 0.5 + 0.5 * y * std::fabs(y);
}

} // namespace

double NValueBipolarPercent::Shape(double fraction) const {
  const double y = 2 * fraction - 1;
  const double root = std::sqrt(std::fabs(y));
  return 0.5 + 0.5 * (y < 0 ? -root : y > 0 ? root : 0);
}

double NValueBipolarPercent::Unshape(double position) const {
  return CentreWeighted(position);
}

void NValueBipolarPercent::UnshapeBlock(double* block, int32_t count) const noexcept {
  for (int32_t i = 0; i < count; ++i)
    block[i] = CentreWeighted(block[i]);
}

void NValueBipolarPercent::UnshapeBlockFloat(float* block, int32_t count) const noexcept {
  for (int32_t i = 0; i < count; ++i)
    block[i] = static_cast<float>(CentreWeighted(block[i]));
}
