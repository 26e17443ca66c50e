/*
 * Explicitly instantiates the tree template's saving and loading members for NTreeItem, whose
 * bodies sit in the included header.
 */
#include "controls/trees/NTreeControlState.h"

// The stored state of the tree over plain items.
template bool NTreeControlT<NTreeItem>::SaveWindowState(NXmlElement&);
template void NTreeControlT<NTreeItem>::LoadWindowState(NXmlElement&);
template bool NTreeControlT<NTreeItem>::StoreItem(NTreeItem&, NXmlElement&);
template void NTreeControlT<NTreeItem>::LoadItem(NTreeItem&, NXmlElement&);
template bool NTreeControlT<NTreeItem>::StoreCheck(NTreeItem&, NXmlElement&);
template bool NTreeControlT<NTreeItem>::StoreSelectedPath(NTreeItem*, NXmlElement&,
                                                          const NString&);
// When an id in the path has no match, the last item reached is returned: A/B without B gives A.
template NTreeItem* NTreeControlT<NTreeItem>::FindItemByPath(NXmlElement&, const NString&);
template int32_t NTreeControlT<NTreeItem>::FindChildById(NTreeItem&, const NString&) const;
// Walks the subtree with its own stack, not by recursion as LoadItem does.
template void NTreeControlT<NTreeItem>::ClearOpenAndChecks(NTreeItem&);
