#pragma once
// The in-memory XML document: a tree of elements, each with a name, a value,
// attributes under hashed keys and sub-items, plus one-entry caches that make a
// HasAttribute/GetAttribute (HasSubItem/GetSubItem) pair cost one search.
// Not synchronised: a tree is used by one thread at a time; only taking and
// returning nodes (the pools) is safe from any thread.
//
// No operation recurses: trees of any depth are copied, searched and
// destroyed with constant stack use.

#include <atomic>
#include <cstdint>

#include "core/containers/NArray.h"
#include "core/containers/NBuffer.h"
#include "core/containers/NList.h"
#include "core/memory/NPool.h"
#include "core/containers/NVariant.h"
#include "io/streams/NStream.h"
#include "io/xml/NXmlAttribute.h"
#include "io/xml/NXmlDocument.h"
#include "io/xml/NXmlKey.h"
#include "text/strings/NString.h"

class NBXWriter;
class NTextFilter;
class NXmlElement;

// The elements of every document. One process-wide pool for now; it is never
// destroyed, so documents of static storage may return their nodes at exit.
NElementPool& GetElementPool();

struct NXmlElementDisposal {
  static void Destroy(NXmlElement* element);
};

// The sub-items of one element, in document order. Clearing destroys the
// whole subtrees below without recursion.
class NXmlElementList : public NList<NXmlElement, NXmlElementDisposal> {
public:
  NXmlElementList() = default;
  ~NXmlElementList() { Clear(); }

  // Destroys every element of the list and all their descendants; the
  // elements and their attribute nodes go back to their pools in one step,
  // in document order.
  void Clear();
};

class NXmlElement : public NListNode<NXmlElement> {
public:
  // Both marks belong to the documents' users; element operations only clear them.
  static constexpr uint32_t kFlagMask = 3;

  // An empty root: no parent, no sub-items or attributes, value an empty text.
  NXmlElement() = default;
  explicit NXmlElement(const NString& name) : mName(name) {}
  // Returns the attribute nodes, the value's buffer record and the whole
  // subtree to their pools.
  ~NXmlElement() = default;
  NXmlElement(const NXmlElement&) = delete;
  NXmlElement& operator=(const NXmlElement&) = delete;

  // Raw element storage from the element pool; the caller constructs the
  // element in place (or returns the storage with GetElementPool().Free).
  static void* Create();

  const NString& GetName() const { return mName; }
  void SetName(const NString& name) { mName = name; }
  NVariant& GetValue() { return mValue; }
  const NVariant& GetValue() const { return mValue; }
  NXmlElement* GetParent() const { return mParent; }
  const NXmlElementList& GetSubItems() const { return mSubItems; }
  // Readers append the attribute nodes they parse here.
  NXmlAttributeList& GetAttributes() { return mAttributes; }
  const NXmlAttributeList& GetAttributes() const { return mAttributes; }
  uint32_t GetFlags() const { return mFlags; }
  void SetFlags(uint32_t flags) { mFlags = flags & kFlagMask; }

  // -- Lifetime and copies ---------------------------------------------------

  // Unlinks this sub-item from its parent, destroys it and returns it to the
  // pool; the parent's sub-item cache is emptied when it held this element.
  // An element without a parent belongs to whoever declared it and is left
  // as it is.
  void Delete();
  // Delete, for an element holding no attribute and no sub-item (a store
  // that wrote nothing leaves no empty element behind).
  void DeleteIfEmpty() {
    if (IsEmpty()) Delete();
  }
  bool IsEmpty() const { return mAttributes.IsEmpty() && mSubItems.IsEmpty(); }
  // Destroys every sub-item (each returned to the pool) and empties the
  // sub-item cache.
  void DeleteSubItems();
  void ClearSubItems() { DeleteSubItems(); }
  // Value an empty text, no attributes, no sub-items, empty caches, flags
  // clear; the name stays.
  void Clear();
  // Clear, then a copy of other's name, value, attributes and whole subtree.
  // The parent stays. other may be any element, this one's relatives included.
  void Assign(const NXmlElement& other);
  // Sets every attribute of other here in order (existing keys take other's
  // value, new ones are appended), then appends copies of other's sub-items.
  void Merge(const NXmlElement& other);
  // Appends deep copies of other's sub-items, in order. The copies share
  // nothing with the source. If a copy fails, the copies already appended
  // stay, the element that failed goes back to the pool and the failure
  // propagates.
  void CopyChildrenFrom(const NXmlElement& other);

