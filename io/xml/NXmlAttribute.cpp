/*
 * Creates and frees attribute nodes in pooled storage and keeps each list's key index in step with
 * its links. The Create overloads share Build, which holds a key, takes storage and constructs the
 * node, undoing its steps on failure. Index slots point at nodes without owning them, so the index
 * is dropped or rebuilt when nodes leave or move. Look-ups walk the links when there is no index
 * and find the same node, the first of its key.
 */
#include "io/xml/NXmlAttribute.h"

#include <new>

#include "io/xml/NXmlKeyStore.h"

NAttributeNodePool& GetAttributeNodePool() {
  static NAttributeNodePool* const pool = new NAttributeNodePool;
  return *pool;
}

void* AllocAttributeNode() {
  return GetAttributeNodePool().Alloc();
}

uintptr_t NXmlAttribute::HoldKey(const NXmlKey& key) {
  if (NXmlKeyStore::Holds(&key)) return reinterpret_cast<uintptr_t>(&key); // loads and copies
  if (const NXmlKey* stored = NXmlKeyStore::Find(key)) return reinterpret_cast<uintptr_t>(stored);
  // The address of a heap key is even, which leaves the low bit free to mark ownership; GetKey
  // masks it off.
  return reinterpret_cast<uintptr_t>(new NXmlKey(key)) | kOwnKey;
}

void NXmlAttribute::ReleaseKey(uintptr_t key) {
  if (key & kOwnKey) delete reinterpret_cast<NXmlKey*>(key & ~kOwnKey);
}

void NXmlAttribute::ReleaseOwnKey() {
  ReleaseKey(mKey);
}

template <class Take, class... Value>
NXmlAttribute* NXmlAttribute::Build(const NXmlKey& key, Take take, Value&&... value) {
  // Held before the try block: if this raises, there is nothing to give back.
  const uintptr_t held = HoldKey(key);
  void* storage = nullptr;
  try {
    storage = take();
    return new (storage) NXmlAttribute(held, static_cast<Value&&>(value)...);
  } catch (...) {
    // A constructor that raises does not run the node's destructor, so the key is released here,
    // once. Storage is still null if take() itself raised.
    if (storage != nullptr) GetAttributeNodePool().Free(storage);
    ReleaseKey(held);
    throw;
  }
}

NXmlAttribute* NXmlAttribute::Create(const NXmlKey& key, const NVariant& value) {
  return Build(key, AllocAttributeNode, value);
}

NXmlAttribute* NXmlAttribute::Create(const NXmlKey& key) {
  return Build(key, AllocAttributeNode);
}

NXmlAttribute* NXmlAttribute::Create(const NXmlKey& key, NShortString&& text) {
  return Build(key, AllocAttributeNode, static_cast<NShortString&&>(text));
}

NXmlAttribute* NXmlAttribute::Create(const NXmlKey& key, NPoolTake& nodes) {
  return Build(key, [&nodes] { return nodes.Alloc(); });
}

void NXmlAttribute::Destroy(NXmlAttribute* node) {
  // The destructor comes first, because it reads the key reference from the storage that Free
  // gives back.
  node->~NXmlAttribute();
  GetAttributeNodePool().Free(node);
}

NXmlAttributeList::NXmlAttributeList(const NXmlAttributeList& other) : NList() {
  AppendCopies(other);
}

void NXmlAttributeList::Assign(const NXmlAttributeList& other) {
  // Clearing first would empty the source of a self-assignment.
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
  // An unbuilt index here means the list has just reached kIndexedFrom nodes. If the allocation
  // fails, look-ups walk the list until a later Reindex succeeds.
  if (!mIndex.IsBuilt() || !mIndex.Add(node)) Reindex();
}

void NXmlAttributeList::AppendList(NXmlAttributeList& other) {
  Base::AppendList(other);
  // The nodes now belong to this list, so other must not go on finding them through its old slots.
  other.mIndex.Drop();
  Reindex();
}

void NXmlAttributeList::Unlink(NXmlAttribute* node, bool keep) {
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
  if (Count() >= kIndexedFrom) mIndex.Build(First(), Count());
}

void NXmlAttributeList::AppendCopies(const NXmlAttributeList& other) {
  for (const NXmlAttribute* node = other.First(); node != nullptr; node = node->Next())
    Append(NXmlAttribute::Create(node->GetKey(), node->GetValue()));
}

bool NXmlAttributeIndex::Allocate(int32_t count) {
  uint32_t capacity = 32;
  // A power of two lets mMask wrap the probes: 16 nodes get 64 slots, 17 get 128.
  while (capacity < 4u * static_cast<uint32_t>(count))
    capacity *= 2;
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
  // With 64 slots mMask is 63: the 31st key still gives true (62), the 32nd false (64). The node
  // is in the table either way.
  return 2u * static_cast<uint32_t>(mUsed) <= mMask;
}

NXmlAttribute* NXmlAttributeIndex::Find(const NXmlKey& key) const {
  // Needs a built index; an unknown key ends at an empty slot, whose null is the answer.
  return *SlotOf(key);
}

void NXmlAttributeIndex::Drop() {
  delete[] mSlots;
  mSlots = nullptr;
  mMask = 0;
  mUsed = 0;
}

// The slot holding key's node, or the empty slot where it would go.
NXmlAttribute** NXmlAttributeIndex::SlotOf(const NXmlKey& key) const {
  // Probing is linear and wraps, so slot 63 of 64 is followed by 0; it ends because the table
  // keeps empty slots. Emptying a single slot would hide keys placed beyond it, which is why
  // removals rebuild the table.
  uint32_t i = key.GetHash() & mMask;
  while (mSlots[i] != nullptr && NXmlKey::Compare(mSlots[i]->GetKey(), key) != 0)
    i = (i + 1) & mMask;
  return &mSlots[i];
}
