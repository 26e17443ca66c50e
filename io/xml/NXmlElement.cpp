/*
 * Builds, copies, searches, reorders and destroys trees of pooled XML elements. A sub-item is
 * constructed in storage from the element pool, filled, and then linked into its parent's list
 * with mParent set; a root belongs to whoever declared it. Operations on whole subtrees follow the
 * parent and sibling links, splice lists together or keep a stack on the heap. Copying between an
 * element and its own ancestor or descendant goes through a detached element, whose sub-items are
 * then relinked. The Has methods store their hit in a cache that the matching Get method reads, so
 * the two calls belong together.
 */
#include "io/xml/NXmlElement.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/containers/NException.h"
#include "io/streams/NMemoryStream.h"
#include "text/format/NFormat.h"

namespace {

bool HasName(const NXmlElement& element, const NString& name) {
  return CompareNamesNoCase(element.GetName(), name) == 0;
}

// The element after e in a pre-order walk of root's subtree (root itself not
// included), or null at the end. Walks the links, so it needs no stack.
NXmlElement* NextInSubtree(const NXmlElement* e, const NXmlElement* root) {
  if (NXmlElement* first = e->GetSubItems().First()) return first;
  // Climbing stops at root before root's own siblings are looked at, so the walk stays inside the
  // subtree. With root holding a and c, and a holding b: a leads to b, b climbs to a and leads to
  // c, c climbs to root and ends the walk.
  while (e != root) {
    if (NXmlElement* next = e->Next()) return next;
    e = e->GetParent();
  }
  return nullptr;
}

void ZeroFill(void* block, int64_t from, int64_t to) {
  // An empty or reversed range never reaches the cast to size_t, where a negative length would
  // become a huge one.
  if (to > from)
    std::memset(static_cast<uint8_t*>(block) + from, 0, static_cast<size_t>(to - from));
}

} // namespace

NElementPool& GetElementPool() {
  // C++ runs this initialisation once even when several threads make the first call together.
  static NElementPool* const pool = new NElementPool;
  return *pool;
}

// The destructor is called by hand because the storage came from the pool through placement new,
// so delete must not be used. Only pooled elements may come here, not a root declared on the
// stack.
void NXmlElementDisposal::Destroy(NXmlElement* element) {
  element->~NXmlElement();
  GetElementPool().Free(element);
}

void NXmlElementList::Clear() {
  // The list is its own work stack: an element's sub-items move before its
  // later siblings, so no destructor ever meets a sub-item and the nodes go
  // back in document order, the order a parse of the same document takes
  // them in again.
  if (IsEmpty()) return; // every leaf's own list, as the leaf is destroyed
  NPoolReturn elements(GetElementPool());
  NPoolReturn attributes(GetAttributeNodePool());
  while (NXmlElement* element = First()) {
    // true keeps the element alive. With false, as in Delete, it would be destroyed here while its
    // sub-items still hang below it.
    Unlink(element, true);
    // For a list a, c where a holds b: a is unlinked, c is appended behind b, and the joined list
    // b, c moves back here, so b is next. The element's own list ends up empty, and the Clear in
    // its destructor returns at once.
    element->mSubItems.AppendList(*this);
    AppendList(element->mSubItems);
    // The nodes are collected before the destructor runs, which then finds an empty attribute
    // list.
    element->mAttributes.ClearInto(attributes);
    element->~NXmlElement();
    elements.Add(element);
  }
}

// ---------------------------------------------------------------------------
// Lifetime and copies

void* NXmlElement::Create() {
  return GetElementPool().Alloc();
}

NXmlElement* NXmlElement::NewElement(const NString& name) {
  // Copying a name never allocates (a literal or a long text is shared), so
  // nothing can fail once the storage is taken.
  return new (Create()) NXmlElement(name);
}

