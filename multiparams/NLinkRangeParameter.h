#pragma once
// The host's view of a link owner's first eight links: three proxy
// parameters per link, for its "Value" and "MaxValue" end points and its
// "Range", each reaching that setting of link N of the owner's current list
// under the owner lock (none while the list has no link N).
//
// Threads: as every proxy's (params/parameters/NParameterProxy.h); the owner replaces
// its list under the same lock, so a proxy never reaches a link being freed.

#include <cstdint>

#include "params/parameters/NParameterProxy.h"

class NParameterLinkOwner;

class NLinkRangeParameter : public NParameterProxy {
public:
  // The link setting a proxy stands for.
  static constexpr int32_t kValue = 0;
  static constexpr int32_t kMaxValue = 1;
  static constexpr int32_t kRange = 2;

  NParameterBase* GetTarget() const override;

  void Bind(NParameterLinkOwner* owner, int32_t group, int32_t role) {
    mOwner = owner;
    mGroup = group;
    mRole = role;
  }

private:
  NParameterLinkOwner* mOwner = nullptr;
  int32_t mGroup = 0; // the link index
  int32_t mRole = 0;
};

class NLinkRangeParameters {
public:
  static constexpr int32_t kLinks = 8;
  static constexpr int32_t kRoles = 3;
  // The proxies of links 4 to 7 get this registration number, not public.
  static constexpr int32_t kHiddenFrom = 4;
  static constexpr int32_t kHiddenNumber = 120000;

  // Each proxy named "Parameter N " (N the link's number, from 1) and its
  // role's name, bound to owner and its lock. Destroyed in reverse order.
  explicit NLinkRangeParameters(NParameterLinkOwner& owner);

  NLinkRangeParameter& Get(int32_t link, int32_t role) { return mParameters[link][role]; }

private:
  NLinkRangeParameter mParameters[kLinks][kRoles];
};
