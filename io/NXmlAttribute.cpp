#include "io/NXmlAttribute.h"

#include <new>

NAttributeNodePool& GetAttributeNodePool() {
  static NAttributeNodePool* const pool = new NAttributeNodePool;
  return *pool;
}

void* AllocAttributeNode() {
  return GetAttributeNodePool().Alloc();
}

namespace {

// A node built in pooled storage; the storage goes back when building fails.
template <class... Value>
NXmlAttribute* BuildNode(const NXmlKey& key, Value&&... value) {
  void* storage = AllocAttributeNode();
  try {
    return new (storage) NXmlAttribute(key, static_cast<Value&&>(value)...);
  } catch (...) {
    GetAttributeNodePool().Free(storage);
    throw;
  }
}

} // namespace

NXmlAttribute* NXmlAttribute::Create(const NXmlKey& key, const NVariant& value) {
  return BuildNode(key, value);
}

NXmlAttribute* NXmlAttribute::Create(const NXmlKey& key) {
  return BuildNode(key);
}

NXmlAttribute* NXmlAttribute::Create(const NXmlKey& key, NShortString&& text) {
  return BuildNode(key, static_cast<NShortString&&>(text));
}

void NXmlAttribute::Destroy(NXmlAttribute* node) {
  node->~NXmlAttribute();
  GetAttributeNodePool().Free(node);
}

NXmlAttributeList::NXmlAttributeList(const NXmlAttributeList& other) : NList() {
  AppendCopies(other);
}

void NXmlAttributeList::Assign(const NXmlAttributeList& other) {
  if (&other == this) return;
  Clear();
  AppendCopies(other);
}

NXmlAttribute* NXmlAttributeList::Find(const NXmlKey& key) const {
  for (NXmlAttribute* node = First(); node != nullptr; node = node->Next())
    if (NXmlKey::Compare(node->GetKey(), key) == 0) return node;
  return nullptr;
}

void NXmlAttributeList::AppendCopies(const NXmlAttributeList& other) {
  for (const NXmlAttribute* node = other.First(); node != nullptr; node = node->Next())
    Append(NXmlAttribute::Create(node->GetKey(), node->GetValue()));
}
