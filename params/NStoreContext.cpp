#include "params/NStoreContext.h"

#include "io/NXmlElement.h"
#include "text/NString.h"

NStoreContext::NStoreContext(const NString& rootName)
    : flags(kWrite), element(nullptr), mOwnedRoot(std::make_shared<NXmlElement>(rootName)) {
  element = mOwnedRoot.get();
}