  // -- Attributes ------------------------------------------------------------

  // The first attribute with key gets a copy of value; without one, a new
  // attribute is appended. Caches stay as they are.
  void SetAttribute(const NXmlKey& key, const NVariant& value);
  // Searches the attributes in order and leaves the first hit (or nothing) in
  // the attribute cache.
  bool HasAttribute(const NXmlKey& key);
  // The value in the attribute cache; valid right after a successful
  // HasAttribute with no removal or clearing in between. Raises "There is no
  // attribute in the cache. ..." when the cache is empty.
  NVariant& GetAttribute();
  // The value of the first attribute with key, or raises "Could not find
  // required attribute ({0})."; the cache is not touched.
  NVariant& GetRequiredAttribute(const NXmlKey& key);
  const NVariant& GetRequiredAttribute(const NXmlKey& key) const;
  // The text of the first attribute with key, or fallback.
  NString GetAttributeText(const NXmlKey& key, const NString& fallback) const;
  // The value of the first attribute with key, or null; the cache is not
  // touched, so threads that only read may share the element.
  const NVariant* FindAttributeValue(const NXmlKey& key) const;
  // Removes and destroys the first attribute with key, if any.
  void RemoveAttribute(const NXmlKey& key);

  // -- Value data: the value as a byte block ---------------------------------

  // size <= 0 makes the value an empty text; otherwise a byte buffer holding a
  // copy of the block, zlib-compressed when compress is set.
  void SetValueData(const void* data, int64_t size, bool compress);
  // Copies the value's bytes (a buffer, inflated when compressed; a text read
  // as "$" and base64, or hexadecimal pairs, and with inflateText inflated
  // when it holds a zlib stream) into target's size bytes; returns the count
  // delivered. When fewer than size bytes arrive, mode 0 raises "Value doesn't
  // have correct format.", mode 1 leaves the rest of target as it was and any
  // other mode zeroes it. A failed conversion passes in mode 0; other modes
  // then zero the whole block and return 0.
  int64_t GetValueData(void* target, int32_t size, bool inflateText, int32_t mode) const;
  // Writes the bytes GetValueData would deliver (any number) to stream, then
  // rewinds it; an empty value writes nothing and does not rewind.
  void WriteValueToStream(NStream& stream, bool inflateText) const;

  // -- Text XML (io/xml/NXmlTreeBuilder.cpp) -------------------------------------

  // Clear (the name stays), then the UTF-8 text XML document read from the
  // stream's position. Raises "Error parsing a XML file." when the text holds
  // no markup, "The XML does not contain any elements." when this element is
  // still unnamed afterwards, and the parser's "Invalid file contents. ..."
  // errors; after an error the tree read so far stays.
  void ParseXML(NStream& stream);
  // As ParseXML, but a document that ends while its root element is still
  // open (a cut file) raises "Invalid file contents. The document ends before
  // its root element closes." (code 256).
  void ParseCompleteXML(NStream& stream);

  // -- Whole trees (io/xml/NXmlCompare.cpp, io/streams/NTextFilter.cpp, io/xml/NXmlMixRandomly.cpp)

  // 0 when both trees are equal: names (without case), values, attributes by
  // key in any order (a repeated key's attributes in their order), and
  // sub-items in order, at every depth; else non-zero. Each first attribute
  // of a key looked up in other leaves its hit in that element's attribute
  // cache.
  int32_t Compare(NXmlElement& other) const;
  // The descendants named name, at every depth, whose text "<keyA> <keyB>"
  // (the two attribute texts, empty when absent) passes filter.
  int32_t CountMatchingSubItems(const NString& name, const NString& keyA, const NString& keyB,
                                const NTextFilter& filter) const;
  // Mixes other into this element at random, drawing from NRandomState: the
  // value, sub-items that other has by name (kept, replaced, dropped with a
  // twin, or with recurse mixed in turn), other's remaining sub-items and its
  // attributes. The sub-items of other that found a partner are deleted from
  // it. When other is this element or a relative of it, a copy of other taken
  // first is mixed in instead and other is not consumed.
  void MixRandomly(NXmlElement& other, bool recurse);

