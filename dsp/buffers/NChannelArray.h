#pragma once
// A growable array of per-channel records with room for Inline records inside
// the object and a 32-byte aligned heap block beyond. Records move by move
// construction, never as bytes, so a record that points into itself (a moving
// average's inline ring) stays valid when the array grows, shrinks back
// inside or is moved itself. The capacity is the count itself up to Inline
// and the next power of two above. One thread at a time.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "core/containers/NArray.h"

template <class T, int32_t Inline>
class NChannelArray {
  static_assert(Inline > 0);
  static_assert(std::is_nothrow_move_constructible_v<T>, "records move while the array regrows");
  static_assert(alignof(T) <= NAlignedHeap::kAlignment, "the heap blocks cannot hold this type");

public:
  NChannelArray() = default;
  NChannelArray(const NChannelArray&) = delete;
  NChannelArray& operator=(const NChannelArray&) = delete;
  NChannelArray(NChannelArray&& other) noexcept { TakeFrom(other); }
  NChannelArray& operator=(NChannelArray&& other) noexcept {
    if (this != &other) {
      Clear(true);
      TakeFrom(other);
    }
    return *this;
  }
  ~NChannelArray() { Clear(true); }

  int32_t Count() const { return mCount; }
  int32_t Capacity() const { return mCapacity; }
  T* Items() { return mItems; }
  const T* Items() const { return mItems; }
  T& operator[](int32_t index) { return mItems[index]; }
  const T& operator[](int32_t index) const { return mItems[index]; }
  bool InlineInUse() const { return mCapacity >= 1 && mCapacity <= Inline; }

  // The capacity kept for n records, by the rule of the framework's arrays.
  // Raises std::bad_alloc beyond 2^30.
  static int32_t CanonicalCapacity(int64_t n) {
    return NArray<unsigned char, Inline>::CanonicalCapacity(n);
  }

  // Grows with default-constructed records, or destroys the records from
  // max(n, 0) on; either way the capacity becomes the canonical one. A
  // failed construction leaves the records made so far.
  void SetCount(int32_t n) {
    n = std::max(n, 0);
    if (n < mCount) std::destroy(mItems + n, mItems + mCount);
    mCount = std::min(mCount, n);
    const int32_t capacity = CanonicalCapacity(n);
    if (capacity > mCapacity || n == mCount) MoveTo(capacity);
    while (mCount < n) {
      new (mItems + mCount) T();
      ++mCount;
    }
  }

  // Destroys every record; release also gives back the heap block.
  void Clear(bool release) {
    std::destroy(mItems, mItems + mCount);
    mCount = 0;
    if (release) MoveTo(0);
  }

private:
  T* InlineItems() { return std::launder(reinterpret_cast<T*>(mInline)); }

  // Move-constructs n records at to from those at from, which end destroyed.
  static void MoveRecords(T* to, T* from, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      new (to + i) T(std::move(from[i]));
      std::destroy_at(from + i);
    }
  }

  // Moves the records into storage of exactly capacity records (at least
  // the count).
  void MoveTo(int32_t capacity) {
    if (capacity == mCapacity) return;
    const bool toInline = capacity <= Inline;
    if (toInline && InlineInUse()) {
      mCapacity = capacity; // the records stay where they are
      if (capacity == 0) mItems = nullptr;
      return;
    }
    T* items = nullptr;
    if (capacity > 0)
      items = toInline ? InlineItems()
                       : static_cast<T*>(NAlignedHeap::Allocate(sizeof(T) * size_t(capacity)));
    MoveRecords(items, mItems, mCount);
    if (mCapacity > Inline) NAlignedHeap::Free(mItems);
    mItems = items;
    mCapacity = capacity;
  }

  void TakeFrom(NChannelArray& other) {
    if (other.InlineInUse()) {
      mItems = InlineItems();
      MoveRecords(mItems, other.mItems, other.mCount);
    } else {
      mItems = other.mItems;
    }
    mCount = other.mCount;
    mCapacity = other.mCapacity;
    other.mItems = nullptr;
    other.mCount = other.mCapacity = 0;
  }

  T* mItems = nullptr;
  int32_t mCapacity = 0;
  int32_t mCount = 0;
  alignas(T) unsigned char mInline[Inline * sizeof(T)];
};
