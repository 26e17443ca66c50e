#pragma once
// The stable merge sort of envelope points and their copies, with a bounded
// stack: audio threads run curve builds, so larger scratch comes from a block
// that the sorting object keeps and reuses.

#include <cstdint>

#include "core/containers/NArray.h"
#include "core/containers/NArraySort.h"

// Sorts count items; scratch up to StackCount items lives on the stack, more
// in keptScratch, which grows only when it is too small.
template <int32_t StackCount, class T, class Scratch, class Compare>
void SortWithKeptScratch(T* items, int32_t count, Scratch& keptScratch, Compare compare) {
  if (count < 2) return;
  if (count <= StackCount) {
    alignas(T) unsigned char stack[StackCount * sizeof(T)];
    NMergeSortWith(items, reinterpret_cast<T*>(stack), count, compare);
    return;
  }
  if (keptScratch.Count() < count) keptScratch.SetCount(count);
  NMergeSortWith(items, keptScratch.Items(), count, compare);
}
