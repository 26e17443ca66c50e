#include "io/xml/NXmlElement.h"

namespace {

// How many attributes before node in its list carry node's key.
int32_t EarlierRepeats(const NXmlAttributeList& list, const NXmlAttribute& node) {
  int32_t repeats = 0;
  for (const NXmlAttribute* other = list.First(); other != &node; other = other->Next())
    if (NXmlKey::Compare(other->GetKey(), node.GetKey()) == 0) ++repeats;
  return repeats;
}

// The attribute after the first repeats ones with key, or null.
const NXmlAttribute* FindRepeat(const NXmlAttributeList& list, const NXmlKey& key,
                                int32_t repeats) {
  for (const NXmlAttribute* node = list.First(); node != nullptr; node = node->Next())
    if (NXmlKey::Compare(node->GetKey(), key) == 0 && repeats-- == 0) return node;
  return nullptr;
}

// The value in b that a's attribute node pairs with: the first attribute of
// its key through b's cache, a repeat of the key with b's repeat of the same
// rank, so that repeated keys compare in order and distinct ones in any.
const NVariant* CounterpartValue(const NXmlElement& a, const NXmlAttribute& node, NXmlElement& b) {
  const int32_t repeats = EarlierRepeats(a.GetAttributes(), node);
  if (repeats == 0) return b.HasAttribute(node.GetKey()) ? &b.GetAttribute() : nullptr;
  const NXmlAttribute* repeat = FindRepeat(b.GetAttributes(), node.GetKey(), repeats);
  return repeat != nullptr ? &repeat->GetValue() : nullptr;
}

// One pair of elements without their sub-items: the counts first, then the
// name, the value and each attribute of a against its counterpart in b.
int32_t CompareOwnContents(const NXmlElement& a, NXmlElement& b) {
  if (a.GetAttributes().Count() != b.GetAttributes().Count() ||
      a.GetSubItems().Count() != b.GetSubItems().Count())
    return 1;
  if (const int32_t result = CompareNamesNoCase(a.GetName(), b.GetName())) return result;
  if (const int32_t result = a.GetValue().Compare(b.GetValue())) return result;
  for (const NXmlAttribute* node = a.GetAttributes().First(); node != nullptr;
       node = node->Next()) {
    const NVariant* value = CounterpartValue(a, *node, b);
    if (value == nullptr) return 1;
    if (const int32_t result = node->GetValue().Compare(*value)) return result;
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