// The element must be in no list at this point: new ones are not linked yet, and MoveIntoSubItems
// unlinks first.
void NXmlElement::AppendSubItem(NXmlElement* element) {
  element->mParent = this;
  mSubItems.Append(element);
}

NXmlElement& NXmlElement::AddCopyOf(const NXmlElement& source) {
  NXmlElement* copy = NewElement(source.mName);
  // Copying the value or the attributes can raise. Linking waits until both are done, so a failed
  // copy can be destroyed without unlinking and the tree never shows a half-filled element. Flags
  // are not copied; the new element starts with 0.
  try {
    copy->mValue.Assign(source.mValue);
    copy->mAttributes.Assign(source.mAttributes);
  } catch (...) {
    NXmlElementDisposal::Destroy(copy);
    throw;
  }
  AppendSubItem(copy);
  return *copy;
}

void NXmlElement::Delete() {
  // Kept in a local because Unlink destroys this element; no member may be used after that call.
  NXmlElement* parent = mParent;
  if (parent == nullptr) return;
  if (parent->mSubItemCache == this) parent->mSubItemCache = nullptr;
  parent->mSubItems.Unlink(this, false); // destroys this element
}

void NXmlElement::DeleteSubItems() {
  mSubItems.Clear();
  mSubItemCache = nullptr; // it could only point into the subtree just destroyed
}

void NXmlElement::Clear() {
  mValue.Clear();
  ClearAllButValue();
}

void NXmlElement::ClearAllButValue() {
  {
    // The inner block ends this return before DeleteSubItems opens its own on the same attribute
    // pool.
    NPoolReturn attributes(GetAttributeNodePool());
    mAttributes.ClearInto(attributes);
  }
  mAttributeCache = nullptr;
  DeleteSubItems();
  mFlags = 0;
}

// Climbs from each element in turn, so the cost depends on depth and not on subtree size. An
// element counts as its own relative. Siblings do not, so copies between them take the direct
// path.
bool NXmlElement::IsRelativeOf(const NXmlElement& other) const {
  for (const NXmlElement* e = this; e != nullptr; e = e->mParent)
    if (e == &other) return true;
  for (const NXmlElement* e = &other; e != nullptr; e = e->mParent)
    if (e == this) return true;
  return false;
}

void NXmlElement::Assign(const NXmlElement& other) {
  if (&other == this) return;
  if (IsRelativeOf(other)) {
    // Clearing would destroy other, or the copy would walk into itself: copy
    // into a detached element first, then take its contents over.
    NXmlElement copy;
    // The detached copy has no parent and no sub-items, so it is no relative of other and this
    // nested call takes the direct path below.
    copy.Assign(other);
    // This may destroy other when it lies below this element, so from here on only copy is read.
    Clear();
    mName = copy.mName;
    mValue.Assign(copy.mValue);
    mAttributes.AppendList(copy.mAttributes);
    AdoptSubItemsOf(copy);
    return;
  }
  // The old content goes before copying starts, so a copy that raises leaves this element with
  // what was copied so far.
  Clear();
  mName = other.mName;
  mValue.Assign(other.mValue);
  mAttributes.Assign(other.mAttributes);
  AppendCopiesOf(other);
}

void NXmlElement::Merge(const NXmlElement& other) {
  // Each key is looked up again, so a key repeated in other ends with its last value: k=1 then k=2
  // gives a single k=2 where k was absent. This element's name and value stay.
  for (const NXmlAttribute* node = other.mAttributes.First(); node != nullptr; node = node->Next())
    SetAttribute(node->GetKey(), node->GetValue());
  CopyChildrenFrom(other);
}

void NXmlElement::CopyChildrenFrom(const NXmlElement& other) {
  if (IsRelativeOf(other)) {
    // Copied directly, an element with one sub-item a that copies itself would append a copy
    // behind a, meet it as a's next sibling, and never reach the end.
    NXmlElement copy;
    copy.AppendCopiesOf(other);
    AdoptSubItemsOf(copy);
    return;
  }
  AppendCopiesOf(other);
}

