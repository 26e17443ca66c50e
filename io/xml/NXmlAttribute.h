#pragma once
// One attribute of an XML element, the element's attribute list, and the
// process-wide pool that every attribute node comes from.

#include <cstdint>

#include "core/containers/NList.h"
#include "core/memory/NPool.h"
#include "core/containers/NVariant.h"
#include "io/xml/NXmlKey.h"

// The attribute nodes of every document, whatever thread builds it. One
// process-wide pool for now; it is never destroyed, so documents of static
// storage may return their nodes at exit.
NAttributeNodePool& GetAttributeNodePool();
// Storage for one attribute node, uninitialised; any thread. The caller
// constructs the node in place and returns it with NXmlAttribute::Destroy.
void* AllocAttributeNode();

// {links, key, value}. Nodes live in the attribute-node pool only: they are
// made by Create and ended by Destroy. A node refers to its key: the key
// store's copy (io/xml/NXmlKeyStore.h) where the store takes it, else a copy of
// the node's own on the heap, so most nodes hold no key of their own to
// build or end.
class NXmlAttribute : public NListNode<NXmlAttribute> {
public:
  NXmlAttribute(const NXmlAttribute&) = delete;
  NXmlAttribute& operator=(const NXmlAttribute&) = delete;
  ~NXmlAttribute() {
    if (mKey & kOwnKey) ReleaseOwnKey();
  }

  // A pooled node holding copies of key and value (a buffer value is copied
  // byte for byte). On failure nothing is left taken.
  static NXmlAttribute* Create(const NXmlKey& key, const NVariant& value);
  // A pooled node holding a copy of key and a text value that takes text's
  // storage.
  static NXmlAttribute* Create(const NXmlKey& key, NShortString&& text);
  // A pooled node holding a copy of key and an empty text value.
  static NXmlAttribute* Create(const NXmlKey& key);
  // The same node in storage from nodes, a take of the attribute-node pool.
  // A key of the store (NXmlKeyStore::Find) makes it take no other memory.
  static NXmlAttribute* Create(const NXmlKey& key, NPoolTake& nodes);
  // Releases the node's value and key and returns it to the pool.
  static void Destroy(NXmlAttribute* node);

  const NXmlKey& GetKey() const { return *reinterpret_cast<const NXmlKey*>(mKey & ~kOwnKey); }
  NVariant& GetValue() { return mValue; }
  const NVariant& GetValue() const { return mValue; }

private:
  // Set in mKey when the key is the node's own, on the heap.
  static constexpr uintptr_t kOwnKey = 1;

  explicit NXmlAttribute(uintptr_t key) : mKey(key) {}
  template <class Value>
  NXmlAttribute(uintptr_t key, Value&& value) : mKey(key), mValue(static_cast<Value&&>(value)) {}
  // A node in the storage take() hands out; nothing stays taken on failure.
  template <class Take, class... Value>
  static NXmlAttribute* Build(const NXmlKey& key, Take take, Value&&... value);
  // The key reference for a new node: the stored key, else an own copy.
  static uintptr_t HoldKey(const NXmlKey& key);
  static void ReleaseKey(uintptr_t key);
  [[gnu::noinline]] void ReleaseOwnKey();

  uintptr_t mKey;
  NVariant mValue;
};

static_assert(sizeof(NXmlAttribute) <= NAttributeNodePool::kItemSize);
static_assert(alignof(NXmlAttribute) <= NPoolBase::kItemAlignment);

struct NXmlAttributeDisposal {
  static void Destroy(NXmlAttribute* node) { NXmlAttribute::Destroy(node); }
};

// Look-ups by key over a long attribute list: open addressing on the keys'
// hashes, holding for each distinct key its first node. Built and kept by the
// list's own mutators, so a look-up only reads it.
class NXmlAttributeIndex {
public:
  NXmlAttributeIndex() = default;
  NXmlAttributeIndex(const NXmlAttributeIndex&) = delete;
  NXmlAttributeIndex& operator=(const NXmlAttributeIndex&) = delete;
  ~NXmlAttributeIndex() { Drop(); }

  bool IsBuilt() const { return mSlots != nullptr; }
  // Indexes every node from first on; false (and nothing indexed) when the
  // table cannot be allocated.
  bool Build(NXmlAttribute* first, int32_t count);
  // Adds node unless an earlier node has its key; false once the table is
  // half full, when the owner builds it afresh (a build leaves it a quarter
  // full at most).
  bool Add(NXmlAttribute* node);
  NXmlAttribute* Find(const NXmlKey& key) const;
  void Drop();

private:
  NXmlAttribute** SlotOf(const NXmlKey& key) const;
  bool Allocate(int32_t count);

  NXmlAttribute** mSlots = nullptr;
  uint32_t mMask = 0;
  int32_t mUsed = 0;
};

// The attributes of one element in insertion order, which is the order the
// writers emit them in. Readers append what they read, so a document that
// repeats a name keeps both nodes and look-ups find the first. A list of
// kIndexedFrom nodes or more keeps an index, so building an element attribute
// by attribute stays linear; without memory for it, look-ups walk the list.
class NXmlAttributeList : public NList<NXmlAttribute, NXmlAttributeDisposal> {
  using Base = NList<NXmlAttribute, NXmlAttributeDisposal>;

public:
  static constexpr int32_t kIndexedFrom = 16;

  NXmlAttributeList() = default;
  // Copies of every node of other, in order, with their hashes unchanged.
  NXmlAttributeList(const NXmlAttributeList& other);
  NXmlAttributeList& operator=(const NXmlAttributeList&) = delete;

  // Returns every node to the pool, then appends copies of other's nodes. If
  // a copy fails, the copies already appended stay and the failure propagates.
  void Assign(const NXmlAttributeList& other);
  // The first node whose key equals key, or null.
  NXmlAttribute* Find(const NXmlKey& key) const;

  // The list's mutators, keeping the index.
  void Append(NXmlAttribute* node) {
    Base::Append(node);
    if (mIndex.IsBuilt() || Count() == kIndexedFrom) IndexAppended(node);
  }
  void AppendList(NXmlAttributeList& other);
  void Unlink(NXmlAttribute* node, bool keep);
  void Clear();
  // Clear, with the nodes' storage handed to pool (in order) instead of
  // being freed one by one.
  void ClearInto(NPoolReturn& pool);
  // Reordering can change which node a key finds first.
  template <class Compare>
  void Sort(Compare compare) {
    Base::Sort(compare);
    Reindex();
  }

private:
  void AppendCopies(const NXmlAttributeList& other);
  // Keeps the index after Append, once the list is long enough for one.
  void IndexAppended(NXmlAttribute* node);
  void Reindex();

  NXmlAttributeIndex mIndex;
};
