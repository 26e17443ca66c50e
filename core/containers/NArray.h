#pragma once
// The framework's growable arrays. Every member is the record {items,
// capacity, count}, optionally followed by an inline area of N slots, with a
// heap policy (plain or 32-byte aligned) for the block beyond that.
//
// Items are relocated by byte copies, so an item type must hold no pointer
// into itself: the array refuses a type that is not declared relocatable
// (core/memory/NRelocatable.h). NString and arrays without an inline area qualify,
// arrays with an inline area do not.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "core/containers/NArraySort.h"
#include "core/containers/NException.h"
#include "core/memory/NRelocatable.h"

// Blocks of the runtime heap. Every call raises std::bad_alloc on failure.
struct NPlainHeap {
  static constexpr size_t kAlignment = alignof(std::max_align_t);
  static constexpr size_t kInlineAlignment = 1; // inline items keep their own alignment
  static void* Allocate(size_t bytes);
  // Resizes a block (null allocates), keeping its first `used` bytes.
  static void* Reallocate(void* block, size_t used, size_t bytes);
  static void Free(void* block);
};

// Blocks aligned to 32 bytes, so that vector code may load the items aligned.
struct NAlignedHeap {
  static constexpr size_t kAlignment = 32;
  static constexpr size_t kInlineAlignment = 32;
  static void* Allocate(size_t bytes);
  static void* Reallocate(void* block, size_t used, size_t bytes);
  static void Free(void* block);
};

// The slots that a small array keeps inside the object, aligned like its
// heap blocks.
template <class T, int32_t N, size_t Align>
struct NInlineArea {
  T* Items() { return reinterpret_cast<T*>(bytes); }
  alignas(Align) unsigned char bytes[N * sizeof(T)];
};

template <class T, size_t Align>
struct NInlineArea<T, 0, Align> {
  T* Items() { return nullptr; }
};

template <class T, int32_t Inline = 0, class Heap = NPlainHeap>
class NArray {
  static_assert(Inline >= 0);
  static_assert(alignof(T) <= Heap::kAlignment, "the heap blocks cannot hold this item type");
  static_assert(kIsRelocatable<T>, "the array moves its items as bytes: the item type must be "
                                   "relocatable (core/memory/NRelocatable.h)");

public:
  // Counts up to the threshold get exactly their own capacity, larger ones
  // the next power of two.
  static constexpr int32_t kThreshold = Inline > 0 ? Inline : 2;

  NArray() = default;
  NArray(const NArray& other) { Assign(other); }
  NArray(NArray&& other) noexcept { TakeFrom(other); }
  NArray& operator=(const NArray& other) {
    Assign(other);
    return *this;
  }
  NArray& operator=(NArray&& other) noexcept {
    if (this != &other) {
      Clear(false, true);
      TakeFrom(other);
    }
    return *this;
  }
  ~NArray() { Clear(false, true); }

  int32_t Count() const { return mCount; }
  int32_t Capacity() const { return mCapacity; }
  T* Items() { return mItems; }
  const T* Items() const { return mItems; }
  T& operator[](int32_t index) { return mItems[index]; }
  const T& operator[](int32_t index) const { return mItems[index]; }

