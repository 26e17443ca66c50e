/*
 * Passes changes and name requests to the owner by element index, keeping no value here.
 */
#include "plugin/registry/NIndexedParameter.h"

void NIndexedParameter::ApplyNormalized(double position) noexcept {
  mElementOwner->ApplyElement(mElement, position);
  NotifyChanged(position);
}

bool NIndexedParameter::SetNormalized(double position) noexcept {
  const bool changed = mElementOwner->SetElement(mElement, position);
  PostValueChanged();
  return changed;
}

// The flag is ignored, so both name forms ask the owner alike.
NString NIndexedParameter::GetName(bool) const {
  return mElementOwner->GetElementName(mElement);
}
