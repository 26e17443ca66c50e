#include "params/units/NValueModulationDepth.h"

#include <algorithm>
#include <cmath>

#include "text/format/NFormat.h"

namespace {

double TargetPosition(double position, bool circular) {
  if (circular) return position - std::floor(position);
  return std::clamp(position, 0.0, 1.0);
}

} // namespace

NString NValueModulationDepth::FormatValue() const {
  return GetDisplayText(GetNormalized());
}

bool NValueModulationDepth::SetValueText(const NString& text) {
  return SetNormalized(ParseDisplayText(text));
}

NString NValueModulationDepth::GetDisplayText(double position) const {
  if (mOwner == nullptr) return NString();
  const double depth = 2 * position - 1;
  const double target =
      TargetPosition(mOwner->GetModulatedPosition() + depth, mOwner->IsCircular());
  return NFormat("{0.2}% , max {1}")
      .ArgDouble(100 * depth)
      .Arg(mOwner->GetModulatedDisplayText(target))
      .GetText();
}

double NValueModulationDepth::ParseDisplayText(const NString& text) const {
  return text.ToDouble() * 0.005 + 0.5;
}
