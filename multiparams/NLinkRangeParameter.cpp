/*
 * Resolves proxy parameters to the settings of an owner's links. Each proxy keeps only a link
 * index and a role, and looks up its target on every call, so it follows the list as links come
 * and go.
 */
#include "multiparams/NLinkRangeParameter.h"

#include "multiparams/NParameterLinkOwner.h"
#include "text/format/NFormat.h"

NParameterBase* NLinkRangeParameter::GetTarget() const {
  // The index is fixed while the list can shrink, so it is checked each time.
  if (mOwner == nullptr || mGroup < 0 || mGroup >= mOwner->GetLinkCount()) return nullptr;
  NParameterLink& link = mOwner->GetLink(mGroup);
  switch (mRole) {
  case kValue:
    return &link.Value();
  case kMaxValue:
    return &link.MaxValue();
  case kRange:
    return &link.Range();
  default:
    return nullptr;
  }
}

NLinkRangeParameters::NLinkRangeParameters(NParameterLinkOwner& owner) {
  static const char* const kRoleNames[kRoles] = {"Value", "MaxValue", "Range"};
  for (int32_t link = 0; link < kLinks; ++link) {
    // Names count from 1: link 0 with role 0 becomes "Parameter 1 Value".
    const NString stem = NFormat("Parameter {0} ").ArgInt(link + 1).GetText();
    for (int32_t role = 0; role < kRoles; ++role) {
      NLinkRangeParameter& parameter = mParameters[link][role];
      const NString name = NString(stem).Append(NString::FromAnsi(kRoleNames[role]));
      parameter.Setup(nullptr, name, name, NString());
      parameter.SetLock(&owner.GetOwnerLock());
      parameter.Bind(&owner, link, role);
      // The last four links' proxies stay out of the host's view.
      if (link >= kHiddenFrom) {
        parameter.SetHostOrder(kHiddenNumber);
        parameter.SetFlag(0, NParameterBase::kPublic, false);
      }
    }
  }
}
