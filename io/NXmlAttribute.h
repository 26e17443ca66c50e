#pragma once
// One attribute of an XML element, the element's attribute list, and the
// process-wide pool that every attribute node comes from.

#include <cstdint>

#include "core/NList.h"
#include "core/NPool.h"
#include "core/NVariant.h"
#include "io/NXmlKey.h"

// The attribute nodes of every document, whatever thread builds it. One
// process-wide pool for now; it is never destroyed, so documents of static
// storage may return their nodes at exit.
NAttributeNodePool& GetAttributeNodePool();
// Storage for one attribute node, uninitialised; any thread. The caller
// constructs the node in place and returns it with NXmlAttribute::Destroy.
void* AllocAttributeNode();

// {links, key, value}. Nodes live in the attribute-node pool only: they are
// made by Create and ended by Destroy.
class NXmlAttribute : public NListNode<NXmlAttribute> {
public:
  NXmlAttribute(const NXmlKey& key, const NVariant& value) : mKey(key), mValue(value) {}
  explicit NXmlAttribute(const NXmlKey& key) : mKey(key) {}
  NXmlAttribute(const NXmlKey& key, NShortString&& text)
      : mKey(key), mValue(static_cast<NShortString&&>(text)) {}
  NXmlAttribute(const NXmlAttribute&) = delete;
  NXmlAttribute& operator=(const NXmlAttribute&) = delete;

  // A pooled node holding copies of key and value (a buffer value is copied
  // byte for byte). On failure the node's storage goes back to the pool.
  static NXmlAttribute* Create(const NXmlKey& key, const NVariant& value);
  // A pooled node holding a copy of key and a text value that takes text's
  // storage.
  static NXmlAttribute* Create(const NXmlKey& key, NShortString&& text);
  // A pooled node holding a copy of key and an empty text value.
  static NXmlAttribute* Create(const NXmlKey& key);
  // Releases the node's value and name and returns it to the pool.
  static void Destroy(NXmlAttribute* node);

  const NXmlKey& GetKey() const { return mKey; }
  NVariant& GetValue() { return mValue; }
  const NVariant& GetValue() const { return mValue; }

private:
  NXmlKey mKey;
  NVariant mValue;
};

static_assert(sizeof(NXmlAttribute) <= NAttributeNodePool::kItemSize);
static_assert(alignof(NXmlAttribute) <= NPoolBase::kItemAlignment);

struct NXmlAttributeDisposal {
  static void Destroy(NXmlAttribute* node) { NXmlAttribute::Destroy(node); }
};

// The attributes of one element in insertion order, which is the order the
// writers emit them in. Readers append what they read, so a document that
// repeats a name keeps both nodes and look-ups find the first.
class NXmlAttributeList : public NList<NXmlAttribute, NXmlAttributeDisposal> {
public:
  NXmlAttributeList() = default;
  // Copies of every node of other, in order, with their hashes unchanged.
  NXmlAttributeList(const NXmlAttributeList& other);
  NXmlAttributeList& operator=(const NXmlAttributeList&) = delete;

  // Returns every node to the pool, then appends copies of other's nodes. If
  // a copy fails, the copies already appended stay and the failure propagates.
  void Assign(const NXmlAttributeList& other);
  // The first node whose key equals key, or null.
  NXmlAttribute* Find(const NXmlKey& key) const;

private:
  void AppendCopies(const NXmlAttributeList& other);
};
