/*
 * Keeps each parameter's normalized value within 0..1, converts it to and from plain steps, and
 * finds parameters by position or id.
 */
#include "platform/vst3/VstParameters.h"

#include <algorithm>
#include <cmath>

namespace vst3 {

Parameter::Parameter(const ParameterInfo& info)
    : mInfo(info), mValue(std::clamp(info.defaultNormalizedValue, 0.0, 1.0)) {}

bool Parameter::setNormalized(ParamValue value) {
  if (!(value >= 0.0)) value = 0.0; // NaN too
  value = std::min(value, 1.0);
  // False tells the caller that nothing changed, judged after the value has been limited.
  if (value == mValue) return false;
  mValue = value;
  return true;
}

ParamValue Parameter::toPlain(ParamValue normalized) const {
  if (mInfo.stepCount <= 0) return normalized;
  const double steps = mInfo.stepCount;
  // With stepCount 3, 0.5 gives floor(0.5 * 4) = 2; 1.0 would give 4, so min holds it at 3.
  return std::min(steps, std::floor(std::clamp(normalized, 0.0, 1.0) * (steps + 1)));
}

ParamValue Parameter::toNormalized(ParamValue plain) const {
  if (mInfo.stepCount <= 0) return plain;
  return std::clamp(plain / mInfo.stepCount, 0.0, 1.0);
}

Parameter& ParameterContainer::addParameter(const ParameterInfo& info) {
  mParameters.push_back(std::make_unique<Parameter>(info));
  Parameter& parameter = *mParameters.back();
  // The address stays valid as mParameters grows, because the vector moves the owning pointers and
  // not the parameters. A repeated id now finds the newest one.
  mById[info.id] = &parameter;
  return parameter;
}

Parameter* ParameterContainer::getParameterByIndex(int32_t index) const {
  if (index < 0 || index >= getParameterCount()) return nullptr;
  return mParameters[static_cast<size_t>(index)].get();
}

Parameter* ParameterContainer::getParameter(ParamID id) const {
  const auto found = mById.find(id);
  return found == mById.end() ? nullptr : found->second;
}

} // namespace vst3
