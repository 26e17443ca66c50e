/*
 * Climbs from the context's element to the topmost parent and tests bit 0 of that root's flags;
 * without an element the answer is false.
 */
#include "params/NStoreContext.h"

#include "io/NXmlElement.h"

bool NStoreContext::IsPresetDocument() const {
  if (!element) return false;
  const NXmlElement* root = element;
  while (root->GetParent())
    root = root->GetParent();
  return (root->GetFlags() & 1) != 0;
}
