#pragma once
// The stored form of a link list: one sub-element per link, in list order.
// Its three forms differ in the link they create and how each is stored: the
// parameter lock's plain links, the modulators' links with their value
// backup, and the multiparameters' links with banks, read by the
// multiparameter's own reader.

#include <memory>
#include <vector>

#include "io/store/NStoreContext.h"
#include "multiparams/NParameterLink.h"

class NAudioPluginBase;
class NString;

using NLinkList = std::vector<std::unique_ptr<NParameterLink>>;

struct NLinkListVariant {
  // Links created for loading carry the bank part (every bank at 0.5,
  // interpolation on).
  bool withBanks;
  void (*store)(NParameterLink& link, const NStoreContext& context);
};

// NParameterLink::Store, for the parameter lock.
extern const NLinkListVariant kPlainLinkList;
// NParameterLink::StoreWithValueBackup, for the modulators.
extern const NLinkListVariant kModulatorLinkList;

// Writes each link into a new sub-element named elementName; a read first
// empties links when clear is set, then appends one new link for plugin per
// such sub-element, in document order. A link whose load raises is not
// added, and the exception leaves.
void StoreLinkList(const NStoreContext& context, NLinkList& links, const NString& elementName,
                   bool clear, NAudioPluginBase* plugin, const NLinkListVariant& variant);