  // The capacity kept for n items. Raises std::bad_alloc for counts whose
  // capacity does not fit an int32.
  static int32_t CanonicalCapacity(int64_t n) {
    if (n <= kThreshold) return static_cast<int32_t>(std::max<int64_t>(n, 0));
    if (n > (int64_t{1} << 30)) throw std::bad_alloc();
    return static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(n)));
  }

  // Sets the capacity to exactly n, moving the items between the inline area
  // and the heap as needed. Items beyond a smaller capacity are destroyed.
  void SetCapacity(int32_t n);

  // Appends a copy of item and returns the stored item.
  T& Add(const T& item) {
    if (CanonicalCapacity(mCount + int64_t{1}) <= mCapacity) {
      T* slot = new (mItems + mCount) T(item);
      ++mCount;
      return *slot;
    }
    T copy(item); // item may live in the block that growing moves
    GrowFor(mCount + int64_t{1});
    T* slot = new (mItems + mCount) T(std::move(copy));
    ++mCount;
    return *slot;
  }

  // Inserts at index clamped into 0 .. Count(); returns the index used.
  int32_t Insert(int32_t index, T item) {
    index = std::clamp(index, 0, mCount);
    GrowFor(mCount + int64_t{1});
    NRelocate(mItems + index + 1, mItems + index, mCount - index);
    new (mItems + index) T(std::move(item));
    ++mCount;
    return index;
  }

  // Removes the item at index, destroying it unless keep is set (the caller
  // has taken it over); shrink sets the canonical capacity of the new count.
  void RemoveAt(int32_t index, bool keep = false, bool shrink = false) {
    CheckIndex(index);
    if (!keep) std::destroy_at(mItems + index);
    NRelocate(mItems + index, mItems + index + 1, mCount - index - 1);
    --mCount;
    if (shrink) SetCapacity(CanonicalCapacity(mCount));
  }

  // Removes count items from index first on, both clamped into the array,
  // moving the later ones down; the capacity stays.
  void RemoveRange(int32_t first, int32_t count) {
    first = std::clamp(first, 0, mCount);
    count = std::clamp(count, 0, mCount - first);
    std::destroy(mItems + first, mItems + first + count);
    NRelocate(mItems + first, mItems + first + count, mCount - first - count);
    mCount -= count;
  }

  // Keeps the first max(newCount, 0) items at their canonical capacity;
  // nothing happens when newCount exceeds the count.
  void Truncate(int32_t newCount) {
    if (mCount < newCount) return;
    DestroyFrom(std::max(newCount, 0));
    SetCapacity(CanonicalCapacity(mCount));
  }

  // Grows with value-initialised (zeroed) items, or destroys the items from
  // max(n, 0) on and moves to the canonical capacity of the new count.
  void SetCount(int32_t n) {
    if (n > mCount) {
      GrowFor(n);
      std::uninitialized_value_construct(mItems + mCount, mItems + n);
      mCount = n;
    } else if (n < mCount) {
      DestroyFrom(std::max(n, 0));
      SetCapacity(CanonicalCapacity(mCount));
    }
  }

  // Destroys every item unless forget is set; free also gives back the block.
  void Clear(bool forget = false, bool free = true) {
    if (forget)
      mCount = 0;
    else
      DestroyFrom(0);
    if (free) SetCapacity(0);
  }
  void Free() { Clear(false, true); }

  // Copies other's items at the canonical capacity of its count.
  template <int32_t OtherInline, class OtherHeap>
  void Assign(const NArray<T, OtherInline, OtherHeap>& other) {
    if (static_cast<const void*>(&other) == static_cast<const void*>(this)) return;
    DestroyFrom(0);
    SetCapacity(CanonicalCapacity(other.Count()));
    for (int32_t i = 0; i < other.Count(); ++i) {
      new (mItems + i) T(other[i]);
      ++mCount;
    }
  }

  // Stable ascending sort; compare(a, b) > 0 puts b first.
  template <class Compare>
  void Sort(Compare compare) {
    NMergeSort(mItems, mCount, compare);
  }

  // Inserts into an array kept in ascending order; order(existing) gives the
  // sign of an item against the new one. Returns the index used.
  template <class Order>
  int32_t InsertSorted(T item, Order order) {
    const int32_t index =
        NSortedInsertPosition(mCount, [this, &order](int32_t i) { return order(mItems[i]); });
    return Insert(index, std::move(item));
  }

protected:
  void CheckIndex(int32_t index) const {
    if (index < 0 || index >= mCount) NException::Raise("Index out of range.");
  }

private:
  bool InlineInUse() const { return mCapacity >= 1 && mCapacity <= Inline; }
  static size_t Bytes(int32_t n) { return static_cast<size_t>(n) * sizeof(T); }

  // Growth never shrinks: the capacity rises to the canonical one of n only.
  void GrowFor(int64_t n) {
    const int32_t capacity = CanonicalCapacity(n);
    if (capacity > mCapacity) SetCapacity(capacity);
  }
  void DestroyFrom(int32_t first) {
    std::destroy(mItems + first, mItems + mCount);
    mCount = first;
  }
  void TakeFrom(NArray& other) {
    mCount = other.mCount;
    mCapacity = other.mCapacity;
    if (other.InlineInUse()) {
      mItems = mInline.Items();
      NRelocate(mItems, other.mItems, mCount);
    } else {
      mItems = other.mItems;
    }
    other.mItems = nullptr;
    other.mCapacity = other.mCount = 0;
  }

  T* mItems = nullptr;
  int32_t mCapacity = 0;
  int32_t mCount = 0;
  [[no_unique_address]] NInlineArea<T, Inline, std::max(alignof(T), Heap::kInlineAlignment)>
      mInline;
};