void NXmlElement::TakeContentOf(NXmlElement& source) {
  mValue.Assign(source.mValue); // may raise, and then changes nothing
  // The new value is already in place and has to survive this. source must lie outside this
  // element's subtree, or it would be destroyed before its name is read.
  ClearAllButValue();
  mName = source.mName;
  mAttributes.AppendList(source.mAttributes);
  AdoptSubItemsOf(source);
  // Both lists are empty by now. This drops the value that was copied and the caches, which may
  // still point at nodes that have moved.
  source.Clear();
}

void NXmlElement::AdoptSubItemsOf(NXmlElement& source) {
  // Parents are set while the elements can still be told apart from those already here. Deeper
  // descendants need no change, since their parents move along as the same objects.
  for (NXmlElement* e = source.mSubItems.First(); e != nullptr; e = e->Next())
    e->mParent = this;
  mSubItems.AppendList(source.mSubItems);
}

void NXmlElement::AppendCopiesOf(const NXmlElement& other) {
  // Pre-order over other's subtree; target is always the copy of source's parent.
  NXmlElement* target = this;
  const NXmlElement* source = other.mSubItems.First();
  while (source != nullptr) {
    NXmlElement& copy = target->AddCopyOf(*source);
    // With other holding a and c, and a holding b: a is copied and target becomes its copy, b is
    // copied into that, then source climbs to a while target climbs back to this element, and c is
    // copied here.
    if (source->mSubItems.First() != nullptr) {
      target = &copy;
      source = source->mSubItems.First();
      continue;
    }
    while (source->Next() == nullptr) {
      source = source->mParent;
      // Tested before target climbs, so target never rises above this element.
      if (source == &other) return;
      target = target->mParent;
    }
    source = source->Next();
  }
}

// ---------------------------------------------------------------------------
// Attributes

void NXmlElement::SetAttribute(const NXmlKey& key, const NVariant& value) {
  if (NXmlAttribute* node = mAttributes.Find(key))
    node->GetValue().Assign(value);
  else
    mAttributes.Append(NXmlAttribute::Create(key, value));
}

bool NXmlElement::HasAttribute(const NXmlKey& key) {
  // A miss overwrites the cache too, so a later GetAttribute raises instead of returning an older
  // hit.
  mAttributeCache = mAttributes.Find(key);
  return mAttributeCache != nullptr;
}

NVariant& NXmlElement::GetAttribute() {
  if (mAttributeCache == nullptr)
    NException::Raise("There is no attribute in the cache. Previous call to HasAttribute "
                      "probably did not succeed.");
  return mAttributeCache->GetValue();
}

const NVariant& NXmlElement::GetRequiredAttribute(const NXmlKey& key) const {
  const NXmlAttribute* node = mAttributes.Find(key);
  if (node == nullptr)
    throw NException::NExceptionFormatted(
        NString(), NFormat("Could not find required attribute ({0}).").Arg(key.GetName()),
        kNExceptionGeneral);
  return node->GetValue();
}

NVariant& NXmlElement::GetRequiredAttribute(const NXmlKey& key) {
  // The cast only takes off the const added for the shared lookup; this element is not const here.
  return const_cast<NVariant&>(static_cast<const NXmlElement*>(this)->GetRequiredAttribute(key));
}

NString NXmlElement::GetAttributeText(const NXmlKey& key, const NString& fallback) const {
  const NXmlAttribute* node = mAttributes.Find(key);
  return node != nullptr ? node->GetValue().ToString() : fallback;
}

const NVariant* NXmlElement::FindAttributeValue(const NXmlKey& key) const {
  const NXmlAttribute* node = mAttributes.Find(key);
  return node != nullptr ? &node->GetValue() : nullptr;
}

