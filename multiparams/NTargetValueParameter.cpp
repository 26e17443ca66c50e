/*
 * Shows and parses a link end point's value in the terms of the parameter the link targets.
 * NTargetValue forwards to its owning NTargetValueParameter, which takes its own lock, then tries
 * the registry through TargetAccess and asks the target. Without a target the end point's plain
 * range does the conversion.
 */
#include "multiparams/NTargetValueParameter.h"

#include "core/threads/NScopedLock.h"
#include "plugin/object/NAudioPluginBase.h"

// One conversion's view of the target: the registry's parameter at the
// link's target index, read and used while the registry is held shared (by
// trying only). None while the link is unbound, the index lies outside the
// registry, or the target is the end point itself.
class NTargetValueParameter::TargetAccess {
public:
  explicit TargetAccess(const NTargetValueParameter& end)
      : mRegistry(end.mPlugin ? &end.mPlugin->GetRegistryLock() : nullptr),
        mHeld(mRegistry != nullptr && mRegistry->Acquire(false, false, false)) {
    // The lookup needs the registry held, so a failed try leaves the target null and Busy tells
    // this apart from an unbound link.
    if (mHeld) mTarget = end.GetLinkedParameter();
  }
  ~TargetAccess() {
    if (mHeld) mRegistry->Release(false);
  }
  // A copy would release the registry a second time.
  TargetAccess(const TargetAccess&) = delete;
  TargetAccess& operator=(const TargetAccess&) = delete;

  // The registry is being rebuilt.
  bool Busy() const { return mRegistry != nullptr && !mHeld; }
  NParameterBase* Target() const { return mTarget; }

private:
  // The order counts: mHeld's initializer reads mRegistry.
  NLockable* mRegistry;
  bool mHeld;
  NParameterBase* mTarget = nullptr;
};

NString NTargetValue::GetDisplayText(double position) const {
  return Owner().GetDisplayText(position);
}

double NTargetValue::ParseDisplayText(const NString& text) const {
  return Owner().ParseDisplayText(text);
}

NLockable* NTargetValue::GetLock() const {
  return Owner().GetLock();
}

NParameterBase* NTargetValue::GetLinkedParameter() const {
  return Owner().GetLinkedParameter();
}

NParameterOwner* NTargetValue::GetLinkOwner() const {
  return Owner().GetLinkOwner();
}

const NTargetValueParameter& NTargetValue::Owner() const {
  // Valid only while each NTargetValue belongs to an NTargetValueParameter, as the cast checks
  // nothing.
  return *static_cast<const NTargetValueParameter*>(GetOwner());
}

NTargetValueParameter::NTargetValueParameter() : NRangeParameterOf(0.0, 1.0) {
  GetValue().SetSteps(0.00025, 0.0025);
}

NParameterBase* NTargetValueParameter::GetLinkedParameter() const {
  if (!mPlugin || !mTargetIndex) return nullptr;
  // Read once, so the range check and the lookup use the same index.
  const int32_t index = *mTargetIndex;
  if (index < 0 || index >= mPlugin->GetParameterCount()) return nullptr;
  NParameterBase* target = mPlugin->GetParameterRecord(index).parameter;
  // Returning itself would make the conversions below call themselves without end.
  return target == this ? nullptr : target;
}

NParameterOwner* NTargetValueParameter::GetLinkOwner() const {
  return mPlugin;
}

NString NTargetValueParameter::GetValueText() const {
  return GetDisplayText(GetNormalized());
}

NString NTargetValueParameter::GetDisplayText(double position) const {
  NScopedLock lock = NScopedLock::NScopedLockOptional(GetLock(), true, true);
  const TargetAccess access(*this);
  if (access.Busy()) return NString();
  if (NParameterBase* target = access.Target()) return target->GetDisplayText(position);
  // The qualified call bypasses NTargetValue's override, which would forward straight back here.
  return GetValue().NRangeValue::GetDisplayText(position);
}

double NTargetValueParameter::ParseDisplayText(const NString& text) const {
  NScopedLock lock = NScopedLock::NScopedLockOptional(GetLock(), true, true);
  const TargetAccess access(*this);
  // During a rebuild the current position comes back, so text that can't be converted yet doesn't
  // yield a different value.
  if (access.Busy()) return GetNormalized();
  if (NParameterBase* target = access.Target()) return target->ParseDisplayText(text);
  return GetValue().NRangeValue::ParseDisplayText(text);
}
