/*
 * Hands a parameter's changes to listeners by two routes: notify callbacks run at once on the
 * calling thread, while value-changed records are coalesced in the process queue. SignalChange
 * picks the immediate or the deferred step first, then adds edit and post on request. An owner is
 * optional; without one no editor refresh is marked.
 */
#include "params/parameters/NParameterBase.h"

#include "core/threads/NEntryGuard.h"
#include "core/events/NEventQueue.h"
#include "params/parameters/NParameterOwner.h"

void NParameterBase::ApplyNormalized(double position) noexcept {
  NotifyChanged(position);
}

bool NParameterBase::SetNormalized(double) noexcept {
  return PostValueChanged();
}

bool NParameterBase::ScaleByFactor(double) {
  return false;
}

NString NParameterBase::GetName(bool) const {
  return NString();
}

NString NParameterBase::GetDisplayText(double) const {
  return NString();
}

void NParameterBase::Store(const NStoreContext&, bool) {}

void NParameterBase::Setup(NParameterOwner* owner, const NString& name, const NString& shortName,
                           const NString& help) {
  if (shortName.Length() == 1 && shortName.UnitAt(0) == u'~') {
    // Stored by the plug-in itself, never under a storage name of its own.
    mName = name;
    // Once this bit is clear, SkipsStore answers true whatever the context is.
    SetFlag(1, kStoresItself, false);
  } else if (!name.IsEmpty()) {
    mName = name;
    mShortName = shortName.IsEmpty() ? name : shortName;
  }
  mHelp = help;
  if (owner) {
    // The order of Setup calls becomes the list order, which NParameterOwner::StoreParameterRun
    // relies on to find where a run ends.
    owner->GetOwnParameters().Add(this);
    mOwner = owner;
  }
}

void NParameterBase::NotifyChanged(double) noexcept {
  if ((mFlags[0] & kShownInEditor) != 0 && mOwner) mOwner->MarkRefreshPending();
  NParameterEventData data = MakeEventData();
  // ExecuteImmediately drops and logs what callbacks throw.
  mNotify.ExecuteImmediately(data);
}

bool NParameterBase::PostValueChanged() noexcept {
  NParameterEventData data = MakeEventData();
  const NPostOwnerScope instance(mOwner ? mOwner->GetPostOwner() : NGuiOwner{});
  // An exception leaving this noexcept function would end the process, so it has to stop here.
  try {
    mValueChanged.PostCoalesced(NEventQueue::ProcessQueue(), data);
  } catch (...) {
    // A queue that cannot grow loses this refresh of the editor only; the
    // value itself has changed.
    LogSystemExceptionOfEntry("NParameterBase::PostValueChanged");
  }
  return true;
}

void NParameterBase::SignalChange(bool edit, bool force, bool post) {
  NParameterEventData data = MakeEventData();
  // Force overrides the deferral, and so does the discrete flag: first flag byte 0x20 is deferred,
  // 0x22 is applied at once.
  if (force || !IsDeferred())
    ApplyNormalized(GetNormalized());
  else
    mDeferredChange.ExecuteImmediately(data);
  if (edit) mEdit.ExecuteImmediately(data);
  if (post) PostValueChanged();
}

void NParameterBase::SignalInput(NInputEvent* input) {
  NParameterInputData data;
  data.source = this;
  data.parameter = this;
  data.input = input;
  mInput.ExecuteImmediately(data);
}

bool NParameterBase::SkipsStore(const NStoreContext& context) const {
  if (!StoresItself()) return true;
  // The initial bytes 0x85 and 0x4f have both tested bits set, so by default a parameter is stored
  // in presets too.
  if ((mFlags[2] & kStoreInMarkedDocuments) != 0) return false;
  return context.IsPresetDocument();
}
