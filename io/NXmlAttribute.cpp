/*
 * Builds attribute nodes in pooled storage and keeps them in a list that gains a hash index once
 * it holds kIndexedFrom nodes. The list owns the nodes and their order; the index only points at
 * them, holding the first node of each key. Changes that could leave the index pointing at a wrong
 * or dead node therefore drop it or build it afresh. Look-ups give the same answer with or without
 * it.
 */
#include "io/NXmlAttribute.h"

#include <new>

NAttributeNodePool& GetAttributeNodePool() {
  // The static is initialized once even if threads race for the first call, and a plain pointer
  // has no destructor to run at exit.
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
    // The cast forwards the argument: a const NVariant& is copied, an NShortString&& hands over
    // its storage.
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
  // Clearing first would otherwise destroy the nodes about to be copied.
  if (&other == this) return;
  Clear();
  AppendCopies(other);
}

NXmlAttribute* NXmlAttributeList::Find(const NXmlKey& key) const {
  if (mIndex.IsBuilt()) return mIndex.Find(key);
  for (NXmlAttribute* node = First(); node != nullptr; node = node->Next())
    if (NXmlKey::Compare(node->GetKey(), key) == 0) return node;
  return nullptr;
}

void NXmlAttributeList::IndexAppended(NXmlAttribute* node) {
  // Add returns false when the table is getting full, and Reindex then builds a larger one. The
  // node must already be linked, since Reindex walks the list.
  if (!mIndex.IsBuilt() || !mIndex.Add(node)) Reindex();
}

void NXmlAttributeList::AppendList(NXmlAttributeList& other) {
  Base::AppendList(other);
  other.mIndex.Drop();
  Reindex();
}

void NXmlAttributeList::Unlink(NXmlAttribute* node, bool keep) {
  // Unlinking comes first so that the walk in Reindex no longer meets the node. With keys a, b, a,
  // removing the first makes the third the answer for a.
  Base::Unlink(node, keep);
  // A later node of the same key may now be the first: index afresh.
  Reindex();
}

void NXmlAttributeList::Clear() {
  mIndex.Drop();
  Base::Clear();
}

void NXmlAttributeList::ClearInto(NPoolReturn& pool) {
  // The index goes once: dropping nodes one by one through Unlink would
  // build it afresh after each of them.
  mIndex.Drop();
  Base::ClearWith([&pool](NXmlAttribute* node) {
    node->~NXmlAttribute();
    pool.Add(node);
  });
}

void NXmlAttributeList::Reindex() {
  mIndex.Drop();
  // A failed Build is no error, as Find can walk the list instead.
  if (Count() >= kIndexedFrom) mIndex.Build(First(), Count());
}

void NXmlAttributeList::AppendCopies(const NXmlAttributeList& other) {
  for (const NXmlAttribute* node = other.First(); node != nullptr; node = node->Next())
    Append(NXmlAttribute::Create(node->GetKey(), node->GetValue()));
}

bool NXmlAttributeIndex::Allocate(int32_t count) {
  // A power of two, so that mMask can replace a modulo, and at least four slots per node: 20 nodes
  // need 80 and get 128.
  uint32_t capacity = 32;
  while (capacity < 4u * static_cast<uint32_t>(count))
    capacity *= 2;
  // The trailing parentheses null the slots, and null is what marks a slot as empty.
  mSlots = new (std::nothrow) NXmlAttribute*[capacity]();
  if (mSlots == nullptr) return false;
  mMask = capacity - 1;
  mUsed = 0;
  return true;
}

bool NXmlAttributeIndex::Build(NXmlAttribute* first, int32_t count) {
  Drop();
  if (!Allocate(count)) return false;
  for (NXmlAttribute* node = first; node != nullptr; node = node->Next()) {
    NXmlAttribute** slot = SlotOf(node->GetKey());
    if (*slot != nullptr) continue; // an earlier node has this key
    *slot = node;
    ++mUsed;
  }
  return true;
}

bool NXmlAttributeIndex::Add(NXmlAttribute* node) {
  NXmlAttribute** slot = SlotOf(node->GetKey());
  if (*slot != nullptr) return true;
  *slot = node;
  ++mUsed;
  // With 128 slots the 64th distinct key gives 128 <= 127, which is false. The node is already
  // stored by then; the result only asks for a larger table.
  return 2u * static_cast<uint32_t>(mUsed) <= mMask;
}

NXmlAttribute* NXmlAttributeIndex::Find(const NXmlKey& key) const {
  return *SlotOf(key);
}

void NXmlAttributeIndex::Drop() {
  // Frees the table alone; the nodes belong to the list.
  delete[] mSlots;
  mSlots = nullptr;
  mMask = 0;
  mUsed = 0;
}

// The slot holding key's node, or the empty slot where it would go.
NXmlAttribute** NXmlAttributeIndex::SlotOf(const NXmlKey& key) const {
  // Probes linearly and wraps: with mask 31, a start at 30 goes on to 31 and then 0. The search
  // needs a built table, and it ends because Add's limit leaves empty slots. Slots are not emptied
  // singly, so no gap can hide a later key.
  uint32_t i = key.GetHash() & mMask;
  while (mSlots[i] != nullptr && NXmlKey::Compare(mSlots[i]->GetKey(), key) != 0)
    i = (i + 1) & mMask;
  return &mSlots[i];
}