void NXmlElement::RemoveAttribute(const NXmlKey& key) {
  NXmlAttribute* node = mAttributes.Find(key);
  if (node == nullptr) return;
  // The node is about to be destroyed. A second attribute with the same key stays and is the one
  // found from now on.
  if (mAttributeCache == node) mAttributeCache = nullptr;
  mAttributes.Unlink(node, false);
}

// ---------------------------------------------------------------------------
// Value data

void NXmlElement::SetValueData(const void* data, int64_t size, bool compress) {
  mValue.SetBuffer(data, size, compress); // an empty text for size <= 0
}

int64_t NXmlElement::GetValueData(void* target, int32_t size, bool inflateText,
                                  int32_t mode) const {
  const int32_t room = std::max(size, 0);
  int64_t delivered = 0;
  if (!mValue.IsEmpty()) {
    try {
      NMemoryStream window; // writes stay inside target: at most room bytes are asked for
      window.Attach(target, room);
      delivered = mValue.GetBuffer(window, inflateText, true, room);
    } catch (const NException&) {
      if (mode == 0) throw;
      // The conversion may have written some bytes before it failed, so the whole block is zeroed,
      // not just a tail.
      ZeroFill(target, 0, room);
      return 0;
    }
  } else if (mode != 0) {
    // An empty value zeroes the block in mode 1 as well, whereas a value that is merely short
    // leaves the tail alone there.
    ZeroFill(target, 0, room);
    return 0;
  }
  // An empty value in mode 0 also gets here with delivered at 0, and raises unless room is 0. With
  // 5 bytes for a size of 8, mode 0 raises, mode 1 returns 5 and leaves bytes 5 to 7, and mode 2
  // zeroes those and returns 5.
  if (delivered < room) {
    if (mode == 0) NException::Raise("Value doesn't have correct format.");
    if (mode != 1) ZeroFill(target, delivered, room);
  }
  return delivered;
}

void NXmlElement::WriteValueToStream(NStream& stream, bool inflateText) const {
  if (mValue.IsEmpty()) return;
  mValue.GetBuffer(stream, inflateText, true, INT64_MAX);
  try {
    // This goes to position 0, not to where the writing began, so a stream that already held data
    // ends up in front of it.
    stream.Seek(0, NStream::kFromStart);
  } catch (const NException&) {
    // A stream that cannot rewind still holds the bytes.
  }
}

// ---------------------------------------------------------------------------
// Sub-items

bool NXmlElement::HasSubItem(const NString& name) {
  mSubItemCache = FindSubItem(name);
  return mSubItemCache != nullptr;
}

bool NXmlElement::HasSubItemDeep(const NString& name) {
  mSubItemCache = nullptr;
  NXmlElement* hit = mSubItems.First();
  for (; hit != nullptr && !HasName(*hit, name); hit = NextInSubtree(hit, this))
    hit->mSubItemCache = nullptr; // searched; set again below if the hit lies inside
  if (hit == nullptr) return false;
  // The hit lies below this element, so climbing is sure to arrive here and the loop needs no end
  // condition. If this holds a and a holds the hit, GetSubItem returns the hit on both.
  for (NXmlElement* e = hit->mParent;; e = e->mParent) {
    e->mSubItemCache = hit;
    if (e == this) break;
  }
  return true;
}

NXmlElement& NXmlElement::GetSubItem() {
  if (mSubItemCache == nullptr)
    NException::Raise("There is no subitem in the cache. Previous call to HasSubItem probably "
                      "did not succeed.");
  return *mSubItemCache;
}

const NXmlElement* NXmlElement::FindSubItem(const NString& name) const {
  for (const NXmlElement* e = mSubItems.First(); e != nullptr; e = e->Next())
    if (HasName(*e, name)) return e;
  return nullptr;
}

NXmlElement* NXmlElement::FindSubItem(const NString& name) {
  return const_cast<NXmlElement*>(static_cast<const NXmlElement*>(this)->FindSubItem(name));
}