template <class T, int32_t Inline, class Heap>
void NArray<T, Inline, Heap>::SetCapacity(int32_t n) {
  n = std::max(n, 0);
  if (n < mCount) DestroyFrom(n);
  if (n == mCapacity) return;
  T* items = nullptr; // capacity 0 holds no block
  if (n > Inline) {
    if (InlineInUse()) {
      items = static_cast<T*>(Heap::Allocate(Bytes(n)));
      NRelocate(items, mItems, mCount);
    } else {
      items = static_cast<T*>(Heap::Reallocate(mItems, Bytes(mCount), Bytes(n)));
    }
  } else {
    if (n > 0) items = mInline.Items();
    if (mCapacity > Inline) {
      if (items) NRelocate(items, mItems, mCount);
      Heap::Free(mItems);
    }
  }
  mItems = items;
  mCapacity = n;
}

// An array without an inline area points only at its heap block.
template <class T, class Heap>
struct NIsRelocatable<NArray<T, 0, Heap>> : std::true_type {};

// Members of the family. Small arrays keep N items inline; the others keep
// none and use N = 2 for their capacities.
template <class T, int32_t Inline = 0>
using NAlignedArray = NArray<T, Inline, NAlignedHeap>;

template <class T, int32_t Inline, class Heap = NPlainHeap>
using NSmallArray = NArray<T, Inline, Heap>;

// Pointers that the array does not own.
template <class T, int32_t Inline, class Heap = NPlainHeap>
using NSmallPointerArray = NArray<T*, Inline, Heap>;

using NAlignedFloatArray = NArray<float, 32, NAlignedHeap>;

// Doubles sorted with values within kNSortTolerance counting as equal.
class NDoubleArray : public NArray<double> {
public:
  void Sort();
};

// Pointers to objects that the array owns: removing, truncating, clearing and
// destroying the array delete them unless the caller keeps them.
template <class T>
class NPointerArray : private NArray<T*> {
  using Base = NArray<T*>;

public:
  NPointerArray() = default;
  NPointerArray(const NPointerArray&) = delete;
  NPointerArray& operator=(const NPointerArray&) = delete;
  // Deletes this array's objects and takes other's; other is left empty.
  NPointerArray& operator=(NPointerArray&& other) noexcept {
    if (this != &other) {
      DeleteAll();
      Base::operator=(static_cast<Base&&>(other));
    }
    return *this;
  }
  ~NPointerArray() { DeleteAll(); }

  using Base::Capacity;
  using Base::Count;
  using Base::Insert;
  using Base::Items;
  using Base::operator[];
  using Base::SetCapacity;
  using Base::Sort;

  T* Add(T* item) { return Base::Add(item); }

  // Removes the pointer at index and deletes its object unless keep is set.
  void Remove(int32_t index, bool keep = false, bool shrink = false) {
    Base::CheckIndex(index);
    T* item = (*this)[index];
    Base::RemoveAt(index, true, shrink);
    if (!keep) delete item;
  }

  // Keeps the first max(newCount, 0) objects; forget drops the others'
  // pointers without deleting them. Nothing happens above the count.
  void Truncate(int32_t newCount, bool forget = false) {
    if (Count() < newCount) return;
    if (!forget) DeleteFrom(std::max(newCount, 0));
    Base::Truncate(newCount);
  }

  // Deletes every object unless detach is set; free gives back the block.
  void Clear(bool detach = false, bool free = true) {
    if (!detach) DeleteFrom(0);
    Base::Clear(false, free);
  }
  void DeleteAll() { Clear(false, true); }

  // Gives back the memory of plain records without running a destructor.
  void FreeAll() {
    static_assert(std::is_trivially_destructible_v<T>, "FreeAll is for plain records");
    for (int32_t i = 0; i < Count(); ++i)
      ::operator delete(static_cast<void*>((*this)[i]));
    Base::Clear(false, true);
  }

  // Inserts into an array kept in ascending order of key(object), a double,
  // keys within kNSortTolerance counting as equal; returns the index used.
  template <class Key>
  int32_t InsertSorted(T* item, Key key) {
    const double itemKey = key(*item);
    return Base::InsertSorted(item, [&key, itemKey](const T* existing) {
      return NCompareWithTolerance(key(*existing), itemKey);
    });
  }

private:
  void DeleteFrom(int32_t first) {
    for (int32_t i = first; i < Count(); ++i) {
      delete (*this)[i];
      (*this)[i] = nullptr;
    }
  }
};