  // Text XML of this element as the document root (io/xml/NXmlWriter.cpp): the
  // declaration line, then the indented layout, or the compact one when
  // compact is set. With compress the compact text goes through a zlib
  // stream (level 9) over target.
  void WriteXML(NStream& target, bool compress, bool compact) const;

  // -- Documents in storage (io/xml/NXmlDocument.h, io/xml/NXmlDocument.cpp) --------
  //
  // A stored document is NBX or text XML, each plain or zlib-compressed, or a
  // "$" line of base64 holding one of these. Loading finds the form itself;
  // saving writes NBX unless DisableNBX asks for text XML.

  // This element becomes the document read from the stream's position,
  // whatever its form. Data that no form parses raises the error of the form
  // it resembles most and leaves this element as it was; so does an empty
  // stream ("Could not read the required data from stream.", code 256).
  void Load(NStream& stream);
  // Zlib-compressed NBX, else plain NBX; raises the plain attempt's error and
  // then leaves this element as it was.
  void LoadNBX(NStream& stream);
  // Zlib-compressed text XML, else plain text XML; the same on failure.
  void LoadXML(NStream& stream);
  // Load from the file at path.
  void LoadFromFile(const NString& path);
  // The document at the stream's position: NBX, zlib-compressed when compress
  // is set; with DisableNBX indented text XML, or compact text XML in a zlib
  // stream when compress is set.
  void SaveNBX(NStream& stream, bool compress) const;
  // SaveNBX into a complete new file that then replaces the one at path; a
  // failure leaves the old file as it was.
  void SaveToFile(const NString& path, bool compress) const;
  // Indented text XML (compact in a zlib stream with compress) as a file,
  // whatever DisableNBX says; replaces the file at path only when complete.
  void SaveXMLToFile(const NString& path, bool compress) const;
  // "$" and the base64 of the zlib-compressed document, for clipboards and
  // other text carriers.
  NString SaveToText() const;

  // -- NBX binary XML (io/store/NBXReader.cpp, io/store/NBXWriter.cpp) -------------------

  // This element and its subtree as NBX commands; depth 0 is the document
  // root, which ends with '~', every other element ends with '/'.
  void WriteNBX(NBXWriter& writer, int32_t depth) const;
  // This element becomes the NBX document at the stream's position: raises
  // "Not an NBX file." unless it starts with the signature, then reads the
  // rest of the stream and parses it. A failed read leaves this element as
  // it was.
  void ReadNBX(NStream& stream);
  // The tree of the NBX commands in data from offset on (the bytes after the
  // signature), with this element as the root; bytes after the final '~' are
  // ignored. Data that is truncated or malformed raises an NException.
  void ParseNBX(const NBuffer& data, int64_t offset);

  // -- Sub-items (names compared without case) -------------------------------

  // Leaves the first direct sub-item named name (or nothing) in the sub-item
  // cache.
  bool HasSubItem(const NString& name);
  // Depth-first, pre-order search of the whole subtree. This element's cache
  // and those of the elements on the path to the hit take the hit; the
  // elements searched without success get an empty cache.
  bool HasSubItemDeep(const NString& name);
  // The element in the sub-item cache; valid right after a successful
  // HasSubItem or HasSubItemDeep with no removal or clearing in between.
  // Raises "There is no subitem in the cache. ..." when the cache is empty.
  NXmlElement& GetSubItem();
  // The first direct sub-item named name, or null; the cache is not touched.
  NXmlElement* FindSubItem(const NString& name);
  const NXmlElement* FindSubItem(const NString& name) const;
  // As FindSubItem, or raises "Could not find required subitem ({0}).".
  NXmlElement& GetRequiredSubItem(const NString& name);
  const NXmlElement& GetRequiredSubItem(const NString& name) const;
  // A new element named name, appended after the last sub-item.
  NXmlElement& AddSubItem(const NString& name);
  // The first direct sub-item named name, else a new one appended.
  NXmlElement& GetOrAddSubItem(const NString& name);
  // The first sub-item named name whose attribute keyName has a value equal
  // to value (NVariant::Compare). Each sub-item named name that is examined
  // keeps its keyName attribute (or nothing) in its attribute cache.
  NXmlElement* FindSubItemByAttribute(const NString& name, const NString& keyName,
                                      const NVariant& value);
  // As FindSubItemByAttribute, else a new sub-item named name with the
  // attribute keyName = value.
  NXmlElement& GetOrAddSubItemByAttribute(const NString& name, const NString& keyName,
                                          const NVariant& value);
  // The first sub-item named name whose value equals text (NVariant::Compare).
  NXmlElement* FindSubItemByValue(const NString& name, const NString& text);
  const NXmlElement* FindSubItemByValue(const NString& name, const NString& text) const;
  // Moves the sub-item at index from (0 <= from < count) so that it stands at
  // index to: the front for to <= 0, the end for to >= count - 1. Nothing
  // happens when from equals to or there are fewer than two sub-items.
  void MoveSubItem(int32_t from, int32_t to);
  // Unlinks item, a sub-item of some element, from its parent and appends it
  // after the last sub-item. Raises "An element cannot be moved into itself."
  // when this element is item or lies below it, and "A document root cannot
  // be moved." for an item without a parent.
  void MoveIntoSubItems(NXmlElement& item);
  // Deletes every direct sub-item named name; the others keep their order.
  void RemoveSubItems(const NString& name);
  // Elements named name among all descendants, at every depth.
  int32_t CountSubItems(const NString& name) const;
  // Stable sort of the direct sub-items by the text of their attribute
  // keyName (a missing one reads as the empty text), compared without case.
  void SortSubItems(const NString& keyName);

protected:
  // Clear, then source's name, value, attributes and sub-items moved here;
  // source is left empty. Only copying a buffer value can fail, and it comes
  // first, so a failure leaves both elements as they were: loaders read into
  // a fresh element and take its content once the whole document is there.
  void TakeContentOf(NXmlElement& source);

private:
  friend class NXmlElementList;