const NXmlElement& NXmlElement::GetRequiredSubItem(const NString& name) const {
  const NXmlElement* e = FindSubItem(name);
  if (e == nullptr)
    throw NException::NExceptionFormatted(
        NString(), NFormat("Could not find required subitem ({0}).").Arg(name), kNExceptionGeneral);
  return *e;
}

NXmlElement& NXmlElement::GetRequiredSubItem(const NString& name) {
  return const_cast<NXmlElement&>(static_cast<const NXmlElement*>(this)->GetRequiredSubItem(name));
}

NXmlElement& NXmlElement::AddSubItem(const NString& name) {
  NXmlElement* element = NewElement(name);
  AppendSubItem(element);
  return *element;
}

NXmlElement& NXmlElement::GetOrAddSubItem(const NString& name) {
  NXmlElement* e = FindSubItem(name);
  return e != nullptr ? *e : AddSubItem(name);
}

NXmlElement* NXmlElement::FindSubItemByAttribute(const NString& name, const NString& keyName,
                                                 const NVariant& value) {
  // Built once, so the key is not derived again for each sub-item.
  const NXmlKey key(keyName);
  for (NXmlElement* e = mSubItems.First(); e != nullptr; e = e->Next())
    if (HasName(*e, name) && e->HasAttribute(key) && e->GetAttribute().Compare(value) == 0)
      return e;
  return nullptr;
}

NXmlElement& NXmlElement::GetOrAddSubItemByAttribute(const NString& name, const NString& keyName,
                                                     const NVariant& value) {
  if (NXmlElement* e = FindSubItemByAttribute(name, keyName, value)) return *e;
  NXmlElement& added = AddSubItem(name);
  added.SetAttribute(NXmlKey(keyName), value);
  return added;
}

const NXmlElement* NXmlElement::FindSubItemByValue(const NString& name, const NString& text) const {
  const NVariant probe(text);
  for (const NXmlElement* e = mSubItems.First(); e != nullptr; e = e->Next())
    if (HasName(*e, name) && e->mValue.Compare(probe) == 0) return e;
  return nullptr;
}

NXmlElement* NXmlElement::FindSubItemByValue(const NString& name, const NString& text) {
  return const_cast<NXmlElement*>(
      static_cast<const NXmlElement*>(this)->FindSubItemByValue(name, text));
}

void NXmlElement::RemoveSubItems(const NString& name) {
  for (NXmlElement* e = mSubItems.First(); e != nullptr;) {
    // Read first, because Delete frees e and its link with it.
    NXmlElement* next = e->Next();
    if (HasName(*e, name)) e->Delete();
    e = next;
  }
}

int32_t NXmlElement::CountSubItems(const NString& name) const {
  int32_t count = 0;
  // The walk also continues below a match, so an x inside another x counts as 2.
  for (const NXmlElement* e = mSubItems.First(); e != nullptr; e = NextInSubtree(e, this))
    if (HasName(*e, name)) ++count;
  return count;
}

void NXmlElement::MoveSubItem(int32_t from, int32_t to) {
  if (from == to || mSubItems.Count() < 2) return;
  NXmlElement* moved = mSubItems.First();
  for (int32_t i = 0; i < from && moved != nullptr; ++i)
    moved = moved->Next();
  // An index past the end leaves moved null. A negative one skips the loop and leaves the first
  // element, hence its own test. Both return before anything is unlinked.
  if (moved == nullptr || from < 0) return;
  // From here on indexes refer to the list without the moved element. For a, b, c, d with from 0
  // and to 2, b, c, d remain, index 2 is d, and the result is b, c, a, d. With to 3 nothing stands
  // there, before stays null and a goes to the end.
  mSubItems.Unlink(moved, true);
  NXmlElement* before = nullptr;
  if (to <= 0) {
    before = mSubItems.First();
  } else if (to < mSubItems.Count()) {
    before = mSubItems.First();
    for (int32_t i = 0; i < to; ++i)
      before = before->Next();
  }
  mSubItems.InsertBefore(moved, before);
}

