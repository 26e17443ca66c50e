#pragma once
// A first-in first-out queue of floats in a ring of power-of-two size that
// grows as needed and never loses data. Push, PushValue and Pop allocate only
// when the ring must grow; one thread at a time.

#include <cstdint>

#include "core/containers/NArray.h"
#include "core/memory/NRelocatable.h"

class NSampleFifo {
public:
  // Append n floats (n <= 0: nothing). May raise std::bad_alloc while growing.
  void Push(const float* source, int32_t n);
  void PushValue(float value, int32_t n);
  // Moves the n oldest floats to destination; the caller guarantees n <= Count().
  void Pop(float* destination, int32_t n);

  // Empties the queue and keeps its storage.
  void Clear();
  // Empties the queue and releases its storage.
  void Free();

  int32_t Count() const { return mCount; }
  int32_t Size() const { return mStorage.Count(); } // the ring's size in use
  int32_t Capacity() const { return mStorage.Capacity(); }
  int32_t ReadIndex() const { return mReadIndex; }
  bool Wrapped() const { return mWrapped; }

  // Makes room for n more floats behind the stored ones, so that pushing
  // them allocates nothing. May raise std::bad_alloc.
  void Reserve(int32_t n);

private:
  // Calls write(at, length) for the one or two pieces the next n floats fill.
  template <class Write>
  void Append(int32_t n, Write write);

  NAlignedArray<float> mStorage; // its count is the ring's size, 0 or a power of two
  int32_t mCount = 0;
  int32_t mReadIndex = 0;
  bool mWrapped = false; // the stored data continues at the start of the storage
};

// The storage points only at its heap block.
template <>
struct NIsRelocatable<NSampleFifo> : std::true_type {};
