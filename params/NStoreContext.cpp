#include "params/NStoreContext.h"

#include "io/NXmlElement.h"
#include "text/NString.h"

NStoreContext::NStoreContext(const NString& rootName)
    : flags(kWrite), element(nullptr), mOwnedRoot(std::make_shared<NXmlElement>(rootName)) {
  element = mOwnedRoot.get();
}

bool NStoreContext::IsPresetDocument() const {
  if (!element) return false;
  const NXmlElement* root = element;
  while (root->GetParent())
    root = root->GetParent();
  return (root->GetFlags() & 1) != 0;
}
