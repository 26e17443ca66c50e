/*
 * Snapshots the linked parameters' normalised values at the outermost BeginHold and writes them
 * back at the matching EndHold. The snapshot keeps registry indices instead of pointers, so
 * TargetOf looks each target up afresh after a load that rebuilt the parameters. mHoldDepth and
 * mActive carry the state between the two calls, which must come in pairs.
 */
#include "plugin/registry/NParamLock.h"

#include <algorithm>

#include "core/threads/NScopedLock.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "plugin/object/NAudioPluginBase.h"

NParamLock::NParamLock(NAudioPluginBase& owner, std::unique_ptr<NPluginParameterLinkSet> links)
    : mOwner(owner), mLinks(std::move(links)) {}

void NParamLock::Store(const NStoreContext& context) {
  StoreScalar(context, "Enabled", mEnabled, false);
  if (context.IsWriting()) {
    mLinks->StoreLinks(context);
    return;
  }
  {
    NScopedLock lock(mLock, true, true);
    mLinks->StoreLinks(context);
  }
  // Reached by a load alone; a save returns above and leaves the flag.
  mChanged = false;
}

NParameterBase* NParamLock::TargetOf(int32_t index) const {
  if (index < 0 || index >= mOwner.GetParameterCount()) return nullptr;
  return mOwner.GetParameterRecord(index).parameter;
}

void NParamLock::BeginHold() {
  // The outermost hold decides: a nested hold that read a switch turned off
  // meanwhile would leave the outer hold unable to restore or unwind.
  if (mHoldDepth == 0) mActive = mEnabled;
  if (!mActive) return;
  if (mHoldDepth == 0) {
    NScopedLock lock(mLock, true, true);
    mHeld.clear();
    for (int32_t i = 0; i < mLinks->GetCount(); ++i) {
      const NPluginParameterLink& link = mLinks->GetLink(i);
      const NParameterBase* target = TargetOf(link.GetTargetIndex());
      // A value of 0.9 under a range of 0.2 to 0.6 is held as 0.6.
      const double value = target ? target->GetNormalized() : 0;
      // The maximum first, then the minimum, so an inverted range gives its minimum.
      mHeld.push_back({link.GetTargetIndex(), link.IsEnabled(),
                       std::max(std::min(value, link.GetMaximum()), link.GetMinimum())});
    }
  }
  ++mHoldDepth;
}

void NParamLock::EndHold() {
  if (!mActive) return;
  // Inner holds only count down: at depth 2 nothing is restored yet.
  if (mHoldDepth == 1) {
    NScopedLock lock(mLock, true, true);
    for (const HeldValue& held : mHeld) {
      NParameterBase* target = TargetOf(held.target);
      if (!held.enabled || !target) continue;
      if (target->SetNormalized(held.value)) target->ApplyNormalized(held.value);
    }
    mHeld.clear();
  }
  --mHoldDepth;
}

void NParamLock::ResolveTargets() {
  NScopedLock lock(mLock, true, true);
  for (int32_t i = 0; i < mLinks->GetCount(); ++i)
    mLinks->GetLink(i).ResolveTarget();
}

// Leaves mHeld and mActive alone, so a hold under way still restores its snapshot.
void NParamLock::Clear() {
  NScopedLock lock(mLock, true, true);
  mLinks->Clear();
  mEnabled = false;
}
