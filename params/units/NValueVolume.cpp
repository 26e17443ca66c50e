#include "params/units/NValueVolume.h"

#include <cmath>

#include "text/format/NUnits.h"

namespace {

constexpr double kLn10Over20 = 0.11512925464970228;

} // namespace

NString NValueVolume::FormatNumber(double value) const {
  return FormatDecibels(value);
}

bool NValueVolume::ReadNumber(const NString& text, double& value) const {
  value = std::exp(text.ToDouble() * kLn10Over20);
  return true;
}