void NXmlElement::MoveIntoSubItems(NXmlElement& item) {
  // Linking an element below itself would form a cycle cut off from the root. All checks come
  // before Unlink, so a raise leaves both trees unchanged.
  for (const NXmlElement* e = this; e != nullptr; e = e->mParent)
    if (e == &item) NException::Raise("An element cannot be moved into itself.");
  NXmlElement* parent = item.mParent;
  // A root may live anywhere; only pooled sub-items can join a list.
  if (parent == nullptr) NException::Raise("A document root cannot be moved.");
  if (parent->mSubItemCache == &item) parent->mSubItemCache = nullptr;
  // An item that is already a sub-item of this element simply moves to the end.
  parent->mSubItems.Unlink(&item, true);
  AppendSubItem(&item);
}

void NXmlElement::SortSubItems(const NString& keyName) {
  const NXmlKey key(keyName);
  const NString none;
  // The texts come from the const lookup, so sorting does not disturb the attribute caches.
  mSubItems.Sort([&key, &none](const NXmlElement& a, const NXmlElement& b) {
    return CompareNamesNoCase(a.GetAttributeText(key, none), b.GetAttributeText(key, none));
  });
}

// ---------------------------------------------------------------------------
// Iterators

void NXmlSubItemIterator::Begin(NXmlElement& element, const NString& name) {
  mCursor = element.GetSubItems().First();
  // Marks the cursor as a candidate not yet tested. Current is meaningful only after a Next call
  // that returned true.
  mFirst = true;
  mName = name;
}

template <class Matches>
bool NXmlSubItemIterator::Advance(Matches matches) {
  NXmlElement* e = mCursor;
  // After the first call the cursor is the last hit and must be stepped over, or it would be
  // returned again forever. Once the end is reached the cursor is null, and further calls keep
  // returning false.
  if (!mFirst && e != nullptr) e = e->Next();
  mFirst = false;
  while (e != nullptr && !matches(e->GetName()))
    e = e->Next();
  mCursor = e;
  return e != nullptr;
}

bool NXmlSubItemIterator::Next() {
  return Advance([this](const NString& name) { return CompareNamesNoCase(name, mName) == 0; });
}

bool NXmlSubItemIterator::NextPrefix() {
  return Advance([this](const NString& name) { return StartsWithNameNoCase(name, mName); });
}

void NXmlTreeIterator::Begin(NXmlElement& root) {
  mFrames.Clear(false, false);
  mFrames.Add(Frame{&root, nullptr, true});
  mCurrent = &root;
  mFirst = true;
}

bool NXmlTreeIterator::Next() {
  // The root has no sibling position in any frame, so it is delivered here. For a root holding a
  // and c, with b in a, the order is root, a, b, c.
  if (mFirst) {
    mFirst = false;
    return mCurrent != nullptr;
  }
  while (mFrames.Count() > 0) {
    Frame& top = mFrames[mFrames.Count() - 1];
    NXmlElement* reached = top.first ? top.parent->GetSubItems().First() : top.cursor->Next();
    top.first = false;
    // Stored before the Add below, which may move the frames in memory and leave top dangling.
    top.cursor = reached;
    if (reached == nullptr) {
      // This level is finished; the loop goes on with the parent's frame, whose cursor still
      // stands at the element just completed.
      mFrames.RemoveAt(mFrames.Count() - 1);
      continue;
    }
    mCurrent = reached;
    // Leaves get no frame. That is decided when the element is reached, so sub-items added to a
    // leaf afterwards are not visited.
    if (!reached->GetSubItems().IsEmpty()) mFrames.Add(Frame{reached, nullptr, true});
    return true;
  }
  mCurrent = nullptr;
  return false;
}
