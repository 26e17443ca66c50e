#pragma once
// A run of pixel values that a picture either owns (32-byte aligned heap
// memory) or borrows from the system bitmap it shares its memory with.

#include <cstdint>
#include <utility>

#include "core/containers/NArray.h"

template <class T>
class NPixelBlock {
public:
  NPixelBlock() = default;
  NPixelBlock(const NPixelBlock&) = delete;
  NPixelBlock& operator=(const NPixelBlock&) = delete;
  ~NPixelBlock() { Free(); }

  // count owned items, contents as allocated; raises std::bad_alloc. The
  // old block is freed first, so a failure leaves the block empty.
  void Allocate(int64_t count) {
    Free();
    if (count <= 0) return;
    mItems = static_cast<T*>(NAlignedHeap::Allocate(static_cast<size_t>(count) * sizeof(T)));
    mCount = count;
    mOwned = true;
  }
  // Memory that belongs to someone else and outlives this use of it.
  void Borrow(T* items, int64_t count) {
    Free();
    mItems = items;
    mCount = items ? count : 0;
  }
  void Free() {
    if (mOwned) NAlignedHeap::Free(mItems);
    mItems = nullptr;
    mCount = 0;
    mOwned = false;
  }
  // Moves the other block's memory (and its ownership) here.
  void TakeFrom(NPixelBlock& other) {
    if (this == &other) return;
    Free();
    std::swap(mItems, other.mItems);
    std::swap(mCount, other.mCount);
    std::swap(mOwned, other.mOwned);
  }

  T* Items() { return mItems; }
  const T* Items() const { return mItems; }
  int64_t Count() const { return mCount; }
  bool IsOwned() const { return mOwned; }
  T& operator[](int64_t index) { return mItems[index]; }
  const T& operator[](int64_t index) const { return mItems[index]; }

private:
  T* mItems = nullptr;
  int64_t mCount = 0;
  bool mOwned = false;
};