  // Clear, except that the value stays.
  void ClearAllButValue();

  // A pooled element with copies of source's name, value and attributes,
  // appended after the last sub-item; the storage goes back to the pool when
  // a copy fails.
  NXmlElement& AddCopyOf(const NXmlElement& source);
  void ParseXMLText(NStream& stream, bool requireClosedRoot);
  // A pooled, constructed element that is in no list yet.
  static NXmlElement* NewElement(const NString& name);
  void AppendSubItem(NXmlElement* element);
  // Moves source's sub-items, in order, after this element's last sub-item.
  void AdoptSubItemsOf(NXmlElement& source);
  // Copies other's subtree below this element, walking it without recursion.
  void AppendCopiesOf(const NXmlElement& other);
  // True when one of the two elements is the other or lies below it.
  bool IsRelativeOf(const NXmlElement& other) const;

  NXmlElement* mParent = nullptr; // null for a document root
  NXmlElementList mSubItems;
  NString mName;
  NVariant mValue;
  NXmlAttributeList mAttributes;
  NXmlAttribute* mAttributeCache = nullptr;
  NXmlElement* mSubItemCache = nullptr;
  uint32_t mFlags = 0;
};

static_assert(sizeof(NXmlElement) <= NElementPool::kItemSize);
static_assert(alignof(NXmlElement) <= NPoolBase::kItemAlignment);

// Walks the direct sub-items of an element that carry a name:
//   NXmlSubItemIterator it;
//   for (it.Begin(element, "preset"); it.Next();) use(*it.Current());
// Sub-items must not be removed while they are walked.
class NXmlSubItemIterator {
public:
  void Begin(NXmlElement& element, const NString& name);
  // Moves to the next sub-item whose name equals the iterator's name; false at
  // the end of the list.
  bool Next();
  // The same for names that begin with the iterator's name.
  bool NextPrefix();
  NXmlElement* Current() const { return mCursor; }

private:
  template <class Matches>
  bool Advance(Matches matches);

  NXmlElement* mCursor = nullptr;
  bool mFirst = false;
  NString mName;
};

// A depth-first, pre-order walk over a whole tree, the root first:
//   NXmlTreeIterator it;
//   for (it.Begin(root); it.Next();) use(*it.Current());
// Its stack is on the heap, so any depth of tree is walked.
class NXmlTreeIterator {
public:
  void Begin(NXmlElement& root);
  bool Next();
  NXmlElement* Current() const { return mCurrent; }

private:
  // One level of the walk: the sub-items of parent, at cursor.
  struct Frame {
    NXmlElement* parent;
    NXmlElement* cursor;
    bool first;
  };

  NArray<Frame> mFrames;
  NXmlElement* mCurrent = nullptr;
  bool mFirst = false;
};
