#pragma once
// The one stable sort and the sorted-insertion search of the array family.
// Items are relocated by byte copies (they hold no pointer into themselves),
// so sorting never copies, constructs or destroys an item.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

// Sort scratch of up to this many bytes lives on the stack; larger scratch
// comes from the heap. The order of the result is the same either way.
constexpr size_t kNSortStackBytes = 16 * 1024;

// Keys closer than this count as equal in the double orders of the family.
constexpr double kNSortTolerance = 1e-10;

// -1, 0 or 1: a against b, values within kNSortTolerance being equal.
constexpr int32_t NCompareWithTolerance(double a, double b) {
  return a - b > kNSortTolerance ? 1 : b - a > kNSortTolerance ? -1 : 0;
}

// Moves n items as bytes; the ranges may overlap.
template <class T>
void NRelocate(T* to, const T* from, int64_t n) {
  if (n > 0)
    std::memmove(static_cast<void*>(to), static_cast<const void*>(from),
                 static_cast<size_t>(n) * sizeof(T));
}

// Merges the neighbouring runs of `width` items of `from` into `to`. The right
// head goes first only when it compares strictly lower, so equal items keep
// their order.
template <class T, class Compare>
void NMergePass(const T* from, T* to, int64_t count, int64_t width, Compare& compare) {
  for (int64_t left = 0; left < count; left += 2 * width) {
    const int64_t middle = std::min(left + width, count);
    const int64_t right = std::min(left + 2 * width, count);
    int64_t i = left, j = middle, k = left;
    while (i < middle && j < right) {
      const T* next = compare(from[i], from[j]) > 0 ? &from[j++] : &from[i++];
      NRelocate(to + k++, next, 1);
    }
    NRelocate(to + k, from + i, middle - i);
    NRelocate(to + k + (middle - i), from + j, right - j);
  }
}

// Bottom-up merge sort through a scratch area of count items.
template <class T, class Compare>
void NMergeSortWith(T* items, T* scratch, int32_t count, Compare& compare) {
  T* from = items;
  T* to = scratch;
  for (int64_t width = 1; width < count; width *= 2) {
    NMergePass(from, to, count, width, compare);
    std::swap(from, to);
  }
  if (from != items) NRelocate(items, from, count);
}

// Sorts items stably in ascending order: compare(a, b) > 0 puts b before a.
// compare must not throw.
template <class T, class Compare>
void NMergeSort(T* items, int32_t count, Compare compare) {
  if (count < 2) return;
  const size_t bytes = static_cast<size_t>(count) * sizeof(T);
  if (bytes <= kNSortStackBytes) {
    alignas(T) unsigned char scratch[kNSortStackBytes];
    NMergeSortWith(items, reinterpret_cast<T*>(scratch), count, compare);
    return;
  }
  constexpr std::align_val_t alignment{alignof(T)};
  void* scratch = ::operator new(bytes, alignment);
  NMergeSortWith(items, static_cast<T*>(scratch), count, compare);
  ::operator delete(scratch, alignment);
}

// Where a new item goes in `count` items kept in ascending order; order(i)
// gives the sign of item i against the new item. Short arrays put it before
// the first item that is not lower; longer ones append when the last item is
// not higher, and otherwise search for an equal item (it goes before it) or
// the place between the last lower and the first higher item.
template <class Order>
int32_t NSortedInsertPosition(int32_t count, Order order) {
  constexpr int32_t kLinearCount = 7;
  if (count <= kLinearCount) {
    for (int32_t i = 0; i < count; ++i)
      if (order(i) >= 0) return i;
    return count;
  }
  if (order(count - 1) <= 0) return count;
  if (order(0) >= 0) return 0;
  int32_t below = 0, above = count - 1; // order(below) < 0 < order(above)
  while (above - below > 1) {
    const int32_t middle = below + (above - below) / 2;
    const int32_t sign = order(middle);
    if (sign == 0) return middle;
    if (sign < 0)
      below = middle;
    else
      above = middle;
  }
  return above;
}
