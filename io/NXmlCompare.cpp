#include "io/NXmlElement.h"

namespace {

// One pair of elements without their sub-items: the counts first, then the
// name, the value and each attribute of a looked up in b by key.
int32_t CompareOwnContents(const NXmlElement& a, NXmlElement& b) {
  if (a.GetAttributes().Count() != b.GetAttributes().Count() ||
      a.GetSubItems().Count() != b.GetSubItems().Count())
    return 1;
  if (const int32_t result = CompareNamesNoCase(a.GetName(), b.GetName())) return result;
  if (const int32_t result = a.GetValue().Compare(b.GetValue())) return result;
  for (const NXmlAttribute* node = a.GetAttributes().First(); node != nullptr;
       node = node->Next()) {
    if (!b.HasAttribute(node->GetKey())) return 1;
    if (const int32_t result = node->GetValue().Compare(b.GetAttribute())) return result;
  }
  return 0;
}

} // namespace

int32_t NXmlElement::Compare(NXmlElement& other) const {
  // Both trees are walked in step, pre-order, through their links. A pair is
  // only descended into once its sub-item counts are equal, so both walks
  // always take the same turns and end at the same time.
  const NXmlElement* a = this;
  NXmlElement* b = &other;
  for (;;) {
    if (const int32_t result = CompareOwnContents(*a, *b)) return result;
    if (a->mSubItems.First() != nullptr) {
      a = a->mSubItems.First();
      b = b->mSubItems.First();
      continue;
    }
    while (a != this && a->Next() == nullptr) {
      a = a->mParent;
      b = b->mParent;
    }
    if (a == this) return 0;
    a = a->Next();
    b = b->Next();
  }
}
