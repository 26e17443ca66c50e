#include "multiparams/NTargetValueParameter.h"

#include "core/NScopedLock.h"
#include "plugin/NAudioPluginBase.h"

NParameterBase* NTargetValue::GetDelegate() const {
  return Owner().GetTargetParameter();
}

NLockable* NTargetValue::GetLock() const {
  return Owner().GetLock();
}

const NTargetValueParameter& NTargetValue::Owner() const {
  return *static_cast<const NTargetValueParameter*>(GetOwner());
}

NTargetValueParameter::NTargetValueParameter() : NRangeParameterOf(0.0, 1.0) {
  GetValue().SetSteps(0.00025, 0.0025);
}

NParameterBase* NTargetValueParameter::GetTargetParameter() const {
  if (!mPlugin || !mTargetIndex) return nullptr;
  const int32_t index = *mTargetIndex;
  if (index < 0 || index >= mPlugin->GetParameterCount()) return nullptr;
  NParameterBase* target = mPlugin->GetParameterRecord(index).parameter;
  return target == this ? nullptr : target;
}

NString NTargetValueParameter::GetValueText() const {
  NScopedLock lock = NScopedLock::NScopedLockOptional(GetLock(), true, true);
  if (NParameterBase* target = GetTargetParameter()) return target->GetDisplayText(GetNormalized());
  return GetValue().GetValueText();
}

NString NTargetValueParameter::GetDisplayText(double position) const {
  NScopedLock lock = NScopedLock::NScopedLockOptional(GetLock(), true, true);
  if (NParameterBase* target = GetTargetParameter()) return target->GetDisplayText(position);
  return GetValue().GetDisplayText(position);
}

double NTargetValueParameter::ParseDisplayText(const NString& text) const {
  NScopedLock lock = NScopedLock::NScopedLockOptional(GetLock(), true, true);
  if (NParameterBase* target = GetTargetParameter()) return target->ParseDisplayText(text);
  return GetValue().ParseDisplayText(text);
}
