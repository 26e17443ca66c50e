#include "params/units/NValueGain.h"

#include <cmath>

#include "text/format/NUnits.h"

namespace {

constexpr double kLn10Over20 = 0.11512925464970228;

} // namespace

NString NValueGain::FormatNumber(double value) const {
  return FormatDecibels(value * value);
}

bool NValueGain::ReadNumber(const NString& text, double& value) const {
  value = std::sqrt(std::exp(text.ToDouble() * kLn10Over20));
  return true;
}
